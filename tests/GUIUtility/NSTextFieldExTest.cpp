/*
 * Changes a text field the way a user would, by paste, key press, input method commit and the
 * textView() call, and checks what text is left after the length limit and the format rule have
 * had their say. Two parameterized suites take the limit and the formats apart, one table row per
 * test, and the single tests cover callbacks, text set by code and the Return key. Where a
 * callback matters, a CallbackRecorder is registered under a slot name and its counters are read
 * afterwards. Each test calls testApp() before it makes a widget, because Qt needs an application
 * object to exist by then.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QInputMethodEvent>
#include <QPushButton>
#include <QTest>

#include "GuiTestSupport.h"
#include "NSTextFieldEx.h"
#include "NSTextFieldKeyBoard.h"

namespace {

// Takes the route of a real paste: QLineEdit::paste() replaces the selection or inserts at the
// cursor as a user edit, which setText() would not do. The system clipboard is overwritten, so its
// former content is lost.
void paste(QLineEdit* edit, const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    edit->paste();
}

// A four-byte UTF-8 sequence is one character outside the Basic Multilingual Plane, so the QString
// holds a surrogate pair and its size() is 2. Cutting between the two halves would leave a broken
// character.
const QString kSmile = QString::fromUtf8("\xF0\x9F\x98\x80");

} // namespace

// Limit 10: what a paste does to a field holding eight characters, with and
// without a selection.
struct FitCase {
    const char* name;
    QString before;
    // With selLength 0 this is the cursor position, otherwise the first selected character.
    int selStart;
    int selLength;
    QString pasted;
    QString expected;
};

class NSTextFieldExFit : public ::testing::TestWithParam<FitCase> {};

// The room is the limit less what stays once the selection is gone. With three of eight characters
// selected five stay, so all of ABCDE enters; with two selected six stay, so only ABCD of ABCDEF
// does.
TEST_P(NSTextFieldExFit, PasteIsFittedToTheLimit)
{
    testApp();
    const FitCase& c = GetParam();
    NSTextFieldEx field;
    CallbackRecorder recorder;
    field.setMaxLength(10);
    // The text goes in before the recorder is attached, so the count covers the paste alone.
    field.setText(c.before);
    field.setTextChangeActionTarget(&recorder, "changed");
    if (c.selLength > 0)
        field.setSelection(c.selStart, c.selLength);
    else
        field.setCursorPosition(c.selStart);
    paste(&field, c.pasted);
    EXPECT_EQ(field.text(), c.expected);
    // A paste that changes nothing must stay silent, and one that is cut to fit counts as a single
    // change however many characters got in.
    EXPECT_EQ(recorder.calls, c.expected == c.before ? 0 : 1);
}

// The last two rows guard the surrogate pair. At nine characters one unit is free but the pair
// needs two, so nothing enters. At eight, the A takes the ninth place and the pair would end at
// eleven, so it is dropped whole and nine characters remain, one below the limit.
INSTANTIATE_TEST_SUITE_P(
    Limit10, NSTextFieldExFit,
    ::testing::Values(
        FitCase{"EndTakesTwo", QStringLiteral("12345678"), 8, 0, QStringLiteral("ABCDE"), QStringLiteral("12345678AB")},
        FitCase{"FullFieldRefuses", QStringLiteral("1234567890"), 10, 0, QStringLiteral("ABCDE"), QStringLiteral("1234567890")},
        FitCase{"SelectionOfThreeFits", QStringLiteral("12345678"), 2, 3, QStringLiteral("ABCDE"), QStringLiteral("12ABCDE678")},
        FitCase{"SelectionOfTwoTakesFour", QStringLiteral("12345678"), 3, 2, QStringLiteral("ABCDEF"),
                QStringLiteral("123ABCD678")},
        FitCase{"MiddleInsertion", QStringLiteral("12345678"), 4, 0, QStringLiteral("XYZ"), QStringLiteral("1234XY5678")},
        FitCase{"FitKeepsPairWhole", QStringLiteral("123456789"), 9, 0, kSmile, QStringLiteral("123456789")},
        FitCase{"FitCutsBeforePair", QStringLiteral("12345678"), 8, 0, QStringLiteral("A") + kSmile,
                QStringLiteral("12345678A")}),
    [](const auto& info) { return std::string(info.param.name); });

struct VetCase {
    const char* name;
    int format;
    QString charSet;
    QString inserted;
    // The verdict covers the insertion as a whole: a refused one leaves nothing behind, unlike the
    // length limit, which takes the part that fits.
    bool passes;
};

class NSTextFieldExVet : public ::testing::TestWithParam<VetCase> {};

// Each insertion typed (one key per character) or pasted at once goes
// through the same rule.
TEST_P(NSTextFieldExVet, PastedInsertion)
{
    testApp();
    const VetCase& c = GetParam();
    NSTextFieldEx field;
    field.setFormatType(c.format);
    field.setUserLimitCharSetString(c.charSet);
    // The rule is asked directly first and then through a paste into the still empty field, so
    // both ways must agree. No maximum length is set, and the rows of 6000 characters must come
    // through uncut.
    EXPECT_EQ(field.checkInput(c.inserted), c.passes);
    paste(&field, c.inserted);
    EXPECT_EQ(field.text(), c.passes ? c.inserted : QString());
}

// CharsetWholeCharacters catches a comparison by bytes: in UTF-8 the set is C3 A3 C2 A9 and the
// insertion is C3 A9, so both of its bytes occur in the set although the character does not.
// NumberFullWidthDigit is a digit to Unicode but must fail, so a general digit test is too wide
// for this format.
INSTANTIATE_TEST_SUITE_P(
    Formats, NSTextFieldExVet,
    ::testing::Values(
        VetCase{"NumberDigits", INPUT_FORMAT_NUMBER, {}, QStringLiteral("0123"), true},
        VetCase{"NumberWithLetter", INPUT_FORMAT_NUMBER, {}, QStringLiteral("12a3"), false},
        VetCase{"NumberFullWidthDigit", INPUT_FORMAT_NUMBER, {}, QString::fromUtf8("\xEF\xBC\x91"), false},
        VetCase{"CharsetDigitsBlank", INPUT_FORMAT_USER_CHARSET, QStringLiteral("0123456789"), QStringLiteral("12 3"), false},
        VetCase{"CharsetDigits", INPUT_FORMAT_USER_CHARSET, QStringLiteral("0123456789"), QStringLiteral("123"), true},
        VetCase{"CharsetNone", INPUT_FORMAT_USER_CHARSET, {}, QStringLiteral("any text"), true},
        // Whole characters: é is not allowed by a set of ã and ©.
        VetCase{"CharsetWholeCharacters", INPUT_FORMAT_USER_CHARSET, QString::fromUtf8("\xC3\xA3\xC2\xA9"),
                QString::fromUtf8("\xC3\xA9"), false},
        VetCase{"HandlerCharsetDecides", INPUT_FORMAT_USER_HANDLER, QStringLiteral("*#0123456789"), QStringLiteral("*1#"), true},
        VetCase{"HandlerNoneSet", INPUT_FORMAT_USER_HANDLER, {}, QStringLiteral("abc"), true},
        VetCase{"DialPlus", INPUT_FORMAT_DIAL, {}, QStringLiteral("+49"), true},
        VetCase{"DialLetter", INPUT_FORMAT_DIAL, {}, QStringLiteral("a1"), false},
        // The first character judges an insertion of formats 4, 7, 8 and 9.
        VetCase{"DialFirstOnly", INPUT_FORMAT_DIAL, {}, QStringLiteral("#abc"), true},
        VetCase{"HashStarHash", INPUT_FORMAT_DIGIT_HASH_STAR, {}, QStringLiteral("#"), true},
        VetCase{"HashStarLetter", INPUT_FORMAT_DIGIT_HASH_STAR, {}, QStringLiteral("a"), false},
        VetCase{"HashStarPasteDigitLetters", INPUT_FORMAT_DIGIT_HASH_STAR, {}, QStringLiteral("1abc"), true},
        VetCase{"HashStarPlus", INPUT_FORMAT_DIGIT_HASH_STAR, {}, QStringLiteral("+1"), false},
        VetCase{"DotDot", INPUT_FORMAT_DIGIT_DOT, {}, QStringLiteral(".5"), true},
        VetCase{"DotComma", INPUT_FORMAT_DIGIT_DOT, {}, QStringLiteral(",5"), false},
        VetCase{"PlusPlus", INPUT_FORMAT_DIGIT_PLUS, {}, QStringLiteral("+86"), true},
        VetCase{"PlusHash", INPUT_FORMAT_DIGIT_PLUS, {}, QStringLiteral("#86"), false},
        // é is in the GSM 7-bit alphabet; a CJK character is not.
        VetCase{"Gsm7Accent", INPUT_FORMAT_GSM7, {}, QString::fromUtf8("caf\xC3\xA9"), true},
        VetCase{"Gsm7Cjk", INPUT_FORMAT_GSM7, {}, QString::fromUtf8("ab\xE4\xB8\xAD"), false},
        VetCase{"Gsm7Extension", INPUT_FORMAT_GSM7, {}, QString::fromUtf8("[\xE2\x82\xAC]"), true},
        VetCase{"Ucs2Cjk", INPUT_FORMAT_UCS2, {}, QString::fromUtf8("ab\xE4\xB8\xAD"), true},
        VetCase{"Ucs2Plain", INPUT_FORMAT_UCS2, {}, QStringLiteral("abc"), false},
        VetCase{"Gsm7LongPaste", INPUT_FORMAT_GSM7, {}, QString(6000, QLatin1Char('x')), true},
        VetCase{"Gsm7LongPasteCjkAtEnd", INPUT_FORMAT_GSM7, {}, QString(6000, QLatin1Char('x')) + QString::fromUtf8("\xE4\xB8\xAD"), false},
        VetCase{"NoFormat", 0, {}, QStringLiteral("anything"), true},
        VetCase{"FormatAboveNine", 10, {}, QStringLiteral("anything"), true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NSTextFieldEx, TypingGoesThroughTheRule)
{
    testApp();
    NSTextFieldEx field;
    CallbackRecorder recorder;
    field.setFormatType(INPUT_FORMAT_DIGIT_HASH_STAR);
    field.setMaxLength(25);
    field.setTextChangeActionTarget(&recorder, "changed");
    // Each key is an insertion of its own, so the a and the b are judged and refused singly.
    // Pasted at once, the same string would be judged by its leading star.
    QTest::keyClicks(&field, QStringLiteral("*1a0#b"));
    EXPECT_EQ(field.text(), QStringLiteral("*10#"));
    // One callback for each accepted key, none for a refused one.
    EXPECT_EQ(recorder.calls, 4);
    // A deletion inserts nothing, so the format has nothing to refuse, yet it still counts as a
    // change: four calls become five.
    QTest::keyClick(&field, Qt::Key_Backspace);
    EXPECT_EQ(field.text(), QStringLiteral("*10"));
    EXPECT_EQ(recorder.calls, 5);
}

TEST(NSTextFieldEx, InputMethodCommitIsVetted)
{
    testApp();
    NSTextFieldEx field;
    field.setFormatType(INPUT_FORMAT_NUMBER);
    // The preedit text is empty, so the event carries only its commit string. Such text arrives
    // without key events, and a check made only on key presses would miss it.
    QInputMethodEvent refused(QString(), {});
    refused.setCommitString(QStringLiteral("12x"));
    QApplication::sendEvent(&field, &refused);
    EXPECT_EQ(field.text(), QString());
    QInputMethodEvent accepted(QString(), {});
    accepted.setCommitString(QStringLiteral("12"));
    QApplication::sendEvent(&field, &accepted);
    EXPECT_EQ(field.text(), QStringLiteral("12"));
}

TEST(NSTextFieldEx, UserHandlerSeesTheInsertion)
{
    testApp();
    NSTextFieldEx field;
    CallbackRecorder handler;
    field.setFormatType(INPUT_FORMAT_USER_HANDLER);
    field.setUserLimitHandleTarget(&handler, "vet");
    // The recorder's answer is the verdict the field receives, 0 to refuse and 1 to accept. It
    // also sees the refused text, which is why both strings are in the list at the end.
    handler.answer = 0;
    paste(&field, QStringLiteral("no"));
    EXPECT_EQ(field.text(), QString());
    handler.answer = 1;
    paste(&field, QStringLiteral("yes"));
    EXPECT_EQ(field.text(), QStringLiteral("yes"));
    EXPECT_EQ(handler.texts, (QStringList{QStringLiteral("no"), QStringLiteral("yes")}));
}

TEST(NSTextFieldEx, TextSetByCodeIsNotVettedAndTheRuleStillHolds)
{
    testApp();
    NSTextFieldEx field;
    CallbackRecorder recorder;
    field.setFormatType(INPUT_FORMAT_NUMBER);
    field.setMaxLength(4);
    field.setTextChangeActionTarget(&recorder, "changed");
    // Six letters break both the number format and the limit of 4, and still stay as they are,
    // without a callback.
    field.setText(QStringLiteral("abcdef"));
    EXPECT_EQ(field.text(), QStringLiteral("abcdef"));
    EXPECT_EQ(recorder.calls, 0);
    // The next edit by the user is still vetted.
    field.setCursorPosition(6);
    // The x fails on both rules. The refusal must also leave the overlong text alone and not trim
    // it to four characters.
    QTest::keyClicks(&field, QStringLiteral("x"));
    EXPECT_EQ(field.text(), QStringLiteral("abcdef"));
    EXPECT_EQ(recorder.calls, 0);
}

TEST(NSTextFieldEx, ShouldChangeAnswersLikeTheFieldEditorHook)
{
    testApp();
    NSTextFieldEx field;
    CallbackRecorder recorder;
    field.setMaxLength(10);
    field.setTextChangeActionTarget(&recorder, "changed");
    field.setText(QStringLiteral("12345678"));
    EXPECT_TRUE(field.textView(8, 0, QString()));
    // Eight and two make exactly ten, so the answer is yes and the insertion is left to the
    // caller. The field itself stays at eight characters, on which the next call relies.
    EXPECT_TRUE(field.textView(8, 0, QStringLiteral("AB")));
    EXPECT_EQ(recorder.calls, 0);
    // Only part fits: the field takes it, calls back once and refuses.
    EXPECT_FALSE(field.textView(8, 0, QStringLiteral("ABCDE")));
    EXPECT_EQ(field.text(), QStringLiteral("12345678AB"));
    EXPECT_EQ(recorder.calls, 1);
    // The field is now full, so nothing fits and no second callback may follow.
    EXPECT_FALSE(field.textView(10, 0, QStringLiteral("C")));
    EXPECT_EQ(recorder.calls, 1);
}

TEST(NSTextFieldKeyBoard, ReturnPressesAnEnabledSendButton)
{
    testApp();
    QWidget window;
    auto* field = new NSTextFieldKeyBoard(&window);
    // Being declared after its parent, the button is destroyed first and takes itself off the
    // window's list of children, so the window does not delete it again.
    QPushButton send(&window);
    CallbackRecorder recorder;
    field->setSendFun(&recorder, "changedWithSender");
    field->setParam(&send);
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_EQ(recorder.calls, 1);
    // The receiver is handed the button given to setParam(), not the field in which Return was
    // pressed.
    EXPECT_EQ(recorder.senders.value(0), &send);
    send.setEnabled(false);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(recorder.calls, 1);
    send.setEnabled(true);
    QTest::keyClick(field, Qt::Key_A);
    EXPECT_EQ(recorder.calls, 1);
}
