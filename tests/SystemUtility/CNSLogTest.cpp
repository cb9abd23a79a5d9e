/*
 * Checks the log class against a temporary folder tree: whether a marker file switches it on, the
 * exact shape of a written line, the permissions of what it creates and which level numbers it
 * accepts. A test that wants output calls enable() before it constructs the log, writes through
 * the log object, then reads the file back through contents(). A test without the marker looks for
 * the absence of the whole folder tree instead.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "CNSLog.h"

namespace {

class CNSLogTest : public ::testing::Test {
protected:
    QString userData() const { return tmp.path() + "/data"; }
    // SetUp creates only the data folder, so if "home" exists after a test, the log itself made
    // it.
    QString logFolder() const { return tmp.path() + "/home/Library/logs/NETDECK_USB_MODEM"; }
    void SetUp() override { QDir().mkpath(userData()); }
    void enable() { QFile(userData() + "/OPENLOG").open(QIODevice::WriteOnly); }
    QString contents(const CNSLog& log) const
    {
        QFile f(log.logFilePath());
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }

    QTemporaryDir tmp;
};

} // namespace

TEST_F(CNSLogTest, OffWithoutMarkerFile)
{
    CNSLog log(userData(), logFolder());
    EXPECT_FALSE(log.g_ST_LOG_ALL());
    log.CNSLogType(CNSLOG_ERROR, __FILE__, "f", 1, "nothing %d", 1);
    log.PrintCurrentFunction("f");
    EXPECT_FALSE(QFileInfo::exists(tmp.path() + "/home"));
}

TEST_F(CNSLogTest, WritesTheLineFormatWithPrivateModes)
{
    enable();
    CNSLog log(userData(), logFolder());
    ASSERT_TRUE(log.g_ST_LOG_ALL());
    QDate d = QDate::currentDate();
    // The day comes before the month in the file name: 4 March 2012 would give LOG_04_03_2012.log.
    EXPECT_EQ(log.logFilePath(),
              logFolder() + QString::asprintf("/LOG_%02d_%02d_%04d.log", d.day(), d.month(), d.year()));
    log.CNSLogType(CNSLOG_WARNNING, "/src/Core/AppConfig.mm", "getFixApn", 12,
                   "FixAPN list incorrect!! in %d lien", 12);
    QString text = contents(log);
    // Anchored at both ends, so the file must hold this single line and nothing else. The source
    // path is cut to its last component, AppConfig.mm.
    QRegularExpression line(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d [+-]\d{4} \[-CNSLOG_WARNNING-\]: AppConfig\.mm:12 getFixApn VER:[^ ]+-->>: FixAPN list incorrect!! in 12 lien\n$)");
    EXPECT_TRUE(line.match(text).hasMatch()) << text.toStdString();
    namespace fs = std::filesystem;
    // The log folder and the parents made for it.
    for (const QString& folder : {tmp.path() + "/home", tmp.path() + "/home/Library", tmp.path() + "/home/Library/logs",
                                  logFolder()})
        EXPECT_EQ(fs::status(folder.toStdString()).permissions(), fs::perms::owner_all) << folder.toStdString();
    EXPECT_EQ(fs::status(log.logFilePath().toStdString()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(CNSLogTest, LevelsMapAndTraceConcatenates)
{
    enable();
    {
        CNSLog first(userData(), logFolder());
        // The inner scope ends the first log before the second one opens the same day's file.
        first.CNSLogType(0, "a.cpp", "f", 1, "%s", "old");
    }
    CNSLog log(userData(), logFolder());
    // Level 7 is written under the plain CNSLOG tag, while 5 and -1 leave no line at all.
    log.CNSLogType(7, "a.cpp", "f", 2, "%s", "seven");
    log.CNSLogType(5, "a.cpp", "f", 3, "%s", "five");
    log.CNSLogType(-1, "a.cpp", "f", 4, "%s", "minus");
    // This overload takes finished text, so the percent sign must not be read as a format.
    log.CNSLogType(CNSLOG_FATAL_ERROR, "a.cpp", "f", 5, QString("%1 stays literal"));
    log.PrintCurrentFunction("alpha");
    log.PrintCurrentFunction("beta");
    QString text = contents(log);
    EXPECT_TRUE(text.contains("old")) << "appended, not truncated";
    EXPECT_TRUE(text.contains("[-CNSLOG-]: a.cpp:2 f VER:"));
    EXPECT_TRUE(text.contains("-->>: seven\n"));
    EXPECT_FALSE(text.contains("five"));
    EXPECT_FALSE(text.contains("minus"));
    EXPECT_TRUE(text.contains("[-CNSLOG_FATAL_ERROR-]: a.cpp:5 f VER:"));
    EXPECT_TRUE(text.contains("-->>: %1 stays literal\n"));
    // Function traces carry neither prefix nor line break, so two of them run together.
    EXPECT_TRUE(text.endsWith("Enter Function:alphaEnter Function:beta"));
}
