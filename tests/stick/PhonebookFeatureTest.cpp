/*
 * Writes, reads and deletes phonebook entries in the SIM's and the modem's own book and checks the
 * limits of each. Commands act on the book chosen with +CPBS, and names are converted between the
 * current +CSCS character set and stored UTF-16. Some checks look straight at the SIM book's
 * entries, to see what was stored and not just what is answered.
 */
#include <gtest/gtest.h>

#include "FirmwareHarness.h"
#include "PhonebookFeature.h"
#include "SimFeature.h"

namespace {

class PhonebookFeatureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        h.at("+CMEE=2");
        // Names then travel as four hex digits for each UTF-16 unit.
        h.at("+CSCS=\"UCS2\"");
    }
    stick::PhonebookFeature& pb() { return h.firmware.feature<stick::PhonebookFeature>(); }

    FirmwareHarness h;
};

} // namespace

TEST_F(PhonebookFeatureTest, WriteReadAndDelete)
{
    EXPECT_EQ(h.at("+CPBS?"), AtOk("+CPBS: \"SM\",0,250"));
    EXPECT_EQ(h.at("+CPBR=?"), AtOk("+CPBR: (1-250),20,14"));
    EXPECT_EQ(h.at("+CPBW=2,\"+4930123\",145,\"041804320430043D\""), AtOk());
    // This name is one character made of two UTF-16 units, and both must survive the round trip.
    EXPECT_EQ(h.at("+CPBW=1,\"*100#\",129,\"D83DDE00\""), AtOk());
    EXPECT_EQ(h.at("+CPBS?"), AtOk("+CPBS: \"SM\",2,250"));
    // The range covers every place, but empty ones are skipped without an error. Entry 2 comes
    // back without its '+', which type 145 stands for.
    EXPECT_EQ(h.at("+CPBR=1,250"),
              "\r\n+CPBR: 1,\"*100#\",129,\"D83DDE00\"\r\n"
              "\r\n+CPBR: 2,\"4930123\",145,\"041804320430043D\"\r\n\r\nOK\r\n");
    EXPECT_EQ(pb().sim.entries.at(2).name, u"\u0418\u0432\u0430\u043D");
    h.at("+CSCS=\"IRA\"");
    // The four Cyrillic letters have no IRA form, so each is shown as a question mark.
    EXPECT_EQ(h.at("+CPBR=2"), AtOk("+CPBR: 2,\"4930123\",145,\"????\""));
    // An empty index asks for the first free place: 1 and 2 are taken, so this becomes 3.
    EXPECT_EQ(h.at("+CPBW=,\"0301\",129,\"Bob\""), AtOk());
    EXPECT_EQ(h.at("+CPBR=3"), AtOk("+CPBR: 3,\"0301\",129,\"Bob\"")) << "the first free index";
    EXPECT_EQ(h.at("+CPBW=2"), AtOk());
    EXPECT_EQ(h.at("+CPBW=2"), AtOk()) << "deleting an empty place is not an error";
    EXPECT_EQ(h.at("+CPBR=2"), AtCme("not found"));
    EXPECT_EQ(h.at("+CPBS?"), AtOk("+CPBS: \"SM\",2,250"));
}

TEST_F(PhonebookFeatureTest, RefusedEntries)
{
    // Limits behind the rows: at most 20 digits in a number (one row has 21), 14 units in a name
    // (one has 15) and index 1 to 250. "Bob" fails because it is not made of four-digit hex
    // groups.
    struct Row {
        std::string command;
        std::string error;
    } rows[] = {
        {"+CPBW=1,\"0301;\",129,\"0041\"", "invalid characters in dial string"},
        {"+CPBW=1,\"03+01\",129,\"0041\"", "invalid characters in dial string"},
        {"+CPBW=1,\"123456789012345678901\",129,\"0041\"", "dial string too long"},
        {"+CPBW=1,\"0301\",129,\"004100420043004400450046004700480049004100420043004400450046\"",
         "text string too long"},
        {"+CPBW=1,\"0301\",129,\"Bob\"", "invalid characters in text string"},
        {"+CPBW=251,\"0301\",129,\"0041\"", "invalid index"},
        {"+CPBR=0,5", "invalid index"},
        {"+CPBR=1,251", "invalid index"},
        {"+CPBS=\"FD\"", "operation not supported"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(h.at(row.command), AtCme(row.error)) << row.command;
    // None of the refused commands may leave an entry behind.
    EXPECT_TRUE(pb().sim.entries.empty());
    EXPECT_EQ(h.at("+CPBW=1,\"+12345678901234567890\",129,\"0041\""), AtOk()) << "the '+' is not counted";

    // Place 1 is already in use, so with a total of 2 one more entry fits and the next finds the
    // memory full.
    pb().sim.total = 2;
    EXPECT_EQ(h.at("+CPBW=,\"1\",129,\"0041\""), AtOk());
    EXPECT_EQ(h.at("+CPBW=,\"1\",129,\"0041\""), AtCme("memory full"));
}

TEST_F(PhonebookFeatureTest, ModemBookAndLockedSim)
{
    EXPECT_EQ(h.at("+CPBS=\"ME\""), AtOk());
    EXPECT_EQ(h.at("+CPBW=1,\"0301\",129,\"0041\""), AtOk());
    EXPECT_EQ(h.at("+CPBS?"), AtOk("+CPBS: \"ME\",1,500"));
    // The two books are separate: writing place 1 of the modem's book leaves the SIM's empty.
    EXPECT_TRUE(pb().sim.entries.empty());

    auto& sim = h.firmware.feature<stick::SimFeature>();
    sim.lockEnabled = true;
    sim.powerOn();
    EXPECT_EQ(h.at("+CPBR=1"), AtOk("+CPBR: 1,\"0301\",129,\"0041\"")) << "the modem's book needs no PIN";
    EXPECT_EQ(h.at("+CPBS=\"SM\""), AtCme("SIM PIN required"));
    h.at("+CPIN=\"1234\"");
    EXPECT_EQ(h.at("+CPBS=\"SM\""), AtOk());
    // A new power-on asks for the PIN again, and with the SIM book still chosen even the range
    // query is refused.
    sim.powerOn();
    EXPECT_EQ(h.at("+CPBR=?"), AtCme("SIM PIN required"));
}
