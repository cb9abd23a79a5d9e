/*
 * Puts a picture beside the title of a CNSPopWindow and passes the remaining calls on to that box.
 * The constructor builds the box, shifts the title and chooses the picture; popupWindowWithTitle
 * also settles who owns the object and shows it. The box is held through a QPointer, which becomes
 * null if the box is destroyed first.
 */
#include "CNSSMSPopWindow.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>

#include "CNSFourImageButton.h"
#include "CNSPopWindow.h"
#include "CNSRoundView.h"
#include "CNSRoundWindow.h"
#include "CommonFunction.h"
#include "SkinButtonBase.h"

namespace {
constexpr int kPictureSize = 48;
constexpr int kPictureLeft = 18;
constexpr int kPictureTop = 22;
} // namespace

CNSSMSPopWindow* CNSSMSPopWindow::popupWindowWithTitle(const QString& title, const QString& imagePath,
                                                       QWidget* modualWin, int style)
{
    auto* pop = new CNSSMSPopWindow(title, imagePath, modualWin, style);
    // The constructor had no window to take as parent, so the application becomes the owner and
    // deletes the object at the latest when it ends itself.
    if (modualWin == nullptr)
        pop->setParent(qApp);
    pop->showMe();
    return pop;
}

QImage CNSSMSPopWindow::applicationIcon()
{
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull())
        return icon.pixmap(kPictureSize, kPictureSize).toImage();
    return CommonFunction::imageNamed(QStringLiteral("AppIcon"));
}

CNSSMSPopWindow::CNSSMSPopWindow(const QString& title, const QString& imagePath, QWidget* modualWin, int style)
    : QObject(modualWin)
{
    _box = new CNSPopWindow(title, modualWin, style);
    // The box is created for the window but then moved under this object, so that it is destroyed
    // together with it.
    _box->setParent(this);
    // The picture sits left of the title, which moves over to make room.
    CNSRoundView* content = _box->contentView();
    _imageView = new QLabel(content);
    _imageView->setGeometry(kPictureLeft, kPictureTop, kPictureSize, kPictureSize);
    // Stretches a picture of any size to the 48 pixel square, without keeping its proportions.
    _imageView->setScaledContents(true);
    QLabel* label = _box->titleLabel();
    const QRect r = label->geometry();
    // The title starts at 18 + 48 + 12 = 78 and its width is cut to stay within the old right
    // edge. A label from 20 with width 300 has its right edge at 319 and becomes 241 wide.
    const int left = kPictureLeft + kPictureSize + 12;
    label->setGeometry(left, r.y(), r.right() - left, r.height());

    QImage picture;
    if (imagePath.isEmpty())
        picture = applicationIcon();
    else
        picture.load(imagePath); // a file that does not load leaves no picture
    if (!picture.isNull())
        _imageView->setPixmap(QPixmap::fromImage(picture));
    content->setImage(QStringLiteral("Dlg_Small_BK"));
}

CNSSMSPopWindow::~CNSSMSPopWindow() = default;

void CNSSMSPopWindow::showMe()
{
    // The box may be gone already, in which case there is nothing to show.
    if (_box != nullptr)
        _box->showMe();
}

void CNSSMSPopWindow::closeMe()
{
    if (_box != nullptr)
        _box->closeMe();
}

void CNSSMSPopWindow::setHidenCancelButton(bool hidden)
{
    // Unlike showMe and closeMe, the calls from here on use the box without a test and need it to
    // be alive.
    _box->setHidenCancelButton(hidden);
}

int CNSSMSPopWindow::getWinStyle() const
{
    return _box->getWinStyle();
}

void CNSSMSPopWindow::setOKActionSelector(const char* action, QObject* target)
{
    _box->setOKActionSelector(action, target);
}

void CNSSMSPopWindow::setBtnNOActionSelector(const char* action, QObject* target)
{
    _box->setBtnNOActionSelector(action, target);
}

void CNSSMSPopWindow::setCancelActionSelector(const char* action, QObject* target)
{
    _box->setCancelActionSelector(action, target);
}

QWidget* CNSSMSPopWindow::window() const { return _box->window(); }
QLabel* CNSSMSPopWindow::titleLabel() const { return _box->titleLabel(); }
CNSFourImageButton* CNSSMSPopWindow::okButton() const { return _box->okButton(); }
CNSFourImageButton* CNSSMSPopWindow::noButton() const { return _box->noButton(); }
CNSFourImageButton* CNSSMSPopWindow::cancelDownButton() const { return _box->cancelDownButton(); }
SkinButtonBase* CNSSMSPopWindow::cancelButton() const { return _box->cancelButton(); }

// The box's own actions: a message box has nothing to do with the operator
// search, so Cancel leaves the serial port's search-cancel flag alone.
void CNSSMSPopWindow::actionOK() { _box->actionOK(); }
void CNSSMSPopWindow::actionNo() { _box->actionNo(); }
void CNSSMSPopWindow::actionCancel() { _box->actionCancel(); }
