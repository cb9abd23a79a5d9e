/*
 * Runs CSmsUtility against a scripted modem and checks which AT commands it sends, in what order,
 * and what it makes of the answers. The fixture hooks a ScriptedExchange into the object; a test
 * sets answers, calls an SMS method and reads the recorded commands back. Answers stay in force
 * within a test, while clearSent empties the record between its steps. The SMS methods return 0
 * for success, 1 for a refusal or bad input and 2 for a time-out.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "CSmsUtility.h"
#include "ScriptedExchange.h"

namespace {

const std::string kOk = Framed({});
// Two stored messages: an unread one on the SIM (index 3) and a read one.
const std::string kPduA = "07919471000000F0040A91947110325400002130112233442918E10D4FBCF16DCA1BD426B5E96D801BCAE6052ABBC9";
const std::string kPduB = "07919471000000F0040A919471103254001021301122334429054666708A04"; // class 0
// Part 1 of 2 of a split message with reference 0x1234 and text "p1".
const std::string kCat1 = "07919471000000F0440A9194711032540000213011223344290A06080412340201F018";

class SmsScripted : public testing::Test {
protected:
    SmsScripted()
    {
        sms.RegisterExecAT(ScriptedExchange::hook());
        // Commands without an answer of their own succeed, so a test sets up just what it cares
        // about. The modem starts in PDU mode, which spares a send the switch, and with no stored
        // messages.
        script.otherwise(kOk, 0);
        script.on("AT+CMGF?\r", Framed({"+CMGF: 0"}));
        script.on("AT+CPMS?\r", Framed({"+CPMS: \"SM\",2,10,\"SM\",2,10,\"SM\",2,10"}));
        script.on("AT+CMGL=4\r", kOk);
    }
    int count(const std::string& command) const
    {
        auto c = script.commands();
        return static_cast<int>(std::count(c.begin(), c.end(), command));
    }
    bool sentAnyStartingWith(const std::string& prefix) const
    {
        for (const auto& c : script.commands()) {
            // A backward search from position 0 can match only at the start.
            if (c.rfind(prefix, 0) == 0)
                return true;
        }
        return false;
    }
    // Declared before sms, so it is built first and destroyed last.
    ScriptedExchange script;
    CSmsUtility sms;
};

TSmsSendItem Item(const char* number, const std::wstring& text)
{
    TSmsSendItem item{};
    std::strncpy(item.number, number, sizeof item.number - 1);
    item.content = text;
    return item;
}

} // namespace

TEST_F(SmsScripted, InitSendsInOrderAndStopsAtFirstFailure)
{
    ASSERT_EQ(sms.SMSInit(), 0);
    EXPECT_EQ(script.commands(),
              (std::vector<std::string>{"AT+CNMI=2,1,0,2,0\r", "AT+CSCB=1\r", "AT+CMMS=2\r", "AT+CMGF=0\r"}));
    script.clearSent();
    // The second of the four commands is refused, so the last two must not go out.
    script.on("AT+CSCB=1\r", Framed({}, "ERROR"));
    EXPECT_EQ(sms.SMSInit(), 1);
    EXPECT_EQ(script.commands().size(), 2u);
    script.clearSent();
    script.on("AT+CNMI=2,1,0,2,0\r", "", 2);
    EXPECT_EQ(sms.SMSInit(), 2);
    EXPECT_EQ(script.commands().size(), 1u);
}

TEST_F(SmsScripted, ServiceCentreWriteTriesUcs2ThenGsm)
{
    // The plus is not sent: it becomes type 145. In UCS2 each digit is written as four hex digits,
    // 4 as 0034. AT+CSAS comes last because it saves what AT+CSCA has set.
    TSmsAddress sc = "+4917";
    ASSERT_EQ(sms.SMSSetServiceCentre(sc), 0);
    EXPECT_EQ(script.commands(),
              (std::vector<std::string>{"AT+CSCS=\"UCS2\"\r", "AT+CSCA=\"0034003900310037\",145\r", "AT+CSAS\r"}));

    script.clearSent();
    script.on("AT+CSCA=\"0034003900310037\",145\r", Framed({}, "ERROR"));
    ASSERT_EQ(sms.SMSSetServiceCentre(sc), 0);
    EXPECT_EQ(script.commands(), (std::vector<std::string>{"AT+CSCS=\"UCS2\"\r", "AT+CSCA=\"0034003900310037\",145\r",
                                                           "AT+CSCS=\"GSM\"\r", "AT+CSCA=\"4917\",145\r", "AT+CSAS\r"}));

    // A time-out is not a refusal: no second try.
    script.clearSent();
    script.on("AT+CSCA=\"0034003900310037\",145\r", "", 2);
    EXPECT_EQ(sms.SMSSetServiceCentre(sc), 2);
    EXPECT_EQ(script.commands().size(), 2u);
}

TEST_F(SmsScripted, ServiceCentreNumberIsCheckedBeforeAnyExchange)
{
    // The number goes between quotes in the command, so a quote or carriage return inside it would
    // end the command early and begin another.
    for (const char* bad : {"1234567890123456789012", "+49\",0\rAT+CFUN=0", "", "+", "12 34", "+123456789012345678901"}) {
        SCOPED_TRACE(bad);
        TSmsAddress sc = {};
        std::strncpy(sc, bad, sizeof sc - 1);
        EXPECT_EQ(sms.SMSSetServiceCentre(sc), 1);
    }
    EXPECT_TRUE(script.commands().empty());
}

TEST_F(SmsScripted, ServiceCentreRead)
{
    struct Case {
        // Type 145 adds a plus when the number lacks one and does not double one that is there.
        // Without a type the number stays as sent, and an empty number is a valid answer.
        std::string answer;
        int result;
        const char* number;
    } cases[] = {
        {Framed({"+CSCA: \"002B0034003900310037\",145"}), 0, "+4917"},
        {Framed({"+CSCA: \"4917\",145"}), 0, "+4917"},
        {Framed({"+CSCA: \"01234\""}), 0, "01234"},
        {Framed({"+CSCA: \"\",129"}), 0, ""},
        {Framed({"+CSCA: 4917,145"}), 1, ""},
        {Framed({"+CSCA: \"" + std::string(88, '1') + "\""}), 1, ""},
        {Framed({"+CSCA: \"1234567890123456789012\""}), 1, ""},
        {Framed({}, "ERROR"), 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        script.on("AT+CSCA?\r", c.answer);
        // A leftover value, so a success that wrote nothing would be noticed, even for the empty
        // number.
        TSmsAddress sc = "old";
        ASSERT_EQ(sms.SMSGetServiceCentre(sc), c.result);
        if (c.result == 0) {
            EXPECT_STREQ(sc, c.number);
        }
    }
}

TEST_F(SmsScripted, StorageStateAsksMeThenSim)
{
    // The first two numbers are used and total; spaces between them are accepted.
    script.on("AT+CPMS=\"ME\"\r", Framed({"+CPMS: 3,100,3,100,3,100"}));
    script.on("AT+CPMS=\"SM\"\r", Framed({"+CPMS: 7, 10, 7, 10, 7, 10"}));
    TSmsStorageState st{};
    ASSERT_EQ(sms.SMSGetStorageState(st), 0);
    EXPECT_EQ(st.meUsed, 3);
    EXPECT_EQ(st.meTotal, 100);
    EXPECT_EQ(st.simUsed, 7);
    EXPECT_EQ(st.simTotal, 10);
    // The SIM is asked last, which leaves it the selected memory.
    EXPECT_EQ(script.commands().back(), "AT+CPMS=\"SM\"\r");
    script.on("AT+CPMS=\"ME\"\r", Framed({"+CPMS: 3"}));
    EXPECT_EQ(sms.SMSGetStorageState(st), 1);
}

TEST_F(SmsScripted, SendInTextModeSwitchesToPduModeAndSends)
{
    script.on("AT+CMGF?\r", Framed({"+CMGF: 1"}));
    script.on("AT+CMGS=16\r", "\r\n> ");
    // The PDU contains the running TP-MR, so its exact text is not known beforehand and the
    // default answer has to serve it.
    script.otherwise(Framed({"+CMGS: 7"}), 0);
    ASSERT_EQ(sms.SMSSend(Item("+4912345", L"Hello")), 0);
    auto c = script.commands();
    ASSERT_GE(c.size(), 4u);
    EXPECT_EQ(c[1], "AT+CMGF=0\r");
    // 16 counts the TPDU's octets: 10 up to the coding scheme, 1 for TP-UDL and 5 for the text.
    // The leading 00 of the body is left out of the count.
    EXPECT_EQ(c[2], "AT+CMGS=16\r");
    EXPECT_EQ(c[3].substr(0, 4), "0005"); // "00" SCA, first octet; TP-MR runs on across messages
    EXPECT_EQ(c[3].substr(6), "0791942143F5000005C8329BFD06\x1a");
}

TEST_F(SmsScripted, SendRefusesBadDestinationsBeforeAnyExchange)
{
    for (const char* bad : {"12-34", "12 34", "*100#", "+", "", "123456789012345678901"})
        EXPECT_EQ(sms.SMSSend(Item(bad, L"x")), 1) << bad;
    EXPECT_TRUE(script.commands().empty());
}

TEST_F(SmsScripted, FailedPromptLeavesWithEscAndUnknownErrorIsRetriedOnce)
{
    script.on("AT+CMGS=16\r", "\r\n> ");
    // The prompt is good and the refusal answers the PDU. Error 500 earns one more try, so the
    // command and the ESC each appear twice.
    script.otherwise(Framed({}, "+CMS ERROR: 500"), 0);
    // ESC needs its own answer now that the default is an error.
    script.on("\x1b", kOk);
    EXPECT_EQ(sms.SMSSend(Item("+4912345", L"Hello")), 1);
    EXPECT_EQ(count("AT+CMGS=16\r"), 2);
    EXPECT_EQ(count("\x1b"), 2);

    // Another refusal is not retried.
    script.clearSent();
    script.otherwise(Framed({}, "+CMS ERROR: 38"), 0);
    EXPECT_EQ(sms.SMSSend(Item("+4912345", L"Hello")), 1);
    EXPECT_EQ(count("AT+CMGS=16\r"), 1);

    // No prompt at all: ESC, nothing more for this part.
    script.clearSent();
    script.on("AT+CMGS=16\r", Framed({}, "ERROR"));
    EXPECT_EQ(sms.SMSSend(Item("+4912345", L"Hello")), 1);
    EXPECT_EQ(script.commands(), (std::vector<std::string>{"AT+CMGF?\r", "AT+CMGS=16\r", "\x1b"}));

    // The body times out: ESC so the modem does not swallow what follows.
    script.clearSent();
    script.on("AT+CMGS=16\r", "\r\n> ");
    script.otherwise("", 2);
    EXPECT_EQ(sms.SMSSend(Item("+4912345", L"Hello")), 2);
    EXPECT_EQ(script.commands().back(), "\x1b");
}

TEST_F(SmsScripted, LaterPartFailureStopsTheMessage)
{
    // 316 characters: parts of 153, 153 and 10.
    script.onceThen("AT+CMGS=150\r", "\r\n> ");
    // 150 is 10 octets up to TP-UDL plus a full 140. The last part has 7 + 10 septets, packed into
    // 15 octets, so 25. The first prompt is granted once; after that the same command is refused.
    script.on("AT+CMGS=150\r", Framed({}, "ERROR"));
    script.on("AT+CMGS=25\r", "\r\n> ");
    script.otherwise(Framed({"+CMGS: 1"}), 0);
    script.on("\x1b", kOk);
    EXPECT_EQ(sms.SMSSend(Item("12345", std::wstring(316, L'a'))), 1);
    // One for the first part and one for the second: a plain ERROR instead of the prompt is not
    // retried.
    EXPECT_EQ(count("AT+CMGS=150\r"), 2);
    EXPECT_EQ(count("AT+CMGS=25\r"), 0);
}

TEST_F(SmsScripted, ListSkipsUndecodableAndDuplicateEntries)
{
    // Index 2 does not decode, index 1 appears twice and index 5 lacks the header it announces.
    // Indexes 1 and 4 remain, found in both memories, hence 4 entries.
    script.on("AT+CMGL=4\r", "\r\n+CMGL: 1,1,,39\r\n" + kPduA + "\r\n+CMGL: 2,1,,20\r\n07919471000000F00499\r\n"
                             "+CMGL: 1,1,,39\r\n" + kPduA + "\r\n\r\n+CMGL: 4,1,,23\r\n" + kPduB +
                             // A header announced and none there.
                             "\r\n+CMGL: 5,1,,16\r\n00440581" "2143F5" "0000" "99211332959580" "00\r\n\r\nOK\r\n");
    std::list<TSmsListItem> list;
    ASSERT_EQ(sms.SMSGetList(list), 0);
    // SIM and ME were both listed (the same script answers both).
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list.front().wstrContent, L"a[b]\u20ac{}~|^\\ end");
    EXPECT_EQ(list.front().nStoreIn, 1);
    EXPECT_EQ(list.back().nStoreIn, 2);
    EXPECT_TRUE(sms.ListLoaded());
}

TEST_F(SmsScripted, SecondCopiesAreDeletedMessageByMessageInListOrder)
{
    // Two read messages, each left at two indexes by a cut-off rewrite, interleaved.
    const std::string kPduC = kPduA.substr(0, 28) + "1032" + kPduA.substr(32); // another sender
    // kPduC has 1032 where kPduA has 3254, so its sender ends in 0123 instead of 2345. Indexes 1
    // and 4 are one message, 2 and 3 the other.
    script.on("AT+CMGL=4\r", Framed({"+CMGL: 1,1,,39", kPduA, "+CMGL: 2,1,,39", kPduC, "+CMGL: 3,1,,39", kPduC,
                                      "+CMGL: 4,1,,39", kPduA}));
    std::list<TSmsListItem> list;
    ASSERT_EQ(sms.SMSGetList(list), 0);
    // SIM and ME were both listed (the same script answers both): one of each message in each.
    ASSERT_EQ(list.size(), 4u);
    // The first index of each message is kept. The same two deletes come twice, once for each
    // memory.
    std::vector<std::string> deletes;
    for (const auto& c : script.commands()) {
        if (c.rfind("AT+CMGD", 0) == 0)
            deletes.push_back(c);
    }
    // The first message's copy first, though it comes later in the list.
    EXPECT_EQ(deletes, (std::vector<std::string>{"AT+CMGD=4\r", "AT+CMGD=3\r", "AT+CMGD=4\r", "AT+CMGD=3\r"}));
    // The std::string makes this compare the text and not two array addresses.
    EXPECT_NE(list.front().szAddress, std::string(std::next(list.begin())->szAddress));
}

TEST_F(SmsScripted, FailedSelectionSendsNoDelete)
{
    script.on("AT+CMGL=4\r", Framed({"+CMGL: 3,1,,39", kPduA}));
    std::list<TSmsListItem> list;
    ASSERT_EQ(sms.SMSGetList(list), 0);
    ASSERT_FALSE(list.empty());
    script.clearSent();
    // An index has a meaning only within the selected memory. A delete after a failed selection
    // could remove whatever has the same index in the other one.
    script.on("AT+CPMS=\"SM\"\r", Framed({}, "+CMS ERROR: 302"));
    EXPECT_NE(sms.SMSDelete(list.front().nRef), 0);
    EXPECT_FALSE(sentAnyStartingWith("AT+CMGD"));
    EXPECT_EQ(sms.SMSDelete(99999), 1);
}

TEST_F(SmsScripted, KeepUnreadWritesTheCopyBeforeDeleting)
{
    script.on("AT+CPMS=\"ME\"\r", Framed({"+CPMS: 0,100,0,100,0,100"}));
    // Status 0 is unread, and listing a message makes the modem mark it as read. To keep it unread
    // it is written back with AT+CMGW, length 39 and status 0, and the old entry is then deleted.
    script.on("AT+CMGL=4\r", Framed({"+CMGL: 3,0,,39", kPduA}));
    // The copy cannot be written (a full SIM).
    script.on("AT+CMGW=39,0\r", Framed({}, "+CMS ERROR: 322"));
    script.on("\x1b", kOk);
    std::list<TSmsListItem> list;
    ASSERT_EQ(sms.SMSGetList(list), 0);
    EXPECT_FALSE(sentAnyStartingWith("AT+CMGD")) << "the original must stay";
    ASSERT_EQ(list.size(), 2u); // still listed (SIM and ME answers)
    EXPECT_EQ(list.front().nTag, 0);

    // Writable: copy first, then the original goes.
    script.clearSent();
    script.on("AT+CMGW=39,0\r", "\r\n> ");
    // Answers the PDU that follows the prompt; AT+CMGD=3 therefore gets a plain OK of its own.
    script.otherwise(Framed({"+CMGW: 5"}), 0);
    script.on("AT+CMGD=3\r", kOk);
    ASSERT_EQ(sms.SMSGetList(list), 0);
    auto c = script.commands();
    auto w = std::find(c.begin(), c.end(), "AT+CMGW=39,0\r");
    auto d = std::find(c.begin(), c.end(), "AT+CMGD=3\r");
    ASSERT_NE(w, c.end());
    ASSERT_NE(d, c.end());
    // With the delete first, a failed write would lose the message.
    EXPECT_LT(w - c.begin(), d - c.begin());
}

TEST_F(SmsScripted, ReceiveNeedsALoadedListAndReadsTheNamedMemory)
{
    TSmsListItem item{};
    int type = -1;
    EXPECT_EQ(sms.SMSOnReceive("+CMTI: \"SM\",5", item, type), 1);
    EXPECT_TRUE(script.commands().empty());

    std::list<TSmsListItem> list;
    ASSERT_EQ(sms.SMSGetList(list), 0);
    script.clearSent();
    script.on("AT+CMGR=5\r", Framed({"+CMGR: 1,,27", kCat1}));
    ASSERT_EQ(sms.SMSOnReceive("+CMTI: \"SM\",5", item, type), 0);
    // Index 5 belongs to the memory named in the notification, so that memory is selected before
    // AT+CMGR reads it.
    EXPECT_EQ(script.commands().front(), "AT+CPMS=\"SM\"\r");
    EXPECT_EQ(type, 1);
    EXPECT_EQ(item.nTotalPacket, 2);
    // One part of two has arrived, so the entry is not complete yet.
    EXPECT_EQ(item.nCompleted, 0);
    // An unknown memory, a missing index, missing quotes, another notification, and a name that
    // merely begins with SM.
    for (const char* bad : {"+CMTI: \"XX\",5", "+CMTI: \"SM\",", "+CMTI: SM,5", "+CUSD: 0", "+CMTI: \"SMS\",5"})
        EXPECT_EQ(sms.SMSOnReceive(bad, item, type), 1) << bad;
}

TEST_F(SmsScripted, StoredStatusReportIsPassedUpThenDeleted)
{
    std::list<TSmsListItem> list;
    ASSERT_EQ(sms.SMSGetList(list), 0);
    script.clearSent();
    script.on("AT+CMGR=2\r",
              Framed({"+CMGR: 0,,31", "07919471000000F0062A0A919471103254213011223344402130112243004000060004E8329BFD"}));
    TSmsListItem item{};
    // An unusual start value shows that type is left alone for a report.
    int type = 77;
    ASSERT_EQ(sms.SMSOnReceive("+CDSI: \"SR\",2", item, type), 0);
    EXPECT_EQ(type, 77);
    EXPECT_EQ(item.nType, 2);
    EXPECT_EQ(item.nStatusReportStatus, 0);
    EXPECT_STREQ(item.szAddress, "+4917012345");
    // The report gets no reference and no place in the message table: the caller has it in item,
    // and the stored copy is deleted after reading.
    EXPECT_EQ(item.nRef, 0);
    EXPECT_EQ(script.commands().back(), "AT+CMGD=2\r");
    EXPECT_TRUE(sms.MessageTable().empty());
}
