/*
 * Runs the phonebook calls of the AT layer against scripted modem answers, checking the returned
 * values and the exact commands sent. The fixture makes storage selection and the UCS2 switch
 * succeed; the tests add answers for the count query, the entry read and the writes. A fixed reply
 * stays in force until a later script.on replaces it, and queued replies are used up before it.
 * The layer remembers the indexes of its last read, so the order of reads, adds and deletes within
 * a test matters.
 */
#include "LayerFixture.h"

namespace {

const std::string kOk = "\r\nOK\r\n";

class PbUtilityTest : public LayerFixture {
protected:
    void SetUp() override
    {
        LayerFixture::SetUp();
        script.on("AT+CPBS=\"SM\"\r", kOk);
        script.on("AT+CPBS=\"ME\"\r", kOk);
        script.on("AT+CSCS=\"UCS2\"\r", kOk);
        // With the modem phonebook off, a read needs answers for the SIM only; a test that wants
        // the second storage turns the flag on itself.
        layer->PBSetMeFlag(false);
    }
    // A SIM phonebook of 250 places holding the given entries.
    void scriptSim(const std::vector<std::string>& lines)
    {
        // The used count is the number of lines, so an empty vector reports 0 used and the entry
        // read is not sent. The total of 250 becomes the upper bound in AT+CPBR=1,250, which is
        // why that command is scripted below.
        script.on("AT+CPBS?\r", Framed({"+CPBS: \"SM\"," + std::to_string(lines.size()) + ",250"}));
        // Joined by hand because Framed takes an initializer list, not a vector.
        std::string answer;
        for (const auto& l : lines)
            answer += "\r\n+CPBR: " + l + "\r\n";
        script.on("AT+CPBR=1,250\r", answer + kOk);
    }
    // Gives the part of a +CPBR line after the prefix: Entry(4) is 4,"0301234567",129,"0041",
    // where 0041 is the UCS2 code of the letter A.
    static std::string Entry(int index, const std::string& number = "0301234567")
    {
        return std::to_string(index) + ",\"" + number + "\",129,\"0041\"";
    }
    // Also loads the used indexes into the layer, so tests call it for that effect and drop the
    // list. The check is an EXPECT because a fatal assertion cannot stand in a function that
    // returns a value.
    std::list<TPbItem> read()
    {
        std::list<TPbItem> list;
        EXPECT_EQ(layer->PBInitList(list), 0);
        return list;
    }
    // Picks the commands that begin with AT+CPBW=, which covers deletes as well as adds and
    // updates. Searching with rfind from position 0 matches at the start of the string and nowhere
    // else.
    std::vector<std::string> writes() const
    {
        std::vector<std::string> out;
        for (const auto& c : script.commands())
            if (c.rfind("AT+CPBW=", 0) == 0)
                out.push_back(c);
        return out;
    }
};

} // namespace

TEST_F(PbUtilityTest, ReadsEntriesInAllTheirForms)
{
    scriptSim({
        "1,\"+4930123\",145,\"004100620063\"",
        "2,\"4930123\",145,\"0041\"",       // international type, no "+"
        "3,\"112\",129,\"00\"",             // a name under four digits is empty
        "4,\"\",129,\"\"",                 // nothing at all: skipped
        "5, \"0301\", 129, \"0042\"",       // blanks after the commas
        "6,\"0302\",129,\"d83dde00041f\"",  // a surrogate pair and lower case
        "7,\"0303\",153,\"0043004\"",       // a trailing partial group is dropped
    });
    script.clearSent();
    auto list = read();
    EXPECT_EQ(script.commands(),
              (Commands{"AT+CPBS=\"SM\"\r", "AT+CPBS?\r", "AT+CSCS=\"UCS2\"\r", "AT+CPBR=1,250\r"}))
        << "with the modem phonebook off only the SIM is read";
    EXPECT_EQ(script.sent().back().timeoutMs, 60000);
    // Seven lines are scripted and the one with neither number nor name is dropped, so from v[3]
    // on the position and the index no longer agree: v[3] holds index 5.
    ASSERT_EQ(list.size(), 6u);
    std::vector<TPbItem> v(list.begin(), list.end());
    for (const auto& e : v)
        EXPECT_EQ(e.storage, 0);
    EXPECT_EQ(v[0].item.index, 1);
    EXPECT_EQ(v[0].item.info.number, "+4930123");
    EXPECT_EQ(v[0].item.info.name, L"Abc");
    // Type 145 adds the missing "+", while v[0], which came with one, does not get a second.
    EXPECT_EQ(v[1].item.info.number, "+4930123");
    EXPECT_EQ(v[2].item.info.name, L"");
    EXPECT_EQ(v[3].item.index, 5);
    EXPECT_EQ(v[3].item.info.number, "0301");
    EXPECT_EQ(v[3].item.info.name, L"B");
    // The two halves of the surrogate pair stay separate wide characters, in the order they were
    // read.
    EXPECT_EQ(v[4].item.info.name, std::wstring(L"\xD83D\xDE00\u041F"));
    // 153 is 0x99 and 145 is 0x91: bits 4 to 6 are 001 in both, which marks an international
    // number. Only the low four bits differ, so comparing with 145 alone would miss this entry.
    EXPECT_EQ(v[5].item.info.number, "+0303") << "type 153 has the international bits";
    EXPECT_EQ(v[5].item.info.name, L"C");
}

TEST_F(PbUtilityTest, ReadFailuresGiveAnEmptyList)
{
    struct Row {
        std::string cpbs;
        std::string cpbr;
        int hostResult;
        // 1 stands for a refused or malformed answer in either the count query or the entry read;
        // the host's time-out, 2, is passed on. The last three rows fail at the count query, so
        // their cpbr text is left empty.
        int result;
    } rows[] = {
        {Framed({"+CPBS: \"SM\",2,250"}), Framed({"+CPBR: 1,\"1\",129,\"0041\"", "+CPBR: x"}), 0, 1},
        {Framed({"+CPBS: \"SM\",2,250"}), Framed({"+CPBR: 1,\"1\",129,\"Alice\""}), 0, 1},
        {Framed({"+CPBS: \"SM\",2,250"}), Framed({"+CPBR: 1,\"1\",129"}), 0, 1},
        {Framed({"+CPBS: \"SM\",2,250"}), Framed({"+CPBR: 1,\"1\""}), 0, 1},
        {Framed({"+CPBS: \"SM\",2,250"}), Framed({"+CPBR: 1,2,129,\"0041\""}), 0, 1},
        {Framed({"+CPBS: \"SM\",2,250"}), "\r\n+CPBR: 1,\"1\",129,\"0041\"\r\n\r\n+CME ERROR: SIM busy\r\n", 0, 1},
        {Framed({"+CPBS: \"SM\",2,250"}), "", 2, 2},
        {Framed({"+CPBS: \"SM\",2"}), "", 0, 1},
        {Framed({"+CPBS: SM,2,250"}), "", 0, 1},
        {"\r\n+CME ERROR: SIM PIN required\r\n", "", 0, 1},
    };
    for (const auto& row : rows) {
        script.on("AT+CPBS?\r", row.cpbs);
        script.on("AT+CPBR=1,250\r", row.cpbr, row.hostResult);
        // The list starts with a stale entry, so an empty list afterwards shows that it was
        // cleared. It also shows that good entries are discarded when a later line fails, as in
        // the first row.
        std::list<TPbItem> list{{0, {1, {L"old", "1"}}}};
        EXPECT_EQ(layer->PBInitList(list), row.result) << row.cpbs << row.cpbr;
        EXPECT_TRUE(list.empty()) << row.cpbr;
    }
    // An empty phonebook is not read at all.
    script.on("AT+CPBS?\r", Framed({"+CPBS: \"SM\",0,250"}));
    script.clearSent();
    EXPECT_TRUE(read().empty());
    // With 0 used the call ends after the count query, so even the character set is not switched.
    EXPECT_EQ(script.commands(), (Commands{"AT+CPBS=\"SM\"\r", "AT+CPBS?\r"}));
}

TEST_F(PbUtilityTest, ModemPhonebookIsReadOnlyWhenSwitchedOn)
{
    layer->PBSetMeFlag(true);
    script.on("AT+CPBS?\r", Framed({"+CPBS: \"SM\",1,250"}));
    // Both storages are counted with the same command, so only the queue order tells them apart:
    // the first answer goes to the SIM and the second to the modem.
    script.onceThen("AT+CPBS?\r", Framed({"+CPBS: \"SM\",1,250"}));
    script.onceThen("AT+CPBS?\r", Framed({"+CPBS: \"ME\",1,500"}));
    // The totals differ, 250 and 500, so the two entry reads are different commands and can each
    // have a fixed reply.
    script.on("AT+CPBR=1,250\r", Framed({"+CPBR: 3,\"111\",129,\"0053\""}));
    script.on("AT+CPBR=1,500\r", Framed({"+CPBR: 9,\"999\",129,\"004D\""}));
    auto list = read();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.front().storage, 0);
    EXPECT_EQ(list.front().item.info.name, L"S");
    EXPECT_EQ(list.back().storage, 1);
    EXPECT_EQ(list.back().item.index, 9);
    // Commands 0 to 3 select, count, switch the character set and read the SIM; the modem storage
    // is selected only after that.
    EXPECT_EQ(script.commands()[4], "AT+CPBS=\"ME\"\r");
}

TEST_F(PbUtilityTest, StorageCountsAndLengthLimits)
{
    script.on("AT+CPBS?\r", Framed({"+CPBS: \"SM\",3,250"}));
    // The odd start values show which fields the call writes.
    TPbStorageInfo info{-1, -1, -7, -7};
    ASSERT_EQ(layer->PBGetStorageInfo(info), 0);
    EXPECT_EQ(info.simUsed, 3);
    EXPECT_EQ(info.simTotal, 250);
    EXPECT_EQ(info.meUsed, -7) << "left as the caller set it";
    script.on("AT+CPBS?\r", Framed({"+CPBS: \"SM\", 4, 100"}));
    ASSERT_EQ(layer->PBGetStorageInfo(info), 0);
    EXPECT_EQ(info.simUsed, 4);
    EXPECT_EQ(info.simTotal, 100);

    struct Row {
        std::string answer;
        // In the mask, 4 means the SIM number length was given and 8 the SIM name length. Both
        // give 12; "(1-250),,14" gives 8 with a number length of 0, and "(1-250),40" gives 4.
        int result, mask, number, name;
    } rows[] = {
        {Framed({"+CPBR: (1-250),40,14"}), 0, 12, 40, 14},
        {Framed({"+CPBR: (1-250),,14"}), 0, 8, 0, 14},
        {Framed({"+CPBR: (1-250), 20, 18"}), 0, 12, 20, 18},
        {Framed({"+CPBR: (1-250),40"}), 0, 4, 40, 0},
        {Framed({"+CPBR: (1-250)"}), 0, 0, 0, 0},
        {"\r\nERROR\r\n", 1, -1, -1, -1},
    };
    for (const auto& row : rows) {
        script.on("AT+CPBR=?\r", row.answer);
        // Starting from -1 separates the outcomes: a refused query leaves the mask at -1, while a
        // good answer sets missing lengths to 0.
        TPbConstraint c{-1, -1, -1, -1, -1};
        EXPECT_EQ(layer->PBGetConstraint(c, false), row.result) << row.answer;
        EXPECT_EQ(c.validMask, row.mask) << row.answer;
        if (row.result == 0) {
            EXPECT_EQ(c.simMaxNumberLen, row.number) << row.answer;
            EXPECT_EQ(c.simMaxNameLen, row.name) << row.answer;
            EXPECT_EQ(c.meMaxNumberLen, 0);
        }
    }
    // With the modem phonebook on, its limits replace the SIM query's result.
    script.onceThen("AT+CPBR=?\r", Framed({"+CPBR: (1-250),20,14"}));
    script.onceThen("AT+CPBR=?\r", Framed({"+CPBR: (1-500),40,30"}));
    TPbConstraint c{};
    ASSERT_EQ(layer->PBGetConstraint(c, true), 0);
    // 12 for the two SIM lengths plus 3 for the two modem lengths.
    EXPECT_EQ(c.validMask, 15);
    EXPECT_EQ(c.simMaxNumberLen, 20);
    EXPECT_EQ(c.meMaxNameLen, 30);
    script.on("AT+CPBS=\"ME\"\r", "\r\n+CME ERROR: operation not supported\r\n");
    EXPECT_EQ(layer->PBGetConstraint(c, true), 1);
}

TEST_F(PbUtilityTest, StorageSelectionIsTriedTenTimes)
{
    script.on("AT+CPBS=\"SM\"\r", "\r\nERROR\r\n");
    script.clearSent();
    EXPECT_EQ(layer->PBDeleteItem(0, 3), 1);
    // All ten tries are selections; the delete itself is not sent while the storage is not
    // selected.
    EXPECT_EQ(script.commands(), Commands(10, "AT+CPBS=\"SM\"\r"));

    // A time-out and an error each use up one try, then the queue is empty and the fixed OK
    // applies. That makes three selections before the delete.
    script.onceThen("AT+CPBS=\"SM\"\r", "", 2);
    script.onceThen("AT+CPBS=\"SM\"\r", "\r\nERROR\r\n");
    script.on("AT+CPBS=\"SM\"\r", kOk);
    script.on("AT+CPBW=3\r", kOk);
    script.clearSent();
    EXPECT_EQ(layer->PBDeleteItem(0, 3), 0);
    EXPECT_EQ(script.commands(),
              (Commands{"AT+CPBS=\"SM\"\r", "AT+CPBS=\"SM\"\r", "AT+CPBS=\"SM\"\r", "AT+CPBW=3\r"}));
    EXPECT_EQ(script.sent()[0].finalResults, std::list<std::string>{"OK"});
}

TEST_F(PbUtilityTest, AddTakesTheLowestFreeIndex)
{
    struct Row {
        std::vector<int> indexes;
        // The first gap counts, not the number of entries: {2, 3} gives 1 and {1, 3, 5} gives 2.
        // Without a gap the index after the last is taken, so {1, 2, 3} gives 4.
        int expected;
    } rows[] = {
        {{1, 2, 4}, 3}, {{2, 3}, 1}, {{}, 1}, {{1, 2, 3}, 4}, {{1, 3, 5}, 2}, {{1}, 2},
    };
    for (const auto& row : rows) {
        std::vector<std::string> lines;
        for (int i : row.indexes)
            lines.push_back(Entry(i));
        scriptSim(lines);
        read();
        script.clearSent();
        // The write command changes with the expected index, so it is answered by the default
        // reply instead of one entry per row.
        script.otherwise(kOk, 0);
        int index = -1;
        ASSERT_EQ(layer->PBAddItem({0, {L"Ab", "0301"}}, index), 0);
        EXPECT_EQ(index, row.expected);
        EXPECT_EQ(writes(), Commands{"AT+CPBW=" + std::to_string(row.expected) + ",\"0301\",129,\"00410062\"\r"});
    }
    // Two adds in a row fill consecutive gaps without reading again.
    scriptSim({Entry(1), Entry(4)});
    read();
    script.clearSent();
    int a = 0, b = 0, c = 0;
    ASSERT_EQ(layer->PBAddItem({0, {L"x", "1"}}, a), 0);
    ASSERT_EQ(layer->PBAddItem({0, {L"y", "2"}}, b), 0);
    ASSERT_EQ(layer->PBAddItem({0, {L"z", "3"}}, c), 0);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 3);
    // 2 and 3 fill the gap, 4 is taken, so the third add gets 5. This works only if each
    // successful add marks its index as used.
    EXPECT_EQ(c, 5);
    for (const auto& cmd : script.commands())
        EXPECT_NE(cmd, "AT+CPBR=1,250\r");
}

TEST_F(PbUtilityTest, AddNeverGuessesWithoutAGoodRead)
{
    // Never read: the add reads first.
    scriptSim({Entry(1), Entry(2)});
    // Fixed replies come before the default, so the reads still get their scripted answers while
    // the unlisted write gets OK.
    script.otherwise(kOk, 0);
    int index = -1;
    ASSERT_EQ(layer->PBAddItem({0, {L"New", "0301"}}, index), 0);
    EXPECT_EQ(index, 3);

    // A read that failed: the add reads again and takes the true gap.
    script.on("AT+CPBR=1,250\r", "\r\n+CME ERROR: SIM busy\r\n");
    std::list<TPbItem> list;
    EXPECT_EQ(layer->PBInitList(list), 1);
    scriptSim({Entry(1), Entry(2), Entry(3)});
    script.clearSent();
    ASSERT_EQ(layer->PBAddItem({0, {L"New", "0301"}}, index), 0);
    EXPECT_EQ(index, 4);
    EXPECT_EQ(writes(), Commands{"AT+CPBW=4,\"0301\",129,\"004E00650077\"\r"});

    // When the read fails again nothing is written.
    script.on("AT+CPBR=1,250\r", "\r\n+CME ERROR: SIM busy\r\n");
    // This failed read leaves the layer without a usable index list, so the add below must read
    // again, and it meets the same error.
    EXPECT_EQ(layer->PBInitList(list), 1);
    script.clearSent();
    EXPECT_EQ(layer->PBAddItem({0, {L"New", "0301"}}, index), 1);
    EXPECT_TRUE(writes().empty());

    // A full storage.
    std::vector<std::string> full;
    for (int i = 1; i <= 3; ++i)
        full.push_back(Entry(i));
    scriptSim(full);
    // Replaces the total of 250 set by scriptSim. The read then asks for AT+CPBR=1,3, which needs
    // its own answer.
    script.on("AT+CPBS?\r", Framed({"+CPBS: \"SM\",3,3"}));
    script.on("AT+CPBR=1,3\r", Framed({"+CPBR: " + Entry(1), "+CPBR: " + Entry(2), "+CPBR: " + Entry(3)}));
    read();
    script.clearSent();
    // Indexes 1 to 3 are used and the total is 3, so index 4 must not be tried.
    EXPECT_EQ(layer->PBAddItem({0, {L"New", "0301"}}, index), 1);
    EXPECT_TRUE(writes().empty());
    // Storage 0 is the SIM and 1 the modem; 2 is refused.
    EXPECT_EQ(layer->PBAddItem({2, {L"New", "0301"}}, index), 1);
}

TEST_F(PbUtilityTest, UpdateWritesUpperCaseHexNames)
{
    script.otherwise(kOk, 0);
    struct Row {
        TPbItem item;
        // A leading "+" stays in the number and selects type 145, otherwise the type is 129. The
        // letters w and p are sent in upper case, and each name character becomes four hex digits:
        // "Ab" is 0041 0062. Empty fields are still sent, as empty quotes.
        std::string command;
    } rows[] = {
        {{0, {5, {L"Ab", "+49170w1p2"}}}, "AT+CPBW=5,\"+49170W1P2\",145,\"00410062\"\r"},
        {{0, {7, {L"\u0418\u0432\u0430\u043D", "*100#"}}}, "AT+CPBW=7,\"*100#\",129,\"041804320430043D\"\r"},
        {{0, {8, {L"\xD83D\xDE00", "1,2"}}}, "AT+CPBW=8,\"1,2\",129,\"D83DDE00\"\r"},
        {{0, {9, {L"", ""}}}, "AT+CPBW=9,\"\",129,\"\"\r"},
    };
    for (const auto& row : rows) {
        script.clearSent();
        EXPECT_EQ(layer->PBUpdateItem(row.item), 0);
        // An update switches the character set before selecting the storage; a read does it the
        // other way round.
        EXPECT_EQ(script.commands(), (Commands{"AT+CSCS=\"UCS2\"\r", "AT+CPBS=\"SM\"\r", row.command}));
        EXPECT_EQ(script.sent().back().timeoutMs, 3000);
    }
    TPbItem item{0, {5, {L"Ab", "0301"}}};
    struct Answer {
        std::string text;
        // The host results 1, 2 and 30 all come back as 2 here, unlike a delete, which returns 30
        // as it is.
        int hostResult, result;
    } answers[] = {{"\r\n+CME ERROR: memory full\r\n", 0, 1}, {"", 2, 2}, {"", 30, 2}, {"", 1, 2}};
    for (const auto& a : answers) {
        script.on("AT+CPBW=5,\"0301\",129,\"00410062\"\r", a.text, a.hostResult);
        EXPECT_EQ(layer->PBUpdateItem(item), a.result) << a.text << a.hostResult;
    }
    script.on("AT+CSCS=\"UCS2\"\r", "\r\nERROR\r\n");
    script.clearSent();
    EXPECT_EQ(layer->PBUpdateItem(item), 1);
    // When the character set is refused, the name could be misread by the modem, so neither the
    // selection nor the write follows.
    EXPECT_EQ(script.commands(), Commands{"AT+CSCS=\"UCS2\"\r"});
}

TEST_F(PbUtilityTest, NumbersAreCheckedBeforeAnythingIsSent)
{
    script.otherwise(kOk, 0);
    // Each of these holds a character outside the dialling set. A quote would end the number field
    // early, and a carriage return would end the command and start another.
    const char* bad[] = {"0301\"", "0301;ATD112;", "03 01", "0301\r\nAT+CPBW=1", "12-34", "(030)1",
                         "\xc2\xb2", "0301\x1a"};
    for (const char* number : bad) {
        int index = -1;
        EXPECT_EQ(layer->PBUpdateItem({0, {1, {L"A", number}}}), 1) << number;
        EXPECT_EQ(layer->PBAddItem({0, {L"A", number}}, index), 1) << number;
    }
    // Nothing was cleared before this, so it covers all the calls above, including the selection
    // and character set commands.
    EXPECT_TRUE(script.sent().empty());
    EXPECT_EQ(layer->PBUpdateItem({2, {1, {L"A", "1"}}}), 1);
    EXPECT_EQ(layer->PBDeleteItem(-1, 1), 1);

    // The SIM's number length, once known, bounds the number.
    script.on("AT+CPBR=?\r", Framed({"+CPBR: (1-250),20,14"}));
    TPbConstraint c{};
    // The layer keeps the length limit of 20 from this answer for later writes.
    ASSERT_EQ(layer->PBGetConstraint(c, false), 0);
    script.clearSent();
    EXPECT_EQ(layer->PBUpdateItem({0, {1, {L"A", std::string(21, '1')}}}), 1);
    EXPECT_TRUE(script.sent().empty());
    // The limit is inclusive: 21 digits are refused without sending, 20 are written.
    EXPECT_EQ(layer->PBUpdateItem({0, {1, {L"A", std::string(20, '1')}}}), 0);
}

TEST_F(PbUtilityTest, DeleteFreesTheIndexForTheNextAdd)
{
    scriptSim({Entry(1), Entry(2), Entry(3)});
    read();
    script.otherwise(kOk, 0);
    script.clearSent();
    ASSERT_EQ(layer->PBDeleteItem(0, 2), 0);
    // A delete is a write with an index and no fields. It carries no name, so the character set is
    // not switched.
    EXPECT_EQ(script.commands(), (Commands{"AT+CPBS=\"SM\"\r", "AT+CPBW=2\r"}));
    int index = -1;
    ASSERT_EQ(layer->PBAddItem({0, {L"A", "1"}}, index), 0);
    EXPECT_EQ(index, 2);

    script.on("AT+CPBW=3\r", "\r\n+CME ERROR: invalid index\r\n");
    EXPECT_EQ(layer->PBDeleteItem(0, 3), 1);
    ASSERT_EQ(layer->PBAddItem({0, {L"A", "1"}}, index), 0);
    // Index 2 was filled again above, so 1 to 3 are in use. Had the refused delete freed 3, the
    // add would have overwritten a live entry.
    EXPECT_EQ(index, 4) << "a refused delete keeps the entry";
    script.on("AT+CPBW=3\r", "", 30);
    EXPECT_EQ(layer->PBDeleteItem(0, 3), 30);
}
