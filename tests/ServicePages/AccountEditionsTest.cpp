/*
 * Drives two account pages through their widgets and checks what they send, show and store.
 * Commands from a page reach the Recorder through the shell's work responser, and answers are
 * posted back as notifications, so a test plays both the user and the network. The fixture puts
 * the window, recorder, module switch and URL opener into global shell state before a test and
 * takes them out afterwards. The send buttons start disabled and need initModule first; a request
 * then keeps the page waiting until a report, an error or the time-out ends it.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTextEdit>

#include "APPShell.h"
#include "AccountController_Quorin.h"
#include "AccountController_Tarvisel.h"
#include "BLUssdReceive.h"
#include "CNSComboBox.h"
#include "CNSFourImageButton.h"
#include "CNSTableView.h"
#include "CNSTextField.h"
#include "CNSTextView.h"
#include "DeviceWorkRequestInterface.h"
#include "NSTextFieldEx.h"
#include "NotificationCenter.h"
#include "PropertyList.h"
#include "SelectList.h"
#include "TabViewFrame.h"
#include <QTabWidget>
#include "ShellTestSupport.h"
#include "UserDefaults.h"
#include "WorkerMessages.h"
#include "Workspace.h"

namespace {

// The worker's end: what the pages sent.
class Recorder : public DeviceWorkRequestInterface {
public:
    // Records USSD sends in order and ignores other messages. An operation code of 1 is noted as
    // "<end>", anything else as its command text, so one list shows both what was sent and when a
    // dialogue was ended.
    void asyncRequest(const QString& message, const QString&, const std::optional<QVariantMap>& userInfo) override
    {
        if (message != QLatin1String(MESSAGE_USSD_SENDCMD) || !userInfo)
            return;
        const auto info = userInfo->value(QStringLiteral("VALUE_OBJECT")).value<BLUssdSendCmdInfo>();
        sent << (info.nOpCode == 1 ? QStringLiteral("<end>") : info.strCmdString);
    }
    QStringList sent;
};

// Tells the shell which module is in front. The method is found by its name, so it must stay
// invokable and match the string given to setCurrentModuleSelector in SetUp.
class ModuleSwitch : public QObject {
    Q_OBJECT
public:
    QString current;
    Q_INVOKABLE QString getCurrentModule() { return current; }
};

// Plays the network's answer. The tests check the page right after the call, so they rely on the
// post being delivered before it returns. On the Tarvisel page type 0 shows a message, type 1
// opens the reply window and type 5 closes it as a time-out.
void postReport(int type, const QString& text)
{
    BLUssdReceive report;
    report.nReportType = type;
    report.strContent = text;
    platform::NotificationCenter::defaultCenter().post(
        QString::fromLatin1(MESSAGE_RPT_RECEIVE_USSD), nullptr,
        {{QStringLiteral("VALUE_OBJECT"), QVariant::fromValue(report)}});
}

// An error comes back under the name of the request itself; ERROR_CODE marks it as a failure, and
// the request's own data is nested in USER_INFO.
void postSendError()
{
    BLUssdSendCmdInfo info;
    platform::NotificationCenter::defaultCenter().post(
        QString::fromLatin1(MESSAGE_USSD_SENDCMD), nullptr,
        {{QStringLiteral("ERROR_CODE"), 3},
         {QStringLiteral("USER_INFO"), QVariantMap{{QStringLiteral("VALUE_OBJECT"), QVariant::fromValue(info)}}}});
}

// The shell keeps raw pointers to these members, so TearDown has to clear them before the fixture
// dies. A page is local to its test and is gone before that.
class EditionFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = g_APPShell;
        g_APPShell = &shell;
        window.resize(680, 480);
        window.show();
        APPShell_Internal::setMainWindow(&window);
        APPShell_Internal::setWorkResponser(&worker);
        APPShell_Internal::setDeviceFoundOK(true);
        APPShell_Internal::setMainTarget(&modules);
        APPShell_Internal::setCurrentModuleSelector("getCurrentModule");
        // Collects the links instead of starting a browser, and returns true as if the link had
        // opened. The lambda holds this, so it must be replaced in TearDown.
        platform::Workspace::setURLOpener([this](const QUrl& url) {
            opened << url;
            return true;
        });
    }
    void TearDown() override
    {
        // findChildren returns a list of its own, so deleting boxes inside the loop does not
        // disturb it.
        for (QMessageBox* box : window.findChildren<QMessageBox*>())
            delete box;
        platform::Workspace::setURLOpener({});
        APPShell_Internal::setMainWindow(nullptr);
        APPShell_Internal::setWorkResponser(nullptr);
        APPShell_Internal::setDeviceFoundOK(false);
        APPShell_Internal::setMainTarget(nullptr);
        // The setting outlives a page, so a language left here would choose the pages of the next
        // test.
        platform::UserDefaults::removeObjectForKey(QStringLiteral("AppleLanguages"));
        g_APPShell = previous;
    }
    // Counts visible boxes only, because closeMessages hides boxes and leaves them as children of
    // the window.
    QStringList messages() const
    {
        QStringList texts;
        for (QMessageBox* box : window.findChildren<QMessageBox*>())
            if (box->isVisible())
                texts << box->text();
        return texts;
    }
    // Hiding a box takes it out of messages() without pressing any of its buttons.
    void closeMessages()
    {
        for (QMessageBox* box : window.findChildren<QMessageBox*>())
            box->hide();
    }

    APPShell shell;
    APPShell* previous = nullptr;
    QWidget window;
    Recorder worker;
    ModuleSwitch modules;
    QList<QUrl> opened;
};

using TarviselEdition = EditionFixture;
using QuorinEdition = EditionFixture;

} // namespace

TEST_F(TarviselEdition, TheLanguageChoosesThePagesAndTheRowsTheirForms)
{
    EXPECT_EQ(AccountController_Tarvisel::languageIndexForCode(QStringLiteral("vi")), 23);
    EXPECT_EQ(AccountController_Tarvisel::languageIndexForCode(QStringLiteral("de")), 3);
    EXPECT_EQ(AccountController_Tarvisel::languageIndexForCode(QStringLiteral("en-US")), 0);

    // Set before the page is built, because the constructor has already loaded the start page in
    // that language when it returns.
    platform::UserDefaults::setObject(QStringList{QStringLiteral("vi")}, QStringLiteral("AppleLanguages"));
    {
        // The inner scope destroys this page before the next one is built, so two pages never
        // listen for notifications at once.
        AccountController_Tarvisel page;
        EXPECT_EQ(page.languageIndex(), 23);
        EXPECT_TRUE(page.webView()->source().toLocalFile().endsWith(QStringLiteral("/WebUSSD/Balance_vt.html")));
    }
    platform::UserDefaults::setObject(QStringList{QStringLiteral("en-US")}, QStringLiteral("AppleLanguages"));
    AccountController_Tarvisel page;
    EXPECT_TRUE(page.webView()->source().toLocalFile().endsWith(QStringLiteral("/WebUSSD/Balance.html")));
    EXPECT_EQ(page.menu()->items().size(), 5);
    EXPECT_FALSE(page.sendButton()->isEnabled());
    EXPECT_FALSE(page.codeField()->isEnabled());
    // isVisible is true only when the parents are shown too, so the checks in the loop need the
    // view on screen.
    page.view()->show();

    struct Row {
        int row;
        bool codeShown;
        const char* pageFile;
    };
    // Row 0 comes last so that its page is reached by a change from row 3; at the start it would
    // be there anyway.
    for (const Row& r : {Row{1, false, "Hot Bill.html"}, Row{2, true, "Recharge.html"}, Row{3, true, "Command.html"},
                         Row{0, false, "Balance.html"}}) {
        page.menu()->selectItemByIndex(r.row);
        EXPECT_EQ(page.currentRow(), r.row);
        EXPECT_EQ(page.codeField()->isVisible(), r.codeShown) << r.row;
        EXPECT_TRUE(page.sendButton()->isVisible());
        EXPECT_EQ(page.webView()->source().fileName(), QString::fromLatin1(r.pageFile)) << r.row;
    }
    // Each service row ends a running dialogue; nothing was started, so nothing else was sent.
    EXPECT_TRUE(worker.sent.isEmpty());
    page.initModule();
    // The same selection that sent nothing above now sends an end, because initModule has run in
    // between.
    page.menu()->selectItemByIndex(2);
    EXPECT_EQ(worker.sent, QStringList{QStringLiteral("<end>")});
    // Row 4 is no service row: it brings up the second tab and sends no further end, so the count
    // stays at 1.
    page.menu()->selectItemByIndex(4);
    EXPECT_EQ(page.currentPage(), page.pageFrame()->tabView()->widget(1));
    EXPECT_EQ(worker.sent.size(), 1);
    page.menu()->selectItemByIndex(0);
    savePicture(page.view(), QStringLiteral("account_web_edition"));
}

TEST_F(TarviselEdition, OnlyTheBundlesPagesLoadInPlaceAndWebLinksGoToTheBrowser)
{
    using P = AccountController_Tarvisel::LinkPolicy;
    const QString folder = AccountController_Tarvisel::webPagesFolder();
    // The Help.pdf path begins with the text of the folder but climbs out of it, so comparing
    // prefixes alone would let it through. A page inside the folder must also exist. QUrl lowers
    // the case of a scheme, which makes HTTPS equal to https.
    const struct {
        QUrl url;
        P policy;
    } rows[] = {
        {QUrl::fromLocalFile(folder + QStringLiteral("/Command.html")), P::LoadInPlace},
        {QUrl::fromLocalFile(folder + QStringLiteral("/../Help.pdf")), P::Drop},
        {QUrl::fromLocalFile(QStringLiteral("/etc/passwd")), P::Drop},
        {QUrl::fromLocalFile(folder + QStringLiteral("/missing.html")), P::Drop},
        {QUrl(QStringLiteral("http://example.org/")), P::OpenInBrowser},
        {QUrl(QStringLiteral("HTTPS://example.org/a")), P::OpenInBrowser},
        {QUrl(QStringLiteral("mailto:a@example.org")), P::Drop},
        {QUrl(QStringLiteral("javascript:alert(1)")), P::Drop},
        {QUrl(QStringLiteral("ftp://example.org/")), P::Drop},
    };
    for (const auto& row : rows)
        EXPECT_EQ(AccountController_Tarvisel::linkPolicy(row.url), row.policy) << row.url.toString().toStdString();

    // A user following the page's links with the keyboard: the first goes to
    // another local page, the web one to the browser.
    platform::UserDefaults::setObject(QStringList{QStringLiteral("en")}, QStringLiteral("AppleLanguages"));
    AccountController_Tarvisel page;
    page.view()->show();
    QTextBrowser* view = page.webView();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Tab); // Balance
    QTest::keyClick(view, Qt::Key_Tab); // Hot Bill
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(view->source().fileName(), QStringLiteral("Hot Bill.html"));
    EXPECT_TRUE(opened.isEmpty());
    const QUrl before = view->source();
    // The new document has its own link order, counted from its start: five Tabs reach the fifth
    // link, which leads to the web.
    view->setFocus();
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(view, Qt::Key_Tab);
    QTest::keyClick(view, Qt::Key_Return);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().host(), QStringLiteral("www.example.com"));
    // A link handed to the browser must leave the page in place, not load or blank it.
    EXPECT_EQ(view->source(), before);
}

TEST_F(TarviselEdition, TheCodeFieldKeepsOnlyServiceCharactersAndSendWritesTheHistory)
{
    AccountController_Tarvisel page;
    // Shortens the page's waits so that the time-out arrives well within the 2000 ms given to
    // spinUntil below.
    page.setTimerScale(0.001);
    page.view()->show();
    page.initModule();
    page.menu()->selectItemByIndex(2);
    // Choosing the row after initModule has already sent an end; clearing the list leaves only
    // what follows.
    worker.sent.clear();
    // The filter works while typing: a, ; and b are dropped and the rest keeps its order, giving
    // *123#.
    QTest::keyClicks(page.codeField(), QStringLiteral("*12a3;b#"));
    EXPECT_EQ(page.codeField()->text(), QStringLiteral("*123#"));
    EXPECT_EQ(AccountController_Tarvisel::filterCode(QStringLiteral("x1 2$3*#y")), QStringLiteral("123*#"));

    // An empty code is refused.
    page.codeField()->clear();
    QTest::mouseClick(page.sendButton(), Qt::LeftButton);
    // The check comes before sending, so the refusal also leaves no history entry; the count of 3
    // further down depends on that.
    EXPECT_EQ(messages(), QStringList{qtTrId("IDS_INVALID_INPUT")});
    EXPECT_TRUE(worker.sent.isEmpty());
    closeMessages();

    QTest::keyClicks(page.codeField(), QStringLiteral("*123#"));
    QTest::mouseClick(page.sendButton(), Qt::LeftButton);
    EXPECT_EQ(worker.sent, QStringList{QStringLiteral("*123#")});
    EXPECT_TRUE(page.isWaiting());
    // The label is read from the button, so the check holds in any language. endsWith leaves open
    // what stands before it on the line.
    EXPECT_TRUE(page.history().endsWith(QStringLiteral("%1(*123#)\r\n").arg(page.sendButton()->text())));
    // One answer does four things: it ends the waiting, empties the field, shows the text and adds
    // it to the history.
    postReport(0, QStringLiteral("Your balance is 5.00"));
    EXPECT_FALSE(page.isWaiting());
    EXPECT_TRUE(page.codeField()->text().isEmpty());
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Your balance is 5.00")});
    EXPECT_TRUE(page.history().endsWith(QStringLiteral(" Your balance is 5.00\r\n")));
    closeMessages();

    // The fixed services send their own codes.
    page.menu()->selectItemByIndex(1);
    worker.sent.clear();
    // The code field is hidden on this row, and the code comes from the row itself.
    QTest::mouseClick(page.sendButton(), Qt::LeftButton);
    EXPECT_EQ(worker.sent, QStringList{QStringLiteral("*112#")});
    // An error answer ends the waiting with the no-service line.
    postSendError();
    EXPECT_FALSE(page.isWaiting());
    EXPECT_EQ(messages(), QStringList{qtTrId("IDS_NO_USSD_SERVICE")});
    EXPECT_TRUE(page.history().endsWith(QStringLiteral(" %1\r\n").arg(qtTrId("IDS_NO_USSD_SERVICE"))));
    closeMessages();

    // No answer: the time-out.
    QTest::mouseClick(page.sendButton(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return !page.isWaiting(); }, 2000));
    EXPECT_EQ(messages(), QStringList{qtTrId("IDS_TIME_OUT")});
    // Three requests went out, *123# once and *112# twice. Dividers stand between entries only, so
    // three entries have two.
    EXPECT_EQ(page.historyCount(), 3);
    EXPECT_EQ(page.history().count(QStringLiteral("---------------------\r\n")), 2);

    // 21 requests keep the last 20.
    closeMessages();
    // With the three entries already there, these twenty make 23, so the oldest three drop out.
    // "answer 0" becomes the oldest one kept, the time-out text leaves with the third entry, and
    // 20 entries have 19 dividers.
    for (int i = 0; i < 20; ++i) {
        QTest::mouseClick(page.sendButton(), Qt::LeftButton);
        postReport(0, QStringLiteral("answer %1").arg(i));
        closeMessages();
    }
    EXPECT_EQ(page.historyCount(), 20);
    EXPECT_EQ(page.history().count(QStringLiteral("---------------------\r\n")), 19);
    EXPECT_TRUE(page.history().contains(QStringLiteral("answer 0")));
    EXPECT_FALSE(page.history().contains(qtTrId("IDS_TIME_OUT")));
}

TEST_F(TarviselEdition, TheDialogueAsksInTheReplyWindowAndATimeOutClosesIt)
{
    AccountController_Tarvisel page;
    page.view()->show();
    page.initModule();
    QTest::mouseClick(page.sendButton(), Qt::LeftButton);
    // Type 1 expects a reply, so the text goes into the reply window.
    postReport(1, QStringLiteral("1 Top up\n2 Bundles"));
    ASSERT_TRUE(page.isReplyWindowOpen());
    EXPECT_EQ(page.replyTextLabel()->text(), QStringLiteral("1 Top up\n2 Bundles"));
    savePicture(page.replyWindow(), QStringLiteral("account_web_edition_reply"));
    worker.sent.clear();
    QTest::keyClicks(page.replyField(), QStringLiteral("2"));
    QTest::mouseClick(page.replySendButton(), Qt::LeftButton);
    EXPECT_FALSE(page.isReplyWindowOpen());
    EXPECT_EQ(worker.sent, QStringList{QStringLiteral("2")});
    EXPECT_TRUE(page.history().endsWith(QStringLiteral("%1(2)\r\n").arg(page.replySendButton()->text())));
    // A reply is added to the entry of the request that began the dialogue, so the count stays at
    // 1.
    EXPECT_EQ(page.historyCount(), 1);

    // The network's time-out without a text still closes the window and notes it.
    postReport(1, QStringLiteral("Choose a bundle"));
    ASSERT_TRUE(page.isReplyWindowOpen());
    // The report has no text, so the page supplies its own time-out line for the history.
    postReport(5, QString());
    EXPECT_FALSE(page.isReplyWindowOpen());
    EXPECT_TRUE(page.history().endsWith(QStringLiteral(" %1\r\n").arg(qtTrId("IDS_TIME_OUT"))));

    // Close ends the dialogue.
    postReport(1, QStringLiteral("Again?"));
    worker.sent.clear();
    // Closing without a reply has to tell the network, or the dialogue would stay open there.
    QTest::mouseClick(page.replyCloseButton(), Qt::LeftButton);
    EXPECT_EQ(worker.sent, QStringList{QStringLiteral("<end>")});

    // Puts the page back to its state before initModule: no history and no sending.
    page.reset();
    EXPECT_TRUE(page.history().isEmpty());
    EXPECT_FALSE(page.sendButton()->isEnabled());
    EXPECT_TRUE(messages().isEmpty()); // no alert on reset
}

TEST_F(TarviselEdition, AReplyWindowOpenedOverAMessageOutlivesThatMessage)
{
    AccountController_Tarvisel page;
    page.setTimerScale(0.001);
    page.view()->show();
    page.initModule();
    // No answer is posted, so the request runs into the time-out and its message stays up for the
    // next step.
    QTest::mouseClick(page.sendButton(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return !page.isWaiting(); }, 2000));
    ASSERT_EQ(messages(), QStringList{qtTrId("IDS_TIME_OUT")});

    // The network's late menu comes while the time-out message is still up.
    postReport(1, QStringLiteral("1 Top up"));
    ASSERT_TRUE(page.isReplyWindowOpen());
    // Closing hides the reply window but keeps it for later menus; the message under it is still
    // open.
    QTest::mouseClick(page.replyCloseButton(), Qt::LeftButton);
    ASSERT_FALSE(page.isReplyWindowOpen());
    // The user dismisses the message; the shell disposes of it.
    for (QMessageBox* box : window.findChildren<QMessageBox*>())
        if (box->isVisible())
            box->defaultButton()->click();
    // Objects given to deleteLater go only when their deferred event is handled, and no event loop
    // runs here, so the event is flushed by hand. Anything parented to the message box would be
    // deleted with it, the reply window included.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.findChildren<QMessageBox*>().isEmpty());

    // The next menu still has its reply window.
    ASSERT_NE(page.replyWindow(), nullptr);
    // Opening, typing and sending again shows that the window and its controls are still alive,
    // not just that a pointer is set.
    postReport(1, QStringLiteral("2 Bundles"));
    ASSERT_TRUE(page.isReplyWindowOpen());
    EXPECT_EQ(page.replyTextLabel()->text(), QStringLiteral("2 Bundles"));
    worker.sent.clear();
    QTest::keyClicks(page.replyField(), QStringLiteral("2"));
    QTest::mouseClick(page.replySendButton(), Qt::LeftButton);
    EXPECT_EQ(worker.sent, QStringList{QStringLiteral("2")});
}

TEST_F(QuorinEdition, TheFirstStartWritesTheBalanceCommandAndSendsFromTheComboBox)
{
    // The command file is shared by the tests of this edition, so it must be removed to get a
    // first start.
    QFile::remove(AccountController_Quorin::commandFilePath());
    AccountController_Quorin page;
    page.setTimerScale(0.001);
    page.view()->show();
    // Read before any user action: building the page is enough to write the default command.
    const QVariantList file = platform::PropertyList::readFile(AccountController_Quorin::commandFilePath()).toList();
    EXPECT_EQ(file, QVariantList{QVariantMap({{QStringLiteral("USSD_NAME"), QStringLiteral("Balance")},
                                              {QStringLiteral("USSD_CODE"), QStringLiteral("*212#")}})});
    ASSERT_EQ(page.comboBox()->count(), 1);
    EXPECT_FALSE(page.sendButton()->isEnabled());
    page.initModule();

    // Choosing the name puts its code in the field.
    page.comboBox()->setCurrentIndex(0);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the test
    // calls the page's own step directly.
    page.comboItemChosen(0);
    EXPECT_EQ(page.comboBox()->currentText(), QStringLiteral("*212#"));
    EXPECT_TRUE(page.sendButton()->isEnabled());
    QTest::mouseClick(page.sendButton(), Qt::LeftButton);
    EXPECT_EQ(worker.sent, QStringList{QStringLiteral("*212#")});
    EXPECT_TRUE(page.isWaiting());
    // While waiting, the box is locked and emptied, which prevents a second request and leaves the
    // field ready for the next command.
    EXPECT_FALSE(page.comboBox()->isEnabled());
    EXPECT_TRUE(page.comboBox()->currentText().isEmpty());
    // Type 1 ends the waiting here and opens no reply window; this page just notes the text as
    // received.
    postReport(1, QStringLiteral("Balance 3.20"));
    EXPECT_FALSE(page.isWaiting());
    EXPECT_TRUE(page.comboBox()->isEnabled());
    EXPECT_EQ(page.history(), QStringLiteral("Send:*212#\nReceive:Balance 3.20\n\n"));
    savePicture(page.view(), QStringLiteral("account_command_edition"));

    // Typed commands, an error answer and a time-out.
    QTest::keyClicks(page.comboBox()->lineEdit(), QStringLiteral("*100#"));
    EXPECT_TRUE(page.sendButton()->isEnabled());
    QTest::mouseClick(page.sendButton(), Qt::LeftButton);
    postSendError();
    QTest::keyClicks(page.comboBox()->lineEdit(), QStringLiteral("*101#"));
    QTest::mouseClick(page.sendButton(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return !page.isWaiting(); }, 2000));
    // One comparison covers two entries and their order: the error is noted as Failed, the missing
    // answer with the time-out text.
    EXPECT_TRUE(page.history().endsWith(QStringLiteral("Send:*100#\nReceive:Failed\n\nSend:*101#\nReceive:%1\n\n")
                                            .arg(qtTrId("IDS_TIME_OUT"))));

    // Without a stick nothing is sent.
    APPShell_Internal::setDeviceFoundOK(false);
    worker.sent.clear();
    QTest::keyClicks(page.comboBox()->lineEdit(), QStringLiteral("*1#"));
    QTest::mouseClick(page.sendButton(), Qt::LeftButton);
    // The request is closed at once as Failed, with no waiting, and the button goes off because
    // there is no device.
    EXPECT_TRUE(worker.sent.isEmpty());
    EXPECT_FALSE(page.sendButton()->isEnabled());
    EXPECT_TRUE(page.history().endsWith(QStringLiteral("Send:*1#\nReceive:Failed\n\n")));
}

TEST_F(QuorinEdition, LeavingTheTabEndsTheDialogueOnce)
{
    AccountController_Quorin page;
    page.initModule();
    // The notification does not say which tab is in front, so the page has to ask the module
    // switch. Entering sends nothing, leaving sends one end, and the move between two other tabs
    // sends nothing more.
    const QString tab = QStringLiteral("module_tab_changed");
    modules.current = AccountController_Quorin::moduleIdentifier();
    platform::NotificationCenter::defaultCenter().post(tab);
    modules.current = QStringLiteral("STATISTICS_MODULE");
    platform::NotificationCenter::defaultCenter().post(tab);
    modules.current = QStringLiteral("SETTINGS");
    platform::NotificationCenter::defaultCenter().post(tab);
    EXPECT_EQ(worker.sent, QStringList{QStringLiteral("<end>")});
}

TEST_F(QuorinEdition, TheEditTableRefusesDuplicatesAndSavesCompleteRows)
{
    // Written before the page is built, because the constructor reads the commands.
    ASSERT_TRUE(platform::PropertyList::writeFile(
        AccountController_Quorin::commandFilePath(),
        QVariantList{QVariantMap{{QStringLiteral("USSD_NAME"), QStringLiteral("Balance")}, {QStringLiteral("USSD_CODE"), QStringLiteral("*212#")}},
                     QVariantMap{{QStringLiteral("USSD_NAME"), QStringLiteral("Data")}, {QStringLiteral("USSD_CODE"), QStringLiteral("*300#")}}}));
    AccountController_Quorin page;
    ASSERT_EQ(page.commands().size(), 2);
    QTest::mouseClick(page.editButton(), Qt::LeftButton);
    ASSERT_TRUE(page.editSheet()->isVisible());
    QAbstractItemModel* model = page.editTable()->model();
    // The table has a fixed 100 rows, here two filled and the rest empty for new commands. Column
    // 0 is the name, column 1 the code.
    EXPECT_EQ(model->rowCount(), 100);
    // The name of the first command is locked, both in the flags and against a direct setData.
    EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model->setData(model->index(0, 0), QStringLiteral("Changed")));
    EXPECT_TRUE(model->flags(model->index(1, 0)) & Qt::ItemIsEditable);
    savePicture(page.editSheet(), QStringLiteral("account_command_edition_table"));

    // Row 3 may not take row 1's name; row 1 may keep its own.
    EXPECT_FALSE(model->setData(model->index(3, 0), QStringLiteral("Data")));
    EXPECT_TRUE(page.messageSheet()->isVisible());
    EXPECT_EQ(page.messageLabel()->text(), QStringLiteral("A command with this Name already exists."));
    // A notice offers OK alone; the question further down shows Cancel as well. isHidden reads the
    // button's own state, whatever its parents do.
    EXPECT_TRUE(page.messageCancelButton()->isHidden());
    QTest::mouseClick(page.saveButton(), Qt::LeftButton); // nothing while the message shows
    EXPECT_TRUE(page.editSheet()->isVisible());
    QTest::mouseClick(page.messageOKButton(), Qt::LeftButton);
    EXPECT_FALSE(page.messageSheet()->isVisible());
    // The duplicate check leaves out the row being edited, or confirming an unchanged name would
    // be refused.
    EXPECT_TRUE(model->setData(model->index(1, 0), QStringLiteral("Data")));
    // Codes are checked like names: *212# already belongs to row 0.
    EXPECT_FALSE(model->setData(model->index(2, 1), QStringLiteral("*212#")));
    EXPECT_EQ(page.messageLabel()->text(), QStringLiteral("A command with this Code already exists."));
    QTest::mouseClick(page.messageOKButton(), Qt::LeftButton);

    // (Top up, no code) asks first; OK stores only the complete rows.
    EXPECT_TRUE(model->setData(model->index(2, 0), QStringLiteral("Top up")));
    QTest::mouseClick(page.saveButton(), Qt::LeftButton);
    ASSERT_TRUE(page.messageSheet()->isVisible());
    EXPECT_EQ(page.messageLabel()->text(), QStringLiteral("Name or code cannot be empty. Do you wish to continue?"));
    EXPECT_FALSE(page.messageCancelButton()->isHidden());
    QTest::mouseClick(page.messageOKButton(), Qt::LeftButton);
    EXPECT_FALSE(page.editSheet()->isVisible());
    const QVariantList stored = platform::PropertyList::readFile(AccountController_Quorin::commandFilePath()).toList();
    // Balance and Data are complete and stored; Top up has no code and is left out.
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored.at(1).toMap().value(QStringLiteral("USSD_NAME")).toString(), QStringLiteral("Data"));
    EXPECT_EQ(page.comboBox()->count(), 2);
}

TEST_F(QuorinEdition, CancelOfTheEditSheetKeepsTheFileAndTheList)
{
    ASSERT_TRUE(platform::PropertyList::writeFile(
        AccountController_Quorin::commandFilePath(),
        QVariantList{QVariantMap{{QStringLiteral("USSD_NAME"), QStringLiteral("Balance")}, {QStringLiteral("USSD_CODE"), QStringLiteral("*212#")}}}));
    AccountController_Quorin page;
    // Read after the page is built, so anything the constructor may write already belongs to the
    // expected state.
    const QByteArray before = [] {
        QFile f(AccountController_Quorin::commandFilePath());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // The time catches a rewrite with the same bytes, which comparing contents would miss.
    const QDateTime written = QFileInfo(AccountController_Quorin::commandFilePath()).lastModified();
    page.actionEditCommand();
    QAbstractItemModel* model = page.editTable()->model();
    ASSERT_TRUE(model->setData(model->index(1, 0), QStringLiteral("New")));
    ASSERT_TRUE(model->setData(model->index(1, 1), QStringLiteral("*9#")));
    // A half row and Cancel in the question: the new list stays in memory only.
    ASSERT_TRUE(model->setData(model->index(2, 1), QStringLiteral("*8#")));
    page.actionSave();
    QTest::mouseClick(page.messageCancelButton(), Qt::LeftButton);
    // Saving takes the complete row 1 into the list before it asks about the half row, so there
    // are two commands although nothing was written. Cancel in the question returns to the open
    // sheet.
    EXPECT_EQ(page.commands().size(), 2);
    EXPECT_TRUE(page.editSheet()->isVisible());
    QTest::mouseClick(page.editCancelButton(), Qt::LeftButton);
    EXPECT_FALSE(page.editSheet()->isVisible());
    const QList<AccountController_Quorin::Command> original{{QStringLiteral("Balance"), QStringLiteral("*212#")}};
    // Cancel of the sheet itself also undoes that change in memory, back to the single command of
    // the file.
    EXPECT_EQ(page.commands(), original);
    QFile f(AccountController_Quorin::commandFilePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_EQ(QFileInfo(AccountController_Quorin::commandFilePath()).lastModified(), written);
}

#include "AccountEditionsTest.moc"
