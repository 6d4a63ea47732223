#pragma once

// Cutting a text that came from a file or a host to what is shown or logged of it, converting only the
// bytes that may show: the whole text may be hundreds of megabytes.

#include <QString>

#include <cstddef>

namespace Vantor {

// Where a prefix of at most `most` bytes of UTF-8 text ends, before a character's first byte.
std::size_t Utf8PrefixEnd(const char* text, std::size_t size, std::size_t most);
// The text's first `most` characters, then an ellipsis, when it is longer or when `moreFollows` (it was
// converted from a prefix); never half a character.
QString CutText(QString text, int most, bool moreFollows = false);
// The same for UTF-8 bytes.
QString CutUtf8(const char* text, std::size_t size, int most);

} // namespace Vantor
