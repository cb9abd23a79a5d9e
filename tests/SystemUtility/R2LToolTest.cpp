/*
 * Checks which language settings R2LTool counts as right to left and how its R2LView mirrors child
 * widgets and tables. Each test runs with HOME pointing at a fresh temporary directory. A test
 * writes AppleLanguages first and creates the tool afterwards, because the tool takes its language
 * when it is constructed and keeps it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QTableWidget>
#include <QTemporaryDir>

#include "../WidgetsEnvironment.h"
#include "R2LTool.h"
#include "UserDefaults.h"

namespace {

class R2LToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        oldHome = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        // By the XDG convention this variable takes precedence over HOME/.config, so an inherited
        // value could lead settings out of the temporary directory.
        qunsetenv("XDG_CONFIG_HOME");
    }
    void TearDown() override { qputenv("HOME", oldHome); }
    static void setLanguages(const QStringList& languages)
    {
        // A failed ASSERT returns from this helper only; the calling test carries on.
        ASSERT_TRUE(platform::UserDefaults::setObject(languages, QStringLiteral("AppleLanguages")));
    }
    QTemporaryDir home;
    QByteArray oldHome;
};

} // namespace

TEST_F(R2LToolTest, OnlyArabicIsRightToLeft)
{
    // The first language alone decides, and it must be exactly "ar": the regional form "ar-EG" is
    // expected to be false, just like "he" and "fa".
    const struct {
        QStringList languages;
        bool rtl;
    } rows[] = {
        {{"ar", "en"}, true}, {{"en", "ar"}, false}, {{"he"}, false}, {{"ar-EG"}, false}, {{"fa"}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.languages.join(',').toStdString());
        setLanguages(row.languages);
        R2LTool tool;
        EXPECT_EQ(tool.getCurrentLanguage(), row.languages.first());
        EXPECT_EQ(tool.isRTLlanguage(), row.rtl);
    }
}

TEST_F(R2LToolTest, TheLanguageIsTakenOnceAtCreation)
{
    setLanguages({"ar"});
    R2LTool tool;
    setLanguages({"en"});
    EXPECT_EQ(tool.getCurrentLanguage(), QStringLiteral("ar"));
    EXPECT_TRUE(tool.isRTLlanguage());
    // A tool made now sees "en", which proves that the second setting took effect and that the
    // first tool kept its own value.
    EXPECT_FALSE(R2LTool().isRTLlanguage());
}

TEST_F(R2LToolTest, WithoutASettingTheSystemsFirstLanguageCounts)
{
    R2LTool tool;
    // value(0) gives an empty string for an empty list, where an index access would be out of
    // range.
    EXPECT_EQ(tool.getCurrentLanguage(), platform::UserDefaults::macLanguageCodes(QLocale::system().uiLanguages()).value(0));
}

TEST_F(R2LToolTest, MirrorsChildFramesForArabicOnly)
{
    for (const char* language : {"ar", "en"}) {
        SCOPED_TRACE(language);
        setLanguages({QString::fromLatin1(language)});
        R2LTool tool;
        QWidget view;
        view.resize(500, 300);
        auto* box = new QWidget(&view);
        box->setGeometry(20, 40, 100, 80);
        auto* label = new QLabel(QStringLiteral("text"), box);
        label->setGeometry(10, 5, 30, 20);
        tool.R2LView(&view);
        if (tool.isRTLlanguage()) {
            // The new x is parent width - x - width: 500 - 20 - 100 = 380 for the box. The label
            // is mirrored inside the box, not the window: 100 - 10 - 30 = 60. The y position and
            // the sizes stay.
            EXPECT_EQ(box->geometry(), QRect(380, 40, 100, 80));
            EXPECT_EQ(label->geometry(), QRect(60, 5, 30, 20));
            EXPECT_EQ(label->layoutDirection(), Qt::RightToLeft);
        } else {
            EXPECT_EQ(box->geometry(), QRect(20, 40, 100, 80));
            EXPECT_EQ(label->geometry(), QRect(10, 5, 30, 20));
        }
    }
}

TEST_F(R2LToolTest, ATableGetsItsColumnsReversedAndHeadersRightAligned)
{
    setLanguages({"ar"});
    R2LTool tool;
    for (int columns : {2, 3}) {
        SCOPED_TRACE(columns);
        QWidget view;
        view.resize(400, 300);
        auto* table = new QTableWidget(2, columns, &view);
        table->setGeometry(0, 0, 300, 200);
        tool.R2LView(&view);
        QHeaderView* header = table->horizontalHeader();
        // With three columns, logical 0, 1, 2 must appear at 2, 1, 0. The two-column case covers
        // an even count, where no middle column stays in place.
        for (int logical = 0; logical < columns; ++logical)
            EXPECT_EQ(header->visualIndex(logical), columns - 1 - logical);
        EXPECT_TRUE(header->defaultAlignment() & Qt::AlignRight);
        // The table itself moves too: 400 - 0 - 300 = 100.
        EXPECT_EQ(table->geometry(), QRect(100, 0, 300, 200));
    }
}
