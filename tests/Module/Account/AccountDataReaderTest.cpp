/*
 * Builds small account definition files as strings, writes them to a temporary folder, reads them
 * back through GetUSSDDataFromFile, and checks the filled _TAccountData record together with the
 * text printed on standard output. The builders nest: entry() goes into group(), group() into
 * language() and language() into root(); hex() encodes names on the way in and qs() turns decoded
 * text back for comparison. The reader adds to the record it is given, so most cases start with a
 * fresh one. Further tests cover the text decoders, the choice of file by IMSI, the choice of
 * language number by code, and the shipped files.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <string>

#include "AccountController.h"
#include "AccountDataReader.h"

namespace {

// Writes a UTF-16 unit as four digits, padded with zeros, because the decoder takes its text in
// groups of four: "Go" becomes 0047006F. Without the padding G would give just 47 and the groups
// would no longer line up.
std::string hex(const QString& text)
{
    std::string out;
    for (QChar c : text)
        out += QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper().toStdString();
    return out;
}

QString qs(const std::u16string& text) { return QString::fromStdU16String(text); }

// One entry with one input and one button, for building files.
std::string entry(const QString& name, const std::string& extra = {})
{
    // The extra part stands between the prompt and the buttons because the reader wants
    // INPUT_SETTING ahead of BUTTON_SETTING; the other order ends with check 338 in the test of
    // missing elements.
    return "<ITEM><ITEM_STRING>" + hex(name) + "</ITEM_STRING><TITLE_STRING>" + hex(name + " title") +
           "</TITLE_STRING><PROMPT_STRING>" + hex("Prompt") + "</PROMPT_STRING>" + extra +
           "<BUTTON_SETTING><BUTTON><BUTTON_NAME>" + hex("Go") + "</BUTTON_NAME><BUTTON_CODE>*1#</BUTTON_CODE></BUTTON>"
           "</BUTTON_SETTING></ITEM>";
}

// An empty typeFor leaves the GROUP_TYPE_FOR element out, which the reader accepts; when given, it
// goes between the group's name and its entries.
std::string group(const QString& name, const std::string& items, const std::string& typeFor = {})
{
    return "<GROUP><GROUP_STRING>" + hex(name) + "</GROUP_STRING>" + typeFor + items + "</GROUP>";
}

std::string language(const std::string& id, const std::string& body)
{
    // An empty id drops the whole LANGUAGE_ID attribute instead of writing an empty one, which is
    // how the case of a language without an identifier is built. The tip repeats the id, so a test
    // can tell whose tip was read.
    return "<LANGUAGE" + (id.empty() ? std::string() : " LANGUAGE_ID=\"" + id + "\"") + "><TIP>" + hex("Tip " + QString::fromStdString(id)) +
           "</TIP>" + body + "</LANGUAGE>";
}

// The temporary folder belongs to one test and goes with the fixture. read() uses one fixed file
// name in it, so a second read in the same test replaces the file of the first.
class AccountReaderTest : public ::testing::Test {
protected:
    // Writes the file and reads it for the language.
    int read(const std::string& xml, int lang, _TAccountData& data, std::string* printed = nullptr)
    {
        const QString path = dir.filePath(QStringLiteral("f.dat"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(xml.data(), qint64(xml.size()));
        // Closing writes out what QFile still buffers; the reader opens the file by its path and
        // could otherwise find it short or empty.
        file.close();
        // The capture brackets the reader's call alone, so the captured text is the reader's own
        // output. It has to be ended before another one starts, as googletest allows one capture
        // of standard output at a time.
        testing::internal::CaptureStdout();
        int rc = GetUSSDDataFromFile(path.toUtf8().constData(), data, lang);
        std::string out = testing::internal::GetCapturedStdout();
        if (printed != nullptr)
            *printed = out;
        return rc;
    }
    static std::string root(const std::string& body) { return "<?xml version=\"1.0\"?><ROOT>" + body + "</ROOT>"; }

    QTemporaryDir dir;
};

} // namespace

TEST(AccountTextDecoding, HexUnitsAndPlainBytes)
{
    // Malformed text gives nothing at all, not its good part: "004100" does not yield the A of its
    // first four digits. The lower-case e9 next to the upper-case 4A shows that both cases count
    // as digits.
    struct Row {
        const char* text;
        std::u16string expected;
    } rows[] = {
        {"0041004200430044", u"ABCD"},
        {"00e9004A", u"\u00e9J"},          // either case
        {"004100", u""},                   // 6 digits: not a whole unit
        {"00G1", u""},                     // not a hexadecimal digit
        {"", u""},
        {"D83DDE00", u"\U0001F600"},       // a surrogate pair stays a pair
    };
    for (const Row& row : rows)
        EXPECT_EQ(UnicodeHex2WString(row.text), row.expected) << row.text;
    EXPECT_EQ(UnicodeHex2WString(nullptr), u"");
    // The units D83D and DE00 combine to 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600, so the decoder
    // may pass them on unchanged and the conversion to QString still finds one character.
    EXPECT_EQ(qs(UnicodeHex2WString("D83DDE00")), QString::fromUcs4(U"\U0001F600"));
    // Dialling codes stand in the file as plain characters, not as hexadecimal, so this decoder
    // copies the N, the stars and the hash as they are.
    EXPECT_EQ(ASCII2WString("*123*N#"), u"*123*N#");
    EXPECT_EQ(ASCII2WString(nullptr), u"");
}

TEST_F(AccountReaderTest, ReadsEveryFieldWithDefaultsAndSkipsOtherElements)
{
    // The first input carries a stray X element between two known ones and an explicit maximum of
    // 0; the second has a minimum but no maximum. Both inputs are read without a fault.
    const std::string inputs =
        "<INPUT_SETTING>"
        "<INPUT><INPUT_TITLE_STRING>" + hex("Voucher") + "</INPUT_TITLE_STRING><X/><INPUT_STRING>" + hex("12") +
        "</INPUT_STRING><INPUT_LIMITATION>0123456789</INPUT_LIMITATION><INPUT_MAXLEN>0</INPUT_MAXLEN>"
        "<INPUT_MINLEN>4</INPUT_MINLEN></INPUT>"
        "<INPUT><INPUT_TITLE_STRING>" + hex("Free") + "</INPUT_TITLE_STRING><INPUT_STRING></INPUT_STRING>"
        "<INPUT_LIMITATION></INPUT_LIMITATION><INPUT_MINLEN>7</INPUT_MINLEN></INPUT>"
        "</INPUT_SETTING>";
    // Language 2 stands first although 0 is asked for, so the reader has to go by the identifier
    // and not by the position in the file.
    const std::string xml = root(language("2", group("Other", entry("x"))) +
                                 language("0", group("Account", entry("Top up", inputs) + entry("Balance"),
                                                     "<GROUP_TYPE_FOR>2</GROUP_TYPE_FOR>") +
                                                   group("Hidden", entry("y"), "<GROUP_TYPE_FOR>1</GROUP_TYPE_FOR>")));
    _TAccountData data;
    // One group is in the record beforehand, so the expected count is 1 + 2 = 3 and the groups
    // from the file start at index 1.
    data.groups.push_back({9, u"Earlier", {}});
    ASSERT_EQ(read(xml, 0, data), 0);
    EXPECT_EQ(data.languageId, 0);
    EXPECT_EQ(qs(data.tip), QStringLiteral("Tip 0"));
    ASSERT_EQ(data.groups.size(), 3u) << "appended after what the record held";
    EXPECT_EQ(qs(data.groups[0].name), QStringLiteral("Earlier"));
    const _TAccountGroupItem& account = data.groups[1];
    EXPECT_EQ(qs(account.name), QStringLiteral("Account"));
    EXPECT_EQ(account.typeFor, 2);
    // The reader keeps groups of both types, under the number found in the file. Leaving out a
    // type is the page's work, not the reader's.
    EXPECT_EQ(data.groups[2].typeFor, 1);
    ASSERT_EQ(account.items.size(), 2u);
    const _TAccountUSSDItem& topUp = account.items[0];
    EXPECT_EQ(qs(topUp.name), QStringLiteral("Top up"));
    EXPECT_EQ(qs(topUp.title), QStringLiteral("Top up title"));
    EXPECT_EQ(qs(topUp.prompt), QStringLiteral("Prompt"));
    ASSERT_EQ(topUp.inputs.size(), 2u);
    EXPECT_EQ(qs(topUp.inputs[0].title), QStringLiteral("Voucher"));
    EXPECT_EQ(qs(topUp.inputs[0].defaultText), QStringLiteral("12"));
    EXPECT_EQ(qs(topUp.inputs[0].limitation), QStringLiteral("0123456789"));
    EXPECT_EQ(topUp.inputs[0].maxLen, 0) << "an explicit 0 is kept";
    EXPECT_EQ(topUp.inputs[0].minLen, 4);
    // The second input has no INPUT_MAXLEN element, so 255 stands in for it, while the explicit 0
    // of the first input is a value of its own and must not be turned into the default.
    EXPECT_EQ(topUp.inputs[1].maxLen, 255);
    EXPECT_EQ(topUp.inputs[1].minLen, 0) << "no minimum is read without a maximum";
    EXPECT_TRUE(topUp.inputs[1].limitation.empty());
    ASSERT_EQ(topUp.buttons.size(), 1u);
    EXPECT_EQ(qs(topUp.buttons[0].name), QStringLiteral("Go"));
    EXPECT_EQ(qs(topUp.buttons[0].code), QStringLiteral("*1#"));
    // INPUT_SETTING may be absent, as in the second entry; BUTTON_SETTING may not.
    EXPECT_TRUE(account.items[1].inputs.empty());
}

TEST_F(AccountReaderTest, LanguageChoiceAndTheSecondReadForZero)
{
    const std::string zeroAndTwo = root(language("0", group("Zero", entry("a"))) + language("2", group("Two", entry("b"))));
    struct Row {
        int requested;
        int rc;
        int groups;
        int languageId;
    } rows[] = {{2, 0, 1, 2}, {3, 0, 0, -7}, {0, 0, 1, 0}, {-1, 0, 1, 0}};
    // A request for -1 takes the first language that has an identifier: language 0 in this file,
    // language 4 in the last case of this test.
    for (const Row& row : rows) {
        _TAccountData data;
        // No language in these files has the number -7, so finding it afterwards proves that the
        // reader left the field alone. That is the case for a request for 3: the result is 0,
        // without groups and without a new language number.
        data.languageId = -7;
        EXPECT_EQ(read(zeroAndTwo, row.requested, data), row.rc) << row.requested;
        EXPECT_EQ(int(data.groups.size()), row.groups) << row.requested;
        EXPECT_EQ(data.languageId, row.languageId) << row.requested;
    }

    // A file whose only language is 5: asking for 0 takes it.
    const std::string onlyFive = root(language("5", group("Five", entry("c"))));
    _TAccountData data;
    EXPECT_EQ(read(onlyFive, 3, data), 0);
    EXPECT_TRUE(data.groups.empty());
    // The same record is used again. The read for 3 added nothing to it, so the single group found
    // now comes from this read; a missing 0 falls back to what the file has, a missing 3 does not.
    EXPECT_EQ(read(onlyFive, 0, data), 0);
    EXPECT_EQ(data.languageId, 5);
    ASSERT_EQ(data.groups.size(), 1u);
    EXPECT_EQ(qs(data.groups[0].name), QStringLiteral("Five"));

    // A language without an identifier is passed over, with a notice.
    std::string printed;
    _TAccountData skipped;
    EXPECT_EQ(read(root(language("", group("None", entry("d"))) + language("4", group("Four", entry("e")))), -1,
                   skipped, &printed),
              0);
    EXPECT_EQ(skipped.languageId, 4);
    // The number is part of the printed text and is compared literally, so a change to it in the
    // reader has to be made here too. The words "error resume" mark a notice after which reading
    // goes on with result 0, unlike the faults in the next test.
    EXPECT_EQ(printed, "data prase error resume:\nFunction:GetUSSDDataFromFile \nLine:140\n");
}

TEST_F(AccountReaderTest, AMissingRequiredElementStopsWithItsCheckAndKeepsWhatWasComplete)
{
    const std::string good = group("Good", entry("ok"));
    const std::string button = "<BUTTON_SETTING><BUTTON><BUTTON_NAME>" + hex("B") + "</BUTTON_NAME><BUTTON_CODE>*2#</BUTTON_CODE></BUTTON></BUTTON_SETTING>";
    // An entry left open after its prompt: the rows below add their settings and the closing tag
    // themselves.
    const std::string head = "<ITEM><ITEM_STRING>" + hex("i") + "</ITEM_STRING><TITLE_STRING>" + hex("t") +
                             "</TITLE_STRING><PROMPT_STRING>" + hex("p") + "</PROMPT_STRING>";
    // The "Bad" group begins with a complete entry, so the rows also show that a fault in a later
    // entry drops the whole group and not just that entry.
    auto badItem = [&](const std::string& body) { return good + group("Bad", entry("first") + body); };
    // The check is the number the reader prints for the first element it misses, in its own order
    // of asking. The ITEM without ITEM_STRING also lacks a prompt and buttons, yet 227 is what is
    // reported.
    struct Row {
        const char* name;
        std::string language;
        int check;
    } rows[] = {
        {"no TIP", "<LANGUAGE LANGUAGE_ID=\"0\">" + good + "</LANGUAGE>", 173},
        {"no GROUP", "<LANGUAGE LANGUAGE_ID=\"0\"><TIP>0041</TIP></LANGUAGE>", 179},
        {"no GROUP_STRING", language("0", good + "<GROUP>" + entry("x") + "</GROUP>"), 191},
        {"no ITEM", language("0", good + group("Empty", "")), 211},
        {"no ITEM_STRING", language("0", badItem("<ITEM><TITLE_STRING>0041</TITLE_STRING></ITEM>")), 227},
        {"no TITLE_STRING", language("0", badItem("<ITEM><ITEM_STRING>0041</ITEM_STRING><PROMPT_STRING>0041</PROMPT_STRING>" + button + "</ITEM>")), 249},
        {"no PROMPT_STRING", language("0", badItem("<ITEM><ITEM_STRING>0041</ITEM_STRING><TITLE_STRING>0041</TITLE_STRING>" + button + "</ITEM>")), 256},
        {"empty INPUT_SETTING", language("0", badItem(head + "<INPUT_SETTING/>" + button + "</ITEM>")), 267},
        {"no INPUT_TITLE_STRING", language("0", badItem(head + "<INPUT_SETTING><INPUT><INPUT_STRING/></INPUT></INPUT_SETTING>" + button + "</ITEM>")), 285},
        {"no INPUT_STRING", language("0", badItem(head + "<INPUT_SETTING><INPUT><INPUT_TITLE_STRING/><INPUT_LIMITATION/></INPUT></INPUT_SETTING>" + button + "</ITEM>")), 291},
        {"no INPUT_LIMITATION", language("0", badItem(head + "<INPUT_SETTING><INPUT><INPUT_TITLE_STRING/><INPUT_STRING/></INPUT></INPUT_SETTING>" + button + "</ITEM>")), 297},
        {"no BUTTON_SETTING", language("0", badItem(head + "</ITEM>")), 338},
        {"BUTTON_SETTING before INPUT_SETTING", language("0", badItem(head + button + "<INPUT_SETTING><INPUT><INPUT_TITLE_STRING/><INPUT_STRING/><INPUT_LIMITATION/></INPUT></INPUT_SETTING></ITEM>")), 338},
        {"empty BUTTON_SETTING", language("0", badItem(head + "<BUTTON_SETTING/></ITEM>")), 342},
        {"no BUTTON_NAME", language("0", badItem(head + "<BUTTON_SETTING><BUTTON><BUTTON_CODE>*1#</BUTTON_CODE></BUTTON></BUTTON_SETTING></ITEM>")), 353},
        {"no BUTTON_CODE", language("0", badItem(head + "<BUTTON_SETTING><BUTTON><BUTTON_NAME>0041</BUTTON_NAME></BUTTON></BUTTON_SETTING></ITEM>")), 359},
    };
    for (const Row& row : rows) {
        _TAccountData data;
        std::string printed;
        EXPECT_EQ(read(root(row.language), 0, data, &printed), -1) << row.name;
        EXPECT_EQ(printed, "data prase error:\nFunction:GetUSSDDataFromFile \nLine:" + std::to_string(row.check) + "\n")
            << row.name;
        // The group that was complete stays; the one being read is dropped.
        const bool keepsGood = row.check != 173 && row.check != 179;
        // With 173 and 179 the reader stops before it has stored a group: in the "no TIP" row the
        // good group is in the file, but the tip is asked for first.
        ASSERT_EQ(data.groups.size(), keepsGood ? 1u : 0u) << row.name;
        if (keepsGood) {
            EXPECT_EQ(qs(data.groups[0].name), QStringLiteral("Good")) << row.name;
        }
    }
    _TAccountData data;
    std::string printed;
    // A ROOT without a LANGUAGE is a fault, whereas a file with another root element, in the next
    // test, gives 0 and prints nothing.
    EXPECT_EQ(read(root(""), 0, data, &printed), -1);
    EXPECT_EQ(printed, "data prase error:\nFunction:GetUSSDDataFromFile \nLine:134\n");
}

TEST_F(AccountReaderTest, NothingToReadIsNotAFaultButAFileThatIsNotXmlIsReported)
{
    _TAccountData data;
    std::string printed;
    EXPECT_EQ(read("this is not XML <", 0, data, &printed), 0);
    EXPECT_NE(printed.find("account definition file not read"), std::string::npos) << printed;
    EXPECT_EQ(read("<?xml version=\"1.0\"?><OTHER/>", 0, data, &printed), 0);
    EXPECT_EQ(printed, "");
    EXPECT_EQ(GetUSSDDataFromFile(nullptr, data, 0), 0);
    testing::internal::CaptureStdout();
    // Called directly, because read() would create the file first. The printed text has to contain
    // the name of the file that could not be read.
    EXPECT_EQ(GetUSSDDataFromFile(dir.filePath(QStringLiteral("missing.dat")).toUtf8().constData(), data, 0), 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("missing.dat"), std::string::npos);
    // The same record went through the four calls above, so this one check covers them together.
    EXPECT_TRUE(data.groups.empty());
}

TEST(AccountFileChoice, LongestPrefixThenNameAndDefault)
{
    QTemporaryDir dir;
    // The files stay empty, as the choice goes by their names alone. The prefix ends at the first
    // dot, so 40410.dat and 40410.b.dat tie at five digits, and 40410.b.dat wins because b sorts
    // before d.
    for (const char* name : {"404.dat", "40410.dat", "40410.b.dat", "4041.txt", ".dat", "Default.dat"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString folder = dir.path();
    struct Row {
        const char* imsi;
        const char* file;
    } rows[] = {
        {"404109876543210", "40410.b.dat"}, // 404 and both 40410 match: the longest, then name order
        {"404119876543210", "404.dat"},
        {"404", "404.dat"},
        {"4041", "404.dat"},                // a file of another type does not count
        {"310260000000000", "Default.dat"}, // the empty prefix of ".dat" matches nothing
        {"", "Default.dat"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(QFileInfo(AccountController::getUSSDDataFileNameByIMSI(QString::fromLatin1(row.imsi), folder)).fileName(),
                  QString::fromLatin1(row.file))
            << row.imsi;
    }
    // Without a default file the answer is an empty string, not the path of a file that does not
    // exist.
    QFile::remove(dir.filePath(QStringLiteral("Default.dat")));
    EXPECT_EQ(AccountController::getUSSDDataFileNameByIMSI(QStringLiteral("310260000000000"), folder), QString());
}

TEST(AccountLanguageChoice, ExactThenLanguageThenEnglish)
{
    // The whole code is tried before its language part: pt-BR has its own 8, while pt-PT falls
    // back to pt and gives 10. A language without an entry, such as sv, ends at 0 like en-US.
    struct Row {
        const char* code;
        int id;
    } rows[] = {
        {"pt-BR", 8}, {"pt", 10}, {"pt-PT", 10}, {"de-AT", 3}, {"de", 3},  {"sv", 0},     {"en-US", 0},
        {"es-419", 7}, {"es-MX", 9}, {"zh-Hans", 12}, {"zh-HK", 11}, {"ar", 20}, {"hr", 27}, {"", 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(AccountController::languageIdForCode(QString::fromLatin1(row.code)), row.id) << row.code;
}

TEST(AccountShippedFiles, DefaultAndOperatorFilesReadWhole)
{
    struct Row {
        const char* file;
        int language;
        int groups;
    } rows[] = {{"Default.dat", 0, 2}, {"26201.dat", 0, 2}, {"26201.dat", 3, 2}};
    for (const Row& row : rows) {
        // The folder macro is joined to "/" by the compiler, so the build has to define it as a
        // string literal.
        const QString path = QStringLiteral(NETDECK_ACCOUNT_DATA_DIR "/") + QString::fromLatin1(row.file);
        _TAccountData data;
        testing::internal::CaptureStdout();
        EXPECT_EQ(GetUSSDDataFromFile(path.toUtf8().constData(), data, row.language), 0) << row.file;
        // Looked at apart from the result, since the reader also returns 0 when it passes over a
        // language or cannot read the file, and then says so in print.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << row.file;
        // A request for 0 may fall back to another language, so the number shows that the file
        // really has the one asked for.
        EXPECT_EQ(data.languageId, row.language) << row.file;
        EXPECT_EQ(int(data.groups.size()), row.groups) << row.file;
        for (const auto& group : data.groups) {
            for (const auto& item : group.items) {
                EXPECT_FALSE(item.name.empty() || item.title.empty() || item.prompt.empty()) << row.file;
                // Has to stop the test, because the next line reads the first button.
                ASSERT_FALSE(item.buttons.empty()) << row.file;
                EXPECT_FALSE(item.buttons[0].code.empty()) << row.file;
            }
        }
    }
}
