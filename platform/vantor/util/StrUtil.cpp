/*
 * Small text helpers shared by the platform: lower-casing, yes/no parsing, splitting,
 * locale-independent number reading and writing, id appending and translation through Qt.
 * StringToBool and StringToFloat build on ToLower and StringToDouble. The number conversions use
 * the classic locale, so "0.5" reads and prints the same under any process locale. NumberToText
 * picks fixed or scientific notation by the value's size.
 */
#include "vantor/util/StrUtil.h"

#include <QCoreApplication>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>

namespace Vantor {

std::string StrUtil::ToLower(const std::string& text)
{
    std::string out = text;
    // The cast to unsigned char is needed because std::tolower is undefined for negative char
    // values, which bytes above 127 give.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

bool StrUtil::StringToBool(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return false;
    const auto last = text.find_last_not_of(" \t\r\n");
    // last - first + 1 is the length of the trimmed text: for " On\n" first is 1 and last is 2,
    // giving "on".
    const std::string v = ToLower(text.substr(first, last - first + 1));
    return v == "true" || v == "1" || v == "yes" || v == "on";
}

std::vector<std::string> StrUtil::Split(const std::string& text, const std::string& separators)
{
    std::vector<std::string> parts;
    std::string current;
    for (char c : text) {
        if (separators.find(c) != std::string::npos) {
            if (!current.empty())
                parts.push_back(current);
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    // Keeps the piece after the last separator; empty text, or text of separators only, gives an
    // empty vector.
    if (!current.empty())
        parts.push_back(current);
    return parts;
}

double StrUtil::StringToDouble(const std::string& text)
{
    // A classic-locale stream, so a comma-decimal process locale cannot change the result.
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    double v = 0.0;
    // A failed read returns 0.0 rather than whatever the stream left in v.
    if (!(in >> v))
        return 0.0;
    return v;
}

std::string StrUtil::NumberToText(double value, int decimals)
{
    // Places are kept to 0..15, so a negative count prints no decimals.
    decimals = std::min(15, std::max(0, decimals));
    std::ostringstream out;
    out.imbue(std::locale::classic());
    const double magnitude = std::fabs(value);
    // Zero, infinities, NaN and values of 1 or more take plain fixed notation.
    if (!std::isfinite(value) || magnitude >= 1.0 || magnitude == 0.0) {
        out << std::fixed << std::setprecision(decimals) << (magnitude == 0.0 ? 0.0 : value); // no "-0.00"
        return out.str();
    }
    // 0.013 has one zero after the point before its first digit.
    const int zeros = -int(std::floor(std::log10(magnitude))) - 1;
    if (zeros >= 6) {
        out << std::scientific << std::setprecision(decimals) << value;
        return out.str();
    }
    out << std::fixed << std::setprecision(decimals + 1 + zeros) << value;
    std::string text = out.str();
    const std::string::size_type point = text.find('.');
    std::string::size_type keep = text.size();
    // Only zeros beyond the asked places are trimmed. For 0.013 with 2 places: zeros is 1,
    // precision is 4, giving "0.0130", trimmed to "0.013".
    while (keep > point + 1 + std::string::size_type(decimals) && text[keep - 1] == '0')
        --keep;
    // With 0 places, 0.96 prints "1.0" at precision 1; the zero is trimmed and then the point
    // goes, giving "1".
    if (keep == point + 1)
        --keep; // no point without places
    text.resize(keep);
    return text;
}

float StrUtil::StringToFloat(const std::string& text)
{
    return float(StringToDouble(text));
}

void StrUtil::DigitalAppend(std::string& text, uint64_t id)
{
    text += std::to_string(id);
    text += ' ';
}

std::string StrUtil::translate(const char* context, const char* text)
{
    return QCoreApplication::translate(context, text).toLocal8Bit().toStdString();
}

} // namespace Vantor
