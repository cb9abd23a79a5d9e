#include "CNSSheet.h"

#include <QGuiApplication>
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
    return first != nullptr ? first->availableGeometry() : QRect(0, 0, 1024, 768);
}

void CNSPlaceOnFirstScreen(QWidget* window, double x, double y)
{
    if (window == nullptr)
        return;
    const QRect area = CNSFirstScreenVisibleArea();
    const QRectF frame(x, y, window->width(), window->height());
    const QRectF rect = CommonFunction::qtRectFromFrame(frame, area.height());
    window->move(area.x() + qRound(rect.x()), area.y() + qRound(rect.y()));
}

void CNSBeginSheet(QWidget* sheet, QWidget* parentWindow)
{
    if (sheet == nullptr)
        return;
    QWidget* host = parentWindow != nullptr ? parentWindow->window() : nullptr;
    const Qt::WindowFlags flags = Qt::Sheet | Qt::FramelessWindowHint;
    if (sheet->parentWidget() != host)
        sheet->setParent(host, flags);
    else
        sheet->setWindowFlags(flags);
    sheet->setWindowModality(host != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    sheet->adjustSize();
    if (host != nullptr) {
        const QRect parentFrame = host->geometry();
        sheet->move(parentFrame.x() + (parentFrame.width() - sheet->width()) / 2, parentFrame.y());
    } else {
        const QRect area = CNSFirstScreenVisibleArea();
        sheet->move(area.x() + (area.width() - sheet->width()) / 2,
                    area.y() + (area.height() - sheet->height()) / 2);
    }
    sheet->show();
    sheet->raise();
}

void CNSEndSheet(QWidget* sheet)
{
    if (sheet != nullptr)
        sheet->hide();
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
    button->setGeometry(parent->width() - 34, 12, 22, 22);
    return button;
}
