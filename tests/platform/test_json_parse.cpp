#include "vantor/util/JsonParse.h"
#include "vantor/util/JsonWrite.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A parsed text and how its parse went.
struct Parsed
{
    rapidjson::Document doc;
    Vantor::JsonParseOutcome outcome;

    bool HasParseError() const { return !outcome.ok(); }
    rapidjson::ParseErrorCode GetParseError() const { return outcome.error; }
    const rapidjson::Value& operator[](rapidjson::SizeType i) const { return doc[i]; }
};

std::unique_ptr<Parsed> parsed(const char* text)
{
    auto p = std::make_unique<Parsed>();
    p->outcome = Vantor::ParseJsonBounded(p->doc, text, std::strlen(text));
    return p;
}

double firstNumber(const char* text)
{
    const auto p = parsed(text);
    EXPECT_FALSE(p->HasParseError()) << text;
    return p->HasParseError() || !p->doc.IsArray() || !p->doc[0].IsNumber() ? -1.0 : p->doc[0].GetDouble();
}

} // namespace

// Numbers come back bit for bit, including those rapidjson 1.1's exact reader got wrong: zeros with
// an exponent or many digits (0e100 read as about -2e146), significands beyond 64 bits
// (184467440737095516155 read as about 1.7e-18), and the last bit of 1e-21.
TEST(JsonParse, NumbersReadExactly)
{
    struct Case
    {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"[0e100]", 0.0},
        {"[-0E+300]", 0.0},
        {"[0.0E-7]", 0.0},
        {"[0.0000000000000000000000000000]", 0.0},
        {"[0.0000000000000000000000.000018446744073709551615]", -1.0}, // two points: an error
        {"[0.30000000000000004]", 0.30000000000000004},
        {"[1.7976931348623157e308]", 1.7976931348623157e308},
        {"[2.2250738585072014e-308]", 2.2250738585072014e-308},
        {"[4.9406564584124654e-324]", 4.9406564584124654e-324},
        {"[10e2, 0]", 1000.0},
        {"[0.000000000000000000000000000001]", 1e-30},
        {"[0.000000000000000000001]", 1e-21},
        {"[184467440737095516155]", 184467440737095516155.0},
        {"[0.000184467440737095516155]", 0.000184467440737095516155},
        {"[1.84467440737095516155]", 1.84467440737095516155},
        {"[-123.456e-7]", -123.456e-7},
    };
    for (const Case& c : cases) {
        if (c.value == -1.0) {
            EXPECT_TRUE(parsed(c.text)->HasParseError()) << c.text;
            continue;
        }
        EXPECT_EQ(firstNumber(c.text), c.value) << c.text;
    }
}

// Integers keep the types rapidjson gives them; a number beyond double's range is the error rapidjson
// reports; the process locale (a decimal comma) does not change what is read.
TEST(JsonParse, IntegersErrorsAndLocale)
{
    const auto p = parsed("[1, -1, 4294967295, 4294967296, -2147483649, 18446744073709551615, "
                          "18446744073709551616, -0, true, null, \"7\", {\"k\": 2.5}]");
    const Parsed& doc = *p;
    ASSERT_FALSE(doc.HasParseError());
    ASSERT_FALSE(doc.HasParseError());
    EXPECT_TRUE(doc[0].IsInt() && doc[0].GetInt() == 1);
    EXPECT_TRUE(doc[1].IsInt() && doc[1].GetInt() == -1);
    EXPECT_TRUE(doc[2].IsUint() && !doc[2].IsInt() && doc[2].GetUint() == 4294967295u);
    EXPECT_TRUE(doc[3].IsUint64() && !doc[3].IsUint() && doc[3].GetUint64() == 4294967296ull);
    EXPECT_TRUE(doc[4].IsInt64() && !doc[4].IsInt() && doc[4].GetInt64() == -2147483649ll);
    EXPECT_TRUE(doc[5].IsUint64() && doc[5].GetUint64() == std::numeric_limits<std::uint64_t>::max());
    EXPECT_TRUE(doc[6].IsDouble() && doc[6].GetDouble() == 18446744073709551616.0);
    EXPECT_TRUE(doc[7].IsInt() && doc[7].GetInt() == 0);
    EXPECT_TRUE(doc[8].IsTrue());
    EXPECT_TRUE(doc[9].IsNull());
    EXPECT_TRUE(doc[10].IsString());
    EXPECT_EQ(doc[11]["k"].GetDouble(), 2.5);

    const auto huge = parsed("[1e400]");
    EXPECT_TRUE(huge->HasParseError());
    EXPECT_EQ(huge->GetParseError(), rapidjson::kParseErrorNumberTooBig);
    EXPECT_TRUE(parsed("[1, ]")->HasParseError());
    EXPECT_TRUE(parsed("[1] 2")->HasParseError());

    // A document read again after an error carries only the new text's result.
    rapidjson::Document reused;
    ASSERT_FALSE(Vantor::ParseJsonBounded(reused, "[", 1).ok());
    ASSERT_TRUE(Vantor::ParseJsonBounded(reused, "[2.5]", 5).ok());
    EXPECT_EQ(reused[0].GetDouble(), 2.5);

    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = old ? old : "C";
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8")) {
        EXPECT_EQ(firstNumber("[0.5]"), 0.5);
        std::setlocale(LC_NUMERIC, saved.c_str());
    }
}

namespace {

std::string repeated(const std::string& unit, std::size_t count, const std::string& head = "", const std::string& tail = "")
{
    std::string text = head;
    text.reserve(head.size() + unit.size() * count + tail.size());
    for (std::size_t i = 0; i < count; ++i)
        text += unit;
    return text + tail;
}

// A list of `count` zeros: "[0,0,...,0]".
std::string zeros(std::size_t count)
{
    std::string text = repeated("0,", count, "[");
    text.back() = ']';
    return text;
}

} // namespace

// What a parse keeps is bounded by the limits, not by the text: nesting, the values kept, and the
// entries of the one list a reader bounds. Texts within the limits read as before.
TEST(JsonParse, LimitsBoundWhatAParseKeeps)
{
    using Status = Vantor::JsonParseOutcome::Status;
    struct Case
    {
        const char* name;
        std::string text;
        Vantor::JsonLimits limits;
        Status status;
        std::size_t entries; // of the bounded list
        std::size_t kept;
    };
    Vantor::JsonLimits list;
    list.listKey = "l";
    list.entries = 2;
    Vantor::JsonLimits small;
    small.bytes = 16 * 1000;
    Vantor::JsonLimits shallow;
    shallow.depth = 3;
    shallow.listKey = "l";
    shallow.entries = 1;
    const Case cases[] = {
        {"64 levels", repeated("[", 64) + repeated("]", 64), {}, Status::Parsed, 0, 0},
        {"65 levels", repeated("[", 65) + repeated("]", 65), {}, Status::TooDeep, 0, 0},
        {"a million [", repeated("[", 1000000), {}, Status::TooDeep, 0, 0},
        {"a million {\"a\":", repeated("{\"a\":", 1000000), {}, Status::TooDeep, 0, 0},
        {"values within", zeros(999), small, Status::Parsed, 0, 0},
        {"values past", zeros(1001), small, Status::TooLarge, 0, 0},
        {"a long string past", "[\"" + std::string(16 * 1000, 'x') + "\"]", small, Status::TooLarge, 0, 0},
        {"entries past the bound", "{\"l\":[1,{\"a\":[2,3]},[4],{\"b\":5},6],\"m\":[7,8,9]}", list, Status::Parsed, 5, 2},
        {"the list named twice", "{\"l\":[1],\"l\":[2,3]}", list, Status::Parsed, 3, 2},
        {"a list of that name deeper", "{\"x\":{\"l\":[1,2,3]}}", list, Status::Parsed, 0, 0},
        {"entries left out are still JSON", "{\"l\":[1,2,3,[}", list, Status::NotJson, 4, 2},
        {"entries left out still nest within the depth", "{\"l\":[1,[[[1]]]]}", shallow, Status::TooDeep, 2, 1},
        // Left out, entries cost nothing: a million of them pass while the values limit is small.
        {"a million entries left out", repeated("{},", 1000000, "{\"l\":[", "{}]}"), [] {
             Vantor::JsonLimits l;
             l.listKey = "l";
             l.entries = 10;
             l.bytes = 16 * 1000;
             return l;
         }(), Status::Parsed, 1000001, 10},
    };
    for (const Case& c : cases) {
        Vantor::JsonText json;
        const Vantor::JsonParseOutcome outcome = json.parse(c.text, c.limits);
        EXPECT_EQ(outcome.status, c.status) << c.name;
        EXPECT_EQ(outcome.entries, c.entries) << c.name;
        EXPECT_EQ(outcome.kept, c.kept) << c.name;
        EXPECT_EQ(outcome.ok(), json.document().IsObject() || json.document().IsArray()) << c.name;
        EXPECT_EQ(outcome.reason(c.limits).isEmpty(), outcome.ok()) << c.name;
    }

    // What is kept is the text's own, in its order, with the entries past the bound left out.
    Vantor::JsonText json;
    ASSERT_TRUE(json.parse(std::string("{\"l\":[1,{\"a\":[2,3]},[4],{\"b\":5},6],\"m\":[7,8,9]}"), list).ok());
    const auto& doc = json.document();
    ASSERT_EQ(doc["l"].Size(), 2u);
    EXPECT_EQ(doc["l"][0].GetInt(), 1);
    EXPECT_EQ(doc["l"][1]["a"][1].GetInt(), 3);
    EXPECT_EQ(doc["m"].Size(), 3u);
    EXPECT_EQ(doc.MemberCount(), 2u);
}

// The values a parse keeps are what the limit counts: a text of zeros reaches it at a sixteenth of its
// bytes, and the pool made ready for it is never left for rapidjson's own allocator.
TEST(JsonParse, ValuesAreCountedAsTheyAreKept)
{
    for (std::size_t count : {1u, 100u, 10000u}) {
        Vantor::JsonLimits exact;
        exact.bytes = 16 * count + 16; // the values and their list
        Vantor::JsonText json;
        EXPECT_TRUE(json.parse(zeros(count), exact).ok()) << count;
        exact.bytes -= 1;
        EXPECT_EQ(json.parse(zeros(count), exact).status, Vantor::JsonParseOutcome::TooLarge) << count;
    }
    // Strings of up to 13 bytes live in their value; longer ones add their length and a NUL, rounded to 8.
    Vantor::JsonLimits strings;
    strings.bytes = 16 + 16; // the list and one value
    Vantor::JsonText json;
    EXPECT_TRUE(json.parse(std::string("[\"1234567890123\"]"), strings).ok());
    EXPECT_FALSE(json.parse(std::string("[\"12345678901234\"]"), strings).ok());
}

// Running out of memory during a parse is an outcome, not a crash: under an address-space limit a
// large text is refused, and a small one read afterwards is read.
TEST(JsonParse, RunningOutOfMemoryRefusesTheText)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's shadow memory takes the address space, and its allocator reports instead of throwing";
#endif
    const std::string text = zeros(40u << 20); // 80 MB of text, values of 640 MB
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        // Room for what the process holds and some: not for the values, nor for the parse's stack.
        std::size_t used = 0;
        if (FILE* f = std::fopen("/proc/self/statm", "r")) {
            unsigned long pages = 0;
            if (std::fscanf(f, "%lu", &pages) == 1)
                used = pages * std::size_t(sysconf(_SC_PAGESIZE));
            std::fclose(f);
        }
        limit.rlim_cur = used + (200u << 20);
        setrlimit(RLIMIT_AS, &limit);
        // The pool made ready for the values fails, then the parse's stack as it grows.
        int failures = 0;
        for (std::size_t bytes : {std::size_t(1) << 30, std::size_t(150) << 20}) {
            Vantor::JsonLimits wide;
            wide.bytes = bytes;
            Vantor::JsonText json;
            const auto refused = json.parse(text, wide);
            const auto small = json.parse(std::string("[1,2]"));
            failures += refused.status == Vantor::JsonParseOutcome::NoMemory && small.ok() && json.document().Size() == 2 ? 0 : 1;
        }
        _exit(failures);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "the parse ended the process";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The text written in place is byte for byte what rapidjson's own buffer gives, for every kind of value;
// a value the writer stops at (a NaN) gives the same part.
TEST(JsonWrite, CompactTextIsWhatTheWriterWrites)
{
    auto buffered = [](const rapidjson::Value& value) {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        value.Accept(writer);
        return std::string(buffer.GetString(), buffer.GetSize());
    };
    const char* const texts[] = {
        "{}", "[]", "null", "\"\"", "0",
        "{\"a\":[1,-2,3.25,1e300,-0.0,18446744073709551615,-9223372036854775808],\"b\":{\"c\":true,\"d\":false,\"e\":null}}",
        "[\"\\u0000 quote \\\" slash \\\\ tab \\t \\u001f\",\"\u4e2d\u6587 \U0001F600\"]",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        Vantor::JsonText doc;
        ASSERT_TRUE(doc.parse(text, std::strlen(text)).ok());
        EXPECT_EQ(Vantor::JsonCompactText(doc.document()), buffered(doc.document()));
    }
    rapidjson::Document big(rapidjson::kArrayType);
    const std::string piece(1u << 16, 'x');
    for (int i = 0; i < 64; ++i)
        big.PushBack(rapidjson::Value(piece.c_str(), rapidjson::SizeType(piece.size()), big.GetAllocator()), big.GetAllocator());
    const std::string written = Vantor::JsonCompactText(big);
    EXPECT_EQ(written.size(), 64 * (piece.size() + 3) + 1);
    EXPECT_EQ(written, buffered(big));

    rapidjson::Document nan(rapidjson::kArrayType);
    nan.PushBack(1, nan.GetAllocator()).PushBack(std::nan(""), nan.GetAllocator()).PushBack(2, nan.GetAllocator());
    EXPECT_EQ(Vantor::JsonCompactText(nan), buffered(nan));
}
