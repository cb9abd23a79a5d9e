/*
 * Gives an editable combo box and a plain one a height of at most 26, and selects the first entry
 * in awakeFromNib() if there is one.
 */
#include "CNSZKWComboBox.h"

#include "CommonFunction.h"

QRectF CNSZKWCappedFrame(const QRectF& frame)
{
    QRectF out = frame;
    // A frame of 200 by 40 becomes 200 by 26 with its origin unchanged; one 20 high stays as it
    // is.
    if (out.height() > 26)
        out.setHeight(26);
    return out;
}

CNSZKWComboBox::CNSZKWComboBox(const QRectF& frame, QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    CommonFunction::setFrame(this, CNSZKWCappedFrame(frame));
}

void CNSZKWComboBox::awakeFromNib()
{
    if (count() > 0)
        setCurrentIndex(0);
}

CNSZKWPopupButton::CNSZKWPopupButton(const QRectF& frame, QWidget* parent) : QComboBox(parent)
{
    CommonFunction::setFrame(this, CNSZKWCappedFrame(frame));
}

void CNSZKWPopupButton::awakeFromNib()
{
    if (count() > 0)
        setCurrentIndex(0);
}
