#pragma once

// Parsing JSON that comes from outside (a model file, a host, a file the user names) at a cost bounded
// by the limits, not by what the text claims: a few kilobytes of text must not take gigabytes.

#include <rapidjson/document.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <type_traits>

namespace Vantor {

// Arrays and objects open inside one another. No document the program writes nests deeper than
// seven; every level costs the parse's stacks a few bytes, so a text of nothing but "[" would
// otherwise cost some twenty times its size.
constexpr int MaxJsonDepth = 64;
// What the values of one parse may take (see JsonLimits::bytes): far more than any document the
// program writes (thousands of saved views with their pictures take a few tens of MB), and at most
// some 320 MB of memory with the parse's stack.
constexpr std::size_t MaxJsonBytes = std::size_t(128) << 20;

// The same for the model's own documents (its materials, names, analytic geometry and annotations),
// which hold an entry for each of up to 250,000 models and are nested as deep as the annotations'
// records, and for bills of materials, nested as deep as their assemblies.
constexpr int MaxModelJsonDepth = 256;
constexpr std::size_t MaxModelJsonBytes = std::size_t(256) << 20;

// What parsing one text may cost, whatever the text holds.
struct JsonLimits
{
    // Arrays and objects open inside one another; a text nested deeper is refused.
    int depth = MaxJsonDepth;
    // The values kept, counted as the document holds them: 16 bytes a value and a member name, and
    // each string too long to be held inside its value its length more. A text whose values pass it
    // is refused.
    std::size_t bytes = MaxJsonBytes;
    // With a key: the entries of the top object's array member of that name past `entries` are read
    // (the text must be JSON within the limits above to its end) but not kept.
    const char* listKey = nullptr;
    std::size_t entries = std::numeric_limits<std::size_t>::max();
    // String values longer than this are kept as a digest of their bytes (equal digests: equal bytes),
    // for a parse that only compares documents: a document may hold a string of hundreds of MB. They
    // count against `bytes` at their own length all the same.
    std::size_t digestStringsOver = std::numeric_limits<std::size_t>::max();
};

struct JsonParseOutcome
{
    enum Status {
        Parsed,
        NotJson,   // error and offset say why and where
        TooDeep,   // nested deeper than the limit; offset: where the level past it opens
        TooLarge,  // the values pass the limit; offset: where
        NoMemory,  // an allocation failed: nothing was kept
    };
    Status status = Parsed;
    rapidjson::ParseErrorCode error = rapidjson::kParseErrorNone;
    std::size_t offset = 0;
    // Entries of the bounded list the text holds, and how many of them were kept.
    std::size_t entries = 0;
    std::size_t kept = 0;

    bool ok() const { return status == Parsed; }
    // Entries of the list were left out.
    bool cut() const { return kept < entries; }
    // Why the text was not read, in the interface's language; empty when it was.
    QString reason(const JsonLimits& limits = JsonLimits()) const;
    // That entries of the list were left out, and how many, in the interface's language.
    QString leftOut() const;
};

namespace JsonParseDetail {

// rapidjson's own allocator returns null when memory runs out, and its stacks and pools then write
// through that null: this one throws instead, so running out of memory is an exception the caller's
// guard takes, never a crash.
class ThrowingAllocator
{
public:
    static const bool kNeedFree = true;
    void* Malloc(std::size_t size)
    {
        if (size == 0)
            return nullptr;
        if (void* p = std::malloc(size))
            return p;
        throw std::bad_alloc();
    }
    void* Realloc(void* original, std::size_t, std::size_t newSize)
    {
        if (newSize == 0) {
            std::free(original);
            return nullptr;
        }
        if (void* p = std::realloc(original, newSize))
            return p;
        throw std::bad_alloc(); // the original block stays as it was
    }
    static void Free(void* p) { std::free(p); }
};

// Hands every SAX event on to the document, numbers converted from their text: integers as
// rapidjson types them (int, unsigned, 64-bit, else double), others by from_chars, which rounds
// correctly and ignores the process locale. False (the parse stops) for a number out of range.
template <typename Handler>
struct ExactNumbers
{
    Handler& next;

    bool Null() { return next.Null(); }
    bool Bool(bool b) { return next.Bool(b); }
    bool Int(int i) { return next.Int(i); }
    bool Uint(unsigned u) { return next.Uint(u); }
    bool Int64(std::int64_t i) { return next.Int64(i); }
    bool Uint64(std::uint64_t u) { return next.Uint64(u); }
    bool Double(double d) { return next.Double(d); }
    bool String(const char* s, rapidjson::SizeType n, bool copy) { return next.String(s, n, copy); }
    bool StartObject() { return next.StartObject(); }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) { return next.Key(s, n, copy); }
    bool EndObject(rapidjson::SizeType n) { return next.EndObject(n); }
    bool StartArray() { return next.StartArray(); }
    bool EndArray(rapidjson::SizeType n) { return next.EndArray(n); }

    bool RawNumber(const char* s, rapidjson::SizeType n, bool)
    {
        const char* end = s + n;
        bool integer = true;
        for (const char* p = s; p < end; ++p)
            integer = integer && *p != '.' && *p != 'e' && *p != 'E';
        if (integer) {
            if (*s == '-') {
                std::int64_t i = 0;
                if (std::from_chars(s, end, i).ec == std::errc()) {
                    if (i >= std::numeric_limits<int>::min())
                        return next.Int(static_cast<int>(i));
                    return next.Int64(i);
                }
            } else {
                std::uint64_t u = 0;
                if (std::from_chars(s, end, u).ec == std::errc()) {
                    if (u <= std::numeric_limits<unsigned>::max())
                        return next.Uint(static_cast<unsigned>(u));
                    return next.Uint64(u);
                }
            }
        }
        double d = 0.0;
        const std::from_chars_result r = std::from_chars(s, end, d);
        if (r.ec != std::errc() || r.ptr != end)
            return false;
        return next.Double(d);
    }
};

// Keeps the parse within the limits: counts the depth and what the document keeps, and leaves out the
// entries of the bounded list past its bound (they are parsed, but never reach the document).
template <typename Handler>
struct Bounded
{
    Handler& next;
    const JsonLimits& limits;
    JsonParseOutcome& outcome;
    int depth = 0;
    std::size_t bytes = 0;
    bool keyIsList = false;  // the last member name at the top level named the bounded list
    bool inList = false;     // inside the bounded list's array
    int skipUntil = -1;      // >= 0 while an entry past the bound is parsed: the depth it ends at
    std::size_t leftOut = 0; // entries of the open list left out

    // Whether the event at the current depth reaches the document; a value opening at the list's
    // element depth is an entry.
    bool keep(bool opens)
    {
        if (skipUntil >= 0)
            return false;
        if (inList && depth == 2) {
            ++outcome.entries;
            if (outcome.entries > limits.entries) {
                ++leftOut;
                if (opens)
                    skipUntil = depth;
                return false;
            }
            ++outcome.kept;
        }
        return true;
    }
    bool cost(std::size_t n)
    {
        bytes += n;
        if (bytes <= limits.bytes)
            return true;
        outcome.status = JsonParseOutcome::TooLarge;
        return false;
    }
    static std::size_t stringCost(rapidjson::SizeType n)
    {
        // Strings of up to 13 bytes live inside their value; longer ones take their length and a NUL,
        // rounded to 8.
        return 16 + (n > 13 ? (std::size_t(n) + 8) & ~std::size_t(7) : 0);
    }
    bool scalar() { return keyIsList = false, keep(false); }

    bool Null() { return !scalar() || (cost(16) && next.Null()); }
    bool Bool(bool b) { return !scalar() || (cost(16) && next.Bool(b)); }
    bool Int(int i) { return !scalar() || (cost(16) && next.Int(i)); }
    bool Uint(unsigned u) { return !scalar() || (cost(16) && next.Uint(u)); }
    bool Int64(std::int64_t i) { return !scalar() || (cost(16) && next.Int64(i)); }
    bool Uint64(std::uint64_t u) { return !scalar() || (cost(16) && next.Uint64(u)); }
    bool Double(double d) { return !scalar() || (cost(16) && next.Double(d)); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool copy)
    {
        return !scalar() || (cost(stringCost(n)) && next.RawNumber(s, n, copy));
    }
    bool String(const char* s, rapidjson::SizeType n, bool copy)
    {
        if (!scalar())
            return true;
        if (!cost(stringCost(n)))
            return false;
        if (n <= limits.digestStringsOver)
            return next.String(s, n, copy);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (std::size_t at = 0; at < n; at += std::size_t(1) << 30)
            hash.addData(s + at, int(std::min<std::size_t>(n - at, std::size_t(1) << 30)));
        // Marked by a NUL before it, with the length after it.
        QByteArray digest = hash.result();
        digest.prepend('\0').append(QByteArray::number(qulonglong(n)));
        return next.String(digest.constData(), rapidjson::SizeType(digest.size()), true);
    }
    bool Key(const char* s, rapidjson::SizeType n, bool copy)
    {
        keyIsList = depth == 1 && skipUntil < 0 && limits.listKey && std::strlen(limits.listKey) == n &&
                    std::memcmp(limits.listKey, s, n) == 0;
        return skipUntil >= 0 || (cost(stringCost(n)) && next.Key(s, n, copy));
    }
    bool open()
    {
        if (++depth > limits.depth) {
            outcome.status = JsonParseOutcome::TooDeep;
            return false;
        }
        return true;
    }
    bool StartObject()
    {
        keyIsList = false;
        const bool kept = keep(true);
        return open() && (!kept || (cost(16) && next.StartObject()));
    }
    bool StartArray()
    {
        const bool list = keyIsList && depth == 1;
        keyIsList = false;
        const bool kept = keep(true);
        if (!open())
            return false;
        if (list) {
            inList = true;
            leftOut = 0;
        }
        return !kept || (cost(16) && next.StartArray());
    }
    bool close()
    {
        --depth;
        if (skipUntil < 0)
            return true;
        if (depth == skipUntil)
            skipUntil = -1;
        return false;
    }
    bool EndObject(rapidjson::SizeType n) { return !close() || next.EndObject(n); }
    bool EndArray(rapidjson::SizeType n)
    {
        if (!close())
            return true;
        if (inList && depth == 1) {
            inList = false;
            n -= rapidjson::SizeType(leftOut);
        }
        return next.EndArray(n);
    }
};

} // namespace JsonParseDetail

// One parse of `text` into `document` within the limits: numbers read exactly (see ParseJsonBounded),
// or as rapidjson reads them.
template <typename Document>
JsonParseOutcome ParseJsonOnce(Document& document, const char* text, std::size_t size, const JsonLimits& limits,
                               bool exactNumbers)
{
    JsonParseOutcome outcome;
    rapidjson::ParseResult result;
    auto generate = [&](auto& handler) {
        using Target = std::remove_reference_t<decltype(handler)>;
        JsonParseDetail::Bounded<Target> bounded{handler, limits, outcome};
        rapidjson::MemoryStream stream(text, size);
        rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> input(stream);
        rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, JsonParseDetail::ThrowingAllocator> reader;
        if (exactNumbers) {
            JsonParseDetail::ExactNumbers<JsonParseDetail::Bounded<Target>> exact{bounded};
            result = reader.template Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag>(
                input, exact);
        } else {
            result = reader.template Parse<rapidjson::kParseIterativeFlag>(input, bounded);
        }
        return !result.IsError();
    };
    document.Populate(generate);
    if (result.IsError()) {
        outcome.offset = result.Offset();
        if (outcome.status == JsonParseOutcome::Parsed) {
            outcome.status = JsonParseOutcome::NotJson;
            outcome.error = result.Code();
        }
        // Nothing of a failed parse is of use; the document's earlier value goes too.
        static_cast<rapidjson::GenericValue<typename Document::EncodingType, typename Document::AllocatorType>&>(document)
            .SetNull();
    }
    return outcome;
}

// Parses `text` into `document` within the limits, numbers bit for bit as written. rapidjson 1.1's
// own exact number reader misreads some numbers (zeros with an exponent, significands beyond 64
// bits: "184467440737095516155" came back as about 1.7e-18) and steps into undefined behaviour doing
// so; numbers are read as text here and converted by the standard library instead. A text that does
// not parse that way is parsed again with rapidjson's numbers, within the same limits, so the outcome
// carries rapidjson's error or its value. The outcome, not the document's own error, tells how it
// went; a failed parse leaves the document null. Running out of memory throws std::bad_alloc out of
// the parse's stacks; a document of rapidjson's own pool may still fail unsafely there, which is why
// outside texts are read through JsonText.
template <typename Document>
JsonParseOutcome ParseJsonBounded(Document& document, const char* text, std::size_t size,
                                  const JsonLimits& limits = JsonLimits())
{
    JsonParseOutcome outcome = ParseJsonOnce(document, text, size, limits, true);
    if (outcome.status == JsonParseOutcome::NotJson)
        outcome = ParseJsonOnce(document, text, size, limits, false);
    return outcome;
}

// A text parsed for reading: its document, and the pool its values live in, made ready before the
// parse for as much as the limits let the values take (8 bytes of values a byte of text at the most),
// so that filling it never asks rapidjson's own allocator, which cannot fail safely. Reading it again
// forgets the earlier text. Running out of memory leaves it empty with the outcome NoMemory.
class JsonText
{
public:
    using Document =
        rapidjson::GenericDocument<rapidjson::UTF8<>, rapidjson::MemoryPoolAllocator<>, JsonParseDetail::ThrowingAllocator>;

    JsonText() = default;
    JsonText(const JsonText&) = delete;
    JsonText& operator=(const JsonText&) = delete;

    // Numbers bit for bit as written (ParseJsonBounded), or, without `exactNumbers`, as rapidjson
    // reads them.
    JsonParseOutcome parse(const char* text, std::size_t size, const JsonLimits& limits = JsonLimits(),
                           bool exactNumbers = true);
    JsonParseOutcome parse(const std::string& text, const JsonLimits& limits = JsonLimits())
    {
        return parse(text.data(), text.size(), limits);
    }

    // Null until a parse succeeds.
    const Document& document() const;

private:
    void forget();

    std::unique_ptr<char[]> m_buffer;
    std::unique_ptr<rapidjson::MemoryPoolAllocator<>> m_pool;
    std::unique_ptr<Document> m_document;
};

} // namespace Vantor
