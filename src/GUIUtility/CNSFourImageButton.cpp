/*
 * Draws a momentary button from the quarters of one strip, using the state table of
 * CNSButton::quarterFor(). setImageArray() cuts the strip and currentPicture() picks a quarter
 * from the current state. performClick() sets _normalShown, which holds back the mouse-over
 * picture until the pointer enters or leaves the button.
 */
#include "CNSFourImageButton.h"

#include "CNSButton.h"
#include "CNSDealWithImage.h"
#include "CommonFunction.h"

CNSFourImageButton::CNSFourImageButton(QWidget* parent) : SkinButtonBase(parent)
{
    awakeFromNib();
}

CNSFourImageButton::~CNSFourImageButton() { releaseImages(); }

void CNSFourImageButton::awakeFromNib()
{
    setButtonType(MomentaryChange);
    setBordered(false);
}

void CNSFourImageButton::setImageArray(const QImage& strip)
{
    if (_isAutoSize && !strip.isNull()) {
        QRectF frame = CommonFunction::frame(this);
        frame.setSize(QSizeF(strip.width() / 4, strip.height()));
        CommonFunction::setFrame(this, frame);
    }
    _imgs.cut(strip);
    setPicture(_imgs.quarter(1));
    setAlternateImage(_imgs.quarter(3));
    setTracking(true);
}

void CNSFourImageButton::performClick()
{
    // The click may come while the pointer is over the button; it shows the
    // normal picture until the pointer moves again.
    _normalShown = true;
    update();
    click();
}



int CNSFourImageButton::currentQuarter() const
{
    int q = CNSButton::quarterFor(CNS_BUTTON_TYPE_MOMENTARY_HOVER, isEnabled(), false, isDown(),
                                  isHovered() && !_normalShown);
    // A missing quarter counts as 0, which currentPicture() turns into a null picture.
    return _imgs.quarter(q).isNull() ? 0 : q;
}

QImage CNSFourImageButton::currentPicture() const
{
    const int q = currentQuarter();
    return q == 0 ? QImage() : _imgs.quarter(q);
}
