/*
 * Sends every log message through one process-wide handler. report stamps and cuts the line, drops
 * it below the message level, appends it to a dated file when file logging is on, and then either
 * emits it as newMessage or keeps it in a buffer. startEmission(true) hands that buffer over as a
 * single newMessages. Signals and the stderr echo are sent after the mutex is released. LogRun
 * wraps report so only its first lines pass through.
 */
#include "vantor/util/LogHandler.h"

#include "vantor/util/TextCut.h"
#include "vantor/util/StrUtil.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <cstdio>

namespace Vantor {

namespace {
constexpr int kMaxBuffered = 5000; // a log nobody reads must not grow without end
}

LogHandler* LogHandler::getInstance()
{
    static LogHandler* instance = new LogHandler(); // lives for the process; never destroyed while logging
    return instance;
}

LogHandler::LogHandler() = default;

QString LogHandler::levelName(int level)
{
    switch (level) {
    case LOG_TRACE: return QStringLiteral("Trace");
    case LOG_DEBUG: return QStringLiteral("Debug");
    case LOG_INFO: return QStringLiteral("Info");
    case LOG_WARNING: return QStringLiteral("Warning");
    default: return QStringLiteral("Error");
    }
}

QString LogHandler::quoted(const std::string& utf8)
{
    return Vantor::CutUtf8(utf8.data(), utf8.size(), 256);
}

QString LogHandler::fromText(const std::string& text)
{
    return Vantor::CutUtf8(text.data(), text.size(), MaxTextLength);
}

void LogHandler::report(int level, const QString& text)
{
    const QString line = QStringLiteral("%1 [%2] %3")
                             .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                  levelName(level), Vantor::CutText(text, MaxTextLength));
    bool emitNow = false;
    {
        QMutexLocker lock(&m_mutex);
        if (level < m_level)
            return;
        // Writing while holding m_mutex keeps lines from several threads from mixing in the file,
        // and lets writeToFile read m_directory without locking again.
        if (m_toFile)
            writeToFile(line);
        if (m_emitting) {
            emitNow = true;
        } else {
            m_buffer.append(line);
            // Once the buffer passes 5000 lines the oldest is dropped, so it keeps at most the
            // newest 5000.
            if (m_buffer.size() > kMaxBuffered)
                m_buffer.removeFirst();
        }
    }
    // Warnings and errors also reach stderr, whether or not emission has started.
    if (level >= LOG_WARNING)
        fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    if (emitNow)
        emit newMessage(line);
}

void LogHandler::writeToFile(const QString& line)
{
    const QString dir = m_directory.isEmpty() ? QDir::currentPath() : m_directory;
    QDir().mkpath(dir);
    // The name carries today's date, so a run past midnight writes on in the next day's file;
    // logFilePath builds the same name.
    QFile f(dir + QStringLiteral("/NerioViewer_") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + ".log");
    if (f.open(QIODevice::Append | QIODevice::Text)) {
        QTextStream out(&f);
        out.setCodec("UTF-8");
        out << line << '\n';
    }
}

void LogHandler::setLogToFile(bool on)
{
    QMutexLocker lock(&m_mutex);
    m_toFile = on;
}

void LogHandler::setLogDirectory(const QString& directory)
{
    QMutexLocker lock(&m_mutex);
    m_directory = directory;
}

QString LogHandler::logFilePath() const
{
    QMutexLocker lock(&m_mutex);
    const QString dir = m_directory.isEmpty() ? QDir::currentPath() : m_directory;
    return dir + QStringLiteral("/NerioViewer_") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + ".log";
}

void LogHandler::setMessageLevel(int level)
{
    QMutexLocker lock(&m_mutex);
    // Out-of-range levels are clamped: 9 stores LOG_ERROR (4) and -1 stores LOG_TRACE (0).
    m_level = qBound(int(LOG_TRACE), level, int(LOG_ERROR));
}

int LogHandler::messageLevel() const
{
    QMutexLocker lock(&m_mutex);
    return m_level;
}

void LogHandler::startEmission(bool on)
{
    QStringList pending;
    {
        QMutexLocker lock(&m_mutex);
        m_emitting = on;
        // Pausing (false) delivers nothing, and later lines go back to the buffer.
        if (on)
            pending.swap(m_buffer);
    }
    if (!pending.isEmpty())
        emit newMessages(pending);
}

LogRun::~LogRun()
{
    // With shown 10 and 25 reports, 10 lines are logged and this reports "15 more lines…" at the
    // same level.
    if (m_count > static_cast<unsigned long long>(m_shown))
        LogHandler::getInstance()->report(
            m_level,
            QString::fromLocal8Bit(
                StrUtil::translate("LogHandler", "%1 more lines like the one before were left out of the log").c_str())
                .arg(m_count - static_cast<unsigned long long>(m_shown)));
}

void LogRun::report(const QString& text)
{
    if (m_count++ < static_cast<unsigned long long>(m_shown))
        LogHandler::getInstance()->report(m_level, text);
}

} // namespace Vantor
