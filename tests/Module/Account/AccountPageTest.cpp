/*
 * Drives the account page in the main window with real clicks and keys while a simulated stick
 * answers its USSD requests. A command button sends a request towards the firmware, and the answer
 * comes back later as a message box or as the reply window; the tests therefore wait with
 * spinUntil() before they look. They compare what the page shows and records with what the
 * firmware received. bringUp() has to run before a test uses the stick or clicks on the page. A
 * second fixture puts a definition file of its own in place, and the language test builds bare
 * pages without a shell or a stick.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "APPShell.h"
#include "AccountController.h"
#include "AppConfig.h"
#include "CNSFourImageButton.h"
#include "CNSLog.h"
#include "CNSTextView.h"
#include "CNSTableView.h"
#include "CommunicationController.h"
#include "ImageTabItemAgent.h"
#include "ComOperation.h"
#include "FakeModule.h"
#include "MainController.h"
#include "NSTextFieldEx.h"
#include "NetworkFeature.h"
#include "SelectList.h"
#include "ShellTestSupport.h"
#include "SimulatedUsb.h"
#include "SleepWake.h"
#include "SystemFeature.h"
#include "TabViewFrame.h"
#include "UsbStick.h"
#include "UserDefaults.h"
#include "UssdFeature.h"

namespace {

// The shell's test application, English as the preferred language, and the
// log switched on so that a test can read what it wrote.
class AccountEnvironment : public ShellEnvironment {
public:
    void SetUp() override
    {
        ShellEnvironment::SetUp();
        QDir().mkpath(AppConfig::getUserDataPath());
        // The file's presence is what counts; nothing is written into it.
        QFile open(AppConfig::getUserDataPath() + QStringLiteral("/OPENLOG"));
        open.open(QIODevice::WriteOnly);
        // The page picks the language of its definition file by this setting. The language test at
        // the end changes it and has to put this value back.
        platform::UserDefaults::setObject(QStringList{QStringLiteral("en")}, QStringLiteral("AppleLanguages"));
    }
};
// The initializer runs before main(), so the environment is registered in time for the test run.
// googletest takes ownership and deletes it, hence the plain new.
[[maybe_unused]] auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new AccountEnvironment);

// Fourteen digits, the full length the voucher field takes. The firmware knows this voucher, and
// the log is later searched for it.
constexpr const char kVoucher[] = "12345678901234";

// Gives the four-digit form in which the text could turn up in a modem command: the digit 1
// becomes 0031, so the 14-digit voucher becomes 56 characters.
QString hexOf(const QString& text)
{
    QString out;
    for (QChar c : text)
        out += QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    return out;
}

// The main window with the real account page, the real worker thread and
// the simulated stick on a pty; the security page is a stand-in that reports
// the SIM ready, which is what starts the account page.
class AccountPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SleepWake::start(platform::SleepWake::Backend::Test);
        ASSERT_TRUE(devices.isValid());
        MainController::ModuleMakers makers;
        // Notes the page at the moment the shell has it made, which is how the tests reach the
        // page that is in the window.
        makers.account = [this] { return page = new AccountController(); };
        makers.pin = [this] {
            FakeModule* pin = new FakeModule(QStringLiteral("pin"), journal);
            // bringUp() waits for deviceOK(), which depends on this report; without it the wait
            // would run into its limit.
            pin->onCheckPin = [] { postLater(QStringLiteral("PIN_STATUS_UPDATE"), {{"PIN STATUS", 1}}); };
            return pin;
        };
        shell = std::make_unique<MainController>(makers);
        // Makes the shell's timers run twenty times as fast. The page's own timers have a scale of
        // their own, which some tests set.
        shell->setTimerScale(0.05);
    }
    void TearDown() override
    {
        // Comes first, since shownMessage() looks through the widgets of the whole application and
        // a box left open would be taken for a message of the next test.
        closeMessages();
        shell.reset();
        // attach() was given a bare pointer to the stick, so it is detached before the stick is
        // destroyed; the shell that talks to the stick has gone by then.
        platform::SimulatedUsb::instance().detach();
        stick.reset();
        ComOperation::GetInstance()->reset();
        // The folder is set through a static function and would outlast the fixture, so tests
        // after AccountPageRules would still look in a folder that has been deleted.
        AccountController::setAccountDataFolder(QString());
    }

    // Runs the function on the firmware and returns its result by value, as the auto return type
    // drops references. It needs the stick, so bringUp() has to come first.
    template <class Fn> auto firmware(Fn&& fn) { return stick->modem()->withFirmware(std::forward<Fn>(fn)); }
    // Plugged in, started, the SIM ready and the equipment answer read.
    void bringUp(const std::string& imsi = {})
    {
        // The order matters: the stick is attached before it is plugged in, and the IMSI is set
        // before awakeFromNib() starts the application, so the page finds the right one when it
        // chooses its file.
        stick = std::make_unique<stick::UsbStick>(devices.path().toStdString());
        platform::SimulatedUsb::instance().attach(stick.get(), devices.path());
        ASSERT_TRUE(stick->plugIn(stick::UsbStick::Mode::Modem));
        if (!imsi.empty())
            firmware([&](stick::Firmware& fw) { fw.feature<stick::SystemFeature>().identity.imsi = imsi; });
        // Short enough to keep the tests quick, but the answer still comes after the click has
        // returned, so a test can see the page waiting.
        firmware([](stick::Firmware& fw) { fw.feature<stick::UssdFeature>().answerDelayMs = 20; });
        shell->awakeFromNib();
        shell->window()->show();
        ASSERT_TRUE(spinUntil([&] { return page->deviceOK(); }, 30000));
        // The page has to be the shown tab, because click() insists on visible buttons.
        shell->switch2Module(AccountController::moduleIdentifier());
    }
    stick::UssdFeature& ussd(stick::Firmware& fw) { return fw.feature<stick::UssdFeature>(); }
    // Returns a copy of the requests so far, the oldest first. It grows through the whole test, so
    // the tests look at its end or compare its size with an earlier one.
    std::vector<std::u16string> requests()
    {
        return firmware([](stick::Firmware& fw) { return fw.feature<stick::UssdFeature>().requests; });
    }
    // Counts the lines that equal the command exactly. The tests take the count before an action
    // and wait for one more, so earlier commands of the same kind do not disturb them.
    int received(const std::string& command)
    {
        return firmware([&](stick::Firmware& fw) {
            int n = 0;
            for (const std::string& line : fw.received())
                n += line == command ? 1 : 0;
            return n;
        });
    }

    void clickRow(const QString& name, int occurrence = 0)
    {
        const QStringList items = page->menu()->items();
        int row = -1;
        // The count goes up just on rows of the wanted name, because && stops at the first false
        // part. With the rows Rules, Same, Fill, No input, Same, History, occurrence 1 of "Same"
        // is row 4.
        for (int i = 0, seen = 0; i < items.size(); ++i) {
            if (items[i] == name && seen++ == occurrence)
                row = i;
        }
        ASSERT_GE(row, 0) << name.toStdString();
        CNSTableView* table = page->menu()->tableView();
        // visualRect() answers in the coordinates of the viewport, so the click goes to the
        // viewport and not to the table.
        const QRect rect = table->visualRect(table->model()->index(row, 0));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rect.center());
        // Shows that the click reached the row meant. A failed ASSERT leaves this helper but not
        // the test that called it.
        ASSERT_EQ(page->menu()->selectionIndex(), row) << name.toStdString();
    }
    void click(QAbstractButton* button)
    {
        // A disabled button swallows a click without a trace, and the test would fail much later
        // at some wait; the check names the button at once.
        ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->text().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    static QMessageBox* shownMessage()
    {
        // Goes through the widgets at every level, as a message box may have a parent. Boxes that
        // are closed but not yet deleted are passed over, since they are no longer visible.
        for (QWidget* w : QApplication::allWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(w); box != nullptr && box->isVisible())
                return box;
        }
        return nullptr;
    }
    // The text of the next message shown; the message is closed with its button.
    QString nextMessage(int timeoutMs = 15000)
    {
        // Running out of time gives a text of its own, so the caller's comparison fails and shows
        // the reason.
        if (!spinUntil([] { return shownMessage() != nullptr; }, timeoutMs))
            return QStringLiteral("(no message)");
        QMessageBox* box = shownMessage();
        // Copied before the click, as the box may be deleted once it has closed.
        const QString text = box->text();
        QTest::mouseClick(box->buttons().value(0), Qt::LeftButton);
        // Only the address of the box is compared; it must not be used here, since the box may be
        // gone already.
        spinUntil([box] { return shownMessage() != box; }, 2000);
        return text;
    }
    static void closeMessages()
    {
        // done() hides the box at once, which is what brings the loop to its end.
        while (QMessageBox* box = shownMessage())
            box->done(0);
    }
    bool waitReplyWindow() { return spinUntil([&] { return page->isReplyWindowOpen(); }, 15000); }
    // True at once when nothing is waiting, so it belongs after a click that has started a
    // request.
    bool waitIdle() { return spinUntil([&] { return !page->isWaiting(); }, 15000); }
    void picture(const QString& name)
    {
        savePicture(shell->window(), name);
        // The reply window is a window of its own and would be missing from the picture of the
        // main window.
        if (page->isReplyWindowOpen())
            savePicture(page->replyWindow(), name + QStringLiteral("_reply"));
    }

    QTemporaryDir devices;
    std::unique_ptr<stick::UsbStick> stick;
    Journal journal;
    AccountController* page = nullptr;
    std::unique_ptr<MainController> shell;
};

} // namespace

// The journey on the operator's file: balance, a voucher top-up, a two-step
// dialogue, and a dialogue cancelled from the reply window.
TEST_F(AccountPage, OperatorFileRunsBalanceTopUpDialogueAndCancel)
{
    bringUp();
    EXPECT_TRUE(page->ussdFilePath().endsWith(QStringLiteral("/26201.dat"))) << page->ussdFilePath().toStdString();
    // The names of the two groups, "My account" and "Data", are rows among their entries.
    // "History" is added by the page and stands last.
    EXPECT_EQ(page->menu()->items(),
              (QStringList{"My account", "Balance", "Top up", "Send credit", "Data", "Data packages", "History"}));
    picture(QStringLiteral("account_operator_menu"));

    clickRow(QStringLiteral("Balance"));
    EXPECT_EQ(page->titleLabel()->text(), QStringLiteral("Check your balance"));
    click(page->commandButton(0));
    // The request counts as waiting as soon as the click returns, before the modem has answered.
    EXPECT_TRUE(page->isWaiting());
    EXPECT_EQ(nextMessage(), QStringLiteral("Balance: 12.34 EUR. Valid until 31.12."));

    clickRow(QStringLiteral("Top up"));
    NSTextFieldEx* voucher = page->inputField(0);
    EXPECT_TRUE(voucher->isVisible());
    EXPECT_FALSE(page->commandButton(0)->isEnabled()) << "the code needs the voucher";
    QTest::keyClicks(voucher, QStringLiteral("ab"));
    EXPECT_EQ(voucher->text(), QString()) << "only digits are taken";
    // Sixteen digits are typed and the last two are dropped.
    QTest::keyClicks(voucher, QString::fromLatin1(kVoucher) + QStringLiteral("99"));
    EXPECT_EQ(voucher->text(), QString::fromLatin1(kVoucher)) << "at most 14 digits";
    picture(QStringLiteral("account_top_up"));
    click(page->commandButton(0));
    EXPECT_EQ(nextMessage(), QStringLiteral("Top-up of 10.00 EUR done. Balance: 22.34 EUR."));
    // The balance starts at 12.34, and the voucher adds 10.00: 2234 cents. The firmware then
    // strikes the voucher from its list.
    EXPECT_EQ(firmware([&](stick::Firmware& fw) { return ussd(fw).balanceCents; }), 2234);
    EXPECT_EQ(firmware([&](stick::Firmware& fw) { return ussd(fw).vouchers.count(kVoucher); }), 0u);
    EXPECT_EQ(voucher->text(), QString()) << "the voucher does not stay on screen";

    // Two steps: the network asks, the user answers twice.
    clickRow(QStringLiteral("Data packages"));
    click(page->commandButton(0));
    ASSERT_TRUE(waitReplyWindow());
    EXPECT_EQ(page->replyTextView()->toPlainText(), QStringLiteral("1 Balance\n2 Data packages\n0 Exit"));
    picture(QStringLiteral("account_dialogue"));
    QTest::keyClicks(page->replyField(), QStringLiteral("x2"));
    EXPECT_EQ(page->replyField()->text(), QStringLiteral("2"));
    click(page->replySendButton());
    // Sending closes the window at once, so the next wait finds it open for the new question and
    // not still open from the old one.
    EXPECT_FALSE(page->isReplyWindowOpen());
    ASSERT_TRUE(waitReplyWindow());
    EXPECT_EQ(page->replyTextView()->toPlainText(),
              QStringLiteral("1 Balance\n2 Data packages\n0 Exit\n1 Day pass 1 GB\n2 Week pass 5 GB"))
        << "the dialogue's questions one below the other";
    QTest::keyClicks(page->replyField(), QStringLiteral("1"));
    click(page->replySendButton());
    EXPECT_EQ(nextMessage(), QStringLiteral("Day pass booked."));
    const auto sent = requests();
    // Guards the step back by three from the end below. The requests for the balance and the
    // top-up came earlier and are left out of the comparison.
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(std::vector<std::u16string>(sent.end() - 3, sent.end()), (std::vector<std::u16string>{u"*101#", u"2", u"1"}));
    EXPECT_FALSE(firmware([&](stick::Firmware& fw) { return ussd(fw).sessionOpen(); }));

    // Close ends the dialogue on the network.
    click(page->commandButton(0));
    ASSERT_TRUE(waitReplyWindow());
    EXPECT_EQ(page->replyTextView()->toPlainText(), QStringLiteral("1 Balance\n2 Data packages\n0 Exit"))
        << "a new dialogue starts empty";
    EXPECT_TRUE(firmware([&](stick::Firmware& fw) { return ussd(fw).sessionOpen(); }));
    // Taken right before Close, so the wait below looks for one new cancel command whatever was
    // sent before.
    const int cancels = received("AT+CUSD=2");
    click(page->replyCloseButton());
    EXPECT_FALSE(page->isReplyWindowOpen());
    ASSERT_TRUE(spinUntil([&] { return received("AT+CUSD=2") == cancels + 1; }));
    EXPECT_FALSE(firmware([&](stick::Firmware& fw) { return ussd(fw).sessionOpen(); }));

    clickRow(QStringLiteral("History"));
    EXPECT_EQ(page->pageFrame()->tabView()->currentWidget(), page->historyPage());
    // Six requests: the balance, the top-up, the menu, the replies 2 and 1, and the menu again.
    // The separator stands between records, hence five of them further down.
    EXPECT_EQ(page->historyCount(), 6);
    const QString history = page->history();
    // The line breaks of the network's menu become blanks in the history, so an answer takes one
    // line. The history shows the full voucher code; the log must not.
    for (const QString& part : {QStringLiteral("Check(*100#)\r\n"), QStringLiteral("Balance: 12.34 EUR. Valid until 31.12.\r\n"),
                                QStringLiteral("Top up(*104*12345678901234#)"), QStringLiteral("Open menu(*101#)"),
                                QStringLiteral("1 Balance 2 Data packages 0 Exit\r\n"), QStringLiteral("Send(2)"),
                                QStringLiteral("Day pass booked.")}) {
        EXPECT_TRUE(history.contains(part)) << part.toStdString();
    }
    EXPECT_EQ(history.count(QStringLiteral("---------------------\r\n")), 5);
    EXPECT_TRUE(page->historyView()->toPlainText().contains(QStringLiteral("Day pass booked.")));
    picture(QStringLiteral("account_history"));

    // What was typed never reaches the log, not even as the modem's hexadecimal.
    ASSERT_NE(g_CNSLog, nullptr);
    QFile log(g_CNSLog->logFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    // These two lines have to be there for the next two checks to mean something, as an empty log
    // would pass those as well. The log shows the code with its gap N still open and the modem
    // command with stars.
    EXPECT_TRUE(text.contains(QStringLiteral("USSD Send: *104*N#")));
    EXPECT_TRUE(text.contains(QStringLiteral("AT+CUSD=1,\"****\",15")));
    EXPECT_FALSE(text.contains(QString::fromLatin1(kVoucher)));
    EXPECT_FALSE(text.contains(hexOf(QString::fromLatin1(kVoucher))));
}

// The default file (an IMSI no file names): its services, a dialogue that the
// network ends with a time-out, and a time-out report while the reply window is open.
TEST_F(AccountPage, DefaultFileAndTheNetworksTimeOut)
{
    bringUp("310260000000000");
    EXPECT_TRUE(page->ussdFilePath().endsWith(QStringLiteral("/Default.dat")));
    EXPECT_EQ(page->menu()->items(), (QStringList{"My account", "Balance", "Top up", "Services", "Services menu",
                                                  "Customer care", "History"}));
    EXPECT_EQ(page->currentSelection(), QStringLiteral("Services menu")) << "the first entry of the last group";

    clickRow(QStringLiteral("Top up"));
    // Another voucher than in the first test, worth 25.00. The stick is new in this test, so the
    // balance starts again at 12.34 and comes to 37.34.
    QTest::keyClicks(page->inputField(0), QStringLiteral("98765432109876"));
    click(page->commandButton(0));
    EXPECT_EQ(nextMessage(), QStringLiteral("Top-up of 25.00 EUR done. Balance: 37.34 EUR."));
    // The field emptied itself when the request was sent, so the number is typed again in full.
    QTest::keyClicks(page->inputField(0), QStringLiteral("98765432109876"));
    click(page->commandButton(0));
    EXPECT_EQ(nextMessage(), QStringLiteral("Voucher not valid. Please check the number.")) << "a voucher counts once";
    clickRow(QStringLiteral("Balance"));
    click(page->commandButton(0));
    EXPECT_EQ(nextMessage(), QStringLiteral("Balance: 37.34 EUR. Valid until 31.12."));

    // The agent never answers: the network gives up with a report of type 5.
    clickRow(QStringLiteral("Customer care"));
    click(page->commandButton(0));
    ASSERT_TRUE(waitReplyWindow());
    QTest::keyClicks(page->replyField(), QStringLiteral("2"));
    click(page->replySendButton());
    ASSERT_TRUE(waitIdle());
    // That nothing appears cannot be waited for, so a late message or window gets 100 ms to show
    // itself.
    spinFor(100);
    EXPECT_FALSE(page->isReplyWindowOpen());
    EXPECT_EQ(shownMessage(), nullptr);
    EXPECT_FALSE(firmware([&](stick::Firmware& fw) { return ussd(fw).sessionOpen(); }));

    // A time-out report without text still closes an open reply window.
    click(page->commandButton(0));
    ASSERT_TRUE(waitReplyWindow());
    stick->modem()->unsolicited("+CUSD: 5");
    ASSERT_TRUE(spinUntil([&] { return !page->isReplyWindowOpen(); }));
    EXPECT_EQ(shownMessage(), nullptr);
}

TEST_F(AccountPage, NoAnswerWithinFortySecondsAndARefusedRequest)
{
    bringUp();
    page->setTimerScale(0.01); // 400 ms
    // The firmware answers after 3000 ms but the page gives up after 400, so the time-out message
    // comes first and the answer arrives when the request is already closed.
    firmware([&](stick::Firmware& fw) { ussd(fw).answerDelayMs = 3000; });
    clickRow(QStringLiteral("Balance"));
    click(page->commandButton(0));
    EXPECT_EQ(nextMessage(), qtTrId("IDS_TIME_OUT"));
    EXPECT_FALSE(page->isWaiting());
    EXPECT_TRUE(page->history().endsWith(qtTrId("IDS_TIME_OUT") + QStringLiteral("\r\n")));

    // The late answer is still shown; then the network refuses the next request.
    EXPECT_EQ(nextMessage(), QStringLiteral("Balance: 12.34 EUR. Valid until 31.12."));
    // Back to the full forty seconds, so that the refusal is what ends the next request and not
    // another time-out.
    page->setTimerScale(1.0);
    firmware([&](stick::Firmware& fw) { fw.feature<stick::NetworkFeature>().setRegistration(0); });
    click(page->commandButton(0));
    EXPECT_EQ(nextMessage(), qtTrId("IDS_NO_USSD_SERVICE"));
    EXPECT_FALSE(page->isWaiting());
}

TEST_F(AccountPage, DeviceRemovedClosesTheDialogueAndTheWaitingSheet)
{
    bringUp();
    clickRow(QStringLiteral("Data packages"));
    click(page->commandButton(0));
    ASSERT_TRUE(waitReplyWindow());
    QTest::keyClicks(page->replyField(), QStringLiteral("2"));
    // Five seconds leave room to pull the stick while the reply is still unanswered.
    firmware([&](stick::Firmware& fw) { ussd(fw).answerDelayMs = 5000; });
    click(page->replySendButton());
    ASSERT_TRUE(page->isWaiting());
    // The modem took the reply; its answer is what the page waits for.
    ASSERT_TRUE(spinUntil([&] { return requests().back() == u"2"; }));
    spinFor(200);
    ASSERT_TRUE(page->isWaiting());

    stick->unplug();
    // The page gives up its sender when it learns of the removal. The checks below hold from then
    // on, not from the moment of unplugging.
    ASSERT_TRUE(spinUntil([&] { return !page->hasWorkNotification(); }, 15000));
    EXPECT_FALSE(page->isWaiting());
    EXPECT_FALSE(page->isReplyWindowOpen());
    EXPECT_EQ(nextMessage(), qtTrId("IDS_DEVICE_REMOVED"));
    // Without a device there is no IMSI to match, so the page goes back to the default file and
    // starts with an empty history.
    EXPECT_TRUE(page->ussdFilePath().endsWith(QStringLiteral("/Default.dat")));
    EXPECT_EQ(page->history(), QString());
    EXPECT_FALSE(page->deviceOK());
    // The reset's own menu reload sent nothing through the released sender.
    EXPECT_EQ(shownMessage(), nullptr);
}

TEST_F(AccountPage, ReplyWindowClosesOnResetWithoutAnAlert)
{
    bringUp();
    clickRow(QStringLiteral("Data packages"));
    click(page->commandButton(0));
    ASSERT_TRUE(waitReplyWindow());
    const int asked = received("AT+CUSD?");
    // Called directly while the stick stays plugged in, so the closing of the window is the
    // reset's doing and not that of a removal.
    page->reset();
    EXPECT_FALSE(page->isReplyWindowOpen());
    spinFor(300);
    EXPECT_EQ(shownMessage(), nullptr) << "nothing was waiting";
    // The menu the reset loads again chooses an entry; without its sender the page sends nothing.
    EXPECT_EQ(received("AT+CUSD?"), asked);
    EXPECT_FALSE(page->hasWorkNotification());
}

namespace {

// A definition file for the page's own rules, as the operator file of the stick's IMSI.
const char kRulesFile[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<ROOT><LANGUAGE LANGUAGE_ID="0"><TIP>0054006900700021</TIP>
<GROUP><GROUP_STRING>00480069006400640065006E</GROUP_STRING><GROUP_TYPE_FOR>1</GROUP_TYPE_FOR>
  <ITEM><ITEM_STRING>0048</ITEM_STRING><TITLE_STRING>0048</TITLE_STRING><PROMPT_STRING>0048</PROMPT_STRING>
   <BUTTON_SETTING><BUTTON><BUTTON_NAME>0047006F</BUTTON_NAME><BUTTON_CODE>*8#</BUTTON_CODE></BUTTON></BUTTON_SETTING></ITEM>
</GROUP>
<GROUP><GROUP_STRING>00520075006C00650073</GROUP_STRING><GROUP_TYPE_FOR>2</GROUP_TYPE_FOR>
  <ITEM><ITEM_STRING>00530061006D0065</ITEM_STRING><TITLE_STRING>004600690072007300740020</TITLE_STRING><PROMPT_STRING>0070</PROMPT_STRING>
   <BUTTON_SETTING><BUTTON><BUTTON_NAME>0047006F</BUTTON_NAME><BUTTON_CODE>*9#</BUTTON_CODE></BUTTON></BUTTON_SETTING></ITEM>
  <ITEM><ITEM_STRING>00460069006C006C</ITEM_STRING><TITLE_STRING>0046</TITLE_STRING><PROMPT_STRING>0070</PROMPT_STRING>
   <INPUT_SETTING>
    <INPUT><INPUT_TITLE_STRING>0041</INPUT_TITLE_STRING><INPUT_STRING></INPUT_STRING><INPUT_LIMITATION></INPUT_LIMITATION><INPUT_MAXLEN>0</INPUT_MAXLEN></INPUT>
    <INPUT><INPUT_TITLE_STRING>0042</INPUT_TITLE_STRING><INPUT_STRING>0037</INPUT_STRING><INPUT_LIMITATION></INPUT_LIMITATION></INPUT>
   </INPUT_SETTING>
   <BUTTON_SETTING><BUTTON><BUTTON_NAME>00540077006F</BUTTON_NAME><BUTTON_CODE>*5*N*N#</BUTTON_CODE></BUTTON>
    <BUTTON><BUTTON_NAME>004F006E0065</BUTTON_NAME><BUTTON_CODE>*6*N#</BUTTON_CODE></BUTTON>
    <BUTTON><BUTTON_NAME>004E006F006E0065</BUTTON_NAME><BUTTON_CODE>*7#</BUTTON_CODE></BUTTON></BUTTON_SETTING></ITEM>
  <ITEM><ITEM_STRING>004E006F00200069006E007000750074</ITEM_STRING><TITLE_STRING>004E</TITLE_STRING><PROMPT_STRING>0070</PROMPT_STRING>
   <BUTTON_SETTING><BUTTON><BUTTON_NAME>0047006F</BUTTON_NAME><BUTTON_CODE>*4*N#</BUTTON_CODE></BUTTON></BUTTON_SETTING></ITEM>
  <ITEM><ITEM_STRING>00530061006D0065</ITEM_STRING><TITLE_STRING>005300650063006F006E0064</TITLE_STRING><PROMPT_STRING>0070</PROMPT_STRING>
   <INPUT_SETTING><INPUT><INPUT_TITLE_STRING>0041</INPUT_TITLE_STRING><INPUT_STRING></INPUT_STRING><INPUT_LIMITATION></INPUT_LIMITATION><INPUT_MAXLEN>300</INPUT_MAXLEN></INPUT></INPUT_SETTING>
   <BUTTON_SETTING><BUTTON><BUTTON_NAME>0047006F</BUTTON_NAME><BUTTON_CODE>N</BUTTON_CODE></BUTTON></BUTTON_SETTING></ITEM>
</GROUP></LANGUAGE></ROOT>
)";

// Runs the page on the rules file above. The name 26201.dat matches the IMSI the simulated stick
// has when a test sets none.
class AccountPageRules : public AccountPage {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        QFile file(folder.filePath(QStringLiteral("26201.dat")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kRulesFile);
        file.close();
        // Has to come before the base SetUp(), which makes the main window. The file is closed by
        // then, so its content is on disk when the page reads it.
        AccountController::setAccountDataFolder(folder.path());
        AccountPage::SetUp();
    }
    QTemporaryDir folder;
};

} // namespace

TEST_F(AccountPageRules, InputsFillTheGapsInOrderAndEnableTheButtons)
{
    bringUp();
    EXPECT_EQ(page->menu()->items(), (QStringList{"Rules", "Same", "Fill", "No input", "Same", "History"}))
        << "a group for paid type 1 is not shown";

    // Rows of the same name are different entries.
    clickRow(QStringLiteral("Same"), 1);
    EXPECT_EQ(page->titleLabel()->text(), QStringLiteral("Second"));
    clickRow(QStringLiteral("Same"), 0);
    // The title keeps the blank at its end; the text from the file is not trimmed.
    EXPECT_EQ(page->titleLabel()->text(), QStringLiteral("First "));
    EXPECT_FALSE(page->inputField(0)->isVisible());

    clickRow(QStringLiteral("Fill"));
    NSTextFieldEx* first = page->inputField(0);
    NSTextFieldEx* second = page->inputField(1);
    // The reader passes on the explicit 0 as it is, and the page turns it into 44.
    EXPECT_EQ(first->maxLength(), 44) << "a limit below 1 stands for 44";
    EXPECT_EQ(second->text(), QStringLiteral("7")) << "the input's initial text";
    CNSFourImageButton* two = page->commandButton(0);
    CNSFourImageButton* one = page->commandButton(1);
    CNSFourImageButton* none = page->commandButton(2);
    // Right-aligned, the first button rightmost.
    EXPECT_EQ(two->geometry().right() + 1, page->entryPage()->width() - 40 - 8);
    EXPECT_EQ(one->geometry().right() + 1, two->x() - 8);
    EXPECT_FALSE(page->commandButton(3)->isVisible());

    second->clear();
    // The letter is typed and taken back, so the field ends up empty through key events, as it
    // would for a user.
    QTest::keyClick(second, Qt::Key_A);
    QTest::keyClick(second, Qt::Key_Backspace);
    // The codes are *5*N*N#, *6*N# and *7#: two gaps, one gap and none. With both fields empty
    // just the last can be sent, and with the first filled the second as well.
    EXPECT_FALSE(two->isEnabled());
    EXPECT_FALSE(one->isEnabled());
    EXPECT_TRUE(none->isEnabled());
    QTest::keyClicks(first, QStringLiteral("AN"));
    EXPECT_FALSE(two->isEnabled()) << "two gaps need both inputs";
    EXPECT_TRUE(one->isEnabled());
    QTest::keyClicks(second, QStringLiteral("5"));
    EXPECT_TRUE(two->isEnabled());
    click(two);
    ASSERT_TRUE(waitIdle());
    // The gaps of *5*N*N# are filled from left to right, AN first and then 5. Searching again from
    // the start after the first step would take the N of AN for a gap and give *5*A5*N#.
    EXPECT_EQ(requests().back(), u"*5*AN*5#") << "input 1's own N is text, not a gap";

    // An entry without inputs whose code has a gap is refused before sending.
    clickRow(QStringLiteral("No input"));
    // The button is not held back, since there is no input to wait for; the open gap in *4*N# is
    // noticed on the click.
    EXPECT_TRUE(page->commandButton(0)->isEnabled());
    const size_t before = requests().size();
    click(page->commandButton(0));
    EXPECT_EQ(nextMessage(), qtTrId("IDS_NO_USSD_SERVICE"));
    EXPECT_EQ(requests().size(), before);

    // Longer than the modem command holds: refused whole, never cut.
    clickRow(QStringLiteral("Same"), 1);
    // The code of this entry is a single N, so the request is the typed text itself: 246 + 1 = 247
    // characters. The file allows 300 in this field, so it is not the field that stops it.
    page->inputField(0)->setText(QString(246, QLatin1Char('1')));
    QTest::keyClicks(page->inputField(0), QStringLiteral("1"));
    click(page->commandButton(0));
    EXPECT_EQ(nextMessage(), qtTrId("IDS_USSD_TOO_LONG"));
    // Still the count from before the entry without inputs: neither of the two refused requests
    // reached the modem.
    EXPECT_EQ(requests().size(), before);
    EXPECT_FALSE(page->isWaiting());
}

TEST_F(AccountPageRules, HistoryKeepsTheLastTwentyRequestsAndLeavingTheTabEndsTheDialogue)
{
    bringUp();
    clickRow(QStringLiteral("Same"), 0);
    // Refused by the network at once, so each request ends without the report tick.
    firmware([](stick::Firmware& fw) { fw.feature<stick::NetworkFeature>().setRegistration(0); });
    // One request more than the history keeps, so the oldest has to go.
    for (int i = 0; i < 21; ++i) {
        click(page->commandButton(0));
        ASSERT_EQ(nextMessage(), qtTrId("IDS_NO_USSD_SERVICE")) << i;
    }
    EXPECT_EQ(page->historyCount(), 20);
    EXPECT_EQ(page->history().count(QStringLiteral("Go(*9#)")), 20);
    EXPECT_EQ(page->history().count(QStringLiteral("---------------------\r\n")), 19);
    // The oldest record goes together with the separator after it; otherwise the history would
    // begin with a line of dashes.
    EXPECT_FALSE(page->history().startsWith(QStringLiteral("---")));

    // Leaving the Account tab ends the dialogue once; moving between two other tabs does not.
    const int asked = received("AT+CUSD?");
    shell->switch2Module(QStringLiteral("SETTINGS"));
    ASSERT_TRUE(spinUntil([&] { return received("AT+CUSD?") == asked + 1; }));
    // Neither of these two tabs is the account page, so the count has to stay where the first
    // switch left it.
    shell->switch2Module(shell->communicationController()->imageTabItemAgent()->identifierString());
    spinFor(300);
    EXPECT_EQ(received("AT+CUSD?"), asked + 1);
}

TEST(AccountPageLanguage, PreferredLanguageElseTheFilesLanguageZeroElseItsFirst)
{
    // Builds one language with one group, whose name tells which language the page took. The tip
    // is the same in all of them, so one tool tip check serves for the rows below.
    auto lang = [](const char* id, const char* group) {
        QString hexGroup;
        for (QChar c : QString::fromLatin1(group))
            hexGroup += QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        return QStringLiteral("<LANGUAGE LANGUAGE_ID=\"%1\"><TIP>0054</TIP><GROUP><GROUP_STRING>%2</GROUP_STRING>"
                              "<ITEM><ITEM_STRING>0049</ITEM_STRING><TITLE_STRING>0054</TITLE_STRING>"
                              "<PROMPT_STRING>0050</PROMPT_STRING><BUTTON_SETTING><BUTTON><BUTTON_NAME>0042</BUTTON_NAME>"
                              "<BUTTON_CODE>*1#</BUTTON_CODE></BUTTON></BUTTON_SETTING></ITEM></GROUP></LANGUAGE>")
            .arg(QString::fromLatin1(id), hexGroup);
    };
    // fr-CA is matched by its language part, and sv has no number of its own and stands for 0. de
    // is not in the files, so it gets language 0, or the first language where 0 is missing too.
    // With no preference at all, language 0 wins although 5 stands before it.
    struct Row {
        QStringList languages;
        QString file;
        const char* group;
    } rows[] = {
        {{"fr-CA", "en"}, lang("2", "Compte") + lang("0", "Account"), "Compte"},
        {{"sv"}, lang("2", "Compte") + lang("0", "Account"), "Account"},
        {{"de"}, lang("2", "Compte") + lang("0", "Account"), "Account"},
        {{"de"}, lang("5", "Conto"), "Conto"},
        {{}, lang("5", "Conto") + lang("0", "Account"), "Account"},
    };
    QTemporaryDir folder;
    AccountController::setAccountDataFolder(folder.path());
    for (const Row& row : rows) {
        QFile file(folder.filePath(QStringLiteral("Default.dat")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(("<?xml version=\"1.0\"?><ROOT>" + row.file + "</ROOT>").toUtf8());
        file.close();
        // The file and the setting have to be in place before the page is made, because its menu
        // is checked right after construction.
        platform::UserDefaults::setObject(row.languages, QStringLiteral("AppleLanguages"));
        AccountController page;
        // Row 0 is the name of the first group. value() gives an empty string for an empty menu,
        // so a page without a file fails the comparison instead of stopping the program.
        EXPECT_EQ(page.menu()->items().value(0), QString::fromLatin1(row.group)) << row.languages.join(',').toStdString();
        EXPECT_EQ(page.imageTabItemAgent()->toolTip(), QStringLiteral("T"));
    }
    // The last row left the list of languages empty, and the tests that follow expect English
    // texts.
    platform::UserDefaults::setObject(QStringList{QStringLiteral("en")}, QStringLiteral("AppleLanguages"));

    // No file at all, not even the default: an empty menu without command buttons.
    QFile::remove(folder.filePath(QStringLiteral("Default.dat")));
    AccountController empty;
    EXPECT_TRUE(empty.menu()->items().isEmpty());
    EXPECT_TRUE(empty.ussdFilePath().isEmpty());
    // isHidden() asks whether the button itself was hidden. isVisible() would be false here
    // anyway, because the page is not shown in a window.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(empty.commandButton(i)->isHidden());
    EXPECT_EQ(empty.imageTabItemAgent()->toolTip(), qtTrId("IDS_ACCOUNT"));
    // There is no fixture here to set the folder back, and the temporary one is deleted at the end
    // of this test.
    AccountController::setAccountDataFolder(QString());
}

TEST_F(AccountPage, AReplyWindowOpenedOverAMessageOutlivesThatMessage)
{
    bringUp();
    page->setTimerScale(0.01); // 400 ms
    // The page gives up after 400 ms and the menu comes after 1500, so the reply window opens
    // while the time-out message is still on screen.
    firmware([&](stick::Firmware& fw) { ussd(fw).answerDelayMs = 1500; });
    clickRow(QStringLiteral("Data packages"));
    click(page->commandButton(0));
    // The time-out message is up when the network's late menu comes.
    ASSERT_TRUE(spinUntil([] { return shownMessage() != nullptr; }, 15000));
    // Kept for later, since the message is dismissed after the reply window has been opened and
    // closed over it.
    QMessageBox* timeout = shownMessage();
    ASSERT_TRUE(waitReplyWindow());
    click(page->replyCloseButton());
    ASSERT_FALSE(page->isReplyWindowOpen());
    // The user dismisses the message; the shell disposes of it.
    QTest::mouseClick(timeout->buttons().value(0), Qt::LeftButton);
    // Carries out a pending deleteLater() now. Qt deletes children with their parent, so a reply
    // window that had become a child of the message would be destroyed here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    spinFor(100);

    // The next dialogue still has its reply window.
    page->setTimerScale(1.0);
    firmware([&](stick::Firmware& fw) { ussd(fw).answerDelayMs = 0; });
    ASSERT_TRUE(page->replyWindow() != nullptr);
    click(page->commandButton(0));
    ASSERT_TRUE(waitReplyWindow());
    QTest::keyClicks(page->replyField(), QStringLiteral("2"));
    click(page->replySendButton());
    // The check for an empty list comes first because back() needs at least one element.
    EXPECT_TRUE(spinUntil([&] { return !requests().empty() && requests().back() == u"2"; }));
}

// In the reply window Send is the default: Enter in the reply field sends the
// answer, and Escape closes the dialogue like Close.
TEST_F(AccountPage, EnterSendsTheReplyAndEscapeClosesTheDialogue)
{
    bringUp();
    clickRow(QStringLiteral("Data packages"));
    click(page->commandButton(0));
    ASSERT_TRUE(waitReplyWindow());
    EXPECT_TRUE(page->replySendButton()->isDefault());
    EXPECT_FALSE(page->replyCloseButton()->isDefault());
    QTest::keyClicks(page->replyField(), QStringLiteral("2"));
    // The key goes to the field and not to the button, so it is the default button of the window
    // that sends the reply.
    QTest::keyClick(page->replyField(), Qt::Key_Return);
    EXPECT_FALSE(page->isReplyWindowOpen());
    ASSERT_TRUE(waitReplyWindow());
    EXPECT_TRUE(page->replyTextView()->toPlainText().endsWith(QStringLiteral("2 Week pass 5 GB")));
    const auto sent = requests();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), u"2");

    const int cancels = received("AT+CUSD=2");
    // Escape has to do more than hide the window: the cancel command must reach the modem as it
    // does after Close, or the dialogue would stay open on the network.
    QTest::keyClick(page->replyField(), Qt::Key_Escape);
    EXPECT_FALSE(page->isReplyWindowOpen());
    ASSERT_TRUE(spinUntil([&] { return received("AT+CUSD=2") == cancels + 1; }));
}
