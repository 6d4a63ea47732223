#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Vantor {

class StrUtil
{
public:
    // "true", "1", "yes", "on" in any case (surrounding blanks ignored) are true; everything else false.
    static bool StringToBool(const std::string& text);
    // Splits on any of the separator characters; empty pieces are dropped.
    static std::vector<std::string> Split(const std::string& text, const std::string& separators);
    // Reads the leading number ("0.5," gives 0.5) in the C locale; 0 when there is none.
    static float StringToFloat(const std::string& text);
    static double StringToDouble(const std::string& text);
    // A number for people to read, in the C locale: `decimals` places from 1 up ("12.50"); below 1,
    // as many significant digits as a number from 1 to 10 shows (decimals + 1), without zeros
    // beyond `decimals` places ("0.50", "0.013", "0.0123"), below a millionth in powers of ten
    // ("1.23e-07"). A size in metres of a 13 mm part would otherwise read 0.00.
    static std::string NumberToText(double value, int decimals);
    // Appends the id in decimal followed by one blank ("12 ").
    static void DigitalAppend(std::string& text, uint64_t id);
    static std::string ToLower(const std::string& text);
    // A text of the libraries in the interface's language (QCoreApplication::translate of the context
    // and the UTF-8 source), as the local 8-bit bytes the libraries hand out.
    static std::string translate(const char* context, const char* text);
};

} // namespace Vantor
