/*
 * Drives the network operations of the AT layer against scripted modem answers, and calls the two
 * decoders of SIM data directly with hex text. Most tests walk a table: a row scripts an answer,
 * runs one operation and compares the result code, the output value and sometimes the exact
 * commands sent. Output variables start at -1 where a test must tell a written value from an
 * untouched one. Answers persist between rows, and the fallback serves commands without an answer
 * of their own, so a row has to script whatever differs from the row before it.
 */
#include <cstring>
#include <functional>

#include "LayerFixture.h"

namespace {

class NetworkUtilityTest : public LayerFixture {
protected:
    // A registered modem on a home network; single rows are changed by tests.
    void scriptHome()
    {
        // A later answer for the same command replaces the earlier one, so tests call this first
        // and then override single rows; calling it again brings the home values back.
        script.on("AT+COPS=3,2\r", "\r\nOK\r\n");
        script.on("AT+COPS?\r", Framed({"+COPS: 0,2,\"26201\",7"}));
        script.on("AT+CSQ\r", Framed({"+CSQ: 14,99"}));
        script.on("AT+CREG?\r", Framed({"+CREG: 2,1,\"00C3\",\"0010A13B\",7"}));
        script.on("AT+SSND?\r", Framed({"+SSND: LTE"}));
        // With LTE as bearer this value sets the signal level: 50 gives 4, whereas CSQ 14 would
        // give 3.
        script.on("AT+RSRP\r", Framed({"+RSRP: 50"}));
        script.on("AT+RSCP\r", Framed({"+RSCP: 40"}));
        script.on("AT+CGREG?\r", Framed({"+CGREG: 0,1"}));
        // "Netz" in the default alphabet, FF padding.
        script.on("AT+SPNM\r", Framed({"+SPNM: 014E65747AFFFFFFFFFFFFFFFFFFFFFFFF"}));
        // The IMSI begins with 26201, the operator that the COPS answer reports, which is what
        // makes this network the home one.
        script.on("AT+CIMI\r", Framed({"262019876543210"}));
        // A3 with length 5 wraps 80 with length 3, and the three bytes 62 F2 20 hold one network
        // with swapped digits: 62 reads 26, F2 reads 2 with F for an absent third network digit,
        // and 20 reads 02, together 26202.
        script.on("AT+SPDI\r", Framed({"+SPDI: A3058003 62F220"}));
    }
    // Takes the characters up to the terminating zero, so the array has to be terminated.
    static std::u16string SpName(const TServiceProviderInfo& spn) { return std::u16string(spn.spName); }
};

} // namespace

TEST_F(NetworkUtilityTest, SignalLevelsByTable)
{
    using Op = int (TInterfaceAtSublayer::*)(int&);
    // The rows sit on the edges of the level steps, such as RSRP 26 and 27 for levels 0 and 1.
    // Level 6 stands for unknown: it is set for a number outside the table, with result 0, and for
    // an unreadable answer, with result 1. The value 99 gives level 0 for RSSI and RSRP instead.
    struct Row {
        Op op;
        const char* command;
        std::string answer;
        int result;
        int level;
    } rows[] = {
        {&TInterfaceAtSublayer::NetworkGetRssiLevel, "AT+CSQ\r", Framed({"+CSQ: 99,99"}), 0, 0},
        {&TInterfaceAtSublayer::NetworkGetRssiLevel, "AT+CSQ\r", Framed({"+CSQ: 31,99"}), 0, 5},
        {&TInterfaceAtSublayer::NetworkGetRssiLevel, "AT+CSQ\r", Framed({"+CSQ: 32,99"}), 0, 6},
        {&TInterfaceAtSublayer::NetworkGetRssiLevel, "AT+CSQ\r", Framed({"+CSQ: 1,0"}), 0, 0},
        {&TInterfaceAtSublayer::NetworkGetRssiLevel, "AT+CSQ\r", Framed({"+CSQ: 2,0"}), 0, 1},
        {&TInterfaceAtSublayer::NetworkGetRssiLevel, "AT+CSQ\r", Framed({"+CSQ:19,0"}), 0, 4},
        {&TInterfaceAtSublayer::NetworkGetRssiLevel, "AT+CSQ\r", Framed({"+CSQ: ,99"}), 1, 6},
        {&TInterfaceAtSublayer::NetworkGetRssiLevel, "AT+CSQ\r", "\r\nERROR\r\n", 1, 6},
        {&TInterfaceAtSublayer::NetworkGetRsrpLevel, "AT+RSRP\r", Framed({"+RSRP: 26"}), 0, 0},
        {&TInterfaceAtSublayer::NetworkGetRsrpLevel, "AT+RSRP\r", Framed({"+RSRP: 27"}), 0, 1},
        {&TInterfaceAtSublayer::NetworkGetRsrpLevel, "AT+RSRP\r", Framed({"+RSRP: 97"}), 0, 5},
        {&TInterfaceAtSublayer::NetworkGetRsrpLevel, "AT+RSRP\r", Framed({"+RSRP: 98"}), 0, 6},
        {&TInterfaceAtSublayer::NetworkGetRsrpLevel, "AT+RSRP\r", Framed({"+RSRP: 99"}), 0, 0},
        {&TInterfaceAtSublayer::NetworkGetRscpLevel, "AT+RSCP\r", Framed({"+RSCP: -5"}), 0, 0},
        {&TInterfaceAtSublayer::NetworkGetRscpLevel, "AT+RSCP\r", Framed({"+RSCP: -6"}), 0, 6},
        {&TInterfaceAtSublayer::NetworkGetRscpLevel, "AT+RSCP\r", Framed({"+RSCP: 41"}), 0, 4},
        {&TInterfaceAtSublayer::NetworkGetRscpLevel, "AT+RSCP\r", Framed({"+RSCP: 91"}), 0, 5},
    };
    for (const auto& row : rows) {
        script.on(row.command, row.answer);
        // Callers get a level even when the read fails, so -1 must be overwritten in the failing
        // rows as well.
        int level = -1;
        EXPECT_EQ((layer->*row.op)(level), row.result) << row.answer;
        EXPECT_EQ(level, row.level) << row.answer;
    }
    script.on("AT+CSQ\r", "", 2);
    int level = -1;
    EXPECT_EQ(layer->NetworkGetRssiLevel(level), 2);

    // The value is the size of the dBm figure without its sign, 113 - 2 * rssi: 10 gives 93 and 0
    // gives 113. Both 99 and an unreadable number give 0, and the result code tells them apart.
    struct Db {
        std::string answer;
        int result, value;
    } dbs[] = {{Framed({"+CSQ: 10,99"}), 0, 93}, {Framed({"+CSQ: 99,99"}), 0, 0},
               {Framed({"+CSQ: 0,99"}), 0, 113}, {Framed({"+CSQ: x"}), 1, 0}};
    for (const auto& d : dbs) {
        script.on("AT+CSQ\r", d.answer);
        int value = -1;
        EXPECT_EQ(layer->NetworkGetSignalDBValue(value), d.result) << d.answer;
        EXPECT_EQ(value, d.value) << d.answer;
    }
}

TEST_F(NetworkUtilityTest, BearerNamesAreMatchedInTableOrder)
{
    // HSPA is contained in HSPA+, and that again in DC-HSPA+, so matching by substring has to try
    // the longer names first to give 5, 9 and 10. An unknown name or a missing line fails and
    // leaves the bearer at -1, unlike the signal levels, which are overwritten on failure.
    struct Row {
        std::string answer;
        int result, bearer;
    } rows[] = {
        {Framed({"+SSND: HSPA+"}), 0, 9},    {Framed({"+SSND: DC-HSPA+"}), 0, 10},
        {Framed({"+SSND: HSPA"}), 0, 5},     {Framed({"+SSND: HSUPA"}), 0, 6},
        {Framed({"+SSND: LTE"}), 0, 7},      {Framed({"+SSND: GSM"}), 0, 8},
        {Framed({"+SSND: NO SERVICE"}), 0, 0}, {Framed({"+SSND:UMTS"}), 0, 3},
        {Framed({"+SSND: NR5G"}), 1, -1},    {"\r\nOK\r\n", 1, -1},
    };
    for (const auto& row : rows) {
        script.on("AT+SSND?\r", row.answer);
        int bearer = -1;
        EXPECT_EQ(layer->NetworkGetBearer(bearer), row.result) << row.answer;
        EXPECT_EQ(bearer, row.bearer) << row.answer;
    }
}

TEST_F(NetworkUtilityTest, RegistrationAndAttachStates)
{
    // The layer numbers the states differently from the modem: 0 to 5 become 0, 3, 1, 2, 5 and 4.
    // Area and cell are hexadecimal, quoted or bare, so "00C3" reads 195; they stay -1 when the
    // answer lacks them. An unreadable answer gives result 1 with state 5, the same state as the
    // modem's own unknown.
    struct Row {
        int domain;
        std::string answer;
        int result, state, lac, cell;
    } rows[] = {
        {0, Framed({"+CREG: 2,5"}), 0, 4, -1, -1},
        {0, Framed({"+CREG: 0,1"}), 0, 3, -1, -1},
        {0, Framed({"+CREG: 0,2"}), 0, 1, -1, -1},
        {0, Framed({"+CREG: 0,3"}), 0, 2, -1, -1},
        {0, Framed({"+CREG: 0,4"}), 0, 5, -1, -1},
        {0, Framed({"+CREG: 0,0"}), 0, 0, -1, -1},
        {0, Framed({"+CREG: 2,1,\"00C3\",\"0010A13B\",7"}), 0, 3, 0xC3, 0x10A13B},
        {0, Framed({"+CREG: 2, 1, 00c3, 1A2B"}), 0, 3, 0xC3, 0x1A2B},
        // An unsolicited report ahead of the answer line.
        {0, "\r\n+CREG: 1,\"00C3\",\"0010A13B\",7\r\n" + Framed({"+CREG: 2,5,\"00C4\",\"00000001\",2"}), 0,
         4, 0xC4, 1},
        {0, Framed({"+CREG: 1"}), 1, 5, -1, -1},
        {0, "\r\nERROR\r\n", 1, 5, -1, -1},
        {1, Framed({"+CGREG: 0,5"}), 0, 4, -1, -1},
        {1, Framed({"+CREG: 0,5"}), 1, 5, -1, -1},
    };
    for (const auto& row : rows) {
        // Domain 1 asks for the packet registration and accepts only its own prefix, so a "+CREG:"
        // line in reply to AT+CGREG? is a failure.
        script.on(row.domain == 1 ? "AT+CGREG?\r" : "AT+CREG?\r", row.answer);
        int state = -1, lac = -1, cell = -1;
        EXPECT_EQ(layer->NetworkGetRegState(row.domain, state, &lac, &cell), row.result) << row.answer;
        EXPECT_EQ(state, row.state) << row.answer;
        EXPECT_EQ(lac, row.lac) << row.answer;
        EXPECT_EQ(cell, row.cell) << row.answer;
    }
    int state = -1;
    EXPECT_EQ(layer->NetworkGetRegState(0, state, nullptr, nullptr), 1);

    // Attached stays 1, but the modem's 0 for detached becomes 2, because 0 is what an unexpected
    // number such as 3 maps to. Without a number the call fails and the state is untouched.
    struct Attach {
        std::string answer;
        int result, state;
    } attach[] = {{Framed({"+CGATT: 1"}), 0, 1}, {Framed({"+CGATT: 0"}), 0, 2},
                  {Framed({"+CGATT: 3"}), 0, 0}, {Framed({"+CGATT:"}), 1, -1}, {"\r\nOK\r\n", 1, -1}};
    for (const auto& a : attach) {
        script.on("AT+CGATT?\r", a.answer);
        int s = -1;
        EXPECT_EQ(layer->NetworkGetPSAttachState(s), a.result) << a.answer;
        EXPECT_EQ(s, a.state) << a.answer;
    }
}

TEST_F(NetworkUtilityTest, VendorBandAndMode)
{
    // The first number is the band, here 3; the second and third together select the mode, and 2,0
    // is mode 1.
    script.on("AT+SYSSEL?\r", Framed({"+SYSSEL: 3,2,0,1"}));
    int band = -1, mode = -1;
    EXPECT_EQ(layer->NetworkGetBand(band), 0);
    EXPECT_EQ(band, 3);
    EXPECT_EQ(layer->NetworkGetMode(mode), 0);
    EXPECT_EQ(mode, 1);

    // The vendor's second and third "+SYSSEL" numbers of each network mode.
    const struct {
        // The table is used in both directions: the pair is read back as the mode, and setting the
        // mode must send the same pair. A change to one mapping without the other fails here.
        int first, second, mode;
    } modes[] = {{0, 0, 0}, {2, 0, 1}, {0, 1, 2}, {1, 0, 3}, {0, 2, 4}, {3, 1, 5}, {4, 1, 6}, {5, 0, 7}};
    for (const auto& row : modes) {
        SCOPED_TRACE(row.mode);
        script.on("AT+SYSSEL?\r", Framed({"+SYSSEL: 0," + std::to_string(row.first) + "," +
                                          std::to_string(row.second) + ",2"}));
        EXPECT_EQ(layer->NetworkGetMode(mode), 0);
        EXPECT_EQ(mode, row.mode);
        script.otherwise("\r\nOK\r\n", 0);
        script.clearSent();
        EXPECT_EQ(layer->NetworkSetMode(row.mode), 0);
        // The empty first field leaves the band out of the command, so that setting a mode does
        // not name a band.
        EXPECT_EQ(script.commands(),
                  (Commands{"AT+SYSSEL=," + std::to_string(row.first) + "," + std::to_string(row.second) + "\r"}));
    }
    // A pair outside the table still counts as a successful read and gives mode 8.
    script.on("AT+SYSSEL?\r", Framed({"+SYSSEL: 0,9,9,2"}));
    EXPECT_EQ(layer->NetworkGetMode(mode), 0);
    EXPECT_EQ(mode, 8);
    // Three numbers are too few even for the band, which comes first; both reads fail and mode
    // keeps its -1.
    script.on("AT+SYSSEL?\r", Framed({"+SYSSEL: 0,2,0"}));
    mode = -1;
    EXPECT_EQ(layer->NetworkGetMode(mode), 1);
    EXPECT_EQ(layer->NetworkGetBand(band), 1);
    EXPECT_EQ(mode, -1);

    script.otherwise("\r\nOK\r\n", 0);
    script.clearSent();
    EXPECT_EQ(layer->NetworkSetMode(7), 0);
    EXPECT_EQ(layer->NetworkSetMode(3), 0);
    // -1 is a valid request and sends 8,0, whereas 8, which a read can return, is refused without
    // sending. Five calls therefore leave four commands in the record.
    EXPECT_EQ(layer->NetworkSetMode(-1), 0);
    EXPECT_EQ(layer->NetworkSetMode(8), 1);
    EXPECT_EQ(layer->NetworkSetBand(5), 0);
    EXPECT_EQ(script.commands(),
              (Commands{"AT+SYSSEL=,5,0\r", "AT+SYSSEL=,1,0\r", "AT+SYSSEL=,8,0\r", "AT+SYSSEL=5\r"}));
    EXPECT_EQ(script.sent()[0].timeoutMs, 15000);
    script.otherwise("\r\nERROR\r\n", 0);
    EXPECT_EQ(layer->NetworkSetBand(5), 1);
}

TEST_F(NetworkUtilityTest, InitSetsNumericFormatAndRegistrationReports)
{
    // The commands column shows where the sequence stops: a failed format command keeps AT+CREG=2
    // from being sent. A SIM that is not inserted and an operation not allowed share code 11,
    // while any other error here gives 1.
    struct Row {
        std::string copsAnswer;
        std::string cregAnswer;
        int result;
        size_t commands;
    } rows[] = {
        {"\r\nOK\r\n", "\r\nOK\r\n", 0, 2},
        {"\r\n+CME ERROR: SIM not inserted\r\n", "", 11, 1},
        {"\r\n+CME ERROR: operation not allowed\r\n", "", 11, 1},
        {"\r\n+CME ERROR: SIM failure\r\n", "", 1, 1},
        {"\r\nOK\r\n", "\r\nERROR\r\n", 1, 2},
    };
    for (const auto& row : rows) {
        script.clearSent();
        script.on("AT+COPS=3,2\r", row.copsAnswer);
        script.on("AT+CREG=2\r", row.cregAnswer);
        EXPECT_EQ(layer->NetworkInit(), row.result) << row.copsAnswer;
        EXPECT_EQ(script.sent().size(), row.commands);
    }
    // The record still belongs to the last row, and index 1 exists because that row got as far as
    // the second command.
    EXPECT_EQ(script.sent()[1].timeoutMs, 30000);
    EXPECT_EQ(script.sent()[0].finalResults, (std::list<std::string>{"OK", "ERROR", "+CME ERROR"}));
    script.on("AT+COPS=3,2\r", "", 2);
    EXPECT_EQ(layer->NetworkInit(), 2);
}

TEST_F(NetworkUtilityTest, OperatorSearchReadsEntriesUpToTheModeLists)
{
    // This name and the suffix added below make 58 characters, within the limit of 64. The suffix
    // puts a comma and brackets inside the quotes, where they must not end the field or the entry.
    const std::string longName = "Beta Funk Deutschland Netzbetrieb Mobil Sued";
    script.on("AT+COPS=?\r",
              Framed({"+COPS: (2,\"Alpha Mobil\",\"ALPHA\",\"26201\",7),(1,\"" + longName +
                      " (Bayern, Ost)\",\"BETA\",\"26202\",2),(3,\"Gamma\",\"GAMMA\",\"26203\"),"
                      "(1,\"Nameless\",\"NL\",\"\",0),(1,\"" +
                      std::string(65, 'X') + "\",\"TOOLONGNAME\",\"26207\",0),,(0-4),(0-2)"}));
    std::list<TNetworkListItem> list;
    ASSERT_EQ(layer->NetworkGetList(list), 0);
    // Five entries were scripted. The one with an empty numeric code is dropped, and the two
    // ranges after the empty fields are not taken for networks.
    ASSERT_EQ(list.size(), 4u);
    auto it = list.begin();
    EXPECT_EQ(it->mode, 1);
    EXPECT_EQ(it->state, 2);
    EXPECT_STREQ(it->longName, "Alpha Mobil");
    EXPECT_STREQ(it->shortName, "ALPHA");
    EXPECT_STREQ(it->numeric, "26201");
    EXPECT_EQ(it->accessTechnology, 7);
    ++it;
    EXPECT_EQ(std::string(it->longName), longName + " (Bayern, Ost)");
    EXPECT_STREQ(it->numeric, "26202");
    EXPECT_EQ(it->accessTechnology, 2);
    ++it;
    EXPECT_STREQ(it->numeric, "26203");
    // An entry without a technology field gets 8, which is not a value NetworkSet accepts.
    EXPECT_EQ(it->accessTechnology, 8);
    ++it;
    // Names over the length limits are blanked instead of cut, and the entry stays because its
    // numeric code is usable.
    EXPECT_STREQ(it->longName, "");
    EXPECT_STREQ(it->shortName, "");
    EXPECT_STREQ(it->numeric, "26207");
    EXPECT_EQ(script.sent()[0].timeoutMs, 180000);
    EXPECT_EQ(script.sent()[0].prefix, "+COPS: ");

    // An empty result is no error: no entries, entries without a numeric code and an entry cut off
    // before its closing bracket all return 0. Only an error answer or a host result fails the
    // search.
    struct Row {
        std::string answer;
        int hostResult, result;
    } rows[] = {
        {Framed({"+COPS: ,,(0-4),(0-2)"}), 0, 0},
        {Framed({"+COPS: (1,\"A\",\"A\",\"\",2),(3,\"B\",\"B\",\"\",7),,(0-4),(0-2)"}), 0, 0},
        {Framed({"+COPS: (2,\"Alpha\",\"A\",\"26201\",7"}), 0, 0},
        {"\r\n+CME ERROR: no network service\r\n", 0, 1},
        {"", 30, 30},
        {"", 2, 2},
    };
    for (const auto& row : rows) {
        script.on("AT+COPS=?\r", row.answer, row.hostResult);
        // The list still holds the four networks of the first search, so finding it empty shows
        // that old entries are cleared, also on failure.
        EXPECT_EQ(layer->NetworkGetList(list), row.result) << row.answer;
        EXPECT_TRUE(list.empty()) << row.answer;
    }
}

TEST_F(NetworkUtilityTest, SelectionCommandsAndRefusals)
{
    script.on("AT+COPS?\r", Framed({"+COPS: 0,2,\"26201\",7"}));
    script.otherwise("\r\nOK\r\n", 0);
    const char* longName65 = "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX";
    // The mask says which arguments count: 1 the mode, 2 the format, 4 the operator, 8 the
    // technology. Fields left out in the middle keep their commas, so mask 9 with mode 1 and
    // technology 7 sends "AT+COPS=1,,,7". Mask 0 succeeds without sending. A quote, a letter in a
    // numeric code, an empty operator or one over its length is refused, since the operator text
    // is placed between quotes in the command.
    struct Row {
        int mask, mode, format;
        const char* op;
        int act;
        int result;
        const char* command; // null: nothing but the selection read, or nothing at all
    } rows[] = {
        {15, 1, 2, "26201", 7, 0, "AT+COPS=1,2,\"26201\",7\r"},
        {1, 0, 0, nullptr, 0, 0, "AT+COPS=0\r"},
        {9, 1, 0, nullptr, 7, 0, "AT+COPS=1,,,7\r"},
        {8, 0, 0, nullptr, 2, 0, "AT+COPS=,,,2\r"},
        {3, 1, 2, nullptr, 0, 0, "AT+COPS=1,2\r"},
        {7, 1, 0, "Alpha Mobil", 0, 0, "AT+COPS=1,0,\"Alpha Mobil\"\r"},
        {0, 1, 2, "26201", 7, 0, nullptr},
        {1, 5, 0, nullptr, 0, 1, nullptr},
        {1, 9, 0, nullptr, 0, 1, nullptr},
        {1, -1, 0, nullptr, 0, 1, nullptr},
        {15, 1, 3, "26201", 7, 1, nullptr},
        {15, 1, 2, "26201", 8, 1, nullptr},
        {15, 1, 2, "1234567", 7, 1, nullptr},
        {15, 1, 2, "2620a", 7, 1, nullptr},
        {15, 1, 2, "26201\"", 7, 1, nullptr},
        {15, 1, 2, "", 7, 1, nullptr},
        {15, 1, 1, "TOOLONGNM", 7, 1, nullptr},
        {15, 1, 0, longName65, 7, 1, nullptr},
        {15, 1, 0, "A\"\r\nAT+CFUN=0", 7, 1, nullptr},
    };
    for (const auto& row : rows) {
        script.clearSent();
        EXPECT_EQ(layer->NetworkSet(row.mask, row.mode, row.format, row.op, row.act), row.result)
            << row.mask << " " << row.mode << " " << (row.op ? row.op : "");
        Commands expected;
        // With a null command the expected list stays empty, so a refused call must not even read
        // the current selection.
        if (row.command != nullptr) {
            if (row.mode == 1)
                expected.push_back("AT+COPS?\r");
            // A manual selection is preceded by a read of the present one, which is needed to
            // restore it on failure.
            expected.push_back(row.command);
        }
        EXPECT_EQ(script.commands(), expected) << (row.command ? row.command : "nothing");
    }
}

TEST_F(NetworkUtilityTest, FailedManualSelectionRestoresThePreviousOne)
{
    // An automatic selection is restored with "AT+COPS=0", a manual one with its format, operator
    // and technology as read. Manual mode without an operator cannot be repeated and falls back to
    // automatic. If the read itself failed there is nothing to restore, yet the selection is still
    // tried.
    struct Row {
        std::string before;
        int hostResultOfRead;
        Commands commands;
    } rows[] = {
        {Framed({"+COPS: 0,2,\"26201\",7"}), 0,
         {"AT+COPS?\r", "AT+COPS=1,2,\"26203\",2\r", "AT+COPS=0\r"}},
        {Framed({"+COPS: 1,2,\"26202\",7"}), 0,
         {"AT+COPS?\r", "AT+COPS=1,2,\"26203\",2\r", "AT+COPS=1,2,\"26202\",7\r"}},
        {Framed({"+COPS: 1"}), 0, {"AT+COPS?\r", "AT+COPS=1,2,\"26203\",2\r", "AT+COPS=0\r"}},
        {"", 2, {"AT+COPS?\r", "AT+COPS=1,2,\"26203\",2\r"}},
    };
    for (const auto& row : rows) {
        script.clearSent();
        script.on("AT+COPS?\r", row.before, row.hostResultOfRead);
        // Every selection fails, the restoring one too: it is tried once.
        script.otherwise("\r\n+CME ERROR: no network service\r\n", 0);
        EXPECT_EQ(layer->NetworkSet(15, 1, 2, "26203", 2), 1);
        EXPECT_EQ(script.commands(), row.commands) << row.before;
    }
    script.clearSent();
    script.on("AT+COPS?\r", Framed({"+COPS: 0,2,\"26201\",7"}));
    // A restoring command would get the error of the fallback, so the 2 has to be the result of
    // the selection itself.
    script.on("AT+COPS=1,2,\"26203\",2\r", "", 2);
    EXPECT_EQ(layer->NetworkSet(15, 1, 2, "26203", 2), 2);
}

TEST_F(NetworkUtilityTest, ShortNameAndReattach)
{
    // Format 1 makes the following read deliver the short name, so this command has to come first.
    script.on("AT+COPS=3,1\r", "\r\nOK\r\n");
    script.on("AT+COPS?\r", Framed({"+COPS: 0,1,\"ALPHA\",7"}));
    char name[65] = "unchanged";
    EXPECT_EQ(layer->NetworkGetShortName(name), 0);
    EXPECT_STREQ(name, "ALPHA");
    // The scripted answers are still good here, so the refusal is due to the null pointer.
    EXPECT_EQ(layer->NetworkGetShortName(nullptr), 1);
    script.on("AT+COPS?\r", Framed({"+COPS: 0,1,\"\",7"}));
    EXPECT_EQ(layer->NetworkGetShortName(name), 1);
    script.on("AT+COPS?\r", Framed({"+COPS: 0"}));
    EXPECT_EQ(layer->NetworkGetShortName(name), 1);
    script.on("AT+COPS?\r", "", 2);
    EXPECT_EQ(layer->NetworkGetShortName(name), 2);
    // A time-out of the format command is reported as 1, in contrast to the 2 for a time-out of
    // the read above.
    script.on("AT+COPS=3,1\r", "", 2);
    EXPECT_EQ(layer->NetworkGetShortName(name), 1);

    // 0 detaches, 1 attaches and 2 does both in that order; other values such as 3 are refused
    // unsent. For 2, a failed detach ends the sequence, so no attach follows it.
    struct Row {
        int n;
        std::string detach, attach;
        int result;
        Commands commands;
    } rows[] = {
        {2, "\r\nOK\r\n", "\r\nOK\r\n", 0, {"AT+CGATT=0\r", "AT+CGATT=1\r"}},
        {2, "\r\nERROR\r\n", "\r\nOK\r\n", 1, {"AT+CGATT=0\r"}},
        {2, "\r\nOK\r\n", "\r\nERROR\r\n", 1, {"AT+CGATT=0\r", "AT+CGATT=1\r"}},
        {1, "", "\r\nOK\r\n", 0, {"AT+CGATT=1\r"}},
        {0, "\r\nOK\r\n", "", 0, {"AT+CGATT=0\r"}},
        {0, "\r\nERROR\r\n", "", 1, {"AT+CGATT=0\r"}},
        {3, "", "", 1, {}},
    };
    for (const auto& row : rows) {
        script.clearSent();
        script.on("AT+CGATT=0\r", row.detach);
        script.on("AT+CGATT=1\r", row.attach);
        EXPECT_EQ(layer->NetworkSetReattachPS(row.n), row.result) << row.n << row.detach;
        EXPECT_EQ(script.commands(), row.commands) << row.n;
    }
    script.clearSent();
    script.on("AT+CGATT=0\r", "", 2);
    EXPECT_EQ(layer->NetworkSetReattachPS(2), 2);
    EXPECT_EQ(script.sent().size(), 1u);
}

TEST_F(NetworkUtilityTest, InfoOnAHomeNetwork)
{
    scriptHome();
    TNetworkInfo info{};
    ASSERT_EQ(layer->NetworkGetInfo(info), 0);
    EXPECT_EQ(info.baseInfo.mode, 0);
    EXPECT_EQ(info.baseInfo.format, 2);
    EXPECT_STREQ(info.baseInfo.operatorName, "26201");
    EXPECT_EQ(info.baseInfo.accessTechnology, 7);
    // RSRP 50 is level 4 and CSQ 14 is level 3, so the value tells the two sources apart.
    EXPECT_EQ(info.signalLevel, 4) << "LTE takes the RSRP level";
    EXPECT_EQ(info.roamState, 0);
    EXPECT_EQ(info.bearer, 7);
    EXPECT_EQ(info.psRegState, 3);
    EXPECT_EQ(info.spInfo.valid, 1);
    EXPECT_EQ(SpName(info.spInfo), u"Netz");
    // The condition byte is 01 and the network is home, where bit 0 set gives 1.
    EXPECT_EQ(info.spInfo.displayCondition, 1);
}

TEST_F(NetworkUtilityTest, InfoSignalRoamingAndFailures)
{
    scriptHome();
    script.on("AT+SSND?\r", Framed({"+SSND: HSPA+"}));
    script.on("AT+CREG?\r", Framed({"+CREG: 2,5"}));
    TNetworkInfo info{};
    ASSERT_EQ(layer->NetworkGetInfo(info), 0);
    EXPECT_EQ(info.bearer, 9);
    EXPECT_EQ(info.signalLevel, 4) << "UMTS family takes the RSCP level";
    EXPECT_EQ(info.roamState, 1);

    // With no RSCP value the level comes from CSQ 14, which is 3.
    script.on("AT+RSCP\r", "\r\nERROR\r\n");
    ASSERT_EQ(layer->NetworkGetInfo(info), 0);
    EXPECT_EQ(info.signalLevel, 3) << "falls back to the RSSI level";

    script.on("AT+SSND?\r", "\r\nERROR\r\n");
    script.on("AT+CSQ\r", "\r\nERROR\r\n");
    script.on("AT+CREG?\r", "\r\nERROR\r\n");
    script.on("AT+CGREG?\r", "\r\nERROR\r\n");
    // Failures of these reads do not fail the call; the fields get their unknown values instead:
    // bearer 11, level 6, roaming 4, packet state 5.
    ASSERT_EQ(layer->NetworkGetInfo(info), 0);
    EXPECT_EQ(info.bearer, 11);
    EXPECT_EQ(info.signalLevel, 6);
    EXPECT_EQ(info.roamState, 4);
    EXPECT_EQ(info.psRegState, 5);

    // No SIM: the base part stays, the rest reads unknown.
    info.baseInfo.mode = 42;
    script.on("AT+COPS=3,2\r", "\r\n+CME ERROR: SIM not inserted\r\n");
    EXPECT_EQ(layer->NetworkGetInfo(info), 11);
    // The 42 set by the test survives, so the base part is not touched when the format command
    // fails.
    EXPECT_EQ(info.baseInfo.mode, 42);
    EXPECT_EQ(info.signalLevel, 6);
    EXPECT_EQ(info.roamState, 4);
    EXPECT_EQ(info.bearer, 11);
    EXPECT_EQ(info.spInfo.valid, 0);

    script.on("AT+COPS=3,2\r", "\r\nOK\r\n");
    script.on("AT+COPS?\r", "\r\n+CME ERROR: SIM busy\r\n");
    EXPECT_EQ(layer->NetworkGetInfo(info), 1);
    // The cancel code 30 is not passed on as it is elsewhere; any caller telling the two apart
    // cannot rely on this operation.
    script.on("AT+COPS?\r", "", 30);
    EXPECT_EQ(layer->NetworkGetInfo(info), 2) << "a failed read of the operator is a time-out";

    // Brings back good answers for the rows broken above, so that the failing name read is the one
    // thing that differs from home.
    scriptHome();
    script.on("AT+SPNM\r", "\r\nERROR\r\n");
    ASSERT_EQ(layer->NetworkGetInfo(info), 0);
    EXPECT_EQ(info.spInfo.valid, 0);
    EXPECT_EQ(info.spInfo.displayCondition, 0);
}

TEST_F(NetworkUtilityTest, DisplayDecision)
{
    // The first byte of the name is the display condition, and the operator decides how it is
    // read. At home bit 0 counts, so 02 gives 2; for 26203, which shares just the country 262, any
    // non-zero value counts, so the same 02 gives 1. Abroad, 23415 gives 3.
    struct Row {
        const char* op;
        const char* spn; // EF-SPN as hex
        const char* spdi;
        int mask;
    } rows[] = {
        {"26201", "014E6574FF", "A3058003 62F220", 1},  // home, bit 0 set
        {"26201", "024E6574FF", "A3058003 62F220", 2},  // home, bit 0 clear
        {"26202", "004E6574FF", "A3058003 62F220", 2},  // listed in SPDI, condition 0
        {"26202", "034E6574FF", "A3058003 62F220", 1},  // listed in SPDI
        {"26203", "024E6574FF", "A3058003 62F220", 1},  // same country, condition non-zero
        {"26203", "004E6574FF", "A3058003 62F220", 2},  // same country, condition 0
        {"23415", "014E6574FF", "A3058003 62F220", 3},  // abroad
        {"26202", "014E6574FF", "A30580FF 62F220", 1},  // a count past the text: one entry
        {"26202", "004E6574FF", "A3088006 FFFFFF62F220", 2},
    };
    for (const auto& row : rows) {
        scriptHome();
        script.on("AT+COPS?\r", Framed({std::string("+COPS: 0,2,\"") + row.op + "\",2"}));
        script.on("AT+SPNM\r", Framed({std::string("+SPNM: ") + row.spn}));
        script.on("AT+SPDI\r", Framed({std::string("+SPDI: ") + row.spdi}));
        TNetworkInfo info{};
        ASSERT_EQ(layer->NetworkGetInfo(info), 0);
        EXPECT_EQ(info.spInfo.displayCondition, row.mask) << row.op << " " << row.spn << " " << row.spdi;
    }
    // An empty operator ends the information before the home test.
    scriptHome();
    script.on("AT+COPS?\r", Framed({"+COPS: 0"}));
    // The rows above ran the home test, so their commands have to leave the record before the
    // check that AT+CIMI was not sent.
    script.clearSent();
    TNetworkInfo info{};
    ASSERT_EQ(layer->NetworkGetInfo(info), 0);
    EXPECT_EQ(info.spInfo.displayCondition, 1) << "the condition as read";
    for (const auto& c : script.commands())
        EXPECT_NE(c, "AT+CIMI\r");
}

TEST(NetworkDecoders, ServiceProviderName)
{
    // The first byte is the condition, and the next one selects the coding. 80 is followed by
    // two-byte characters up to FFFF. 81 has a count and a base byte shifted left by 7: 08 gives
    // 0x0400, and 90 adds its low seven bits, 0x10, for U+0410. 82 has a two-byte base instead.
    // Below 80, a byte is a character of the default alphabet. Counts beyond the text stop at its
    // end.
    struct Row {
        const char* hex;
        int condition;
        std::u16string name;
    } rows[] = {
        {"01 4E 65 74 7A FF FF", 1, u"Netz"},
        {"00", 0, u""},
        {"", 0, u""},
        {"0080004E0065FFFF0041", 0, u"Ne"},
        {"008004100411", 0, u"\u0410\u0411"},
        {"00810308909141", 0, u"\u0410\u0411A"},
        {"0081200890", 0, u"\u0410"},    // the count reaches past the text
        {"0081", 0, u""},
        {"008202041090", 0, u"\u0420"},  // base 0x0410 + 0x10
        {"00820504", 0, u""},
        {"001B6541", 0, u"\u20ACA"},     // escape to the extension table
        {"001BFF", 0, u"\u00A0"},
        {"0040C1", 0, u"\u00A1"},        // a byte past the 7-bit range names nothing
        {"0141414141414141414141414141414141414141", 1, u"AAAAAAAAAAAAAAAA"},
        {"zz", 0, u""},
    };
    for (const auto& row : rows) {
        TServiceProviderInfo spn;
        CNetworkUtility::DecodeServiceProviderName(row.hex, spn);
        // Even empty or undecodable text such as "zz" counts as valid with an empty name; valid is
        // 0 when the name could not be read from the modem.
        EXPECT_EQ(spn.valid, 1);
        EXPECT_EQ(spn.displayCondition, row.condition) << row.hex;
        EXPECT_EQ(std::u16string(spn.spName), row.name) << row.hex;
        // Slot 16 is the terminator, which limits a name to 16 characters.
        EXPECT_EQ(spn.spName[16], 0);
    }
}

TEST(NetworkDecoders, SpdiList)
{
    using List = std::vector<std::string>;
    // In 13 00 14 the high half of the second byte is the third network digit: country 310,
    // network 41 followed by 0, so 310410. FFFFFF is an unused slot and is skipped without ending
    // the list. A wrong leading tag, a digit that is not decimal or broken hex gives no entry,
    // while a count past the text still yields the complete entries.
    struct Row {
        const char* hex;
        List list;
    } rows[] = {
        {"A3058003 62F210", {"26201"}},
        {"A30B8009 62F210 FFFFFF 130014", {"26201", "310410"}},
        {"a3058003 62f210", {"26201"}},
        {"A3 0A 80 09 62F210", {"26201"}},      // count past the text
        {"A3058003 6AF210", {}},                // not BCD
        {"B3058003 62F210", {}},
        {"A3058003", {}},
        {"A30580", {}},
        {"A3058zz3 62F210", {}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(CNetworkUtility::DecodeSpdi(row.hex), row.list) << row.hex;
    // The limits are inclusive: 64 characters for the long name, 8 for the short one and 6 for the
    // numeric code. One character more in a single field is enough to fail.
    EXPECT_TRUE(CNetworkUtility::IsValidNameLength(std::string(64, 'a').c_str(), "12345678", "123456"));
    EXPECT_FALSE(CNetworkUtility::IsValidNameLength(std::string(65, 'a').c_str(), "x", "1"));
    EXPECT_FALSE(CNetworkUtility::IsValidNameLength("a", "123456789", "1"));
    EXPECT_FALSE(CNetworkUtility::IsValidNameLength("a", "1", "1234567"));
}
