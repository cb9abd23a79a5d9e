/*
 * Checks the rules that turn device, SIM and network codes into the texts and pictures of the
 * status bar, without a stick or a window. Most tests feed fixed inputs to plain functions and
 * compare the exact result. The roaming counter and the SMS indicator keep state between calls, so
 * their tests run a sequence in which the order of the steps decides the outcome. No test depends
 * on another.
 */
#include <gtest/gtest.h>

#include <vector>

#include "BLEquipmentInfo.h"
#include "StatusRules.h"

using namespace StatusRules;

// The device code is looked at first: 1 and 3 give their own text whatever the SIM says, and 2
// shows the given text even with SIM code 2. Only device code 0 lets the SIM codes 2 and 3
// through. Where the text would be shown but is empty or null, "No service" takes its place.
TEST(StatusRules, StatusLineFollowsDeviceThenSimState)
{
    struct Row {
        int device, sim;
        QString text, shown;
    };
    const std::vector<Row> rows = {
        {1, 0, "Op", "Initializing..."}, {1, 2, "Op", "Initializing..."}, {3, 1, "Op", "No device"},
        {2, 2, "Op", "Op"},              {2, 0, "", "No service"},        {0, 2, "Op", "SIM card locked"},
        {0, 3, "Op", "No SIM card"},     {0, 1, "Op", "Op"},              {0, 0, QString(), "No service"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(statusLine(r.device, r.sim, r.text), r.shown) << r.device << "/" << r.sim;
}

// With both names present, mask 3 joins them, 2 picks the second, and 1 and 0 pick the first. An
// empty name gives way to the other one under masks 2 and 3.
TEST(StatusRules, OperatorNameByDisplayMask)
{
    struct Row {
        QVariant op, spn;
        int mask;
        OperatorName::Kind kind;
        QString name;
    };
    // An invalid QVariant stands for a name that was not delivered, which differs from an empty
    // one: two empty names give BothEmpty, two missing ones NoNames.
    const QVariant none;
    const std::vector<Row> rows = {
        {"Op", "Sp", 3, OperatorName::Name, "Sp - Op"},
        {"Op", "", 3, OperatorName::Name, "Op"},
        {"", "Sp", 3, OperatorName::Name, "Sp"},
        {"Op", "", 2, OperatorName::Name, "Op"},
        {"Op", "Sp", 2, OperatorName::Name, "Sp"},
        {"Op", "Sp", 1, OperatorName::Name, "Op"},
        {"Op", "Sp", 0, OperatorName::Name, "Op"},
        {"Op", none, 3, OperatorName::Name, "Op"},
        {none, "Sp", 0, OperatorName::Name, ""},
        {"", "", 3, OperatorName::BothEmpty, ""},
        {none, none, 3, OperatorName::NoNames, ""},
    };
    for (const Row& r : rows) {
        OperatorName got = operatorDisplayName(r.op, r.spn, r.mask);
        EXPECT_EQ(got.kind, r.kind) << r.op.toString().toStdString() << "/" << r.spn.toString().toStdString() << "/" << r.mask;
        EXPECT_EQ(got.name, r.name) << r.op.toString().toStdString() << "/" << r.spn.toString().toStdString() << "/" << r.mask;
    }
}

// Only 2 and 4 count. The states 0 and 3 neither count nor start the count again: 2, 0, 4 blanks
// at the 4, and 2, 3, 2 blanks at the second 2. Blanking starts a new pair, so the final 2 leaves
// the count at 1.
TEST(StatusRules, EverySecondNoServiceRoamingReportBlanksTheLine)
{
    RoamingCounter counter;
    std::vector<bool> blanked;
    for (int state : {2, 0, 4, 1, 2, 3, 2, 2})
        blanked.push_back(counter.report(state));
    EXPECT_EQ(blanked, (std::vector<bool>{false, false, true, false, false, false, true, false}));
    EXPECT_EQ(counter.count(), 1);
}

TEST(StatusRules, SmsIndicatorTakesTurnsBetweenSetFlags)
{
    SmsIndicatorCycle cycle;
    EXPECT_EQ(cycle.tick(), -1) << "no flag";
    cycle.set(0, true);
    cycle.setIndex(0);
    cycle.set(1, true);
    cycle.setIndex(1);
    std::vector<int> shown;
    for (int i = 0; i < 5; ++i)
        shown.push_back(cycle.tick());
    // The first tick shows the index set last, and each further tick moves on to the other set
    // flag, starting over at the end.
    EXPECT_EQ(shown, (std::vector<int>{1, 0, 1, 0, 1}));
    cycle.set(1, false); // SIM storage no longer full
    shown.clear();
    for (int i = 0; i < 3; ++i)
        shown.push_back(cycle.tick());
    EXPECT_EQ(shown, (std::vector<int>{0, 0, 0}));
    cycle.set(2, true);
    cycle.setIndex(-1);
    EXPECT_EQ(cycle.tick(), -1) << "an index outside 0..2 shows nothing";
    cycle.setIndex(2);
    // Picture 2 comes first because the index points there. The next tick goes round to 0, and
    // flag 1 is not set any more.
    EXPECT_EQ(cycle.tick(), 2);
    EXPECT_EQ(cycle.tick(), 0);
}

// Codes below or beyond a table give an empty text, and so does 4 in the middle of the PIN states.
// The registration codes are not those of the modem's +CREG answer, where 5 means roaming: here it
// is 4.
TEST(StatusRules, CodeTexts)
{
    EXPECT_EQ(pinStateInfoByCode(0), "No (U)SIM");
    EXPECT_EQ(pinStateInfoByCode(4), "");
    EXPECT_EQ(pinStateInfoByCode(18), "(U)SIM card is locked");
    EXPECT_EQ(pinStateInfoByCode(19), "");
    EXPECT_EQ(pinStateInfoByCode(-1), "");
    EXPECT_EQ(regStateInfoByCode(4), "registered, roaming");
    EXPECT_EQ(regStateInfoByCode(5), "");
    EXPECT_EQ(networkSelectionInfoByCode(1), "manual");
    EXPECT_EQ(networkmModeInfoByCode(2), "UTRAN");
    EXPECT_EQ(networkmModeInfoByCode(7), "");
    EXPECT_EQ(psAttachStateInfoByCode(2), "detached");
}

TEST(StatusRules, DiagnosticsTextWithAndWithoutLte)
{
    BLDiagInfo info;
    info.strRevision = "R1.0";
    info.strSerialNumber = "356938035643809";
    info.strImsi = "262011234567890";
    info.nPinState = 1;
    info.strOperator = "26201";
    info.nMode = 0;
    info.nAcT = 2;
    info.nRssi = 4;
    // The two registration states differ on purpose of the check: mixing them up would change the
    // expected text.
    info.nNormalRegState = 1;
    info.nGprsRegState = 3;
    info.nPsAttachState = 1;
    const QString umts = QStringLiteral(
        "-------------------------------\r\nModem Information\r\n-------------------------------\r\n"
        "Modem name : \r\n\tNetdeck \r\n"
        "Firmware version : \r\n\tR1.0\r\n"
        "IMEI : \r\n\t356938035643809\r\n"
        "IMSI : \r\n\t262011234567890\r\n"
        "-------------------------------\r\nOperator Information\r\n-------------------------------\r\n"
        "PIN code status : \r\n\tREADY\r\n"
        "Network code : \r\n\t26201\r\n"
        "Network selection mode :\r\n\tauto\r\n"
        "Network mode : \r\n\tUTRAN\r\n"
        "Signal strength : \r\n\tlevel 4\r\n"
        "-------------------------------\r\nNetwork Status\r\n-------------------------------\r\n"
        "CS network registration : \r\n\tnot registered, searching\r\n"
        "PS network registration : \r\n\tregistered, home PLMN\r\n"
        "PS network attachment : \r\n\tattached\r\n");
    // The last argument decides about LTE, not nAcT, which stays 2 in both calls. With 7 the
    // network mode line and the whole Network Status section fall away.
    EXPECT_EQ(diagnosticsText(info, "Netdeck", 4), umts);

    info.nRssi = 6; // unknown: no level
    const QString lte = QStringLiteral(
        "-------------------------------\r\nModem Information\r\n-------------------------------\r\n"
        "Modem name : \r\n\tNetdeck \r\n"
        "Firmware version : \r\n\tR1.0\r\n"
        "IMEI : \r\n\t356938035643809\r\n"
        "IMSI : \r\n\t262011234567890\r\n"
        "-------------------------------\r\nOperator Information\r\n-------------------------------\r\n"
        "PIN code status : \r\n\tREADY\r\n"
        "Network code : \r\n\t26201\r\n"
        "Network selection mode :\r\n\tauto\r\n"
        "Signal strength : \r\n\t\r\n");
    EXPECT_EQ(diagnosticsText(info, "Netdeck", 7), lte);
}
