/*
 * Runs the whole application on the simulated stick with its PIN lock on, enters one wrong PIN and
 * then the right one, and checks the attempts shown and the operator name in the status line.
 * SetUp starts the stick backend before it builds the controller, and TearDown takes them down in
 * the opposite order. The helpers look the sheet and its widgets up again on every call, and
 * spinUntil does the waiting because the answers do not arrive at once.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <memory>

#include "APPShell.h"
#include "AppConfig.h"
#include "CNSSecureTextField.h"
#include "ComOperation.h"
#include "MainController.h"
#include "ShellTestSupport.h"
#include "StickBackend.h"

namespace {

// The application as a user starts it to try the PIN sheets: the embedded
// stick with its SIM's PIN lock on (PIN 1234), chosen by the platform's own
// options, and every page of the application.
class PinLockJourney : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Arguments in the shape main receives them: writable arrays and a closing null pointer,
        // which argc (3) does not count.
        char name[] = "netdeck";
        char simulated[] = "--simulated-stick";
        char pinLock[] = "--stick-pin-lock";
        char* argv[] = {name, simulated, pinLock, nullptr};
        int argc = 3;
        const platform::StickBackend::Choice choice = platform::StickBackend::takeOptions(argc, argv);
        ASSERT_TRUE(choice.error.isEmpty()) << qPrintable(choice.error);
        ASSERT_TRUE(choice.simulated && choice.simulatedPinLock);
        ASSERT_TRUE(platform::StickBackend::start(choice, {}));
        shell = std::make_unique<MainController>();
        shell->setTimerScale(0.05);
        shell->awakeFromNib();
        shell->window()->show();
    }
    void TearDown() override
    {
        // A failed assertion can leave a box open. The boxes are found through the window, so this
        // has to come before the shell is reset.
        for (QMessageBox* box : shell->window()->findChildren<QMessageBox*>())
            box->done(0);
        shell.reset();
        platform::StickBackend::stop();
        // This singleton outlives the fixture, so it is reset to keep one test's state out of the
        // next.
        ComOperation::GetInstance()->reset();
    }
    QWidget* sheet() const { return shell->window()->findChild<QWidget*>(QStringLiteral("PinVerify")); }
    CNSSecureTextField* codeField() const { return sheet()->findChild<CNSSecureTextField*>(); }
    // The order matters: sheet() is null until the sheet exists, and codeField() dereferences it.
    bool sheetReady() const { return sheet() != nullptr && sheet()->isVisible() && codeField()->isEnabled(); }
    bool sheetSays(const QString& text) const
    {
        for (QLabel* label : sheet()->findChildren<QLabel*>()) {
            if (label->text() == text)
                return true;
        }
        return false;
    }
    void enter(const QString& code)
    {
        // ASSERT_ macros return from the function they stand in, which is why this helper returns
        // void.
        ASSERT_TRUE(spinUntil([&] { return sheetReady(); }, 30000));
        codeField()->clear();
        QTest::keyClicks(codeField(), code);
        for (QAbstractButton* button : sheet()->findChildren<QAbstractButton*>()) {
            if (button->text() == qtTrId("IDS_OK")) {
                // A disabled button ignores a click, so without this check the failure would only
                // show later as a timeout.
                ASSERT_TRUE(button->isEnabled());
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
        FAIL() << "no OK on the sheet";
    }
    QMessageBox* message(const QString& text) const
    {
        for (QMessageBox* box : shell->window()->findChildren<QMessageBox*>()) {
            if (box->isVisible() && box->text() == text)
                return box;
        }
        return nullptr;
    }

    std::unique_ptr<MainController> shell;
};

} // namespace

TEST_F(PinLockJourney, AWrongPinShowsTheAttemptsLeftAndTheRightOneReachesTheOperator)
{
    ASSERT_TRUE(spinUntil([&] { return sheetReady(); }, 30000));
    EXPECT_TRUE(sheetSays(QStringLiteral("Attempts left: 3")));

    enter(QStringLiteral("1111"));
    ASSERT_TRUE(spinUntil([&] { return message(qtTrId("IDS_INCORRECT_CODE")) != nullptr; }, 20000));
    // The count drops from 3 to 2 while the message box is still open; the box is dismissed only
    // after the picture is taken.
    ASSERT_TRUE(spinUntil([&] { return sheetReady() && sheetSays(QStringLiteral("Attempts left: 2")); }, 20000));
    EXPECT_TRUE(codeField()->text().isEmpty());
    savePicture(sheet(), QStringLiteral("pin_lock_attempts_left"));
    QTest::mouseClick(message(qtTrId("IDS_INCORRECT_CODE"))->defaultButton(), Qt::LeftButton);

    enter(QStringLiteral("1234"));
    ASSERT_TRUE(spinUntil([&] { return !sheet()->isVisible(); }, 20000));
    const QString name = g_APPShell->getAppConfig()->getOperatorNameByNumeric(QStringLiteral("26201"));
    // An empty name would make the comparison below succeed on an empty status line.
    ASSERT_FALSE(name.isEmpty());
    ASSERT_TRUE(spinUntil([&] { return shell->statusText() == name; }, 30000)) << qPrintable(shell->statusText());
    savePicture(shell->window(), QStringLiteral("pin_lock_operator"));
}
