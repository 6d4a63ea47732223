#include "vantor/util/JsonParse.h"

#include "vantor/util/StrUtil.h"

#include <rapidjson/error/en.h>

#include <algorithm>

namespace Vantor {

namespace {

QString translated(const char* text)
{
    return QString::fromLocal8Bit(StrUtil::translate("JsonText", text).c_str());
}

} // namespace

QString JsonParseOutcome::reason(const JsonLimits& limits) const
{
    switch (status) {
    case Parsed:
        return QString();
    case NotJson:
        return translated(QT_TRANSLATE_NOOP("JsonText", "it is not valid JSON (%1 at byte %2)"))
            .arg(QString::fromLatin1(rapidjson::GetParseError_En(error)))
            .arg(qulonglong(offset));
    case TooDeep:
        return translated(QT_TRANSLATE_NOOP("JsonText",
                                            "it nests lists and objects more than %1 deep (at byte %2), deeper than "
                                            "any document the program writes"))
            .arg(limits.depth)
            .arg(qulonglong(offset));
    case TooLarge:
        return translated(QT_TRANSLATE_NOOP("JsonText", "its values would take more than %1 MB once read (at byte %2)"))
            .arg(qulonglong(limits.bytes >> 20))
            .arg(qulonglong(offset));
    case NoMemory:
        return translated(QT_TRANSLATE_NOOP("JsonText", "there is not enough memory to read it"));
    }
    return QString();
}

QString JsonParseOutcome::leftOut() const
{
    return translated(QT_TRANSLATE_NOOP("JsonText",
                                        "only the first %1 of its %2 entries were read, as many as there is room for"))
        .arg(qulonglong(kept))
        .arg(qulonglong(entries));
}

const JsonText::Document& JsonText::document() const
{
    static const Document none;
    return m_document ? *m_document : none;
}

void JsonText::forget()
{
    m_document.reset();
    m_pool.reset();
    m_buffer.reset();
}

JsonParseOutcome JsonText::parse(const char* text, std::size_t size, const JsonLimits& limits, bool exactNumbers)
{
    // A byte of text makes at most 16 bytes of values ("0," makes one value), and the limit stops the
    // parse before its values pass it: the pool is made that large, plus the pool's own header. The
    // documents the program and its converters write make two to three times their size, so the pool
    // is first made four times as large (a pool far larger than what is written into it costs the read
    // fresh pages); a text whose values pass that, such as one of small numbers, is read again into
    // the largest pool.
    const std::size_t most = size < limits.bytes / 8 ? size * 8 : limits.bytes;
    const std::size_t likely = std::min(most, size * 4 + 4096);
    auto attempt = [&](std::size_t pool, std::size_t bound, bool exact) {
        forget();
        m_buffer.reset(new char[pool + 256]);
        m_pool.reset(new rapidjson::MemoryPoolAllocator<>(m_buffer.get(), pool + 256));
        m_document.reset(new Document(m_pool.get()));
        JsonLimits within = limits;
        within.bytes = bound;
        return ParseJsonOnce(*m_document, text, size, within, exact);
    };
    auto once = [&](bool exact) {
        if (likely >= most)
            return attempt(most, limits.bytes, exact);
        const JsonParseOutcome outcome = attempt(likely, likely, exact);
        return outcome.status == JsonParseOutcome::TooLarge ? attempt(most, limits.bytes, exact) : outcome;
    };
    JsonParseOutcome outcome;
    try {
        outcome = once(exactNumbers);
        if (exactNumbers && outcome.status == JsonParseOutcome::NotJson)
            outcome = once(false);
    } catch (const std::bad_alloc&) {
        outcome = JsonParseOutcome();
        outcome.status = JsonParseOutcome::NoMemory;
    }
    if (!outcome.ok())
        forget();
    return outcome;
}

} // namespace Vantor
