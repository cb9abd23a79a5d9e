/*
 * Packs widgets into a strip by keeping two running edges, one moving right from the left end and
 * one moving left from the right end. The static makers produce labels, pictures and buttons
 * without a parent; adding an item reparents it to the strip and fixes its place, so gap widths
 * must be set before the items they should affect.
 */
#include "StatusBarView.h"

#include <QLabel>
#include <QMetaObject>

#include "CNSButton.h"
#include "CommonFunction.h"

StatusBarView::StatusBarView(const QRectF& frame, QWidget* parent) : QWidget(parent)
{
    CommonFunction::setFrame(this, frame);
    _fBackStart = frame.width();
}

bool StatusBarView::addStatusItem(QWidget* item, bool isAddBack)
{
    if (item == nullptr)
        return false;
    auto* label = qobject_cast<QLabel*>(item);
    // The property marks picture views, so one without a picture is not taken for text.
    const bool isText = label != nullptr && label->pixmap().isNull() && label->property("statusPicture").isNull();
    QRectF frame = CommonFunction::frame(item);
    // Sizes are in logical units: a picture 88 pixels wide at ratio 2 takes 44.
    if (label != nullptr && !isText && !label->pixmap().isNull())
        frame.setSize(label->pixmap().size() / label->pixmap().devicePixelRatio());
    // A 17 high label in a 24 high bar gets (24 - 17) * 0.5 = 3.5, then -0.5 after the text shift.
    qreal y = (height() - frame.height()) * 0.5;
    if (isText) {
        label->setTextInteractionFlags(Qt::NoTextInteraction);
        label->setFrameShape(QFrame::NoFrame);
        label->setAutoFillBackground(false);
        y -= 4.0;
        if (isAddBack)
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // An edge still at its starting value means an empty side, which gets the outer gap. With the
    // default gaps, width 680 and items 44 wide, the front places them at 5 and 59, the back at
    // 616 and 562.
    qreal x;
    if (!isAddBack) {
        x = _fFrontStart == 0.0 ? _fLeftGapWidth : _fFrontStart + _fgapWidth;
        _fFrontStart = x + frame.width();
    } else {
        if (_fBackStart == width())
            _fBackStart -= frame.width() + _fRightGapWidth;
        else
            _fBackStart -= frame.width() + _fgapWidth;
        x = _fBackStart;
    }
    item->setParent(this);
    CommonFunction::setFrame(item, QRectF(x, y, frame.width(), frame.height()));
    (isAddBack ? _arrayBackList : _arrayfrontList).append(item);
    return true;
}

QLabel* StatusBarView::allocAndInitLableByWidth(qreal width)
{
    auto* label = new QLabel();
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setFrameShape(QFrame::NoFrame);
    label->resize(int(width), 17);
    return label;
}

QLabel* StatusBarView::allocAndInitImageViewByImage(const QImage& image)
{
    auto* view = new QLabel();
    view->setProperty("statusPicture", true);
    view->setFrameShape(QFrame::NoFrame);
    if (image.isNull()) {
        view->resize(44, 44);
    } else {
        view->setPixmap(QPixmap::fromImage(image));
        view->resize(image.size());
    }
    return view;
}

CNSButton* StatusBarView::allocAndInitImageBtnByImage(const QImage& image, QObject* target, const char* action)
{
    if (image.isNull())
        return nullptr;
    auto* button = new CNSButton();
    button->setCNSButtonType(CNS_BUTTON_TYPE_MOMENTARY_HOVER);
    button->setFourImage(image);
    if (target != nullptr && action != nullptr) {
        const QByteArray method(action);
        QObject::connect(button, &QAbstractButton::clicked, target,
                         [target, method] { QMetaObject::invokeMethod(target, method.constData()); });
    }
    return button;
}
