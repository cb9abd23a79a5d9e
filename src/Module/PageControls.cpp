/*
 * Builds labels, busy bars and sheet backgrounds for pages and passes their messages to a worker;
 * the parent given to a label or bar owns it.
 */
#include "PageControls.h"

#include <QLabel>
#include <QPainter>
#include <QProgressBar>

#include "CommonFunction.h"
#include "WorkNotification.h"
#include "WorkerMessages.h"

QLabel* PageMakeLabel(QWidget* parent, const QRect& rect, qreal fontSize, bool bold)
{
    auto* label = new QLabel(parent);
    // Left to guess the format, Qt would render text that looks like HTML as markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(CommonFunction::fontOfSize(fontSize, bold));
    label->setGeometry(rect);
    return label;
}

QProgressBar* PageMakeBusyBar(QWidget* parent, const QRect& rect)
{
    auto* bar = new QProgressBar(parent);
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setGeometry(rect);
    bar->hide();
    return bar;
}

void PageRunBusyBar(QProgressBar* bar)
{
    bar->setRange(0, 0);
    bar->show();
}

void PageStopBusyBar(QProgressBar* bar)
{
    // Ends the endless animation of range 0 to 0, which PageRunBusyBar therefore sets again.
    bar->setRange(0, 1);
    bar->hide();
}

void PageSend(WorkNotification* sender, const char* message, const QVariant& value)
{
    if (sender == nullptr)
        return;
    // false and 0 are valid variants and still go out; a default QVariant() sends no map.
    if (value.isValid())
        sender->sendASyncWorkMessage(QString::fromLatin1(message),
                                     QVariantMap{{QString::fromLatin1(kValueObjectKey), value}});
    else
        sender->sendASyncWorkMessage(QString::fromLatin1(message));
}

PageSheet::PageSheet(int width, int height)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(width, height);
    _bg = CommonFunction::imageNamed(QStringLiteral("Dlg_Small_BK.png"));
}

void PageSheet::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // With a translucent background nothing else fills the sheet when the picture is null.
    if (!_bg.isNull())
        p.drawImage(rect(), _bg);
    else
        p.fillRect(rect(), palette().window());
}
