#include "common/ShownText.h"

#include "vantor/util/TextCut.h"

namespace {

// A UTF-8 character is at most four bytes: this many bytes hold the characters shown and one more.
const std::size_t ShownBytes = std::size_t(ShownTextLength + 1) * 4;

} // namespace

QString shownText(const char* utf8, std::size_t size)
{
    return Vantor::CutUtf8(utf8, size, ShownTextLength);
}

QString shownLocalText(const std::string& local)
{
    const std::size_t end = Vantor::Utf8PrefixEnd(local.data(), local.size(), ShownBytes);
    return Vantor::CutText(QString::fromLocal8Bit(local.data(), int(end)), ShownTextLength, end < local.size());
}

QString shownText(const QString& text)
{
    const bool longer = text.size() > ShownTextLength + 1;
    return Vantor::CutText(longer ? text.left(ShownTextLength + 1) : text, ShownTextLength, longer);
}

QString editedText(const QString& edited, const QString& whole)
{
    return edited == shownText(whole) ? whole : edited;
}
