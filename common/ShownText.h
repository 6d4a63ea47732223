#pragma once

// What a widget shows of a text that came from a model, a host or a file (a name, a remark, a note's
// text): at most ShownTextLength characters, then an ellipsis. The whole text stays where it is kept
// and is written back unchanged; only what is shown is cut, so that converting it and laying it out
// (sizing a tree's column, eliding a row) costs the same whatever the text's length.

#include <QString>

#include <cstddef>
#include <string>

// As many characters as a drawn label takes (the annotations' own bound).
constexpr int ShownTextLength = 256;

// The text shown for UTF-8 bytes: only the bytes it shows are converted.
QString shownText(const char* utf8, std::size_t size);
inline QString shownText(const std::string& utf8) { return shownText(utf8.data(), utf8.size()); }
// The same for text in the locale's encoding (as QString::fromLocal8Bit reads it).
QString shownLocalText(const std::string& local);
// The text shown for a text already converted.
QString shownText(const QString& text);

// A field that showed shownText(whole) and now holds `edited`: the whole text when the user left it
// as shown, else what the user wrote. A cut text written back unchanged would lose its end.
QString editedText(const QString& edited, const QString& whole);

