/*
 * Runs the system commands of the AT layer against a simulated stick and checks both ends: what
 * the layer hands back and what the firmware has taken in. The fixture leaves the modem
 * uninitialised, so tests that need an echo-free line call SystemInitComm first, while the log
 * test skips it on purpose to keep the echo. Delays, refusals and faults are set in the firmware
 * between the layer calls.
 */
#include <gtest/gtest.h>

#include <cstring>

#include <QFile>
#include <QTemporaryDir>

#include "CAtSublayer.h"
#include "CNSLog.h"
#include "LayerOnStickFixture.h"
#include "SystemFeature.h"

namespace {

// The tests run the modem's initialisation themselves.
class SystemEndToEnd : public LayerOnStickFixture {
protected:
    SystemEndToEnd() : LayerOnStickFixture(false) {}
};

} // namespace

TEST_F(SystemEndToEnd, InitialisesAndReadsIdentity)
{
    ASSERT_EQ(layer->SystemInitComm(), 0);
    // The firmware's own state is read here, not the layer's result: echo must be off, and +CMEE
    // at 2 makes the modem report errors as text.
    EXPECT_FALSE(device->withFirmware([](stick::Firmware& fw) { return fw.echo(); }));
    EXPECT_EQ(device->withFirmware([](stick::Firmware& fw) { return fw.cmee(); }), 2);

    TEquipmentInfo info;
    ASSERT_EQ(layer->SystemGetEquipmentInfo(info), 0);
    // 255 has all eight low bits set, and eight identity fields are checked below.
    EXPECT_EQ(info.validMask, 255);
    EXPECT_STREQ(info.manufacturer, "Netdeck Devices");
    EXPECT_STREQ(info.model, "ND-3G200");
    EXPECT_STREQ(info.revision, "ND200_V1.2.07");
    EXPECT_STREQ(info.serialNumber, "352099001761481");
    EXPECT_STREQ(info.imsi, "262019876543210");
    EXPECT_STREQ(info.msisdn, "+491701234567");
    EXPECT_STREQ(info.hardwareVersion, "HW-ND200-B");
    EXPECT_STREQ(info.qcnVersion, "QCN_ND200_0105");

    char cid[8], type[24], apn[128];
    ASSERT_EQ(layer->SystemSetPdpContext("1", "IP", "web.example", nullptr), 0);
    ASSERT_EQ(layer->SystemGetPdpContext(cid, type, apn), 0);
    EXPECT_STREQ(apn, "web.example");
    char curef[21] = {};
    ASSERT_EQ(layer->SystemGetCUREF(curef), 0);
    EXPECT_STREQ(curef, "ND200-2AEUDE1");
}

TEST_F(SystemEndToEnd, EcmLinkUpAndDown)
{
    ASSERT_EQ(layer->SystemInitComm(), 0);
    // Without a delay the link counts as up by the very next status query, so the test needs no
    // waiting loop.
    firmware([](stick::Firmware& fw) { fw.feature<stick::SystemFeature>().linkUpDelayMs = 0; });
    // Starting from -1 shows that the 0 was written by the call and not left over.
    int status = -1;
    ASSERT_EQ(layer->SystemGetConnectStatus(status), 0);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(layer->SystemEcmManualConnect(1, 1, "web", 4, 2, "bob", "pw"), 0);
    ASSERT_EQ(layer->SystemGetConnectStatus(status), 0);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(layer->SystemEcmManualDisConnect(), 0);
    ASSERT_EQ(layer->SystemGetConnectStatus(status), 0);
    EXPECT_EQ(status, 0);

    char autoConnect[2] = {};
    ASSERT_EQ(layer->SystemSetAutoConnect(1, true), 0);
    ASSERT_EQ(layer->SystemGetAutoConnectStatus(autoConnect), 0);
    EXPECT_STREQ(autoConnect, "1");

    // The refusal is set only after the good connection was tested; the same arguments now give 1
    // instead of 0.
    firmware([](stick::Firmware& fw) { fw.feature<stick::SystemFeature>().refuseConnect = true; });
    EXPECT_EQ(layer->SystemEcmManualConnect(1, 1, "web", 4, 2, "bob", "pw"), 1);
}

TEST_F(SystemEndToEnd, FaultsComeBackAsResultCodes)
{
    ASSERT_EQ(layer->SystemInitComm(), 0);
    firmware([](stick::Firmware& fw) {
        fw.setFault("+CGSN", {stick::Fault::CmeError, 0, "SIM failure", -1});
        fw.setFault("+HWV", {stick::Fault::Error, 0, "", -1});
        fw.setFault("+CGMR", {stick::Fault::NoAnswer, 0, "", 1});
    });
    TEquipmentInfo info;
    // Single failures do not fail the whole call. A command answered with an error leaves its text
    // empty, and the timed-out revision also loses its bit, 4, in the mask.
    ASSERT_EQ(layer->SystemGetEquipmentInfo(info), 0);
    EXPECT_EQ(info.validMask & 4, 0) << "the revision timed out";
    EXPECT_NE(info.validMask & 8, 0);
    EXPECT_STREQ(info.serialNumber, "");
    EXPECT_STREQ(info.hardwareVersion, "");
    EXPECT_STREQ(info.manufacturer, "Netdeck Devices");
}

TEST_F(SystemEndToEnd, LogCarriesTrafficWithoutSecrets)
{
    QTemporaryDir tmp;
    // The temporary QFile creates an empty file and closes it at the end of this statement, before
    // the log object is built on the same folder.
    QFile(tmp.path() + "/OPENLOG").open(QIODevice::WriteOnly);
    CNSLog log(tmp.path(), tmp.path() + "/logs");
    g_CNSLog = &log;
    firmware([](stick::Firmware& fw) {
        fw.feature<stick::SystemFeature>().linkUpDelayMs = 0;
        fw.addCommand("+CPIN", [](const stick::AtCommand&) { return stick::Reply::ok(); });
    });
    // With echo on, the answer repeats the command and its secrets.
    layer->SystemEcmManualConnect(1, 1, "web", 4, 2, "bob", "TopSecret9");
    std::list<std::string> finals;
    std::string answer;
    g_ExecAT("AT+CPIN=\"4711\"\r", "+CPIN:", 1000, finals, answer);
    // The global pointer refers to a local object, so it is cleared before the first ASSERT that
    // could leave the test early.
    g_CNSLog = nullptr;

    QFile f(log.logFilePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(f.readAll());
    // Only the password is masked; the user name stays readable.
    EXPECT_TRUE(text.contains("\nSEND: >>\nAT+ECM=1,1,\"web\",4,2,\"bob\",\"****\"\r"));
    EXPECT_TRUE(text.contains("\nRECEIVE: <<AT+ECM=1,1,\"web\",4,2,\"bob\",\"****\"\r\r\nOK\r\n"));
    EXPECT_TRUE(text.contains("AT+CPIN=\"****\""));
    EXPECT_FALSE(text.contains("TopSecret9"));
    EXPECT_FALSE(text.contains("4711"));
}
