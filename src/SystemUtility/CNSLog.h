#pragma once

#include <QFile>
#include <QMutex>
#include <QString>

// Levels of the log.
enum {
    CNSLOG_NORMAL = 0,
    CNSLOG_WARNNING = 1,
    CNSLOG_ERROR = 2,
    CNSLOG_FATAL_ERROR = 3,
    CNSLOG_FOR_TEST = 4,
};

// Per-level switches, all on; set once before any logging.
extern bool g_ST_LOG_NORMAL;
extern bool g_ST_LOG_WARNNING;
extern bool g_ST_LOG_ERROR;
extern bool g_ST_LOG_FATAL_ERROR;
extern bool g_ST_LOG_FOR_TEST;
extern bool g_ST_LOG_TRACE_ENTER;
extern bool g_SHOW_FILE_NAME;
extern bool g_SHOW_FUNCTION;
extern bool g_SHOW_LINE_NUMBER;

// The leveled log. It writes only when a file named "OPENLOG" exists in the
// user-data folder when the log starts; lines go to one file per process
// start day under "~/Library/logs/NETDECK_USB_MODEM".
class CNSLog {
public:
    // Starts the log. logFolder defaults to "~/Library/logs/NETDECK_USB_MODEM".
    explicit CNSLog(const QString& userDataPath, const QString& logFolder = QString());
    ~CNSLog();
    CNSLog(const CNSLog&) = delete;
    CNSLog& operator=(const CNSLog&) = delete;

    void CNSLogType(int level, const char* fileName, const char* function, int lineNumber,
                    const char* format, ...) __attribute__((format(printf, 6, 7)));
    void CNSLogType(int level, const char* fileName, const char* function, int lineNumber,
                    const QString& message);
    void PrintCurrentFunction(const char* function);
    void MLog(const QString& text);

    // Logging is on ("OPENLOG" was there when the log started).
    bool g_ST_LOG_ALL() const { return m_on; }
    QString logFilePath() const { return m_filePath; }

    static QString defaultLogFolder();

private:
    bool m_on = false;
    QString m_filePath;
    QFile m_file;
    QMutex m_lock;
};

// The one log of the process; made by the thread agent, never freed.
extern CNSLog* g_CNSLog;

// Logs through g_CNSLog with the caller's file, function and line.
#define CNSLOG(level, ...)                                                                        \
    do {                                                                                          \
        if (g_CNSLog != nullptr)                                                                  \
            g_CNSLog->CNSLogType((level), __FILE__, __func__, __LINE__, __VA_ARGS__);             \
    } while (0)
