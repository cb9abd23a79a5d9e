// The whole application (shell, worker thread, serial port, embedded simulated
// stick) with the real SMS page, driven through its widgets; every step is
// checked in the stick's own state.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QTest>

#include <memory>

#include "CNSFourImageButton.h"
#include "CNSTableView.h"
#include "CNSTextField.h"
#include "CNSTextView.h"
#include "ComOperation.h"
#include "CommunicationController.h"
#include "FakeModule.h"
#include "MainController.h"
#include "PropertyList.h"
#include "SMSController.h"
#include "SMSStorage.h"
#include "ShellTestSupport.h"
#include "SimulatedStick.h"
#include "SimulatedUsb.h"
#include "SleepWake.h"
#include "UsbStick.h"
#include "AppConfig.h"

// The stick names a member "slots", which Qt keeps as a keyword.
#undef slots
#include "SmsFeature.h"

namespace {

// Three parts of one message. The test delivers them as 3, 1, 2 and expects "part one, part two,
// part three".
const std::string kCat1 = "07919471000000F0440A91947110325400002130112233442911050003070301E061391DF476975920";
const std::string kCat2 = "07919471000000F0440A91947110325400002130112233442911050003070302E061391D44BFBF5920";
const std::string kCat3 = "07919471000000F0440A91947110325400002130112233442911050003070303E061391D4447CBCB65";
// Shown by the page as "old balance"; the test deletes it and then looks for this exact PDU on the
// SIM.
const std::string kOld = "07919471000000F0040A9194719099994100425010010000400B6F3619240EB3C3EE7119";
// Shown as "keep me unread"; stored with status 0, which the test's click has to turn into 1.
const std::string kUnread = "07919471000000F0040A9194715055550000425020900300400EEB72190E6A974175B7BC1C2603";

class Journey : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SleepWake::start(platform::SleepWake::Backend::Test);
        ASSERT_TRUE(devices.isValid());
        // A leftover file would add to the sent, outbox and archive lists, whose sizes the test
        // compares with 1.
        QFile::remove(AppConfig::getUserDataPath() + QStringLiteral("/LocalSMS.plist"));
        MainController::ModuleMakers makers;
        // The PIN and network pages are fakes that post the expected status themselves, so the
        // start-up reaches the SMS page without a PIN dialog or a network search.
        makers.pin = [this] {
            FakeModule* pin = new FakeModule(QStringLiteral("pin"), journal);
            pin->onCheckPin = [] { postLater(QStringLiteral("PIN_STATUS_UPDATE"), {{"PIN STATUS", 1}}); };
            return pin;
        };
        makers.network = [this] {
            FakeModule* network = new FakeModule(QStringLiteral("network"), journal);
            network->onInit = [] {
                postLater(QStringLiteral("NETWROKINFO_UPDATE"), {{"RSSI", 4}, {"OPERATOR", "Op"}, {"SELMODE", 0}});
            };
            return network;
        };
        // The test keeps a plain pointer to the page. It stays null until the shell calls this
        // maker, so the first wait in the test checks for null.
        makers.sms = [this] { return sms = new SMSController; };
        shell = std::make_unique<MainController>(makers);
        // Shortens the shell's timers: at 0.05, one second becomes 50 ms.
        shell->setTimerScale(0.05);
        stick = std::make_unique<stick::UsbStick>(devices.path().toStdString());
        platform::SimulatedUsb::instance().attach(stick.get(), devices.path());
        ASSERT_TRUE(stick->plugIn(stick::UsbStick::Mode::Modem));
        // Stored before awakeFromNib() starts the shell, so the first listing already finds both
        // messages. The last argument is the status: 1 read, 0 unread.
        onStick([](stick::SmsFeature& s) {
            s.store("SM", kOld, stick::TpduLengthOf(kOld), 1);
            s.store("SM", kUnread, stick::TpduLengthOf(kUnread), 0);
        });
    }
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            for (QMessageBox* box : w->findChildren<QMessageBox*>())
                box->done(0);
        }
        // The order matters: the shell ends while the stick is still there to talk to, the
        // simulated USB drops its plain pointer to the stick, and only then is the stick
        // destroyed. ComOperation outlives the test, so it is reset for the next one.
        shell.reset();
        platform::SimulatedUsb::instance().detach();
        stick.reset();
        ComOperation::GetInstance()->reset();
    }
    // Gives fn the stick's SMS state inside withFirmware(), whose callback returns a value, hence
    // the 0. Results leave through variables captured by reference. An ASSERT inside fn leaves
    // only fn, not the test.
    template <class Fn> void onStick(Fn&& fn)
    {
        stick->modem()->withFirmware([&](stick::Firmware& fw) {
            fn(fw.feature<stick::SmsFeature>());
            return 0;
        });
    }
    QStringList inbox() const
    {
        QStringList out;
        for (const MessageItemPtr& m : sms->boxList(SMSController::kInbox))
            out << m->getContent();
        return out;
    }
    // The row in the box now on show, or -1 when the text is not there. Look it up just before the
    // click, since messages that come or go shift the rows.
    int rowOf(const QString& content) const
    {
        const auto& list = sms->currentList();
        for (int i = 0; i < list.size(); ++i) {
            if (list[i]->getContent() == content)
                return i;
        }
        return -1;
    }
    void clickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        CNSTableView* table = sms->tableView();
        // visualRect() gives viewport coordinates, so the click goes to the viewport and not to
        // the table, where the header would shift it.
        const QRect cell = table->visualRect(table->model()->index(row, 2));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, modifiers, cell.center());
    }
    QMessageBox* waitForMessageBox(QWidget* on)
    {
        QMessageBox* found = nullptr;
        // The result can be dropped: after a timeout found is still null, and callers check for
        // that.
        spinUntil([&] {
            for (QMessageBox* box : on->findChildren<QMessageBox*>()) {
                if (box->isVisible())
                    found = box;
            }
            return found != nullptr;
        });
        return found;
    }
    void snap(const char* name) { savePicture(shell->window(), QString::fromLatin1(name)); }

    QTemporaryDir devices;
    std::unique_ptr<stick::UsbStick> stick;
    Journal journal;
    SMSController* sms = nullptr;
    std::unique_ptr<MainController> shell;
};

} // namespace

TEST_F(Journey, ReadReceiveWriteSendArchiveDeleteExport)
{
    shell->awakeFromNib();
    shell->window()->show();
    // Three things have to come together: the maker has run, the start chain is complete and both
    // stored messages are listed. The long limit leaves room for the worker thread and the serial
    // port.
    ASSERT_TRUE(spinUntil([&] { return sms != nullptr && sms->initComplete() && inbox().size() == 2; }, 30000));
    shell->switch2Module(CommunicationController::moduleIdentifier());
    spinFor(50);
    snap("journey_1_listed");

    // Read: clicking the unread message marks it read on the SIM.
    ASSERT_GE(rowOf(QStringLiteral("keep me unread")), 0);
    clickRow(rowOf(QStringLiteral("keep me unread")));
    EXPECT_TRUE(sms->viewer()->toPlainText().contains(QStringLiteral("keep me unread")));
    // Polled, because the change travels through the worker thread to the stick. The text in the
    // viewer alone would not show that the SIM record was updated.
    ASSERT_TRUE(spinUntil([&] {
        bool read = false;
        onStick([&](stick::SmsFeature& s) {
            for (const auto& [index, m] : s.sim.slots)
                read = read || (m.pdu == kUnread && m.status == 1);
        });
        return read;
    }));

    // Receive: three parts arriving out of order become one message on top.
    for (const std::string* pdu : {&kCat3, &kCat1, &kCat2})
        onStick([&](stick::SmsFeature& s) { ASSERT_GT(s.deliver(*pdu, stick::TpduLengthOf(*pdu)), 0); });
    ASSERT_TRUE(spinUntil([&] { return !inbox().isEmpty() && inbox().first() == QStringLiteral("part one, part two, part three"); }, 20000));
    // Two messages plus one, not plus three: the parts do not stay as rows of their own.
    EXPECT_EQ(inbox().size(), 3);
    snap("journey_2_received");

    // Write and send to two numbers; the network refuses the first.
    // 38, network out of order, is not tried again.
    onStick([](stick::SmsFeature& s) { s.sendErrors.push_back(38); });
    // Sending is measured as a difference, so the check does not depend on what the stick recorded
    // before.
    std::size_t sentBefore = 0;
    onStick([&](stick::SmsFeature& s) { sentBefore = s.sentTpdus.size(); });
    QTest::mouseClick(sms->toolbarButton("New"), Qt::LeftButton);
    ASSERT_TRUE(sms->isEditorOpen());
    // The semicolon separates the recipients.
    QTest::keyClicks(sms->recipientsField(), QStringLiteral("+4917012345;+4917099999"));
    QTest::keyClicks(sms->editorText(), QStringLiteral("On my way"));
    // "On my way" is 9 plain characters, and 1530 is the capacity for plain text.
    EXPECT_EQ(sms->charCountLabel()->text(), QStringLiteral("9/1530"));
    snap("journey_3_editor");
    savePicture(sms->editorSheet(), QStringLiteral("journey_3_editor_sheet"));
    QTest::mouseClick(sms->sendButton(), Qt::LeftButton);
    QMessageBox* failed = waitForMessageBox(shell->window());
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->text(), QStringLiteral("The message could not be sent to: +4917012345"));
    failed->done(0);
    // Two recipients and one refusal leave one more recorded TPDU; the refused one is not counted.
    onStick([&](stick::SmsFeature& s) { EXPECT_EQ(s.sentTpdus.size(), sentBefore + 1); });
    // One message to two numbers is split by outcome: the accepted number goes to the sent items,
    // the refused one stays in the outbox.
    ASSERT_EQ(sms->boxList(SMSController::kSentItems).size(), 1);
    EXPECT_EQ(sms->boxList(SMSController::kSentItems)[0]->getNumbers(), QStringList{QStringLiteral("+4917099999")});
    ASSERT_EQ(sms->boxList(SMSController::kOutbox).size(), 1);
    EXPECT_EQ(sms->boxList(SMSController::kOutbox)[0]->getNumbers(), QStringList{QStringLiteral("+4917012345")});

    // Archive the received message through the context menu's action.
    QTest::mouseClick(sms->boxButton(SMSController::kInbox), Qt::LeftButton);
    // rowOf() searches the box on show, so the inbox is chosen first. The click also has to come
    // before the menu is requested, because the menu depends on the selection.
    clickRow(rowOf(QStringLiteral("part one, part two, part three")));
    QMenu* menu = sms->menuForCurrentState();
    ASSERT_NE(menu, nullptr);
    QAction* archive = nullptr;
    for (QAction* a : menu->actions())
        archive = a->text() == QStringLiteral("Archive") ? a : archive;
    ASSERT_NE(archive, nullptr);
    ASSERT_TRUE(archive->isEnabled());
    archive->trigger();
    // Read without waiting, so the file has to be written by the time trigger() returns. The key
    // is spelt ACHIEVEBOX in the file.
    const QVariantMap file =
        platform::PropertyList::readFile(AppConfig::getUserDataPath() + QStringLiteral("/LocalSMS.plist")).toMap();
    ASSERT_EQ(file.value("ACHIEVEBOX").toList().size(), 1);
    EXPECT_EQ(file.value("ACHIEVEBOX").toList()[0].toMap().value("CONTENT").toString(),
              QStringLiteral("part one, part two, part three"));
    // The file also holds the results of the earlier sending: one refused and one sent message.
    EXPECT_EQ(file.value("OUTBOX").toList().size(), 1);
    EXPECT_EQ(file.value("SENDBOX").toList().size(), 1);

    // Delete the old SIM message; it leaves the SIM.
    int simBefore = 0;
    onStick([&](stick::SmsFeature& s) { simBefore = s.sim.used(); });
    clickRow(rowOf(QStringLiteral("old balance")));
    ASSERT_EQ(sms->selection().size(), 1);
    QTest::mouseClick(sms->toolbarButton("Delete"), Qt::LeftButton);
    QMessageBox* ask = waitForMessageBox(shell->window());
    ASSERT_NE(ask, nullptr);
    // The button is found by its role, so the wording of its label does not matter.
    for (QAbstractButton* b : ask->buttons()) {
        if (ask->buttonRole(b) == QMessageBox::AcceptRole)
            QTest::mouseClick(b, Qt::LeftButton);
    }
    // A drop by one shows that a single record went; the loop after it shows that it was the right
    // one.
    ASSERT_TRUE(spinUntil([&] {
        int used = 0;
        onStick([&](stick::SmsFeature& s) { used = s.sim.used(); });
        return used == simBefore - 1;
    }));
    onStick([&](stick::SmsFeature& s) {
        for (const auto& [index, m] : s.sim.slots)
            EXPECT_NE(m.pdu, kOld);
    });
    // Three messages less the deleted one. Archiving copied the received message and left it in
    // the inbox, and the export below relies on that.
    ASSERT_TRUE(spinUntil([&] { return inbox().size() == 2; }));
    snap("journey_4_deleted");

    // Export the inbox.
    clickRow(0);
    // Shift extends the selection from row 0 to row 1, which covers the whole inbox.
    clickRow(1, Qt::ShiftModifier);
    ASSERT_EQ(sms->selection().size(), 2);
    QAction* exportAction = nullptr;
    for (QAction* a : sms->menuForCurrentState()->actions())
        exportAction = a->text() == QStringLiteral("Export") ? a : exportAction;
    ASSERT_NE(exportAction, nullptr);
    exportAction->trigger();
    // The panel opens without blocking trigger(), so the test can find it by object name and work
    // it.
    auto* panel = shell->window()->findChild<QFileDialog*>(QStringLiteral("SMSExportPanel"));
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isVisible());
    // The export goes into the temporary folder, which is removed with the fixture.
    const QString path = QDir(devices.path()).filePath(QStringLiteral("SMSBackup.txt"));
    panel->selectFile(path);
    // accept() is protected in QFileDialog, so it is invoked by name as a slot.
    QMetaObject::invokeMethod(panel, "accept");
    QFile exported(path);
    ASSERT_TRUE(spinUntil([&] { return exported.exists(); }, 3000));
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    const QByteArray bytes = exported.readAll();
    // FF FE is the byte order mark of little-endian UTF-16. The text starts after these two bytes,
    // and the remaining byte count is halved because each unit takes two.
    EXPECT_EQ(bytes.left(2), QByteArray("\xFF\xFE", 2));
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    EXPECT_TRUE(text.contains(QStringLiteral("part one, part two, part three")));
    EXPECT_TRUE(text.contains(QStringLiteral("keep me unread")));
    // QString::count() counts overlapping matches, so a line of 48 signs would count twice. Two
    // matches fit one line of exactly 47 for each of the two messages.
    EXPECT_EQ(text.count(QString(47, QLatin1Char('='))), 2);
}
