/*
 * Appends time-stamped diagnostic lines to a text file named after the start day, provided a
 * marker file is found when the log is constructed. A printf-style call renders its arguments and
 * passes the text to the QString overload, which filters by level and builds the line; MLog then
 * writes it under the mutex. The level switches are read without that mutex. If the file cannot be
 * opened, logging stays on and MLog drops the lines.
 */
#include "CNSLog.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTimeZone>

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "Bundle.h"
#include "PrivateFolder.h"

bool g_ST_LOG_NORMAL = true;
bool g_ST_LOG_WARNNING = true;
bool g_ST_LOG_ERROR = true;
bool g_ST_LOG_FATAL_ERROR = true;
bool g_ST_LOG_FOR_TEST = true;
bool g_ST_LOG_TRACE_ENTER = true;
bool g_SHOW_FILE_NAME = true;
bool g_SHOW_FUNCTION = true;
bool g_SHOW_LINE_NUMBER = true;

CNSLog* g_CNSLog = nullptr;

namespace {

struct LevelInfo {
    const char* tag;
    bool* enabled;
};

// Indexed directly by level, so the order must match the CNSLOG_ values 0 to 4.
const LevelInfo kLevels[] = {
    {"[-CNSLOG-]:", &g_ST_LOG_NORMAL},
    {"[-CNSLOG_WARNNING-]:", &g_ST_LOG_WARNNING},
    {"[-CNSLOG_ERROR-]:", &g_ST_LOG_ERROR},
    {"[-CNSLOG_FATAL_ERROR-]:", &g_ST_LOG_FATAL_ERROR},
    {"[-CNSLOG_FOR_TEST-]:", &g_ST_LOG_FOR_TEST},
};

// "2012-10-05 14:03:22 +0200"
QString dateDescription()
{
    QDateTime now = QDateTime::currentDateTime();
    int offset = now.offsetFromUtc();
    // The sign is taken off first so that division and remainder work on a positive number: -12600
    // seconds gives "-0330".
    QChar sign = offset < 0 ? QLatin1Char('-') : QLatin1Char('+');
    offset = offset < 0 ? -offset : offset;
    return now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")) + sign +
           QStringLiteral("%1%2").arg(offset / 3600, 2, 10, QLatin1Char('0')).arg((offset % 3600) / 60, 2, 10, QLatin1Char('0'));
}

} // namespace

QString CNSLog::defaultLogFolder()
{
    return QStringLiteral("%1%2").arg(QDir::homePath() + QStringLiteral("/Library/logs/"),
                                      QStringLiteral("NETDECK_USB_MODEM"));
}

CNSLog::CNSLog(const QString& userDataPath, const QString& logFolder)
{
    m_on = QFileInfo::exists(QStringLiteral("%1/%2").arg(userDataPath, QStringLiteral("OPENLOG")));
    if (!m_on)
        return;
    QString folder = logFolder.isEmpty() ? defaultLogFolder() : logFolder;
    QDate today = QDate::currentDate();
    QString date = QString::asprintf("%02d_%02d_%04d", today.day(), today.month(), today.year());
    // The name is fixed here, so a process running past midnight keeps its file; 5 October 2012
    // gives "LOG_05_10_2012.log".
    m_filePath = QStringLiteral("%1/%2_%3.log").arg(folder, QStringLiteral("LOG"), date);

    // The log carries modem traffic: only the user may read it.
    if (!platform::makePrivateFolder(folder)) {
        std::fprintf(stderr, "Create log file failed!!!\n");
        return;
    }
    m_file.setFileName(m_filePath);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        std::fprintf(stderr, "Create log file failed!!!\n");
        return;
    }
    m_file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

CNSLog::~CNSLog() = default;

void CNSLog::MLog(const QString& text)
{
    QMutexLocker lock(&m_lock);
    if (!m_file.isOpen())
        return;
    m_file.seek(m_file.size());
    m_file.write(text.toUtf8());
    // Hands the line to the system at once, so it survives a crash of the process.
    m_file.flush();
}

void CNSLog::CNSLogType(int level, const char* fileName, const char* function, int lineNumber,
                        const char* format, ...)
{
    if (!m_on || format == nullptr)
        return;
    va_list args;
    va_start(args, format);
    va_list copy;
    // Measuring uses up a va_list, so the first pass runs on a copy and args stays intact for the
    // second.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // The count leaves out the terminator: "abc" gives 3 and needs 4 bytes. An empty or failed
    // format leaves an empty message, which is still logged.
    std::vector<char> buffer(n > 0 ? static_cast<std::size_t>(n) + 1 : 1, '\0');
    if (n > 0)
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
    va_end(args);
    CNSLogType(level, fileName, function, lineNumber, QString::fromUtf8(buffer.data()));
}

void CNSLog::CNSLogType(int level, const char* fileName, const char* function, int lineNumber,
                        const QString& message)
{
    if (!m_on)
        return;
    // Levels from 6 up count as normal, while 5 and negatives are dropped, which leaves only valid
    // indexes into kLevels.
    if (level >= 6)
        level = CNSLOG_NORMAL;
    if (level < 0 || level == 5)
        return;
    const LevelInfo& info = kLevels[level];
    if (!*info.enabled)
        return;
    QString file = g_SHOW_FILE_NAME && fileName ? QFileInfo(QString::fromUtf8(fileName)).fileName() : QString();
    QString func = g_SHOW_FUNCTION && function ? QString::fromUtf8(function) : QString();
    QString line = g_SHOW_LINE_NUMBER ? QString::number(lineNumber) : QString();
    // One arg() call fills all the places in a single pass, so a "%1" inside the message is left
    // as it is.
    MLog(QStringLiteral("%1 %2 %3:%4 %5 VER:%6-->>: %7\n")
             .arg(dateDescription(), QString::fromLatin1(info.tag), file, line, func,
                  platform::Bundle::version(), message));
}

void CNSLog::PrintCurrentFunction(const char* function)
{
    if (!m_on || !g_ST_LOG_TRACE_ENTER)
        return;
    MLog(QStringLiteral("Enter Function:%1").arg(QString::fromUtf8(function ? function : "")));
}
