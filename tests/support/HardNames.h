#pragma once

// Names a user or a host may give, hard for any text writer and its reader: a character of every
// Unicode plane, the noncharacters, controls and NUL, bidirectional marks, XML's special characters
// and references written out as text, characters beyond U+FFFF, and one long name.

#include <QString>
#include <QVector>

#include <vector>

namespace hard_names {

struct Name {
    QString what;
    QString text;
};

inline QString ofCodePoints(const QVector<uint>& points)
{
    return QString::fromUcs4(points.constData(), points.size());
}

inline bool isCharacter(uint c)
{
    return c < 0xD800 || (c > 0xDFFF && c <= 0x10FFFF);
}

// The names; the longest has `longest` UTF-16 units (a bookmark value holds 16,384; a note 1 MiB and more).
inline std::vector<Name> names(int longest)
{
    std::vector<Name> list;
    for (uint plane = 0; plane <= 16; ++plane) {
        QVector<uint> points;
        for (uint k = 0; k < 64; ++k) {
            const uint c = plane * 0x10000 + k * 0x400 + 0x21;
            if (isCharacter(c))
                points << c;
        }
        points << plane * 0x10000 + 0xFFFD;
        list.push_back({QStringLiteral("plane %1").arg(plane), ofCodePoints(points)});
    }
    QVector<uint> fdd;
    for (uint c = 0xFDD0; c <= 0xFDEF; ++c)
        fdd << c << 'a';
    list.push_back({"U+FDD0..U+FDEF", ofCodePoints(fdd)});
    list.push_back({"U+FDD0 alone", ofCodePoints({0xFDD0})});
    list.push_back({"U+FDD9 U+FDDA then hex", ofCodePoints({0xFDD9, 0xFDDA, '0', '0', '4', '1', 0xFDEF})});
    list.push_back({"U+FFFE U+FFFF", ofCodePoints({'x', 0xFFFE, 0xFFFF, 'y'})});
    QVector<uint> planeEnds;
    for (uint plane = 1; plane <= 16; ++plane)
        planeEnds << plane * 0x10000 + 0xFFFE << plane * 0x10000 + 0xFFFF;
    list.push_back({"plane-end noncharacters", ofCodePoints(planeEnds)});
    QVector<uint> controls;
    for (uint c = 1; c < 0x20; ++c)
        controls << c;
    controls << 0x7F;
    for (uint c = 0x80; c < 0xA0; ++c)
        controls << c;
    list.push_back({"controls", ofCodePoints(controls)});
    list.push_back({"NUL within", QString::fromUtf8("a\0b", 3)});
    list.push_back({"NUL alone", QString(QChar(0))});
    list.push_back({"line ends", QStringLiteral("one\r\ntwo\rthree\nfour\tfive")});
    list.push_back({"bidi", ofCodePoints({0x202E, 'a', 'b', 0x202C, 0x2066, 0x05D0, 0x05D1, 0x2069, 0x200F, 0x061C,
                                          0x0627, 0x0644, 0x200E, 0x202A, 0x202B, 0x202D, 0x2067, 0x2068})});
    list.push_back({"XML specials", QStringLiteral("<a href=\"x\">&amp; 'q' ]]> <!-- --> <?pi?> &lt;")});
    list.push_back({"references as text", QStringLiteral("&#xd83d;&#xde42; &#x1f642; &#65; &#xFDD0; &#0;")});
    list.push_back({"beyond U+FFFF", ofCodePoints({0x1F642, 0x1F468, 0x200D, 0x1F469, 0x20000, 0x2A6D6, 0x10FFFD,
                                                    0x1D11E, 0xE0041})});
    list.push_back({"empty", QString("")});
    list.push_back({"spaces around", QStringLiteral("  padded  ")});
    // A long name of all the kinds above, repeated.
    QString all;
    for (const Name& n : list)
        all += n.text;
    QString text;
    text.reserve(longest);
    while (text.size() < longest)
        text += all;
    text.truncate(longest);
    if (text.size() && text.at(text.size() - 1).isHighSurrogate())
        text[text.size() - 1] = QLatin1Char('z');
    list.push_back({QStringLiteral("long (%1 units)").arg(longest), text});
    return list;
}

} // namespace hard_names
