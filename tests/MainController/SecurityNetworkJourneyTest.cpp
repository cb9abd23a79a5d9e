/*
 * Plays one long session on the security and network pages: PIN entry at startup, a PIN change,
 * the lock off and on, blocking and unblocking the SIM, then the network mode and a manual
 * operator choice. The widget helpers act as the user, while sim and network reach into the
 * simulated firmware to prepare it and to check what arrived there. The steps depend on their
 * order, since each PIN step leaves behind the code that the next one has to type. The log is on
 * throughout and is searched for the codes at the end.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <memory>

#include "APPShell.h"
#include "AppConfig.h"
#include "CNSCheckBoxButton.h"
#include "CNSFourImageButton.h"
#include "CNSLog.h"
#include "CNSMatrix.h"
#include "CNSSecureTextField.h"
#include "ComOperation.h"
#include "JourneySupport.h"
#include "MainController.h"
#include "NetworkFeature.h"
#include "ShellTestSupport.h"
#include "SimFeature.h"
#include "SimulatedStick.h"
#include "SimulatedUsb.h"
#include "SleepWake.h"
#include "UsbStick.h"

namespace {

// The PIN in force is kPin at the start, kNewPin after the change and kPukPin after the
// unblocking. No code is contained in another, so a match in the log points to exactly one of
// them.
const QString kPin = QStringLiteral("5917");
const QString kPuk = QStringLiteral("60428173");
const QString kNewPin = QStringLiteral("38264");
const QString kPukPin = QStringLiteral("7720");

// The whole application (the main window with its real security and network
// pages, the worker thread) on the simulated stick, whose SIM asks for its
// PIN. The test works the pages' own widgets.
class SecurityNetworkJourney : public ::testing::Test {
protected:
    // Runs fn on the SIM feature and passes its result on. A lambda that returns s.pin yields a
    // copy, because its deduced return type is not a reference.
    template <class Fn> auto sim(Fn&& fn)
    {
        return stick->modem()->withFirmware([&](stick::Firmware& fw) { return fn(fw.feature<stick::SimFeature>()); });
    }
    template <class Fn> auto network(Fn&& fn)
    {
        return stick->modem()->withFirmware([&](stick::Firmware& fw) { return fn(fw.feature<stick::NetworkFeature>()); });
    }
    void SetUp() override
    {
        platform::SleepWake::start(platform::SleepWake::Backend::Test);
        ASSERT_TRUE(devices.isValid());
        // The log is on: the journey checks that no code reaches it.
        startJourneyFromCleanState(true);
        stick::UsbStick::Config config;
        config.simPinLock = true;
        stick = std::make_unique<stick::UsbStick>(devices.path().toStdString(), config);
        platform::SimulatedUsb::instance().attach(stick.get(), devices.path());
        ASSERT_TRUE(stick->plugIn(stick::UsbStick::Mode::Modem));
        // The codes are replaced before the controller exists, so the first PIN the application
        // sends is already compared with kPin.
        sim([](stick::SimFeature& s) {
            s.pin = kPin.toStdString();
            s.puk = kPuk.toStdString();
            return 0;
        });
        // Two seconds keep the first manual search running long enough for the test to find its
        // waiting window and cancel it. The second search lowers the delay to 50.
        network([](stick::NetworkFeature& n) {
            n.searchDelayMs = 2000;
            return 0;
        });
        shell = std::make_unique<MainController>();
        shell->setTimerScale(0.05);
        shell->awakeFromNib();
        shell->window()->show();
    }
    void TearDown() override
    {
        // A message box is a window of its own even when it has a parent, so the top-level widgets
        // include every box still open.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(w))
                box->done(0);
        }
        endJourney(shell);
        // attach was given a raw pointer to the stick, so the detach comes before the stick is
        // destroyed.
        platform::SimulatedUsb::instance().detach();
        stick.reset();
        ComOperation::GetInstance()->reset();
    }

    QWidget* window() const { return shell->window(); }
    QWidget* named(const QString& name) const { return window()->findChild<QWidget*>(name); }
    bool shows(const QString& name) const
    {
        QWidget* w = named(name);
        return w != nullptr && w->isVisible();
    }
    // The visible skinned button of that title inside root.
    static QAbstractButton* button(QWidget* root, const char* titleId)
    {
        for (auto* b : root->findChildren<QAbstractButton*>()) {
            if (b->text() == qtTrId(titleId) && b->isVisible())
                return b;
        }
        return nullptr;
    }
    // The button must already be visible, since it is looked up only once; only its becoming
    // enabled is waited for.
    void click(QWidget* root, const char* titleId)
    {
        QAbstractButton* b = button(root, titleId);
        ASSERT_NE(b, nullptr) << titleId;
        ASSERT_TRUE(spinUntil([&] { return b->isEnabled(); })) << titleId;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    static QList<CNSSecureTextField*> fields(QWidget* sheet) { return sheet->findChildren<CNSSecureTextField*>(); }
    void type(CNSSecureTextField* field, const QString& text)
    {
        field->clear();
        QTest::keyClicks(field, text);
    }
    // The verify sheet: one code, then OK.
    void enterCode(const QString& code)
    {
        // The wait includes the field being enabled, because a disabled field would not take the
        // typed keys.
        ASSERT_TRUE(spinUntil([&] { return shows("PinVerify") && fields(named("PinVerify")).first()->isEnabled(); }, 20000));
        type(fields(named("PinVerify")).first(), code);
        click(named("PinVerify"), "IDS_OK");
    }
    // The change or PUK sheet: the old PIN or the PUK, the new PIN twice, then OK.
    void enterChange(const QString& first, const QString& newPin)
    {
        ASSERT_TRUE(spinUntil([&] { return shows("PinModifyOrPuk"); }, 20000));
        const auto f = fields(named("PinModifyOrPuk"));
        // The fields are told apart only by their order among the sheet's children, so the count
        // is checked before they are indexed.
        ASSERT_EQ(f.size(), 3);
        type(f[0], first);
        type(f[1], newPin);
        type(f[2], newPin);
        click(named("PinModifyOrPuk"), "IDS_OK");
    }
    // Waits for a visible box with this text and returns null when the time runs out, which
    // dismiss turns into a failure.
    QMessageBox* message(const char* textId)
    {
        QMessageBox* found = nullptr;
        spinUntil([&] {
            for (auto* box : window()->findChildren<QMessageBox*>()) {
                if (box->isVisible() && box->text() == qtTrId(textId))
                    found = box;
            }
            return found != nullptr;
        }, 20000);
        return found;
    }
    void dismiss(const char* textId)
    {
        QMessageBox* box = message(textId);
        ASSERT_NE(box, nullptr) << textId;
        QTest::mouseClick(box->defaultButton(), Qt::LeftButton);
    }
    QWidget* securityPage() const { return named("PINSetting"); }
    QWidget* selectionTab() const { return named("NetworkSelection"); }
    QWidget* searchTab() const { return named("NetworkSearch"); }

    // Declared before the stick and so destroyed after it: the stick works on this directory's
    // path, and QTemporaryDir removes the directory when it goes.
    QTemporaryDir devices;
    std::unique_ptr<stick::UsbStick> stick;
    std::unique_ptr<MainController> shell;
};

} // namespace

TEST_F(SecurityNetworkJourney, UnlockChangeAndSwitchThePinUnblockItWithThePukAndChooseTheNetwork)
{
    // The SIM asks for its PIN as the application starts.
    enterCode(kPin);
    ASSERT_TRUE(spinUntil([&] { return sim([](stick::SimFeature& s) { return s.ready(); }); }));
    // The firmware accepts the PIN before the sheet has to be gone, so the two are waited for
    // separately.
    ASSERT_TRUE(spinUntil([&] { return !shows("PinVerify"); }));
    // The network page's first information moves the status line on from "Initializing...".
    const QString name = g_APPShell->getAppConfig()->getOperatorNameByNumeric(QStringLiteral("26201"));
    ASSERT_TRUE(spinUntil([&] { return shell->statusText() == name; }, 20000)) << qPrintable(shell->statusText());
    savePicture(window(), QStringLiteral("journey_unlocked"));

    // Change the PIN on the security page.
    shell->switch2Setting(qtTrId("IDS_SECURITY_SETTINGS"));
    auto* box = securityPage()->findChild<CNSCheckBoxButton*>();
    ASSERT_TRUE(spinUntil([&] { return box->isEnabled(); }));
    EXPECT_TRUE(box->isChecked());
    click(securityPage(), "IDS_CHANGE_PIN");
    enterChange(kPin, kNewPin);
    ASSERT_TRUE(spinUntil([&] { return sim([](stick::SimFeature& s) { return s.pin; }) == kNewPin.toStdString(); }));
    ASSERT_TRUE(spinUntil([&] { return !shows("PinModifyOrPuk"); }));

    // The lock off, then on again.
    for (bool on : {false, true}) {
        // The box must first show the opposite of the target. In the first pass on is false, so it
        // waits for a checked box; in the second it waits for an unchecked one, which also shows
        // that the page kept the first result.
        ASSERT_TRUE(spinUntil([&] { return box->isEnabled() && box->isChecked() == !on; }));
        QTest::mouseClick(box, Qt::LeftButton);
        click(securityPage(), "IDS_APPLY");
        enterCode(kNewPin);
        dismiss("IDS_SETTING_OK");
        EXPECT_EQ(sim([](stick::SimFeature& s) { return s.lockEnabled; }), on);
    }

    // Three wrong old PINs block the SIM; Unblock leads to the PUK sheet.
    for (int attempt = 0; attempt < 3; ++attempt) {
        ASSERT_TRUE(spinUntil([&] { return button(securityPage(), "IDS_CHANGE_PIN")->isEnabled(); })) << attempt;
        // A sheet that is still open is used as it is instead of being asked for again.
        if (!shows("PinModifyOrPuk"))
            click(securityPage(), "IDS_CHANGE_PIN");
        enterChange(QStringLiteral("0000"), kPukPin);
        // With 0000 typed against kNewPin, attempts 0 and 1 report an incorrect code and attempt 2
        // reports the block. The new PIN typed along with them must not take effect.
        dismiss(attempt < 2 ? "IDS_INCORRECT_CODE" : "IDS_PIN_BLOCKED");
        if (attempt == 2)
            break;
        click(named("PinModifyOrPuk"), "IDS_CANCEL");
    }
    EXPECT_EQ(shell->statusText(), qtTrId("IDS_SIM_LOCKED"));
    click(securityPage(), "IDS_UNLOCK_SIM");
    ASSERT_TRUE(spinUntil([&] { return shows("PinModifyOrPuk"); }));
    savePicture(window(), QStringLiteral("journey_puk_sheet"));
    // The same three fields now take the PUK first. The firmware is asked afterwards whether the
    // PIN really became kPukPin.
    enterChange(kPuk, kPukPin);
    ASSERT_TRUE(spinUntil([&] { return sim([](stick::SimFeature& s) { return s.ready(); }); }));
    EXPECT_EQ(sim([](stick::SimFeature& s) { return s.pin; }), kPukPin.toStdString());
    // The status line has to leave the locked text and return to the operator name, which shows
    // that the application noticed the unblocking.
    ASSERT_TRUE(spinUntil([&] { return shell->statusText() == name; }, 20000)) << qPrintable(shell->statusText());

    // The network mode: GSM only, the operator still chosen automatically.
    shell->switch2Setting(qtTrId("IDS_NETWORK_SETTINGS"));
    auto matrices = selectionTab()->findChildren<CNSMatrix*>();
    ASSERT_EQ(matrices.size(), 3); // selection, mode, and the hidden band choice
    CNSMatrix* selection = matrices[0];
    CNSMatrix* mode = matrices[1];
    // Row 0 is the mode the page shows before the change; waiting for it keeps the click from
    // landing before the page is filled.
    ASSERT_TRUE(spinUntil([&] { return mode->isEnabled() && mode->selectedRow() == 0; }, 20000));
    QTest::mouseClick(mode->cellAtRow(3), Qt::LeftButton);
    click(selectionTab(), "IDS_APPLY");
    dismiss("IDS_SELECT_OK");
    // Both values are checked as one number: sysselFirst 1 and sysselSecond 0 give 1 * 10 + 0 =
    // 10.
    EXPECT_EQ(network([](stick::NetworkFeature& n) { return n.sysselFirst * 10 + n.sysselSecond; }), 10);

    // A manual search, cancelled; a second one, and an operator chosen from it.
    QTest::mouseClick(selection->cellAtRow(1), Qt::LeftButton);
    click(selectionTab(), "IDS_APPLY");
    ASSERT_TRUE(spinUntil([&] { return searchTab()->isVisible(); }));
    QWidget* waiting = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        for (QWidget* w : window()->findChildren<QWidget*>()) {
            // The waiting window is recognised by being a visible window with a Cancel button. The
            // PIN sheet is ruled out by name so that it cannot be taken for it.
            if (w->isWindow() && w->isVisible() && button(w, "IDS_CANCEL") != nullptr && w != named("PinVerify"))
                waiting = w;
        }
        return waiting != nullptr;
    }));
    savePicture(window(), QStringLiteral("journey_searching"));
    click(waiting, "IDS_CANCEL");
    // Checked without waiting, so the window has to be hidden by the time the click returns.
    EXPECT_FALSE(waiting->isVisible());
    auto* table = searchTab()->findChild<QTableView*>();
    // Refresh becoming enabled marks the end of the cancelled search. Only then does an empty
    // table prove that none of its results were entered.
    ASSERT_TRUE(spinUntil([&] { return button(searchTab(), "IDS_REFRESH")->isEnabled(); }, 20000));
    EXPECT_EQ(table->model()->rowCount(), 0);
    network([](stick::NetworkFeature& n) {
        n.searchDelayMs = 50;
        return 0;
    });
    click(searchTab(), "IDS_REFRESH");
    ASSERT_TRUE(spinUntil([&] { return table->model()->rowCount() == 3; }, 20000));
    savePicture(window(), QStringLiteral("journey_search_results"));
    const QString beta = g_APPShell->getAppConfig()->getOperatorNameByNumeric(QStringLiteral("26202"));
    int row = -1;
    for (int r = 0; r < 3; ++r) {
        // The table may show the configured name for 26202 or, when the configuration has none,
        // the long name written out here. Without a match row stays -1 and the assertion below
        // stops the test.
        if (table->model()->index(r, 0).data().toString() ==
            (beta.isEmpty() ? QStringLiteral("Beta Funk Deutschland Netzbetrieb Mobil Sued (Bayern, Ost)") : beta))
            row = r;
    }
    ASSERT_GE(row, 0);
    // An item view takes mouse events in its viewport, and visualRect gives its rectangle in
    // viewport coordinates, so both belong together here.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(row, 0)).center());
    click(searchTab(), "IDS_SELECT");
    dismiss("IDS_SELECT_OK");
    EXPECT_EQ(network([](stick::NetworkFeature& n) { return n.selected; }), "26202");
    // In the COPS command, mode 1 stands for a manually chosen operator, so this confirms that the
    // automatic choice was left.
    EXPECT_EQ(network([](stick::NetworkFeature& n) { return n.copsMode; }), 1);

    // No code ever reached the log.
    QFile log(g_CNSLog->logFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    // An empty log would pass the search below without proving anything.
    ASSERT_FALSE(text.isEmpty());
    for (const QString& code : {kPin, kPuk, kNewPin, kPukPin})
        EXPECT_FALSE(text.contains(code)) << qPrintable(code);
}
