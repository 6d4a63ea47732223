// Writing "config.ini": the group of the settings in plain ASCII, the file's other sections kept.

#include "dialogs/SystemSetting.h"
#include "dialogs/SystemSettingKeys.h"

#include "common/Prompts.h"
#include "vantor/util/FileUtil.h"
#include "vantor/util/LogHandler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

using namespace SystemSettingKeys;

namespace {

bool isHexDigit(ushort c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A string as QSettings reads it back unchanged: quoted, with everything outside printable ASCII
// escaped, so the file is plain ASCII whatever codec reads it.
QString iniString(QString text)
{
    // QSettings treats a value starting with '@' as a special form; doubling the '@' makes it read
    // back as plain text.
    if (text.startsWith(QLatin1Char('@')))
        text.prepend(QLatin1Char('@'));
    QString out = QStringLiteral("\"");
    bool afterHex = false;
    for (const QChar ch : text) {
        const ushort u = ch.unicode();
        // A hex escape goes on taking hex digits, so a hex digit right after one is escaped too:
        // "é1" becomes "\xe9\x31", not "\xe91".
        if (u < 0x20 || u >= 0x7f || (afterHex && isHexDigit(u))) {
            out += QStringLiteral("\\x") + QString::number(u, 16);
            afterHex = true;
            continue;
        }
        afterHex = false;
        // Quotes and backslashes are escaped so the quoted string ends where it should.
        if (u == '"' || u == '\\')
            out += QLatin1Char('\\');
        out += ch;
    }
    out += QLatin1Char('"');
    return out;
}

// Each kind reads its field of V; Color, Bool and Int go through the key's member pointer.
QString valueText(const Key& key, const V& values)
{
    switch (key.kind) {
    case Kind::Color:
        // A colour is stored as its unsigned rgba number, alpha included.
        return QString::number((values.*key.color).rgba());
    case Kind::Bool:
        return values.*key.flag ? QStringLiteral("true") : QStringLiteral("false");
    case Kind::Int:
        return QString::number(values.*key.number);
    case Kind::Float:
        // Nine significant digits are enough for any float to read back as the same value.
        return QString::number(double(values.fExactvalue), 'g', 9);
    case Kind::Path:
        return iniString(values.logPath);
    }
    // Any kind not listed above gives an empty value.
    return QString();
}

// The lines of the file's other sections, kept as they are.
QStringList otherSections(const QString& path)
{
    QStringList kept;
    std::string bytes, error;
    // A missing, unreadable or oversized file keeps nothing, and the saved file then holds only
    // this group.
    if (!Vantor::FileUtil::ReadRegularFile(QFile::encodeName(path).toStdString(), MaxConfigBytes, bytes, error))
        return kept;
    bool ours = false;
    const QList<QByteArray> lines = QByteArray::fromStdString(bytes).split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        // Text ending in '\n' splits into a final empty piece, which is not a line.
        if (i == lines.size() - 1 && lines[i].isEmpty())
            break;
        // A '\r' is removed, so CRLF lines are written back with '\n' only.
        const QString line = QString::fromUtf8(lines[i]).remove(QLatin1Char('\r'));
        const QString trimmed = line.trimmed();
        // Each section header switches ours. Lines before any header are kept, while this group's
        // header and all its lines are dropped.
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']')))
            ours = trimmed.mid(1, trimmed.size() - 2) == QLatin1String(kGroup);
        if (!ours)
            kept << line;
    }
    // Trailing blank lines are dropped, so the separator added on each save does not pile up.
    while (!kept.isEmpty() && kept.last().trimmed().isEmpty())
        kept.removeLast();
    return kept;
}

} // namespace

bool SystemSetting::saveConfig()
{
    const QString path = configPath();
    QString text;
    QTextStream out(&text);
    // This group is always written first, and the other sections follow after one blank line.
    out << '[' << kGroup << "]\n";
    for (const Key& key : keys())
        out << key.name << '=' << valueText(key, m_values) << '\n';
    // The count key comes first, then entries number0, number1, and so on, zero based.
    out << kCountKey << '=' << m_values.quickAccess.size() << '\n';
    for (int i = 0; i < m_values.quickAccess.size(); ++i)
        out << "number" << i << '=' << iniString(m_values.quickAccess.at(i)) << '\n';
    const QStringList others = otherSections(path);
    if (!others.isEmpty())
        out << '\n' << others.join(QLatin1Char('\n')) << '\n';
    out.flush();

    // A failure to make the folder shows up as WriteWhole's error.
    QDir().mkpath(QFileInfo(path).absolutePath());
    std::string error;
    if (Vantor::FileUtil::WriteWhole(QFile::encodeName(path).toStdString(), text.toUtf8().toStdString(), error))
        return true;
    // A failure is both logged and shown to the user; the caller gets false.
    const QString message = tr("The settings could not be saved to %1: %2").arg(path, QString::fromLocal8Bit(error.c_str()));
    Vantor::LogHandler::getInstance()->reportError(message);
    Prompts::get().warning(this, tr("SystemSetting"), message);
    return false;
}
