/*
 * Checks how the text widgets limit and filter what the user enters, and when they report a
 * change. Text arrives by key, by clipboard or through an input method, and each test then
 * compares the text that was kept. Where a CallbackRecorder is attached, its count shows that user
 * edits are reported even if refused, while text set by code is not. Lengths are counted in UTF-16
 * units, so a character made of two units needs care at the cut.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QInputMethodEvent>
#include <QTest>

#include "CNSComboBox.h"
#include "CNSSecureTextField.h"
#include "CNSTextField.h"
#include "CNSTextLimit.h"
#include "CNSTextView.h"
#include "GuiTestSupport.h"

namespace {

// Goes through the real clipboard and the widget's own paste, so the text arrives as one edit. The
// previous clipboard content is replaced, and a widget of neither type is left untouched.
void paste(QWidget* w, const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->paste();
    else if (auto* view = qobject_cast<QPlainTextEdit*>(w))
        view->paste();
}

// Sends an input method event with no preedit text, only the committed string. sendEvent delivers
// it directly, so the widget has handled it when this returns.
void commit(QWidget* w, const QString& text)
{
    QInputMethodEvent event(QString(), {});
    event.setCommitString(text);
    QApplication::sendEvent(w, &event);
}

const QString kSmile = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, two units

} // namespace

TEST(TextLimit, CutNeverSplitsASurrogatePair)
{
    // Five units: a, b, the two halves of the pair, c. A cut at 3 would land between the halves
    // and falls back to 2, while a cut at 4 takes the whole pair.
    const QString text = QStringLiteral("ab") + kSmile + QStringLiteral("c");
    EXPECT_EQ(CNSTextLeft(text, 2), QStringLiteral("ab"));
    EXPECT_EQ(CNSTextLeft(text, 3), QStringLiteral("ab"));
    EXPECT_EQ(CNSTextLeft(text, 4), QStringLiteral("ab") + kSmile);
    EXPECT_EQ(CNSTextLeft(text, 10), text);
    // A negative length gives an empty string, not the whole text.
    EXPECT_EQ(CNSTextLeft(text, -1), QString());
}

// One row of the filter table. The rows with limit 0 expect no cut, only the effect of the format.
struct TelCase {
    const char* name;
    int format;
    int limit;
    QString typed;  // typed key by key
    QString pasted; // then pasted
    QString expected;
};

class CNSTextFieldFilter : public ::testing::TestWithParam<TelCase> {};

TEST_P(CNSTextFieldFilter, TypedAndPasted)
{
    testApp();
    const TelCase& c = GetParam();
    CNSTextField field;
    CallbackRecorder recorder;
    field.setTextFormatType(c.format);
    field.setTextLimitMax(c.limit);
    field.setTextChangeCallback("changed", &recorder);
    int edits = 0;
    edits += typeText(&field, c.typed);
    // A paste counts as one edit however many characters it holds. Rows that only type add nothing
    // here.
    if (!c.pasted.isEmpty()) {
        paste(&field, c.pasted);
        ++edits;
    }
    EXPECT_EQ(field.text(), c.expected);
    // The callback runs after every edit, refused characters included.
    EXPECT_EQ(recorder.calls, edits);
}

// In DigitsCutAfterFilter "a1b2c3d4e5" is filtered to "12345" and then cut to "1234"; cutting to
// four first would leave "a1b2" and so only "12". In CutKeepsSurrogatePairWhole the text has 4 + 2
// = 6 units, and a cut at 5 would split the pair, so only "abcd" stays. The row name becomes part
// of the test name, so it has to be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Formats, CNSTextFieldFilter,
    ::testing::Values(
        TelCase{"TelDropsALetter", TEXT_FORMAT_TEL_NUMBER, 0, QStringLiteral("12a"), {}, QStringLiteral("12")},
        TelCase{"TelKeepsDialCharacters", TEXT_FORMAT_TEL_NUMBER, 0, QStringLiteral("+49#*pPtTwW"), {},
                QStringLiteral("+49#*pPtTwW")},
        TelCase{"TelRefusesAccentAndCjk", TEXT_FORMAT_TEL_NUMBER, 0, QString::fromUtf8("1\xC3\xA9" "2\xE4\xB8\xAD"), {},
                QStringLiteral("12")},
        TelCase{"TelPasteIsFilteredWhole", TEXT_FORMAT_TEL_NUMBER, 0, {}, QStringLiteral("+1 (555) 12-34"),
                QStringLiteral("+15551234")},
        TelCase{"DigitsPasteWithLetters", TEXT_FORMAT_DIGIT_ONLY, 0, {}, QStringLiteral("12ab34"), QStringLiteral("1234")},
        TelCase{"DigitsLetterAloneEmpties", TEXT_FORMAT_DIGIT_ONLY, 0, QStringLiteral("a"), {}, QString()},
        TelCase{"DigitsRefuseSurrogatePair", TEXT_FORMAT_DIGIT_ONLY, 0, {}, QStringLiteral("1") + kSmile + QStringLiteral("2"),
                QStringLiteral("12")},
        // The cut keeps the filtered text: letters never come back with it.
        TelCase{"DigitsCutAfterFilter", TEXT_FORMAT_DIGIT_ONLY, 4, {}, QStringLiteral("a1b2c3d4e5"), QStringLiteral("1234")},
        TelCase{"NoFormatCutsToLimit", 0, 5, {}, QStringLiteral("abcdefg"), QStringLiteral("abcde")},
        TelCase{"CutKeepsSurrogatePairWhole", 0, 5, {}, QStringLiteral("abcd") + kSmile, QStringLiteral("abcd")},
        TelCase{"NoFormatLetters", 0, 0, QStringLiteral("Anna"), {}, QStringLiteral("Anna")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CNSTextField, DefaultLimitIs4000)
{
    testApp();
    CNSTextField field;
    // 100 characters too many are cut off, while exactly 4000 pass below: the limit itself is
    // still allowed.
    paste(&field, QString(4100, QLatin1Char('x')));
    EXPECT_EQ(field.text().size(), 4000);
    field.clear();
    paste(&field, QString(4000, QLatin1Char('y')));
    EXPECT_EQ(field.text().size(), 4000);
}

TEST(CNSTextField, DeletingTheLastCharacterStillCallsBack)
{
    testApp();
    CNSTextField field;
    CallbackRecorder recorder;
    field.setTextFormatType(TEXT_FORMAT_DIGIT_ONLY);
    field.setTextChangeCallback("changed", &recorder);
    QTest::keyClicks(&field, QStringLiteral("7"));
    // The field is empty after this key, and that change has to be reported too: one callback for
    // the digit, one for its removal.
    QTest::keyClick(&field, Qt::Key_Backspace);
    EXPECT_EQ(field.text(), QString());
    EXPECT_EQ(recorder.calls, 2);
}

TEST(CNSTextField, InputMethodGoesThroughTheFilter)
{
    testApp();
    CNSTextField field;
    field.setTextFormatType(TEXT_FORMAT_DIGIT_ONLY);
    // The whole string comes in one event, so the filter has to look at each character and not
    // just the last.
    commit(&field, QStringLiteral("4x2"));
    EXPECT_EQ(field.text(), QStringLiteral("42"));
}

TEST(CNSTextField, TextSetByCodeIsNotFiltered)
{
    testApp();
    CNSTextField field;
    CallbackRecorder recorder;
    field.setTextFormatType(TEXT_FORMAT_DIGIT_ONLY);
    field.setTextChangeCallback("changed", &recorder);
    // The digit format would refuse all three letters from a user. Set by code they stay, and no
    // callback runs.
    field.setText(QStringLiteral("abc"));
    EXPECT_EQ(field.text(), QStringLiteral("abc"));
    EXPECT_EQ(recorder.calls, 0);
}

TEST(CNSSecureTextField, LimitAndDigitFormat)
{
    testApp();
    {
        // A limit never set keeps nothing.
        CNSSecureTextField field;
        QTest::keyClicks(&field, QStringLiteral("1234"));
        EXPECT_EQ(field.text(), QString());
    }
    {
        CNSSecureTextField field;
        CallbackRecorder recorder;
        field.setTextLimitMax(8);
        field.setTextChangeCallback("changed", &recorder);
        // The ninth key exceeds the limit of 8 and is dropped, but it still calls back, hence nine
        // calls for eight characters.
        QTest::keyClicks(&field, QStringLiteral("123456789"));
        EXPECT_EQ(field.text(), QStringLiteral("12345678"));
        EXPECT_EQ(recorder.calls, 9);
        EXPECT_EQ(field.echoMode(), QLineEdit::Password);
    }
    {
        // Digits only from the start, every character of a paste checked.
        CNSSecureTextField field;
        field.setTextLimitMax(8);
        paste(&field, QStringLiteral("12ab34"));
        EXPECT_EQ(field.text(), QStringLiteral("1234"));
    }
    {
        // The format switched off lets letters in.
        CNSSecureTextField field;
        field.setTextLimitMax(8);
        field.setTextFormat(0);
        QTest::keyClicks(&field, QStringLiteral("pa55"));
        EXPECT_EQ(field.text(), QStringLiteral("pa55"));
    }
}

TEST(CNSTextView, LimitCutsAndCallsBackOncePerEdit)
{
    testApp();
    CNSTextView view;
    CallbackRecorder recorder;
    view.setTextLimitMax(6);
    view.setTextChangeCallback("changed", &recorder);
    // 28 characters against a limit of 6: the limit applies to the user's edits, not to setString.
    view.setString(QStringLiteral("set by code, longer than six"));
    EXPECT_EQ(recorder.calls, 0);
    EXPECT_EQ(view.string(), QStringLiteral("set by code, longer than six"));

    // Emptied by code, which again does not call back, so the three keys below account for the
    // whole count.
    view.setString(QString());
    QTest::keyClicks(&view, QStringLiteral("abc"));
    EXPECT_EQ(recorder.calls, 3);
    // A paste goes in at the cursor, so the cursor has to be at the end for the text to follow
    // "abc".
    view.moveCursor(QTextCursor::End);
    paste(&view, QStringLiteral("de") + kSmile);
    // "abcde" + one character of two units would be 7: the pair goes whole.
    EXPECT_EQ(view.string(), QStringLiteral("abcde"));
    EXPECT_EQ(recorder.calls, 4);

    // No limit was set on this view, so the default of 4000 applies.
    CNSTextView unlimited;
    paste(&unlimited, QString(4100, QLatin1Char('z')));
    EXPECT_EQ(unlimited.string().size(), 4000);
}

TEST(CNSComboBox, LimitFiveAndNone)
{
    testApp();
    CNSComboBox box;
    CallbackRecorder recorder;
    box.setTextLimitMax(5);
    box.setTextChangeCallback("changed", &recorder);
    // The sixth key finds the text full at five and is refused, but it is counted as an edit.
    QTest::keyClicks(box.lineEdit(), QStringLiteral("*100#9"));
    EXPECT_EQ(box.currentText(), QStringLiteral("*100#"));
    EXPECT_EQ(recorder.calls, 6);

    // Typed in the middle of a full text: the end is cut, the cursor stays after the new character.
    box.lineEdit()->setCursorPosition(1);
    // "*100#" becomes "*5100#", six characters, and the cut takes the "#" from the end instead of
    // refusing the new "5".
    QTest::keyClicks(box.lineEdit(), QStringLiteral("5"));
    EXPECT_EQ(box.currentText(), QStringLiteral("*5100"));
    EXPECT_EQ(box.lineEdit()->cursorPosition(), 2);

    CNSComboBox open;
    // Zero means no limit here: all seven keys are kept.
    open.setTextLimitMax(0);
    QTest::keyClicks(open.lineEdit(), QStringLiteral("*100*2#"));
    EXPECT_EQ(open.currentText(), QStringLiteral("*100*2#"));
}

TEST(CNSTextField, NameFormatLimitDependsOnUcs2)
{
    testApp();
    {
        // Until both limits are set the name field keeps nothing.
        CNSTextField field;
        field.setTextFormatType(TEXT_FORMAT_TEL_NAME);
        typeText(&field, QStringLiteral("Bo"));
        EXPECT_EQ(field.text(), QString());
    }
    CNSTextField field;
    field.setTextFormatType(TEXT_FORMAT_TEL_NAME);
    // The first limit is for text that needs UCS-2, the second for other text. "Johannes" is
    // therefore cut to six characters, the four Cyrillic letters below to three.
    field.setTextLimitUnicodeMax(3, 6);
    paste(&field, QStringLiteral("Johannes"));
    EXPECT_EQ(field.text(), QStringLiteral("Johann"));
    field.clear();
    paste(&field, QString::fromUtf8("\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD")); // four Cyrillic letters
    EXPECT_EQ(field.text(), QString::fromUtf8("\xD0\x98\xD0\xB2\xD0\xB0"));
    // The UCS-2 test covers the whole text, also past 256 units.
    field.clear();
    field.setTextLimitUnicodeMax(300, 400);
    // 299 letters and one Chinese character make 300 units, exactly the first limit, so nothing is
    // cut.
    paste(&field, QString(299, QLatin1Char('a')) + QString::fromUtf8("\xE4\xB8\xAD"));
    EXPECT_EQ(field.text().size(), 300);
    field.clear();
    // Without that character the second limit applies: 350 is above 300 but below 400 and stays
    // whole.
    paste(&field, QString(350, QLatin1Char('a')));
    EXPECT_EQ(field.text().size(), 350);
}
