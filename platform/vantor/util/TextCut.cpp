#include "vantor/util/TextCut.h"

#include <algorithm>

namespace Vantor {

std::size_t Utf8PrefixEnd(const char* text, std::size_t size, std::size_t most)
{
    if (size <= most)
        return size;
    std::size_t end = most;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return end;
}

QString CutText(QString text, int most, bool moreFollows)
{
    if (text.size() <= most && !moreFollows)
        return text;
    int keep = std::min(text.size(), most);
    if (keep > 0 && keep < text.size() && text.at(keep - 1).isHighSurrogate())
        --keep;
    text.truncate(keep);
    return text + QChar(0x2026);
}

QString CutUtf8(const char* text, std::size_t size, int most)
{
    // A character is at most four bytes: this many hold the characters kept and one more.
    const std::size_t end = Utf8PrefixEnd(text, size, std::size_t(most + 1) * 4);
    return CutText(QString::fromUtf8(text, int(end)), most, end < size);
}

} // namespace Vantor
