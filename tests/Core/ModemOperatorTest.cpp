/*
 * Exercises ModemOperator from finding a dial-up service through dialling, hanging up and closing
 * to proxy setup, against a simulated PPP platform. initModem comes first: it picks the service
 * that the later calls act on, and without a connection, dialling, disconnecting and closing
 * return 3. The simulator is one shared instance that records starts and stops, and the fixture
 * resets it around each test. The proxy tests replace the helper program with a script that
 * records its arguments, and one test runs the built helper itself.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "AppConfig.h"
#include "Bundle.h"
#include "PropertyList.h"
#include "CNSLog.h"
#include "ModemOperator.h"

using namespace platform;
using namespace platform::ppp;

namespace {

// The fields of a dial-info parameter object.
using DialInfo = BLConnectDialinfo;

class ModemOperatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SimulatedPpp::instance().reset();
        // Services S1 to S3 each miss one condition for ttyUSB0, S4 is the first that fits and S5
        // the next one to fall back on. ttyUSB2 has a disabled service alone, which gives the case
        // of a known modem without a usable service.
        SimulatedPpp::instance().setConfiguration(
            {{"eth0", "Ethernet"}, {"ttyUSB2", "Modem"}, {"ttyUSB0", "Modem"}},
            {
                {"S1", "Old modem", false, "PPP", "ttyUSB0"},  // disabled
                {"S2", "DSL", true, "PPP", "eth0"},            // another interface
                {"S3", "Wired", true, "Ethernet", "ttyUSB0"},  // not dial-up
                {"S4", "Netdeck Modem", true, "PPP", "ttyUSB0"},
                {"S5", "Second", true, "PPP", "ttyUSB0"},
                {"S6", "Other stick", false, "PPP", "ttyUSB2"},
            });
    }
    void TearDown() override { SimulatedPpp::instance().reset(); }
};

} // namespace

TEST_F(ModemOperatorTest, InitFindsTheEnabledDialUpServiceOfTheModem)
{
    ModemOperator op(QStringLiteral("ttyUSB0"));
    EXPECT_FALSE(op.isConnected());
    ASSERT_EQ(op.initModem(), 0);
    EXPECT_TRUE(op.isConnected());
    EXPECT_EQ(op.connection()->serviceId(), "S4");
    EXPECT_EQ(op.modemName(), "Netdeck Modem");
    EXPECT_EQ(op.modemDeviceName(), "ttyUSB0");
    EXPECT_TRUE(op.servicePath().endsWith("/SetNetworkConfig"));
    EXPECT_TRUE(SimulatedPpp::instance().openedFor().contains("REZURUZiradOro"));

    // A service without a connection object is passed over.
    SimulatedPpp::instance().setUnconnectable({"S4"});
    ModemOperator next(QStringLiteral("ttyUSB0"));
    ASSERT_EQ(next.initModem(), 0);
    EXPECT_EQ(next.connection()->serviceId(), "S5");
}

TEST_F(ModemOperatorTest, InitFailures)
{
    // The results tell the causes apart: 8 for no device name, 1 for a device that is not among
    // the interfaces, 2 for one without a service that can be connected.
    EXPECT_EQ(ModemOperator().initModem(), 8);
    EXPECT_EQ(ModemOperator(QString()).initModem(), 8);
    EXPECT_EQ(ModemOperator(QStringLiteral("ttyACM9")).initModem(), 1);
    EXPECT_EQ(ModemOperator(QStringLiteral("ttyUSB2")).initModem(), 2);
    SimulatedPpp::instance().setUnconnectable({"S4", "S5"});
    ModemOperator op(QStringLiteral("ttyUSB0"));
    EXPECT_EQ(op.initModem(), 2);
    EXPECT_FALSE(op.isConnected());
    EXPECT_EQ(op.dialByDialInfo(DialInfo{}), 3);
    EXPECT_EQ(op.disconnectNetwork(), 3);
    EXPECT_EQ(op.onApplicationClosed(), 3);
    EXPECT_TRUE(SimulatedPpp::instance().starts().isEmpty());
    EXPECT_TRUE(SimulatedPpp::instance().stops().isEmpty());
}

TEST_F(ModemOperatorTest, DialOptionsPerAuthenticationType)
{
    struct Case {
        int authType;
        QVariant protocol; // invalid: no entry
    } cases[] = {
        {0, QVariant()},
        {1, QVariantList{"PAP"}},
        {2, QVariantList{"CHAP"}},
        {3, QVariant()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.authType);
        SimulatedPpp::instance().reset();
        // Run by hand in each round to bring back the configuration after the reset; the starts
        // list then holds this round's dial alone.
        SetUp();
        ModemOperator op(QStringLiteral("ttyUSB0"));
        ASSERT_EQ(op.initModem(), 0);
        DialInfo info{"*99#", "web", "s3cr3t", "internet", "", "", c.authType};
        ASSERT_EQ(op.dialByDialInfo(info), 0);

        auto starts = SimulatedPpp::instance().starts();
        ASSERT_EQ(starts.size(), 1);
        EXPECT_EQ(starts[0].serviceId, "S4");
        EXPECT_FALSE(starts[0].linger);
        // A QVariantMap lists its keys in ascending order, so the expected list follows the key
        // strings, not the order of insertion.
        const QVariantMap options = starts[0].options;
        // Both DNS fields empty: no DNS entity.
        EXPECT_EQ(options.keys(), (QStringList{kSCEntNetModem, kSCEntNetPPP}));
        EXPECT_EQ(options[kSCEntNetModem].toMap(),
                  (QVariantMap{{kSCPropNetModemConnectionScript, QStringLiteral("ZKW_Netdeck")}}));

        const QVariantMap ppp = options[kSCEntNetPPP].toMap();
        // Seven entries are fixed: name, password, remote address and the four numbers below.
        // Types 1 and 2 add the protocol as the eighth.
        EXPECT_EQ(ppp.size(), c.protocol.isValid() ? 8 : 7);
        EXPECT_EQ(ppp[kSCPropNetPPPAuthName].toString(), "web");
        EXPECT_EQ(ppp[kSCPropNetPPPAuthPassword].toString(), "s3cr3t");
        EXPECT_EQ(ppp[kSCPropNetPPPCommRemoteAddress].toString(), "*99#");
        for (const auto& [key, value] : {std::pair{kSCPropNetPPPDisconnectOnIdle, 0},
                                         std::pair{kSCPropNetPPPDisconnectOnIdleTimer, 5400},
                                         std::pair{kSCPropNetPPPLCPEchoInterval, 20},
                                         std::pair{kSCPropNetPPPLCPEchoFailure, 15}}) {
            // The type is checked as well, because toInt would also accept the string 5400.
            EXPECT_EQ(ppp[key].typeId(), QMetaType::Int) << qPrintable(key);
            EXPECT_EQ(ppp[key].toInt(), value) << qPrintable(key);
        }
        // For types 0 and 3 the key is absent, value gives an invalid QVariant, and that equals
        // the invalid one in the table.
        EXPECT_EQ(ppp.value(kSCPropNetPPPAuthProtocol), c.protocol);
    }
}

TEST_F(ModemOperatorTest, DnsServersGoInOrderAndOnlyWhenGiven)
{
    // An empty first server leaves no gap: the second then becomes the only entry.
    struct Case {
        QString dns1, dns2;
        QStringList servers;
    } cases[] = {
        {"10.0.0.1", "10.0.0.2", {"10.0.0.1", "10.0.0.2"}},
        {"", "10.0.0.2", {"10.0.0.2"}},
        {"10.0.0.1", "", {"10.0.0.1"}},
    };
    for (const auto& c : cases) {
        QVariantMap options = ModemOperator::DialOptions("*99#", "", "", 0, {});
        EXPECT_FALSE(options.contains(kSCEntNetDNS));
        SimulatedPpp::instance().reset();
        SetUp();
        ModemOperator op(QStringLiteral("ttyUSB0"));
        ASSERT_EQ(op.initModem(), 0);
        ASSERT_EQ(op.dialByDialInfo(DialInfo{"*99#", "", "", "", c.dns1, c.dns2, 0}), 0);
        options = SimulatedPpp::instance().starts().value(0).options;
        EXPECT_EQ(options[kSCEntNetDNS].toMap()[kSCPropNetDNSServerAddresses].toStringList(), c.servers);
    }
}

TEST_F(ModemOperatorTest, StartAndStopFailures)
{
    ModemOperator op(QStringLiteral("ttyUSB0"));
    ASSERT_EQ(op.initModem(), 0);
    SimulatedPpp::instance().setFailStart(true);
    EXPECT_EQ(op.dialByDialInfo(DialInfo{"*99#"}), 4);
    SimulatedPpp::instance().setFailStart(false);
    // A failed start keeps the connection object, so the same operator can dial again without
    // another init.
    ASSERT_EQ(op.dialByDialInfo(DialInfo{"*99#"}), 0);
    EXPECT_EQ(SimulatedPpp::instance().status("S4"), PppStatus::Connected);

    SimulatedPpp::instance().setFailStop(true);
    EXPECT_EQ(op.disconnectNetwork(), 5);
    SimulatedPpp::instance().setFailStop(false);
    EXPECT_EQ(op.disconnectNetwork(), 0);
    auto stops = SimulatedPpp::instance().stops();
    // The refused stop is recorded too, so there are two and the last is the one that worked.
    ASSERT_EQ(stops.size(), 2);
    EXPECT_TRUE(stops.back().force);
    EXPECT_EQ(SimulatedPpp::instance().status("S4"), PppStatus::Disconnected);
}

TEST_F(ModemOperatorTest, ClosingStopsOnlyALiveConnectionAndDropsIt)
{
    ModemOperator idle(QStringLiteral("ttyUSB0"));
    ASSERT_EQ(idle.initModem(), 0);
    // Nothing was dialled, so no stop is sent, yet the connection object is still let go.
    EXPECT_EQ(idle.onApplicationClosed(), 0);
    EXPECT_FALSE(idle.isConnected());
    EXPECT_TRUE(SimulatedPpp::instance().stops().isEmpty());

    ModemOperator live(QStringLiteral("ttyUSB0"));
    ASSERT_EQ(live.initModem(), 0);
    ASSERT_EQ(live.dialByDialInfo(DialInfo{"*99#"}), 0);
    SimulatedPpp::instance().setFailStop(true); // logged; the connection is dropped all the same
    EXPECT_EQ(live.onApplicationClosed(), 0);
    EXPECT_FALSE(live.isConnected());
    EXPECT_EQ(SimulatedPpp::instance().stops().size(), 1);
    EXPECT_EQ(live.onApplicationClosed(), 3);
}

TEST_F(ModemOperatorTest, PasswordNeverReachesTheLog)
{
    QTemporaryDir tmp;
    QDir().mkpath(tmp.path() + "/data");
    QFile(tmp.path() + "/data/OPENLOG").open(QIODevice::WriteOnly);
    CNSLog log(tmp.path() + "/data", tmp.path() + "/logs");
    // Logging has to be on here, or the missing password would prove nothing.
    ASSERT_TRUE(log.g_ST_LOG_ALL());
    CNSLog* previous = g_CNSLog;
    g_CNSLog = &log;

    ModemOperator op(QStringLiteral("ttyUSB0"));
    ASSERT_EQ(op.initModem(), 0);
    SimulatedPpp::instance().setFailStart(true);
    EXPECT_EQ(op.dialByDialInfo(DialInfo{"*99#", "web", "pa55word-X", "", "10.0.0.1", "", 2}), 4);
    // The global must stop pointing at the local log before that goes out of scope.
    g_CNSLog = previous;

    QFile file(log.logFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains("in dialByNumber"));
    EXPECT_TRUE(text.contains("DSN \n{\n    ServerAddresses = (\n        \"10.0.0.1\"\n    );\n}"));
    EXPECT_TRUE(text.contains("START DIAL!! \n{"));
    // The mask has eight stars for a ten-character password, so it does not give away the length.
    EXPECT_TRUE(text.contains("AuthPassword = \"********\";"));
    EXPECT_TRUE(text.contains("AuthName = \"web\";"));
    EXPECT_TRUE(text.contains("Failed connect"));
    EXPECT_FALSE(text.contains("pa55word")) << qPrintable(text);
    // The platform got it, in the option set only.
    EXPECT_EQ(SimulatedPpp::instance().starts().value(0).options[kSCEntNetPPP].toMap()[kSCPropNetPPPAuthPassword],
              "pa55word-X");
}

class ModemOperatorProxyTest : public ModemOperatorTest {
protected:
    void SetUp() override
    {
        ModemOperatorTest::SetUp();
        // A recording stand-in for the helper: one argument a line.
        QString path = resources.path() + "/SetNetworkConfig";
        QFile script(path);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // Each argument goes on a line of its own, so spaces inside one stay visible as part of
        // it. The script appends, so runs add up until the record is removed.
        script.write(("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + record() + "'; done\n").toUtf8());
        // Linux will not execute a file that is still open for writing, so the script is closed
        // before use.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        Bundle::setResourcesPath(resources.path());
    }
    void TearDown() override
    {
        Bundle::setResourcesPath(QString());
        ModemOperatorTest::TearDown();
    }
    QString record() const { return resources.path() + "/args.txt"; }
    // A missing record means the helper has not run and gives an empty list. Skipping empty parts
    // drops the end left by the last newline, but an empty argument would vanish as well.
    QStringList recorded() const
    {
        QFile f(record());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    QTemporaryDir resources;
};

TEST_F(ModemOperatorProxyTest, HelperGetsItsArgumentsWithoutAShell)
{
    SimulatedPpp::instance().setConfiguration({{"ttyUSB0", "Modem"}},
                                              {{"S9", "Modem $(touch pwned); \"x\"", true, "PPP", "ttyUSB0"}});
    ModemOperator op(QStringLiteral("ttyUSB0"));
    ASSERT_EQ(op.initModem(), 0);

    // Mode 1 starts no helper, mode 0 passes name, address and port, and mode 2 passes the name
    // alone. The record is read straight after each call, so setProxy has to wait for the helper
    // to end.
    op.setProxy(1, "10.1.1.1", "8080");
    EXPECT_TRUE(recorded().isEmpty());
    op.setProxy(0, "10.1.1.1", "8080");
    EXPECT_EQ(recorded(), (QStringList{"0", "Modem $(touch pwned); \"x\"", "10.1.1.1", "8080"}));
    QFile::remove(record());
    op.setProxy(2, "10.1.1.1", "8080");
    EXPECT_EQ(recorded(), (QStringList{"2", "Modem $(touch pwned); \"x\""}));
    EXPECT_FALSE(QFile::exists(QDir::current().filePath("pwned")));
    EXPECT_FALSE(QFile::exists(resources.path() + "/pwned"));
}

TEST_F(ModemOperatorProxyTest, NothingRunsWithoutAServiceName)
{
    ModemOperator op(QStringLiteral("ttyACM9"));
    EXPECT_EQ(op.initModem(), 1);
    op.setProxy(0, "10.1.1.1", "8080");
    EXPECT_TRUE(recorded().isEmpty());
}

TEST_F(ModemOperatorProxyTest, LongServiceNamesAreCutBetweenCharacters)
{
    QString name = QString(300, QChar(0x00E9)); // 600 bytes of UTF-8
    SimulatedPpp::instance().setConfiguration({{"ttyUSB0", "Modem"}}, {{"S9", name, true, "PPP", "ttyUSB0"}});
    ModemOperator op(QStringLiteral("ttyUSB0"));
    ASSERT_EQ(op.initModem(), 0);
    op.setProxy(2, "", "");
    QStringList args = recorded();
    ASSERT_EQ(args.size(), 2);
    // 300 characters of two bytes each make 600 bytes; the 255 that remain make 510. A cut in the
    // middle of a character would decode to a different last character and fail here.
    EXPECT_EQ(args[1], QString(255, QChar(0x00E9)));
}

// Runs the built tool. Mode 0 needs a name, an address and a numeric port, mode 2 a name alone;
// the other shapes in the table end with exit code 2.
TEST(SetNetworkConfigTool, ChecksItsArguments)
{
    QString tool = QStringLiteral(NETDECK_BUILD_RESOURCES_DIR "/SetNetworkConfig");
    struct Case {
        QStringList args;
        int exitCode;
    } cases[] = {
        {{"0", "Netdeck Modem", "10.0.0.1", "8080"}, 0},
        {{"2", "Netdeck Modem"}, 0},
        {{"0", "Netdeck Modem", "10.0.0.1"}, 2},
        {{"0", "Netdeck Modem", "10.0.0.1", "http"}, 2},
        {{"1", "Netdeck Modem"}, 2},
        {{"2"}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.args.join(' ')));
        QProcess p;
        p.start(tool, c.args);
        ASSERT_TRUE(p.waitForFinished(5000));
        // An exit code means something only if the process did not crash, hence this check before
        // it.
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), c.exitCode);
    }
}

TEST_F(ModemOperatorTest, ProxySettingsComeFromTheUserFolderElseTheBundle)
{
    QTemporaryDir home, resources;
    QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    platform::Bundle::setResourcesPath(resources.path());

    ModemOperator none(QStringLiteral("ttyUSB0"));
    ASSERT_EQ(none.initModem(), 0);
    EXPECT_TRUE(none.proxyAddress().isEmpty());

    QVariantMap bundled{{"Proxy address", "10.9.9.9"}, {"Proxy port", "3128"}};
    ASSERT_TRUE(platform::PropertyList::writeFile(resources.filePath("ForTestProxy.plist"), bundled).ok());
    ModemOperator fromBundle(QStringLiteral("ttyUSB0"));
    ASSERT_EQ(fromBundle.initModem(), 0);
    EXPECT_EQ(fromBundle.proxyAddress(), "10.9.9.9");
    EXPECT_EQ(fromBundle.proxyPort(), "3128");

    QVariantMap own{{"Proxy address", "192.0.2.7"}, {"Proxy port", "8080"}};
    ASSERT_TRUE(platform::PropertyList::writeFile(AppConfig::getUserDataPath() + "/ForTestProxy.plist", own).ok());
    // Both files exist by now, and the one in the user folder wins. A new operator is built at
    // each stage so that it reads the files as they then stand.
    ModemOperator fromUser(QStringLiteral("ttyUSB0"));
    ASSERT_EQ(fromUser.initModem(), 0);
    EXPECT_EQ(fromUser.proxyAddress(), "192.0.2.7");
    EXPECT_EQ(fromUser.proxyPort(), "8080");

    // Both settings belong to the process, so they are put back for the tests that follow.
    platform::Bundle::setResourcesPath(QString());
    qputenv("HOME", oldHome);
}
