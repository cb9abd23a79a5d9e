/*
 * Builds three kinds of titled box from the same steps: take the frame, set the border, then make
 * the title label. initWithRect() must set the frame before it places children, since their places
 * come from the box's height and width. Each class calls its own addLabel(), which replaces the
 * former label. A box made with a parent only has no label until initWithRect() or awakeFromNib()
 * runs.
 */
#include "CNSUnlineFrameView.h"

#include <QLabel>

#include "CommonFunction.h"

namespace {
void lineBorder(QFrame* frame)
{
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Plain);
    frame->setLineWidth(1);
}
} // namespace

CNSUnlineFrameView::CNSUnlineFrameView(QWidget* parent) : QFrame(parent) {}

CNSUnlineFrameView::CNSUnlineFrameView(const QRectF& rect, QWidget* parent) : QFrame(parent)
{
    // Virtual calls in a constructor stop at the class being built; the qualified name makes that
    // plain.
    CNSUnlineFrameView::initWithRect(rect);
}

QLabel* CNSUnlineFrameView::makeTitleLabel(QWidget* parent, const QRectF& frame, const QString& text)
{
    auto* label = new QLabel(parent);
    // Markup characters in a title are shown as they are.
    label->setTextFormat(Qt::PlainText);
    label->setFont(CommonFunction::fontOfSize(13, true));
    label->setAutoFillBackground(false);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    CommonFunction::setFrame(label, frame);
    label->setText(text);
    // A child added to a parent that is already visible stays hidden until shown.
    label->show();
    return label;
}

void CNSUnlineFrameView::clearLabel(QLabel*& label)
{
    // Deleting a null label does nothing, and clearing the pointer lets setTitle() test it.
    delete label;
    label = nullptr;
}

void CNSUnlineFrameView::awakeFromNib()
{
    _strViewTitle.clear();
    clearLabel(lblView);
    initWithRect(CommonFunction::frame(this));
}

void CNSUnlineFrameView::initWithRect(const QRectF& rect)
{
    // Must come first: addLabel() reads height() and width().
    CommonFunction::setFrame(this, rect);
    lineBorder(this);
    addLabel(_strViewTitle);
}

void CNSUnlineFrameView::addLabel(const QString& title)
{
    clearLabel(lblView);
    // In a box 100 high the label spans 70 to 100 from the bottom, which is the top strip.
    lblView = makeTitleLabel(this, QRectF(2, height() - 30, width(), 30), title);
    lblView->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void CNSUnlineFrameView::setTitle(const QString& title)
{
    // Kept even without a label, so a title set early appears once initWithRect() builds one.
    _strViewTitle = title;
    if (lblView != nullptr)
        lblView->setText(title);
}

CNSFrameView::CNSFrameView(QWidget* parent) : CNSUnlineFrameView(parent) {}

// The base gets only the parent, because its rectangle constructor would build a second label in
// lblView.
CNSFrameView::CNSFrameView(const QRectF& rect, QWidget* parent) : CNSUnlineFrameView(parent)
{
    CNSFrameView::initWithRect(rect);
}

void CNSFrameView::awakeFromNib()
{
    _strTitle.clear();
    clearLabel(labelView);
    // Set before initWithRect(), whose addLabel() reads it to decide on the tool tip.
    _bDispalyTip = true;
    initWithRect(CommonFunction::frame(this));
}

void CNSFrameView::initWithRect(const QRectF& rect)
{
    CommonFunction::setFrame(this, rect);
    lineBorder(this);
    // A repeated call replaces the separator instead of stacking another one.
    delete _lineBox;
    _lineBox = new QFrame(this);
    lineBorder(_lineBox);
    CommonFunction::setFrame(_lineBox, QRectF(0, height() - 25, width(), 1));
    _lineBox->show();
    addLabel(_strTitle);
}

void CNSFrameView::addLabel(const QString& title)
{
    clearLabel(labelView);
    // In a box 100 high the title spans 75 to 95, leaving 5 free above it, and the separator lies
    // at 75.
    labelView = makeTitleLabel(this, QRectF(0, height() - 25, width(), 20), title);
    labelView->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    labelView->setFrameShape(QFrame::NoFrame);
    if (_bDispalyTip)
        labelView->setToolTip(title);
}

void CNSFrameView::setTitle(const QString& title)
{
    _strTitle = title;
    if (labelView == nullptr)
        return;
    labelView->setText(title);
    if (_bDispalyTip)
        labelView->setToolTip(title);
}

void CNSFrameView::setDisplayToolTip(bool display)
{
    _bDispalyTip = display;
    // An empty tool tip switches it off; switching on again takes the kept title.
    if (labelView != nullptr)
        labelView->setToolTip(display ? _strTitle : QString());
}

CNSTitleView::CNSTitleView(QWidget* parent) : CNSUnlineFrameView(parent) {}

CNSTitleView::CNSTitleView(const QRectF& rect, QWidget* parent) : CNSUnlineFrameView(parent)
{
    CNSTitleView::initWithRect(rect);
}

void CNSTitleView::awakeFromNib()
{
    _strTitle.clear();
    clearLabel(labelView);
    initWithRect(CommonFunction::frame(this));
}

void CNSTitleView::initWithRect(const QRectF& rect)
{
    CommonFunction::setFrame(this, rect);
    // This class sets no line border.
    setFrameShape(QFrame::NoFrame);
    addLabel(_strTitle);
}

void CNSTitleView::addLabel(const QString& title)
{
    clearLabel(labelView);
    // The title shown here is not stored; a later initWithRect() goes back to _strTitle.
    labelView = makeTitleLabel(this, QRectF(0, height() - 25, width(), 25), title);
    labelView->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void CNSTitleView::setTitle(const QString& title)
{
    _strTitle = title;
    if (labelView != nullptr)
        labelView->setText(title);
}
