/*
 * Shows widgets as frameless modal sheets and gives them key handling and standard buttons.
 * CNSBeginSheet turns a widget into a sheet of its host window, places it and shows it;
 * CNSEndSheet hides it again without deleting it. Two helper objects live on the sheet as
 * children: SheetFollower listens to the host window and moves or raises the sheet with it, and
 * SheetKeys listens to the sheet and turns Enter and Escape into button clicks. Both are looked up
 * by object name, so repeated calls reuse or replace them.
 */
#include "CNSSheet.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include "CNSFourImageButton.h"
#include "SkinButtonBase.h"
#include "CommonFunction.h"

QRect CNSFirstScreenVisibleArea()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* first = screens.isEmpty() ? QGuiApplication::primaryScreen() : screens.first();
    // With no screen at all a fixed 1024 x 768 area stands in, so callers can do their placement
    // sums without a check.
    return first != nullptr ? first->availableGeometry() : QRect(0, 0, 1024, 768);
}

void CNSPlaceOnFirstScreen(QWidget* window, double x, double y)
{
    if (window == nullptr)
        return;
    const QRect area = CNSFirstScreenVisibleArea();
    const QRectF frame(x, y, window->width(), window->height());
    // The frame is relative to the visible area and counts y from its bottom, so the flip uses the
    // area's height; the area's own offset on the desktop is added afterwards.
    const QRectF rect = CommonFunction::qtRectFromFrame(frame, area.height());
    window->move(area.x() + qRound(rect.x()), area.y() + qRound(rect.y()));
}

namespace {

// Centred across the parent window, hanging from its top edge.
void placeSheet(QWidget* sheet, const QWidget* host)
{
    const QRect parentFrame = host->geometry();
    sheet->move(parentFrame.x() + (parentFrame.width() - sheet->width()) / 2, parentFrame.y());
}

// Keeps a shown sheet on its window: the window manager moves the window, not
// the sheet, so the sheet follows each move and resize, and comes up again
// above the window when the window comes back from being minimized.
class SheetFollower : public QObject {
public:
    static constexpr const char* kName = "SheetFollower";

    // As a child of the sheet the follower is deleted with it, while the filter sits on the host.
    SheetFollower(QWidget* sheet, QWidget* host) : QObject(sheet), m_sheet(sheet), m_host(host)
    {
        setObjectName(QString::fromLatin1(kName));
        host->installEventFilter(this);
    }
    ~SheetFollower() override
    {
        // The host may be destroyed before the follower; the QPointer is null by then and there is
        // no filter left to remove.
        if (!m_host.isNull())
            m_host->removeEventFilter(this);
    }
    QWidget* host() const { return m_host; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A hidden sheet is left where it is, because CNSBeginSheet places it afresh the next time
        // it is shown.
        if (watched == m_host && !m_sheet.isNull() && m_sheet->isVisible()) {
            switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
                placeSheet(m_sheet, m_host);
                break;
            case QEvent::WindowStateChange:
            case QEvent::WindowActivate:
                if (!m_host->isMinimized())
                    m_sheet->raise();
                break;
            default:
                break;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> m_sheet;
    QPointer<QWidget> m_host;
};

void followHost(QWidget* sheet, QWidget* host)
{
    // SheetFollower has no Q_OBJECT, so it is found by its object name and its type is checked
    // with dynamic_cast rather than qobject_cast.
    QObject* found = sheet->findChild<QObject*>(QString::fromLatin1(SheetFollower::kName), Qt::FindDirectChildrenOnly);
    auto* follower = dynamic_cast<SheetFollower*>(found);
    if (follower != nullptr && follower->host() == host)
        return;
    // The destructor takes the filter off the old host, so a sheet moved to another window stops
    // following the first one. With no follower yet, deleting null does nothing.
    delete follower;
    if (host != nullptr)
        new SheetFollower(sheet, host);
}

} // namespace

void CNSBeginSheet(QWidget* sheet, QWidget* parentWindow)
{
    if (sheet == nullptr)
        return;
    // The caller may pass a widget inside the window; the sheet attaches to the top-level window
    // around it.
    QWidget* host = parentWindow != nullptr ? parentWindow->window() : nullptr;
    const Qt::WindowFlags flags = Qt::Sheet | Qt::FramelessWindowHint;
    if (sheet->parentWidget() != host)
        sheet->setParent(host, flags);
    else
        sheet->setWindowFlags(flags);
    // Without a host there is no single window to block, so the sheet blocks the whole
    // application.
    sheet->setWindowModality(host != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    // The size has to be settled before placement, since the centring below uses the sheet's width
    // and height.
    sheet->adjustSize();
    if (host != nullptr) {
        placeSheet(sheet, host);
    } else {
        const QRect area = CNSFirstScreenVisibleArea();
        sheet->move(area.x() + (area.width() - sheet->width()) / 2,
                    area.y() + (area.height() - sheet->height()) / 2);
    }
    followHost(sheet, host);
    // Changing the parent or the window flags hides a widget in Qt, so show() is needed even for a
    // sheet that was already up.
    sheet->show();
    sheet->raise();
}

void CNSEndSheet(QWidget* sheet)
{
    if (sheet != nullptr)
        sheet->hide();
}

namespace {

// Watches the keys that reach the sheet itself: those its inputs let pass.
class SheetKeys : public QObject {
public:
    static constexpr const char* kName = "SheetKeys";
    SheetKeys(QWidget* sheet, QAbstractButton* confirm, QAbstractButton* cancel)
        : QObject(sheet), m_confirm(confirm), m_cancel(cancel)
    {
        setObjectName(QString::fromLatin1(kName));
        sheet->installEventFilter(this);
    }
    void set(QAbstractButton* confirm, QAbstractButton* cancel)
    {
        m_confirm = confirm;
        m_cancel = cancel;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad's Enter arrives with KeypadModifier set; it is masked out so that this key
        // counts as plain, while Ctrl+Enter and the like pass through untouched.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (modifiers != Qt::NoModifier)
            return false;
        QAbstractButton* button = nullptr;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            button = m_confirm;
        else if (key->key() == Qt::Key_Escape)
            button = m_cancel;
        else
            return false;
        if (button != nullptr && button->isVisible() && button->isEnabled())
            button->click();
        // Taken either way: a disabled default does nothing, as it shows.
        return button != nullptr;
    }

private:
    QPointer<QAbstractButton> m_confirm;
    QPointer<QAbstractButton> m_cancel;
};

} // namespace

void CNSSetSheetButtons(QWidget* sheet, QAbstractButton* confirm, QAbstractButton* cancel)
{
    if (sheet == nullptr)
        return;
    // A second call for the same sheet changes the buttons of the existing watcher; another
    // watcher would add one more filter on the same keys.
    QObject* found = sheet->findChild<QObject*>(QString::fromLatin1(SheetKeys::kName), Qt::FindDirectChildrenOnly);
    if (auto* keys = dynamic_cast<SheetKeys*>(found))
        keys->set(confirm, cancel);
    else
        new SheetKeys(sheet, confirm, cancel);
    // qobject_cast yields null both for a null button and for one of another class, so one test
    // covers both cases.
    if (auto* skinned = qobject_cast<SkinButtonBase*>(confirm))
        skinned->setDefault(true);
    if (auto* skinned = qobject_cast<SkinButtonBase*>(cancel))
        skinned->setDefault(false);
}

CNSFourImageButton* CNSMakeDialogButton(QWidget* parent, const QString& title, int x, int y)
{
    auto* button = new CNSFourImageButton(parent);
    button->move(x, y);
    button->setImageArray(CommonFunction::imageNamed(QStringLiteral("Common_Button")));
    button->setTitle(title);
    return button;
}

SkinButtonBase* CNSMakeCloseButton(QWidget* parent)
{
    auto* button = new SkinButtonBase(parent);
    button->setText(QString(QChar(0x00D7)));
    button->setFont(CommonFunction::fontOfSize(18));
    button->setTextColor(QColor(0x79, 0x5a, 0x00));
    // The parent needs its final width before this call, as the button does not move later. For a
    // width of 360 the cross spans x 326 to 348, which leaves the same 12 points at the right as
    // at the top.
    button->setGeometry(parent->width() - 34, 12, 22, 22);
    return button;
}
