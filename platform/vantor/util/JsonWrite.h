#pragma once

// Header only: the archive layout, which links nothing of Qt, writes its members with it too.

#include <rapidjson/document.h>
#include <rapidjson/writer.h>

#include <cstddef>
#include <string>

namespace Vantor {

namespace JsonWriteDetail {

struct CountingStream {
    typedef char Ch;
    void Put(char) { ++size; }
    void Flush() {}
    std::size_t size = 0;
};

// Writes into the string measured for it; never past its end, should a second writing differ.
struct FillingStream {
    typedef char Ch;
    void Put(char c)
    {
        if (at != end)
            *at++ = c;
    }
    void Flush() {}
    char* at;
    char* end;
};

} // namespace JsonWriteDetail

// The compact JSON text of a value, as rapidjson's Writer writes it, in a string of exactly its size:
// the text is measured first and then written in place. A growing buffer and its copy into a string
// cost up to three times a text that may be hundreds of megabytes.
inline std::string JsonCompactText(const rapidjson::Value& value)
{
    JsonWriteDetail::CountingStream count;
    rapidjson::Writer<JsonWriteDetail::CountingStream> measure(count);
    value.Accept(measure);
    std::string text(count.size, '\0');
    JsonWriteDetail::FillingStream fill{&text[0], &text[0] + text.size()};
    rapidjson::Writer<JsonWriteDetail::FillingStream> writer(fill);
    value.Accept(writer);
    text.resize(static_cast<std::size_t>(fill.at - text.data()));
    return text;
}

} // namespace Vantor
