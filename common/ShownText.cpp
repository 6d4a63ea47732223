#include "common/ShownText.h"

#include <algorithm>

namespace {

const QChar Ellipsis(0x2026);

// A UTF-8 character is at most four bytes: this many bytes hold the characters shown and one more.
const std::size_t ShownBytes = std::size_t(ShownTextLength + 1) * 4;

// Where a prefix of at most `most` bytes ends, before a character's first byte.
std::size_t prefixEnd(const char* text, std::size_t size, std::size_t most)
{
    if (size <= most)
        return size;
    std::size_t end = most;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return end;
}

QString cut(QString text, bool moreFollows)
{
    if (text.size() <= ShownTextLength && !moreFollows)
        return text;
    int keep = std::min(text.size(), ShownTextLength);
    if (keep > 0 && keep < text.size() && text.at(keep - 1).isHighSurrogate())
        --keep; // never half a character
    text.truncate(keep);
    return text + Ellipsis;
}

} // namespace

QString shownText(const char* utf8, std::size_t size)
{
    const std::size_t end = prefixEnd(utf8, size, ShownBytes);
    return cut(QString::fromUtf8(utf8, int(end)), end < size);
}

QString shownLocalText(const std::string& local)
{
    const std::size_t end = prefixEnd(local.data(), local.size(), ShownBytes);
    return cut(QString::fromLocal8Bit(local.data(), int(end)), end < local.size());
}

QString shownText(const QString& text)
{
    return cut(text.size() > ShownTextLength + 1 ? text.left(ShownTextLength + 1) : text, text.size() > ShownTextLength + 1);
}

QString editedText(const QString& edited, const QString& whole)
{
    return edited == shownText(whole) ? whole : edited;
}
