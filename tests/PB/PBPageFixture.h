/*
 * Runs the contacts page on its own in a plain window, with the real worker thread talking to a
 * simulated stick. SetUp starts the thread agent, subscribes to the page's notifications, plugs
 * the stick in and initialises the worker, in that order; the page is made later by startPage, so
 * that a test can first fill the SIM and the computer's file. Requests leave through the shared
 * WorkNotification and answers come back as notifications while the test spins the event loop.
 * Helpers read both stores as "name|number" texts, which lets a test compare the page, the stick
 * and the disk in one form. Message boxes are found and answered from outside.
 */
#pragma once

// The contacts page against the simulated stick: the real worker thread,
// the serial port on the stick's pty, answers delivered as notifications.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "APPShell.h"
#include "AppConfig.h"
#include "BLParameters.h"
#include "CNSFourImageButton.h"
#include "CNSTableView.h"
#include "ComOperation.h"
#include "GUIThreadAgent.h"
#include "LocalPhoneBookFile.h"
#include "NotificationCenter.h"
#include "PhoneBookContoroller.h"
#include "PhoneBookService.h"
#include "PhonebookFeature.h"
#include "PropertyList.h"
#include "ShellTestSupport.h"
#include "SimulatedUsb.h"
#include "SleepWake.h"
#include "UsbStick.h"
#include "WorkNotification.h"
#include "WorkerMessages.h"

// The visible message boxes, latest last.
inline QList<QMessageBox*> openBoxes()
{
    // Top-level boxes come first; the second pass adds visible boxes that Qt does not list as
    // top-level. The contains check keeps a box found by both passes from being listed twice.
    QList<QMessageBox*> out;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(w); box != nullptr && box->isVisible())
            out.append(box);
    }
    for (QWidget* w : QApplication::allWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(w); box != nullptr && box->isVisible() && !out.contains(box))
            out.append(box);
    }
    return out;
}

// Presses the box's default (OK) or other button, as the user does.
inline bool answerBox(bool ok)
{
    // False means that no box was open, or that it had no button of the wanted kind, so a test can
    // assert that a question was really asked.
    const QList<QMessageBox*> boxes = openBoxes();
    if (boxes.isEmpty())
        return false;
    QMessageBox* box = boxes.last();
    for (QAbstractButton* button : box->buttons()) {
        // True presses the button with the accept role, false the first one with any other role.
        // The function returns right after the click because the box may be gone by then.
        const bool isDefault = box->buttonRole(button) == QMessageBox::AcceptRole;
        if (isDefault == ok) {
            QTest::mouseClick(button, Qt::LeftButton);
            return true;
        }
    }
    return false;
}

// Answering one box may open the next, so the search starts afresh after each click and ends when
// nothing is left to accept.
inline void closeBoxes()
{
    while (answerBox(true)) {
    }
}

class PBDelegate : public QObject {
    Q_OBJECT
};

// Members are built in SetUp and taken down by hand in TearDown because their order matters on
// both sides. Tests may replace the page before startPage, for instance to use other timers.
class PBPageFixture : public ::testing::Test {
protected:
    // The page's timers at this fraction: 3 s is 60 ms, 1 s 20 ms, 0.2 s 4 ms.
    static constexpr double kScale = 0.02;

    void SetUp() override
    {
        platform::SleepWake::start(platform::SleepWake::Backend::Test);
        ASSERT_TRUE(devices.isValid());
        QFile::remove(localPath());
        mainWindow = std::make_unique<QWidget>();
        mainWindow->resize(680, 480);
        mainWindow->show();
        agent = std::make_unique<GUIThreadAgent>(mainWindow.get(), &delegate);
        // The agent hands over the object that requests are sent through only once its thread is
        // up, so the setup cannot go on before the callback has run.
        agent->setServerSetupCompleteTargetCallBack([this](WorkNotification* wn) { shell = wn; });
        ASSERT_TRUE(spinUntil([&] { return shell != nullptr; }));
        // Subscribed before any page exists, so not even the first announcement is missed. Each
        // one adds an entry, also a null one, which lets tests count them.
        platform::NotificationCenter::defaultCenter().addObserver(
            &recorder, PhoneBookService::kInitComplete, [this](const platform::Notification& n) {
                services.push_back(PhoneBookService::fromUserInfo(n.userInfo));
            });
        for (const char* name : {"PHONEBOOK_UPDATE", "SMS_SEND", "PHONEBOOK_SELECTED"}) {
            platform::NotificationCenter::defaultCenter().addObserver(
                &recorder, name, [this](const platform::Notification& n) { posts.push_back({n.name, n.userInfo}); });
        }
        stick = std::make_unique<stick::UsbStick>(devices.path().toStdString());
        platform::SimulatedUsb::instance().attach(stick.get(), devices.path());
        ASSERT_TRUE(stick->plugIn(stick::UsbStick::Mode::Modem));
        // The worker is initialised after the stick is plugged in.
        ASSERT_EQ(initWorker(), 0);
    }
    void TearDown() override
    {
        closeBoxes();
        // The page goes first, while the agent it sends through and the window that holds its view
        // still exist. The stick is detached before it is destroyed, since the simulated bus was
        // given only a plain pointer.
        page.reset();
        agent.reset();
        platform::NotificationCenter::defaultCenter().removeObserver(&recorder);
        platform::SimulatedUsb::instance().detach();
        stick.reset();
        ComOperation::GetInstance()->reset();
        mainWindow.reset();
        QFile::remove(localPath());
    }

    int initWorker()
    {
        // Without an answer in 20 seconds the code stays -1, so the check for 0 in SetUp fails on
        // a timeout too.
        int code = -1;
        bool done = false;
        platform::NotificationCenter::defaultCenter().addObserver(&initWatch, MESSAGE_INIT_WORK_THREAD,
                                                                  [&](const platform::Notification& n) {
                                                                      code = WorkNotification::GetErrorCode(n.userInfo);
                                                                      done = true;
                                                                  });
        shell->sendASyncWorkMessage(MESSAGE_INIT_WORK_THREAD);
        spinUntil([&] { return done; }, 20000);
        // The observer refers to local variables and must be gone before they are. It has its own
        // watch object because removing the recorder would also drop the observers set up for the
        // whole test.
        platform::NotificationCenter::defaultCenter().removeObserver(&initWatch);
        return code;
    }

public:
    static QString localPath()
    {
        return QDir(AppConfig::getUserDataPath()).filePath(QString::fromLatin1(LocalPhoneBookFile::kFileName));
    }

    static QStringList texts(const PBRecordList& records)
    {
        QStringList out;
        for (const PBRecord& r : records)
            out << PBText(r, kPBName) + "|" + PBText(r, kPBNumber);
        return out;
    }

protected:
    // Runs the function on the stick's phonebook inside withFirmware. The plain auto return type
    // drops references, so the caller gets a copy and not a way into the firmware.
    template <class Fn> auto phonebook(Fn&& fn)
    {
        return stick->modem()->withFirmware(
            [&](stick::Firmware& fw) { return fn(fw.feature<stick::PhonebookFeature>()); });
    }
    // Puts contacts on the SIM before the page reads it: index, number, name.
    void seedSim(const std::vector<std::tuple<int, std::string, std::string>>& entries)
    {
        // Entries are put in by index: a used index is overwritten and the others stay, so a test
        // can call this again to add contacts later. The page learns of them only by reading the
        // SIM again. Names are widened byte by byte, which suits ASCII only.
        phonebook([&](stick::PhonebookFeature& pb) {
            for (const auto& [index, number, name] : entries) {
                stick::PhonebookFeature::Entry e;
                e.number = number;
                e.name.assign(name.begin(), name.end());
                pb.sim.entries[index] = e;
            }
            return 0;
        });
    }
    // The SIM's contacts as the stick holds them: index -> "name|number".
    std::map<int, std::string> simOnStick()
    {
        return phonebook([](stick::PhonebookFeature& pb) {
            std::map<int, std::string> out;
            for (const auto& [index, e] : pb.sim.entries)
                out[index] = std::string(e.name.begin(), e.name.end()) + "|" + e.number;
            return out;
        });
    }
    static void writeLocal(const std::vector<std::pair<QString, QString>>& contacts)
    {
        // Replaces the whole file with these contacts, so the last call before the page starts
        // decides what it reads.
        QVariantList items;
        for (const auto& [name, number] : contacts)
            items.append(QVariantMap{{"PB_NAME", name}, {"PB_NUMBER", number}, {"PB_STORE", 1}});
        ASSERT_TRUE(platform::PropertyList::writeFile(localPath(), items).ok());
    }
    // The computer's contacts as the file holds them: "name|number".
    static QStringList localOnDisk()
    {
        // If the file yields no list, the result is empty, the same as for a file that holds no
        // contacts.
        QStringList out;
        for (const QVariant& item : platform::PropertyList::readFile(localPath()).toList()) {
            const QVariantMap m = item.toMap();
            out << m.value("PB_NAME").toString() + "|" + m.value("PB_NUMBER").toString();
        }
        return out;
    }
    // Makes and starts the page; true once the SIM is read and the limits are in.
    bool startPage()
    {
        // An existing page is kept, so this also restarts one after its reset and accepts one made
        // by the test. Such a page keeps its own time scale and is not placed in the main window.
        if (page == nullptr) {
            page = std::make_unique<PhoneBookContoroller>();
            page->setTimerScale(kScale);
            page->view()->setParent(mainWindow.get());
            page->view()->move(10, 100);
            page->view()->show();
        }
        page->initModule();
        return spinUntil([&] { return page->isDeviceOK(); });
    }

    void selectRows(const QList<int>& rows)
    {
        CNSTableView* table = page->tableView();
        table->clearSelection();
        for (int row : rows) {
            // Selecting through the model works for rows that are scrolled out of view as well.
            // The Rows flag extends the one cell to its whole row, which the page's buttons depend
            // on.
            table->selectionModel()->select(table->model()->index(row, 1),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    void click(QAbstractButton* button)
    {
        ASSERT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Types into a field of the edit sheet as the user does.
    static void type(QLineEdit* field, const QString& text)
    {
        // The old text is selected and deleted first, so the new one replaces it. The keys are
        // then delivered one at a time, so the field's length limits act as they do on real
        // typing, and sendEvent returns only after each has been handled.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        for (QChar c : text) {
            // QTest knows only ASCII keys; other letters come as text-only key events.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(field, &press);
            QApplication::sendEvent(field, &release);
        }
    }
    int postsNamed(const QString& name) const
    {
        // Only the three names subscribed in SetUp are recorded; any other name gives 0.
        int n = 0;
        for (const auto& p : posts)
            n += p.first == name ? 1 : 0;
        return n;
    }

    // Declared before the stick, which is built on this folder, so that the folder is removed
    // last.
    QTemporaryDir devices;
    std::unique_ptr<QWidget> mainWindow;
    PBDelegate delegate;
    QObject recorder;
    QObject initWatch;
    std::unique_ptr<GUIThreadAgent> agent;
    WorkNotification* shell = nullptr;
    std::unique_ptr<stick::UsbStick> stick;
    std::unique_ptr<PhoneBookContoroller> page;
    std::vector<std::shared_ptr<PhoneBookService>> services;
    std::vector<std::pair<QString, QVariantMap>> posts;
};
