#pragma once

#include <QMutex>
#include <QObject>
#include <QStringList>

#include <string>

namespace Vantor {

enum LogLevel { LOG_TRACE = 0, LOG_DEBUG = 1, LOG_INFO = 2, LOG_WARNING = 3, LOG_ERROR = 4 };

// Process-wide log. Messages below the message level are dropped. Until startEmission(true)
// messages are buffered, so whatever was logged before the log dock existed still reaches it.
// Safe to call from any thread; the signals reach GUI receivers queued.
class LogHandler : public QObject
{
    Q_OBJECT
public:
    static LogHandler* getInstance();

    void report(int level, const QString& text);
    void reportTrace(const QString& text) { report(LOG_TRACE, text); }
    void reportDebug(const QString& text) { report(LOG_DEBUG, text); }
    void reportInfo(const QString& text) { report(LOG_INFO, text); }
    void reportWarning(const QString& text) { report(LOG_WARNING, text); }
    void reportError(const QString& text) { report(LOG_ERROR, text); }
    void reportInfo(const std::string& text) { reportInfo(fromText(text)); }
    void reportWarning(const std::string& text) { reportWarning(fromText(text)); }
    void reportError(const std::string& text) { reportError(fromText(text)); }

    // Most characters of the text of one line: a longer one (a message quoting a file's or a host's
    // text) is logged cut there, with an ellipsis, so the log, its file and its window cost the same
    // whatever was quoted.
    static constexpr int MaxTextLength = 4096;
    // A text from a file or a host (UTF-8) as a message quotes it: its first 256 characters, then an
    // ellipsis; only those bytes are converted.
    static QString quoted(const std::string& utf8);

    void setLogToFile(bool on);
    void setLogDirectory(const QString& directory);
    void setMessageLevel(int level);
    int messageLevel() const;
    QString logFilePath() const;

    // Starts (true) or pauses (false) signal emission; starting delivers the buffer as one newMessages.
    void startEmission(bool on);

    // Mirrors the file-logging switch; the settings code sets it beside setLogToFile.
    bool m_logToFile = false;

signals:
    void newMessage(const QString& text);
    void newMessages(const QStringList& texts);

private:
    LogHandler();
    static QString levelName(int level);
    // A message's UTF-8 text, converting no more than a line logs of it.
    static QString fromText(const std::string& text);
    void writeToFile(const QString& line);

    mutable QMutex m_mutex;
    bool m_toFile = false;
    bool m_emitting = false;
    int m_level = LOG_INFO;
    QString m_directory;
    QStringList m_buffer;
};

// Lines of one kind, such as one for each damaged entry of a document: the first `shown` are reported
// as they come, the rest only counted and told in one line when the run ends, so a document of a
// million damaged entries is not a million lines (each one a signal to the log panel, and a write to
// the log file).
class LogRun
{
public:
    explicit LogRun(int level, int shown = 10) : m_level(level), m_shown(shown) {}
    LogRun(const LogRun&) = delete;
    LogRun& operator=(const LogRun&) = delete;
    ~LogRun();

    void report(const QString& text);

private:
    int m_level;
    int m_shown;
    unsigned long long m_count = 0;
};

} // namespace Vantor
