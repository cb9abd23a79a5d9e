/*
 * Sends USSD requests to the simulated stick as AT command text and checks both the reply lines
 * and the state the feature keeps: recorded requests, open session, balance and transfers. The
 * fixture's sink collects the bytes in the harness and one delay per chunk, and request() strips
 * the OK so that a test can compare the report alone. Balance and session carry over from one
 * request to the next within a test, so the order of the requests matters.
 */
#include <gtest/gtest.h>

#include "FirmwareHarness.h"
#include "NetworkFeature.h"
#include "UssdFeature.h"

namespace {

class UssdFeatureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One delay is recorded per chunk, which lets a test tell the immediate OK from the report
        // that comes later.
        h.firmware.setSink([this](const std::string& bytes, int delayMs, bool) {
            h.out += bytes;
            delays.push_back(delayMs);
        });
        // Mode 2 gives errors as words, and the failure checks compare with those words.
        h.at("+CMEE=2");
    }
    // Sends a request and returns the report line that follows the OK.
    std::string request(const std::string& args)
    {
        delays.clear();
        std::string out = h.at("+CUSD=" + args);
        // Searching backwards from position 0 can match only at the start, so this is a
        // starts-with test. An error answer comes back with a prefix and the failed comparison
        // shows it whole.
        const std::string ok = "\r\nOK\r\n";
        if (out.rfind(ok, 0) != 0)
            return "no OK: " + out;
        out.erase(0, ok.size());
        // A report has a line break of two characters on both sides. Output without that frame is
        // returned unstripped.
        if (out.size() < 4 || out.substr(0, 2) != "\r\n" || out.substr(out.size() - 2) != "\r\n")
            return out;
        return out.substr(2, out.size() - 4);
    }
    stick::UssdFeature& ussd() { return h.firmware.feature<stick::UssdFeature>(); }

    FirmwareHarness h;
    std::vector<int> delays;
};

} // namespace

TEST_F(UssdFeatureTest, RequestIsAnsweredAfterTheOk)
{
    h.at("+CSCS=\"UCS2\"");
    // In UCS2 each character takes four hex digits: 002A 0031 0030 0030 0023 is *100#, and the
    // expected 0042 0061 006C starts the word "Bal".
    std::string line = request("1,\"002A0031003000300023\",15");
    EXPECT_EQ(line.substr(0, 22), "+CUSD: 0,\"00420061006C") << line;
    EXPECT_EQ(line.substr(line.size() - 4), "\",15");
    ASSERT_EQ(delays.size(), 2u);
    EXPECT_EQ(delays[0], 0);
    EXPECT_EQ(delays[1], 150);
    ASSERT_EQ(ussd().requests.size(), 1u);
    EXPECT_EQ(ussd().requests[0], u"*100#");
    EXPECT_EQ(h.at("+CUSD?"), "\r\n+CUSD: 1\r\n\r\nOK\r\n");

    // The answer holds Cyrillic letters and a currency sign, so its coding scheme is 72 (UCS2)
    // instead of 15.
    EXPECT_EQ(request("1,\"002A0031003000320023\",15"),
              "+CUSD: 0,\"04110430043B0430043D0441003A0020003100300030002020BD\",72");
    EXPECT_EQ(request("1,\"002A00390039\",15"), "+CUSD: 4");
    // Two digits are only half a UCS2 character, so the command fails before any OK.
    EXPECT_EQ(request("1,\"2A\",15"), "no OK: \r\n+CME ERROR: invalid characters in text string\r\n");
}

TEST_F(UssdFeatureTest, MenuDialogue)
{
    h.at("+CSCS=\"UCS2\"");
    // The first number of the report is the state of the dialogue: 1 waits for a reply, 0 is
    // finished, 2 is ended by the network.
    EXPECT_EQ(request("1,\"002A0031003000310023\",15").substr(0, 10), "+CUSD: 1,\"");
    EXPECT_TRUE(ussd().sessionOpen());
    EXPECT_EQ(request("1,\"0032\",15").substr(0, 10), "+CUSD: 1,\"");
    EXPECT_EQ(request("1,\"0031\",15").substr(0, 10), "+CUSD: 0,\"");
    EXPECT_FALSE(ussd().sessionOpen());

    request("1,\"002A0031003000310023\",15");
    EXPECT_EQ(request("1,\"0030\",15"), "+CUSD: 2") << "exit ends the dialogue";
    EXPECT_FALSE(ussd().sessionOpen());

    request("1,\"002A0031003000310023\",15");
    EXPECT_EQ(h.at("+CUSD=2"), "\r\nOK\r\n");
    EXPECT_FALSE(ussd().sessionOpen());
    EXPECT_EQ(request("1,\"0031\",15"), "+CUSD: 4") << "a reply without a dialogue is a new request";
}

TEST_F(UssdFeatureTest, PlainCharacterSetsAndFailures)
{
    std::string line = request("1,\"*100#\",15");
    EXPECT_EQ(line.substr(0, 16), "+CUSD: 0,\"42616C") << "one hex pair per code";
    EXPECT_EQ(ussd().requests.back(), u"*100#");

    EXPECT_EQ(h.at("+CUSD=0"), "\r\nOK\r\n");
    delays.clear();
    EXPECT_EQ(h.at("+CUSD=0,\"*100#\",15"), "\r\nOK\r\n") << "no presentation, no report";
    EXPECT_EQ(h.at("+CUSD=5"), "\r\n+CME ERROR: incorrect parameters\r\n");
    h.firmware.feature<stick::NetworkFeature>().setRegistration(0);
    EXPECT_EQ(h.at("+CUSD=1,\"*100#\",15"), "\r\n+CME ERROR: no network service\r\n");
}

TEST_F(UssdFeatureTest, PrepaidAccountAndCustomerCare)
{
    // Plain character set: each request is its own text.
    struct Row {
        // The rows share one account, so they must run in this order: 1234 + 1000 = 2234 cents,
        // less 500 is 1734, plus 2500 is 4234. A refused row leaves the balance as it was.
        const char* request;
        const char* answer;
        int balance;
    } rows[] = {
        {"*100#", "Balance: 12.34 EUR. Valid until 31.12.", 1234},
        {"*123*12345678901234#", "Top-up of 10.00 EUR done. Balance: 22.34 EUR.", 2234},
        {"*104*12345678901234#", "Voucher not valid. Please check the number.", 2234}, // used once
        {"*123*1#", "Voucher not valid. Please check the number.", 2234},
        {"*136*491709999999*5#", "Sent 5.00 EUR to 491709999999. Balance: 17.34 EUR.", 1734},
        {"*136*491709999999*18#", "Not enough credit. Balance: 17.34 EUR.", 1734},
        {"*104*98765432109876#", "Top-up of 25.00 EUR done. Balance: 42.34 EUR.", 4234},
        {"*100#", "Balance: 42.34 EUR. Valid until 31.12.", 4234},
    };
    for (const Row& row : rows) {
        std::string line = request(std::string("1,\"") + row.request + "\",15");
        std::string expected;
        for (const char* p = row.answer; *p != '\0'; ++p) {
            char hex[3];
            // The cast keeps a char above 127 from being widened as a negative number, which would
            // print more than two digits.
            std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(*p));
            expected += hex;
        }
        EXPECT_EQ(line, "+CUSD: 0,\"" + expected + "\",15") << row.request;
        EXPECT_EQ(ussd().balanceCents, row.balance) << row.request;
    }
    // The refused transfer of 18.00 leaves no entry, and the accepted 5.00 is kept as 500 cents.
    ASSERT_EQ(ussd().transfers.size(), 1u);
    EXPECT_EQ(ussd().transfers[0], (std::pair<std::string, int>{"491709999999", 500}));

    // The agent never answers: the network times the dialogue out.
    EXPECT_EQ(request("1,\"*111#\",15").substr(0, 10), "+CUSD: 1,\"");
    EXPECT_TRUE(ussd().sessionOpen());
    EXPECT_EQ(request("1,\"2\",15"), "+CUSD: 5");
    EXPECT_FALSE(ussd().sessionOpen());
}
