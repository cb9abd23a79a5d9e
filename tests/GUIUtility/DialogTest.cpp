/*
 * Drives the progress, waiting, message box and popup windows, the draggable round window and the
 * sheet helpers by clicking, typing and sending mouse events, then reads back their widgets and
 * geometry. Most dialog tests share a fixture with a visible parent window and English texts. Two
 * of them also run an operator search on a pseudo-terminal to see whether a Cancel button left its
 * cancel flag behind in the shared serial port object. Objects that delete themselves are watched
 * through QPointer.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include "CNSFourImageButton.h"
#include "CNSPopWindow.h"
#include "CNSProgressBar.h"
#include "CNSRoundView.h"
#include "CNSRoundWindow.h"
#include "CNSSheet.h"
#include "CNSWaitingWindow.h"
#include "ComOperation.h"
#include "CommonFunction.h"
#include "GuiTestSupport.h"
#include "PopupWindow.h"

namespace {

// The serial port opened on a pseudo-terminal, with a clock that jumps a
// long way on every reading: an operator search either ends at once with
// the pending search-cancel flag, or times out at once without it.
class CopsCancelProbe {
public:
    CopsCancelProbe()
    {
        char name[128] = {};
        // On failure both descriptors stay at -1 and opened() stays false, so the destructor skips
        // closing them and the test stops at its first assertion.
        if (openpty(&_master, &_slave, name, nullptr, nullptr) != 0)
            return;
        ComOperation* port = ComOperation::GetInstance();
        _opened = port->openCom(name) == COM_SUCCESS;
        // The counter lives inside the lambda and grows by 1000 on each reading, so a wait
        // measured in ticks runs out after a few readings and no real time has to pass.
        port->setTickSource([t = 0u]() mutable { return t += 1000; });
    }
    ~CopsCancelProbe()
    {
        // The port is a singleton that outlives the probe, so it is closed before its terminal
        // goes away and gets its real clock back for later tests.
        ComOperation* port = ComOperation::GetInstance();
        port->closeCom();
        port->setTickSource(&ComOperation::TickCount);
        if (_slave >= 0)
            ::close(_slave);
        if (_master >= 0)
            ::close(_master);
    }
    bool opened() const { return _opened; }
    // True when a search was aborted by the flag (which the abort clears).
    bool searchAborted()
    {
        // Nothing answers on the other end of the terminal, so a result of COM_CANCELLED can only
        // come from the flag. Asking also uses the flag up: after one Cancel the first call gives
        // true and the next false.
        std::string answer;
        return ComOperation::GetInstance()->writeCom("AT+COPS=?\r", "+COPS:", 1, answer)
               == COM_CANCELLED;
    }

private:
    int _master = -1;
    int _slave = -1;
    bool _opened = false;
};

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testApp();
        // English texts, so that the saved pictures read as the user sees them.
        if (translator.load(QStringLiteral(NETDECK_RESOURCES_DIR "/translations/netdeck_en.qm")))
            QCoreApplication::installTranslator(&translator);
        main.resize(700, 500);
        main.move(40, 40);
        main.show();
        // Sheets are attached to this window, so the tests wait until it is really on the screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    }
    // Members are built in the order they are declared, and a QWidget built without an application
    // object ends the process. This member must therefore stay above main; SetUp() would run too
    // late.
    struct AppFirst {
        AppFirst() { testApp(); }
    } appFirst; // before any widget member
    // Later tests in the same process should not inherit the English texts. Removing a translator
    // that was not installed does no harm.
    void TearDown() override { QCoreApplication::removeTranslator(&translator); }
    QTranslator translator;
    QWidget main;
};

TEST_F(DialogTest, ProgressCountsToItsMaximumAndStops)
{
    CNSProgressBar bar(&main);
    EXPECT_TRUE(bar.isStoped()) << "stopped until shown";
    CNSProgressBar titled(QStringLiteral("unused"), &main);
    // The constructor with a title starts out as running, even before show(), unlike the plain one
    // above.
    EXPECT_FALSE(titled.isStoped());

    bar.setMaxValue(3);
    bar.show();
    ASSERT_NE(bar.progressWin(), nullptr);
    EXPECT_TRUE(bar.progressWin()->isVisible());
    EXPECT_EQ(bar.progressWin()->windowModality(), Qt::WindowModal);
    EXPECT_EQ(bar.progressWin()->parentWidget(), &main);
    EXPECT_EQ(bar.countLabel()->text(), "0 / 3");
    // Compared through the same text lookup the dialog uses, so the check holds with or without
    // the translation file.
    EXPECT_EQ(bar.cancelButton()->text(), qtTrId("IDS_CANCEL"));
    EXPECT_FALSE(bar.isStoped());
    bar.AddOneUnitValue();
    bar.AddOneUnitValue();
    EXPECT_EQ(bar.countLabel()->text(), "2 / 3");
    EXPECT_EQ(bar.progressIndicator()->value(), 2);
    EXPECT_TRUE(saveGrab(bar.progressWin(), "progress_sheet"));
    // The third unit reaches the maximum of 3, and that alone stops the bar and hides the sheet,
    // without a call to stop().
    bar.AddOneUnitValue();
    EXPECT_EQ(bar.countLabel()->text(), "3 / 3");
    EXPECT_TRUE(bar.isStoped());
    EXPECT_FALSE(bar.progressWin()->isVisible());

    // Shown again, it starts from 0.
    bar.show();
    EXPECT_EQ(bar.countLabel()->text(), "0 / 3");
    EXPECT_FALSE(bar.isStoped());
    // Stopping works at any count, here at 0 of 3.
    bar.stop();
    EXPECT_TRUE(bar.isStoped());
}

TEST_F(DialogTest, ProgressCancel)
{
    CallbackRecorder recorder;
    CNSProgressBar bar(&main);
    // The target and the action name go together: a click on Cancel calls the named action on the
    // recorder, which counts it.
    bar.setTarget(&recorder);
    bar.setCancelAction("changed");
    bar.setMaxValue(5);
    bar.show();
    bar.cancelButton()->click();
    EXPECT_EQ(recorder.calls, 1);
    // One click does three things here: it records the cancel, stops the bar and hides the sheet.
    EXPECT_TRUE(bar.isCanceled());
    EXPECT_TRUE(bar.isStoped());
    EXPECT_FALSE(bar.progressWin()->isVisible());

    // With Cancel disabled the sheet stays until the operation stops it.
    bar.show();
    // Showing the sheet again clears the cancel left by the first run; without that, a new
    // operation would look cancelled from the start.
    EXPECT_FALSE(bar.isCanceled());
    bar.setDisableCancel(true);
    bar.cancelButton()->click();
    EXPECT_EQ(recorder.calls, 2);
    EXPECT_TRUE(bar.isCanceled());
    // The cancel is only a request now. The button goes grey after the click and the sheet stays
    // up, so the running operation can notice isCanceled() and call stop() itself.
    EXPECT_FALSE(bar.isStoped());
    EXPECT_FALSE(bar.cancelButton()->isEnabled());
    EXPECT_TRUE(bar.progressWin()->isVisible());
    bar.stop();
    EXPECT_FALSE(bar.progressWin()->isVisible());
    bar.show();
    // The button greyed by the last cancel is usable again for the next run.
    EXPECT_TRUE(bar.cancelButton()->isEnabled());
}

TEST_F(DialogTest, WaitingSheetCancelAbortsTheOperatorSearch)
{
    CopsCancelProbe probe;
    ASSERT_TRUE(probe.opened());
    // Shows that no earlier test left a flag behind, which would make the later checks pass for
    // the wrong reason.
    EXPECT_FALSE(probe.searchAborted()) << "no flag pending at the start";

    QPointer<CNSWaitingWindow> waiting =
        CNSWaitingWindow::popupWaitingWindowWithTitle(QStringLiteral("Searching..."), &main);
    ASSERT_FALSE(waiting.isNull());
    EXPECT_TRUE(waiting->window()->isVisible());
    EXPECT_TRUE(waiting->isIndicatorSpinning());
    EXPECT_EQ(waiting->titleLabel()->text(), "Searching...");
    EXPECT_TRUE(saveGrab(waiting->window(), "waiting_sheet"));

    // With a cancel action the target closes the sheet.
    CallbackRecorder recorder;
    waiting->setCancelActionSelector("changed", &recorder);
    waiting->cancelButton()->click();
    EXPECT_EQ(recorder.calls, 1);
    EXPECT_TRUE(waiting->window()->isVisible());
    // The click has raised the cancel flag as well as calling the action, so the next search ends
    // as cancelled. Each click is good for one search, as the following line shows.
    EXPECT_TRUE(probe.searchAborted());
    EXPECT_FALSE(probe.searchAborted()) << "the abort clears the flag";

    // Without one it closes itself.
    waiting->setCancelActionSelector(nullptr, nullptr);
    waiting->cancelButton()->click();
    EXPECT_FALSE(waiting->window()->isVisible());
    EXPECT_FALSE(waiting->isIndicatorSpinning());
    // The flag is raised with or without an action; only the closing of the sheet depends on it.
    EXPECT_TRUE(probe.searchAborted());

    waiting->showMe();
    EXPECT_TRUE(waiting->window()->isVisible());
    waiting->setHidenCancelButton(true);
    EXPECT_TRUE(waiting->cancelButton()->isHidden());
    waiting->closeMe();
    EXPECT_FALSE(waiting->window()->isVisible());
    // Closing only hides the sheet, which is why showMe() could bring it back; the object is still
    // alive and is deleted here.
    delete waiting.data();
}

// Counterpart of the waiting sheet test: a message box also has Cancel buttons, but they must not
// raise the search-cancel flag, or an unrelated search would be aborted.
TEST_F(DialogTest, MessageBoxCancelLeavesTheOperatorSearchAlone)
{
    CopsCancelProbe probe;
    ASSERT_TRUE(probe.opened());
    CNSPopWindow pop(QStringLiteral("Delete?"), &main, POP_WINDOW_STYLE_OK_CANCEL);
    pop.showMe();
    pop.cancelDownButton()->click();
    EXPECT_FALSE(pop.window()->isVisible());
    // False means that the search ran into its time-out, so no flag was pending.
    EXPECT_FALSE(probe.searchAborted());

    CallbackRecorder recorder;
    CNSPopWindow withAction(QStringLiteral("Delete?"), &main, POP_WINDOW_STYLE_OK_CANCEL);
    withAction.setCancelActionSelector("changed", &recorder);
    withAction.showMe();
    withAction.cancelButton()->click(); // the upper Cancel
    EXPECT_EQ(recorder.calls, 1);
    // With an action set, Cancel leaves the box open and closing it is up to the action's target.
    EXPECT_TRUE(withAction.window()->isVisible());
    EXPECT_FALSE(probe.searchAborted());
}

TEST_F(DialogTest, MessageBoxStyles)
{
    // Each row gives a style, the buttons it shows, the text of the OK button and whether the box
    // floats. The values 7 and -1 are no known style: they get OK and Cancel, while getWinStyle()
    // still returns the number passed in. The OK text is checked even where the button is hidden,
    // as in the first row.
    const struct {
        int style;
        bool ok, no, cancel;
        const char* okText;
        bool floating;
    } rows[] = {
        {POP_WINDOW_STYLE_NONE, false, false, false, "IDS_OK", false},
        {POP_WINDOW_STYLE_OK, true, false, false, "IDS_OK", false},
        {POP_WINDOW_STYLE_OK_CANCEL, true, false, true, "IDS_OK", false},
        {POP_WINDOW_STYLE_YES_NO_CANCEL, true, true, true, "IDS_YES", false},
        {POP_WINDOW_STYLE_VIEW_CANCEL, true, false, true, "IDS_VIEW", true},
        {POP_WINDOW_STYLE_OK_FLOATING, true, false, false, "IDS_OK", true},
        {7, true, false, true, "IDS_OK", false},
        {-1, true, false, true, "IDS_OK", false},
    };
    const QRect area = CNSFirstScreenVisibleArea();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.style);
        CNSPopWindow pop(QStringLiteral("A message"), &main, row.style);
        EXPECT_EQ(pop.getWinStyle(), row.style);
        EXPECT_EQ(pop.titleLabel()->text(), "A message");
        // The box is not on the screen yet, so isVisible() would be false for each button;
        // isHidden() tells whether the button itself was switched off.
        EXPECT_EQ(!pop.okButton()->isHidden(), row.ok);
        EXPECT_EQ(!pop.noButton()->isHidden(), row.no);
        EXPECT_EQ(!pop.cancelDownButton()->isHidden(), row.cancel);
        EXPECT_EQ(pop.okButton()->text(), qtTrId(row.okText));
        EXPECT_EQ(pop.noButton()->text(), qtTrId("IDS_NO"));
        EXPECT_EQ(pop.cancelDownButton()->text(), qtTrId("IDS_CANCEL"));
        pop.showMe();
        CNSRoundWindow* win = pop.window();
        EXPECT_TRUE(win->isVisible());
        // On a visible area of 1920 x 1080 starting at (0, 0), a floating box ends at x = 1915 and
        // y = 960. It does not block the main window, while the other styles are modal sheets
        // attached to it.
        if (row.floating) {
            // Right edge 5 points in from the screen's, bottom edge 120 up.
            EXPECT_EQ(win->x() + win->width(), area.x() + area.width() - 5);
            EXPECT_EQ(win->y() + win->height(), area.y() + area.height() - 120);
            EXPECT_EQ(win->windowModality(), Qt::NonModal);
        } else {
            EXPECT_EQ(win->windowModality(), Qt::WindowModal);
            EXPECT_EQ(win->parentWidget(), &main);
        }
        if (row.style == POP_WINDOW_STYLE_YES_NO_CANCEL)
            EXPECT_TRUE(saveGrab(win, "message_box"));
        pop.closeMe();
        EXPECT_FALSE(win->isVisible());
    }
}

TEST_F(DialogTest, MessageBoxButtons)
{
    CallbackRecorder recorder;
    CNSPopWindow pop(QStringLiteral("Save?"), &main, POP_WINDOW_STYLE_YES_NO_CANCEL);
    pop.setOKActionSelector("changed", &recorder);
    pop.showMe();
    pop.okButton()->click();
    EXPECT_EQ(recorder.calls, 1);
    EXPECT_TRUE(pop.window()->isVisible()) << "a called selector leaves the box up";
    // Yes was given an action but No was not, so the two buttons behave differently in the same
    // box.
    pop.noButton()->click(); // no selector: closes
    EXPECT_FALSE(pop.window()->isVisible());
    pop.setHidenCancelButton(true);
    // This concerns the upper Cancel button and works while the box is closed.
    EXPECT_TRUE(pop.cancelButton()->isHidden());
    pop.setHidenCancelButton(false);
    EXPECT_FALSE(pop.cancelButton()->isHidden());
}

class PopupWindowTest : public DialogTest {
protected:
    // Makes a popup's second last 10 ms, so that the default time-out of ten seconds takes 100 ms.
    // The scale is static and shared by all popups, so TearDown() must set it back to 1000.
    void SetUp() override
    {
        DialogTest::SetUp();
        PopupWindow::setMillisecondsPerSecond(10);
    }
    void TearDown() override
    {
        PopupWindow::setMillisecondsPerSecond(1000);
        DialogTest::TearDown();
    }
};

TEST_F(PopupWindowTest, ShowsAtTheTopRightAndClosesAfterItsTimeOut)
{
    // The popup deletes itself when it closes, so the tests hold it through a QPointer and wait
    // for that to become null instead of deleting it.
    QPointer<PopupWindow> popup = PopupWindow::NewInstance();
    popup->setTitle("IDS_DELIVERY_REPORT");
    popup->showByMessage("+4917012345\nDelivered\n2024-01-02");
    QPointer<QWidget> win = popup->popupWin();
    ASSERT_FALSE(win.isNull());
    const QRect area = CNSFirstScreenVisibleArea();
    EXPECT_EQ(win->x() + win->width(), area.x() + area.width());
    EXPECT_EQ(win->y(), area.y());
    // The title is shown exactly as given; a text identifier passed here is not looked up.
    EXPECT_EQ(win->windowTitle(), "IDS_DELIVERY_REPORT");
    EXPECT_EQ(popup->messageLabel()->text(), "+4917012345\nDelivered\n2024-01-02");
    ASSERT_NE(popup->timer(), nullptr);
    EXPECT_EQ(popup->timer()->interval(), 10 * 10) << "10 seconds, scaled";
    EXPECT_TRUE(saveGrab(win, "popup_window"));
    // The time-out is due after 100 ms; the 2000 ms are only slack for a slow machine. The window
    // must be gone together with the popup.
    EXPECT_TRUE(QTest::qWaitFor([&] { return popup.isNull(); }, 2000));
    EXPECT_TRUE(win.isNull());
}

TEST_F(PopupWindowTest, WithoutTimerItStaysUntilClosed)
{
    QPointer<PopupWindow> popup = PopupWindow::NewInstance();
    popup->disableTimer(true);
    EXPECT_EQ(popup->timeOutSeconds(), -1);
    popup->setShowContent("not kept"); // not shown yet
    popup->showByMessage("first");
    // Three times the scaled default time-out of 100 ms, so a timer that was still running would
    // have closed the popup by now.
    QTest::qWait(300);
    ASSERT_FALSE(popup.isNull());
    EXPECT_TRUE(popup->popupWin()->isVisible());
    popup->setShowContent("second");
    EXPECT_EQ(popup->messageLabel()->text(), "second");
    popup->closeButton()->click();
    // The popup is deleted from the event loop after the click, not within it, so the test has to
    // wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return popup.isNull(); }, 1000));
}

TEST_F(PopupWindowTest, TimeOutZeroClosesOnTheNextPass)
{
    // Back to real seconds, so that the 200 ms limit below is met only by a time-out of zero; even
    // one second would miss it.
    PopupWindow::setMillisecondsPerSecond(1000);
    QPointer<PopupWindow> popup = PopupWindow::NewInstance();
    popup->showByTitle("Title", "Message", 0);
    // Still alive when the call returns: the closing waits for the event loop, so a caller can go
    // on using the popup it has just shown.
    ASSERT_FALSE(popup.isNull());
    EXPECT_TRUE(popup->popupWin()->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return popup.isNull(); }, 200));
}

TEST_F(PopupWindowTest, ScrollingWindowAndGivenFrame)
{
    QPointer<PopupWindow> popup = PopupWindow::NewInstance();
    popup->setShowScrollPopup(true);
    // The frame counts from the bottom-left corner of the whole screen, not of the visible area.
    // On a screen 1080 high starting at 0, the top edge lands at 1080 - 50 - 120 = 910.
    popup->setPosition(QRectF(100, 50, 240, 120));
    popup->disableTimer(true);
    popup->showByMessage("A long text");
    QWidget* win = popup->popupWin();
    EXPECT_EQ(popup->contentView()->toPlainText(), "A long text");
    EXPECT_TRUE(popup->contentView()->isReadOnly());
    EXPECT_EQ(popup->contentView()->font().pixelSize(), 14);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(win->geometry(), QRect(screen.x() + 100, screen.y() + screen.height() - 50 - 120, 240, 120));
    popup->actionClose();
    EXPECT_TRUE(QTest::qWaitFor([&] { return popup.isNull(); }, 1000));
}

// Sends a mouse event at a point inside the window.
void sendMouse(QWidget* w, QEvent::Type type, const QPoint& local, const QPoint& global)
{
    // The event goes straight to the widget, so no real pointer is needed. On a release no button
    // is held any more, while a press or a move reports the left one as down. Local and global
    // points are passed separately, because the drag test moves only the global one.
    QMouseEvent event(type, QPointF(local), QPointF(global), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

TEST(CNSRoundWindowTest, DragsOnlyByItsBandsAndStopsAtTheTop)
{
    testApp();
    CNSRoundWindow win(QRect(0, 0, 300, 300));
    const QRect area = CNSFirstScreenVisibleArea();
    // A new window is centred in the visible area; only the size of the given rectangle shows up
    // in the result.
    EXPECT_EQ(win.pos(), QPoint(area.x() + (area.width() - 300) / 2, area.y() + (area.height() - 300) / 2));
    EXPECT_TRUE(win.canBecomeKeyWindow());
    win.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&win));

    // The window is 300 high and can be dragged by a band of 80 at the bottom and another at the
    // top. Counted from the bottom, 80 and 220 are the inner edges and still drag, while 81 is
    // just outside. As y values from the top these are 220, 80 and 219.
    const struct {
        int fromBottom;
        bool drags;
    } presses[] = {{50, true}, {260, true}, {80, true}, {220, true}, {150, false}, {81, false}};
    for (const auto& press : presses) {
        SCOPED_TRACE(press.fromBottom);
        const QPoint local(20, 300 - press.fromBottom);
        sendMouse(&win, QEvent::MouseButtonPress, local, win.mapToGlobal(local));
        EXPECT_EQ(win.isDragging(), press.drags);
        sendMouse(&win, QEvent::MouseButtonRelease, local, win.mapToGlobal(local));
        EXPECT_FALSE(win.isDragging());
    }

    // A drag moves the window with the pointer, but not above the visible area.
    const QPoint start = win.pos();
    // y = 20 is 280 from the bottom, inside the upper band, so this press starts a drag.
    const QPoint local(20, 20);
    sendMouse(&win, QEvent::MouseButtonPress, local, start + local);
    sendMouse(&win, QEvent::MouseMove, local, start + local + QPoint(-15, 10));
    EXPECT_EQ(win.pos(), start + QPoint(-15, 10));
    // The pointer keeps its distance of 20 from the window's corner, so x returns to start.x().
    // The top edge would come to area.y() - 420 and is held at area.y().
    sendMouse(&win, QEvent::MouseMove, local, QPoint(start.x() + 20, area.y() - 400));
    EXPECT_EQ(win.pos(), QPoint(start.x(), area.y()));
    sendMouse(&win, QEvent::MouseButtonRelease, local, QPoint(start.x() + 20, area.y() - 400));
    sendMouse(&win, QEvent::MouseMove, local, start + local);
    EXPECT_EQ(win.pos(), QPoint(start.x(), area.y())) << "no drag after the release";
}

TEST(CNSRoundViewTest, KeepsItsFirstPicture)
{
    testApp();
    const QImage dialog = CommonFunction::imageNamed("Dlg_Small_BK.png");
    ASSERT_FALSE(dialog.isNull()) << "the skin has a Dlg_Small_BK.png";
    CNSRoundView view;
    view.setAttribute(Qt::WA_TranslucentBackground); // as the dialogs' windows are
    view.setImage("Dlg_Small_BK.png");
    // The second name must be ignored: the view keeps the picture it was given first.
    view.setImage("Main_BK");
    EXPECT_EQ(view.image(), dialog);
    // The view is 20 taller than the picture, so a picture drawn at the bottom leaves rows 0 to 19
    // clear. Row 5 must therefore be transparent, and the picture's middle row h / 2 appears at 20
    // + h / 2.
    view.resize(dialog.width(), dialog.height() + 20);
    // Drawn at the bottom-left corner over a clear ground.
    const QImage shot = grabImage(&view);
    EXPECT_EQ(qAlpha(shot.pixel(dialog.width() / 2, 5)), 0);
    EXPECT_EQ(shot.pixel(dialog.width() / 2, 20 + dialog.height() / 2),
              dialog.convertToFormat(QImage::Format_ARGB32).pixel(dialog.width() / 2, dialog.height() / 2));
}

} // namespace

// The keys of a sheet: Enter presses the confirming button while it is
// enabled, Escape the cancelling one; a text view keeps its Enter.
TEST(SheetButtonsTest, EnterConfirmsAndEscapeCancels)
{
    testApp();
    // Keypad Enter arrives with its own modifier and must still count as a plain Enter, while
    // Shift+Return must not confirm. A disabled OK blocks Enter but has no effect on Escape.
    const struct {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool confirmEnabled;
        bool inTextView;
        int confirmed;
        int cancelled;
    } rows[] = {
        {"return", Qt::Key_Return, Qt::NoModifier, true, false, 1, 0},
        {"keypad enter", Qt::Key_Enter, Qt::KeypadModifier, true, false, 1, 0},
        {"return, OK disabled", Qt::Key_Return, Qt::NoModifier, false, false, 0, 0},
        {"escape", Qt::Key_Escape, Qt::NoModifier, true, false, 0, 1},
        {"escape, OK disabled", Qt::Key_Escape, Qt::NoModifier, false, false, 0, 1},
        {"shift+return", Qt::Key_Return, Qt::ShiftModifier, true, false, 0, 0},
        {"return in a text view", Qt::Key_Return, Qt::NoModifier, true, true, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QWidget sheet;
        sheet.resize(300, 160);
        auto* field = new QLineEdit(&sheet);
        auto* text = new QTextEdit(&sheet);
        text->setGeometry(0, 30, 300, 60);
        CNSFourImageButton* ok = CNSMakeDialogButton(&sheet, QStringLiteral("OK"), 100, 120);
        CNSFourImageButton* cancel = CNSMakeDialogButton(&sheet, QStringLiteral("Cancel"), 200, 120);
        CNSSetSheetButtons(&sheet, ok, cancel);
        // Disabled only after the buttons were registered, so the state has to be looked up when
        // the key is pressed, not remembered from the registration.
        ok->setEnabled(row.confirmEnabled);
        int confirmed = 0, cancelled = 0;
        QObject::connect(ok, &QAbstractButton::clicked, [&] { ++confirmed; });
        QObject::connect(cancel, &QAbstractButton::clicked, [&] { ++cancelled; });
        sheet.show();
        // The key is sent to the field or the text view, as it would be while the user types
        // there, and not to the sheet itself.
        QTest::keyClick(row.inTextView ? static_cast<QWidget*>(text) : field, Qt::Key(row.key), row.modifiers);
        EXPECT_EQ(confirmed, row.confirmed);
        EXPECT_EQ(cancelled, row.cancelled);
        // The default mark stays on OK even in the rows where the button is disabled.
        EXPECT_TRUE(ok->isDefault());
        EXPECT_FALSE(cancel->isDefault());
    }
}

// The default button's title is drawn bold: it differs from the same button
// that is not the default.
TEST(SheetButtonsTest, TheDefaultButtonLooksDifferent)
{
    testApp();
    QWidget sheet;
    sheet.resize(300, 60);
    CNSFourImageButton* ok = CNSMakeDialogButton(&sheet, QStringLiteral("OK"), 10, 10);
    // Carries the same title as the first button on purpose, so that only the default mark can
    // make the two pictures differ.
    CNSFourImageButton* cancel = CNSMakeDialogButton(&sheet, QStringLiteral("OK"), 150, 10);
    CNSSetSheetButtons(&sheet, ok, cancel);
    sheet.show();
    EXPECT_NE(ok->grab().toImage(), cancel->grab().toImage());
}

// A sheet stays on its window: it follows the window's moves and resizes,
// centred across it and hanging from its top edge.
TEST(SheetFollowsTest, TheSheetMovesWithItsWindow)
{
    testApp();
    QWidget window;
    window.setGeometry(100, 100, 400, 300);
    window.show();
    // Created without a parent; CNSBeginSheet() attaches it to the window, which then owns and
    // deletes it.
    QWidget* sheet = new QWidget();
    sheet->setFixedSize(200, 100);
    CNSBeginSheet(sheet, &window);
    ASSERT_EQ(sheet->parentWidget(), &window);
    // Centred across the window: 100 + (400 - 200) / 2 = 200, with the top edge at the window's
    // own 100.
    EXPECT_EQ(sheet->pos(), QPoint(200, 100));

    // The sheet's x is the window's x plus half the difference in width: 300 + 100 = 400, 20 + 100
    // = 120, and after widening to 600, 20 + 200 = 220. The y is the window's.
    const struct {
        const char* name;
        QRect window;
        QPoint sheet;
    } rows[] = {
        {"moved", {300, 250, 400, 300}, {400, 250}},
        {"moved left and up", {20, 30, 400, 300}, {120, 30}},
        {"resized", {20, 30, 600, 300}, {220, 30}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        window.setGeometry(row.window);
        QCoreApplication::processEvents();
        // Makes sure the window really took the requested place, so that a wrong sheet position is
        // not blamed on the window system.
        EXPECT_EQ(window.geometry(), row.window);
        EXPECT_EQ(sheet->pos(), row.sheet);
    }
    // An ended sheet is left where it is; begun again it is placed anew.
    CNSEndSheet(sheet);
    window.setGeometry(60, 70, 600, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet->pos(), QPoint(220, 30));
    CNSBeginSheet(sheet, &window);
    // Placed from the window's present position: 60 + (600 - 200) / 2 = 260 and y = 70.
    EXPECT_EQ(sheet->pos(), QPoint(260, 70));
    // The sheet has no content of its own, so its one direct child is the object that tracks the
    // window. Beginning the sheet a second time must not leave two of them moving it.
    EXPECT_EQ(sheet->findChildren<QObject*>(QString(), Qt::FindDirectChildrenOnly).size(), 1) << "one follower";
}
