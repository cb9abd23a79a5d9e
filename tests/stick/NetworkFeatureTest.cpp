/*
 * Exercises operator selection, registration reports, attach state and the vendor queries of the
 * simulated modem. Commands go in as AT lines, while registration and SIM state are also changed
 * directly on the features to stand for events outside the host's control. Reports that follow
 * such an event land in the harness output, which is cleared first so that only they are compared.
 */
#include <gtest/gtest.h>

#include "FirmwareHarness.h"
#include "NetworkFeature.h"
#include "SimFeature.h"

namespace {

class NetworkFeatureTest : public ::testing::Test {
protected:
    // Verbose errors are needed because AtCme builds the text form of the answer.
    void SetUp() override { h.at("+CMEE=2"); }
    stick::NetworkFeature& net() { return h.firmware.feature<stick::NetworkFeature>(); }
    stick::SimFeature& sim() { return h.firmware.feature<stick::SimFeature>(); }

    FirmwareHarness h;
};

} // namespace

TEST_F(NetworkFeatureTest, OperatorInEachFormat)
{
    EXPECT_EQ(h.at("+COPS?"), AtOk("+COPS: 0,0,\"Alpha Mobil\",7"));
    // Mode 3 changes only how the operator is written: the first field of the next answer stays 0,
    // and only the second field and the name differ.
    EXPECT_EQ(h.at("+COPS=3,1"), AtOk());
    EXPECT_EQ(h.at("+COPS?"), AtOk("+COPS: 0,1,\"ALPHA\",7"));
    EXPECT_EQ(h.at("+COPS=3,2"), AtOk());
    EXPECT_EQ(h.at("+COPS?"), AtOk("+COPS: 0,2,\"26201\",7"));
    EXPECT_EQ(h.at("+COPS=3,3"), AtCme("incorrect parameters"));
    EXPECT_EQ(h.at("&F"), "\r\nOK\r\n");
    EXPECT_EQ(h.at("+COPS?"), AtOk("+COPS: 0,0,\"Alpha Mobil\",7")) << "the format is a setting";
}

TEST_F(NetworkFeatureTest, SearchIsSlowAndAbortable)
{
    std::string out;
    int delay = -1;
    bool abortable = false;
    // Replaces the harness sink, which drops the abortable flag. From here h.out receives nothing,
    // so the test feeds input() itself and clears its own string after the ATE0 answer.
    h.firmware.setSink([&](const std::string& bytes, int d, bool a) {
        out += bytes;
        delay = d;
        abortable = a;
    });
    h.firmware.input("ATE0\r");
    out.clear();
    h.firmware.input("AT+COPS=?\r");
    EXPECT_EQ(out, AtOk("+COPS: (2,\"Alpha Mobil\",\"ALPHA\",\"26201\",7),"
                      "(1,\"Beta Funk Deutschland Netzbetrieb Mobil Sued (Bayern, Ost)\",\"BETA\",\"26202\",2),"
                      "(3,\"Gamma\",\"GAMMA\",\"26203\",0),,(0,1,2,3,4),(0,1,2)"));
    EXPECT_EQ(delay, 3000);
    EXPECT_TRUE(abortable);
}

TEST_F(NetworkFeatureTest, SelectionRoamsAndReportsRegistration)
{
    h.at("+CREG=2");
    h.at("+COPS=3,2");
    // The report comes after the OK, as a line of its own. Status 5 means registered while
    // roaming, and the closing 2 is the access technology asked for.
    EXPECT_EQ(h.at("+COPS=1,2,\"26202\",2"),
              "\r\nOK\r\n\r\n+CREG: 5,\"00C3\",\"0010A13B\",2\r\n");
    EXPECT_EQ(h.at("+COPS?"), AtOk("+COPS: 1,2,\"26202\",2"));
    EXPECT_EQ(h.at("+CREG?"), AtOk("+CREG: 2,5,\"00C3\",\"0010A13B\",2"));
    EXPECT_EQ(h.at("+SSND?"), AtOk("+SSND: UMTS"));
    EXPECT_EQ(h.at("+RSCP"), AtOk("+RSCP: 40"));
    // On UMTS the LTE figure reads 99 for unknown; with LTE service, as in the vendor test below,
    // it is 50.
    EXPECT_EQ(h.at("+RSRP"), AtOk("+RSRP: 99"));

    // The search lists 26202 with technology 2 only, so asking for 7 finds no service there.
    EXPECT_EQ(h.at("+COPS=1,2,\"26202\",7"), AtCme("no network service")) << "no LTE on that network";
    // The search marks this network with status 3, forbidden, which gives a different error from a
    // network that does not exist.
    EXPECT_EQ(h.at("+COPS=1,2,\"26203\""), AtCme("network not allowed - emergency calls only"));
    EXPECT_EQ(h.at("+COPS=1,2,\"99999\""), AtCme("no network service"));
    EXPECT_EQ(h.at("+COPS=1,0,\"Alpha Mobil\""), "\r\nOK\r\n\r\n+CREG: 1,\"00C3\",\"0010A13B\",7\r\n");
    // With reports off, the answer to +COPS=0 is a bare OK with no +CREG line behind it.
    h.at("+CREG=0");
    EXPECT_EQ(h.at("+COPS=0"), AtOk());
    EXPECT_EQ(h.at("+COPS?"), AtOk("+COPS: 0,0,\"Alpha Mobil\",7"));
    EXPECT_EQ(h.at("+COPS=4,2,\"26203\""), AtOk()) << "manual, else automatic";
    // Mode 2 leaves the network: the operator answer shrinks to the mode alone and the signal
    // reads 99,99.
    EXPECT_EQ(h.at("+COPS=2"), AtOk());
    EXPECT_EQ(h.at("+COPS?"), AtOk("+COPS: 2"));
    EXPECT_EQ(h.at("+CSQ"), AtOk("+CSQ: 99,99"));
    EXPECT_EQ(h.at("+SSND?"), AtOk("+SSND: NO SERVICE"));
}

TEST_F(NetworkFeatureTest, RegistrationReportsAndAttach)
{
    EXPECT_EQ(h.at("+CREG?"), AtOk("+CREG: 0,1"));
    EXPECT_EQ(h.at("+CGREG?"), AtOk("+CGREG: 0,1"));
    h.at("+CREG=1");
    h.at("+CGREG=2");
    EXPECT_EQ(h.send(""), "");
    h.out.clear();
    net().setRegistration(2);
    // Level 1 reports the status alone. Level 2 adds area, cell and technology, but only while
    // registered, so status 2 comes without them here and status 1 below comes with them.
    EXPECT_EQ(h.out, "\r\n+CREG: 2\r\n\r\n+CGREG: 2\r\n");
    h.out.clear();
    net().setRegistration(1);
    EXPECT_EQ(h.out, "\r\n+CREG: 1\r\n\r\n+CGREG: 1,\"00C3\",\"0010A13B\",7\r\n");
    EXPECT_EQ(h.at("+CGATT?"), AtOk("+CGATT: 1"));
    // Detaching touches packet service only, so +CGREG reports 0 and no +CREG line appears.
    EXPECT_EQ(h.at("+CGATT=0"), "\r\nOK\r\n\r\n+CGREG: 0\r\n");
    EXPECT_EQ(h.at("+CGREG?"), AtOk("+CGREG: 2,0"));
    EXPECT_EQ(h.at("+CGATT?"), AtOk("+CGATT: 0"));
    EXPECT_EQ(h.at("+CREG=3"), "\r\nERROR\r\n");
    // Attaching needs a registered network, so the same command that would otherwise attach now
    // fails.
    net().setRegistration(0);
    EXPECT_EQ(h.at("+CGATT=1"), AtCme("no network service"));
}

TEST_F(NetworkFeatureTest, WithoutAReadySim)
{
    sim().lockEnabled = true;
    sim().powerOn();
    EXPECT_EQ(h.at("+COPS=3,2"), AtOk()) << "setting the format needs no PIN";
    EXPECT_EQ(h.at("+COPS?"), AtOk("+COPS: 0"));
    EXPECT_EQ(h.at("+CREG?"), AtOk("+CREG: 0,0"));
    EXPECT_EQ(h.at("+COPS=?"), AtCme("SIM PIN required"));
    EXPECT_EQ(h.at("+SPNM"), AtCme("SIM PIN required"));
    sim().card = stick::SimFeature::Card::Absent;
    EXPECT_EQ(h.at("+COPS=3,2"), AtCme("SIM not inserted"));
    sim().card = stick::SimFeature::Card::Failure;
    // A failed card gives this general error here, while +CPIN? names it as a SIM failure.
    EXPECT_EQ(h.at("+COPS=3,2"), AtCme("operation not allowed"));
}

TEST_F(NetworkFeatureTest, VendorModeBandSignalAndSimFiles)
{
    EXPECT_EQ(h.at("+SYSSEL?"), AtOk("+SYSSEL: 0,0,0,2"));
    // An empty field keeps its value. The settings go from 0,0,0,2 to 0,5,0,2, then 3,5,0,2 and
    // finally 3,5,0,1; the refused command in between changes nothing.
    EXPECT_EQ(h.at("+SYSSEL=,5,0"), AtOk());
    EXPECT_EQ(h.at("+SYSSEL=,8,0"), AtCme("incorrect parameters"));
    EXPECT_EQ(h.at("+SYSSEL=3"), AtOk());
    EXPECT_EQ(h.at("+SYSSEL=,,,1"), AtOk());
    EXPECT_EQ(h.at("+SYSSEL?"), AtOk("+SYSSEL: 3,5,0,1"));
    // Text that is not a number gives the plain ERROR, whereas a number out of range gives the
    // verbose one.
    EXPECT_EQ(h.at("+SYSSEL=a"), "\r\nERROR\r\n");
    EXPECT_EQ(h.at("+CSQ"), AtOk("+CSQ: 20,99"));
    EXPECT_EQ(h.at("+RSRP"), AtOk("+RSRP: 50"));
    EXPECT_EQ(h.at("+SSND?"), AtOk("+SSND: LTE"));
    // A set bearerText takes the place of the name derived from the current technology.
    net().bearerText = "DC-HSPA+";
    EXPECT_EQ(h.at("+SSND?"), AtOk("+SSND: DC-HSPA+"));
    EXPECT_EQ(h.at("+SPNM"), AtOk("+SPNM: 01416C706861FFFFFFFFFFFFFFFFFFFFFF"));
    EXPECT_EQ(h.at("+SPDI"), AtOk("+SPDI: A305800362F220"));
}
