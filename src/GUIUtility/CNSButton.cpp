/*
 * Shows one quarter of a four-state strip according to the button's state. For the kinds with
 * quarters, setImage() and setCNSButtonType() lead to setFourImage(), which resizes the button and
 * cuts the strip into _imgs. currentPicture() then picks a quarter through quarterFor(). For the
 * plain kind currentQuarter() is 0 and the base class chooses the picture.
 */
#include "CNSButton.h"

#include "CNSDealWithImage.h"
#include "CommonFunction.h"

CNSButton::CNSButton(QWidget* parent) : SkinButtonBase(parent) { awakeFromNib(); }

CNSButton::~CNSButton() { releaseImages(); }

void CNSButton::awakeFromNib()
{
    // The constructor gets here before a strip is kept, so a button starts out plain. A call after
    // setImage() with a strip makes it kind 1, whatever kind was set before.
    setCNSButtonType(_imgFourInOne.isNull() ? CNS_BUTTON_TYPE_PLAIN
                                            : CNS_BUTTON_TYPE_MOMENTARY_HOVER);
}

void CNSButton::setImage(const QImage& strip)
{
    _imgFourInOne = strip;
    setCNSButtonType(_cnsButtonType);
}

static bool isQuarterKind(int kind)
{
    return kind == CNS_BUTTON_TYPE_MOMENTARY_HOVER || kind == CNS_BUTTON_TYPE_TOGGLE_HOVER
        || kind == CNS_BUTTON_TYPE_TOGGLE;
}

void CNSButton::setCNSButtonType(int kind)
{
    _cnsButtonType = kind;
    switch (kind) {
    case CNS_BUTTON_TYPE_MOMENTARY_HOVER:
        setButtonType(MomentaryChange);
        break;
    case CNS_BUTTON_TYPE_TOGGLE_HOVER:
    case CNS_BUTTON_TYPE_TOGGLE:
        setButtonType(Toggle);
        break;
    default:
        // Plain: type and border stay; the whole strip is the one picture.
        releaseImages();
        setTracking(false);
        setPicture(_imgFourInOne);
        setAlternateImage(QImage());
        return;
    }
    setBordered(false);
    setFourImage(_imgFourInOne);
    // Kind 3 has no mouse-over quarter, so it does not need tracking.
    setTracking(kind != CNS_BUTTON_TYPE_TOGGLE);
}

void CNSButton::setFourImage(const QImage& strip)
{
    if (strip.isNull()) {
        releaseImages();
        update();
        return;
    }
    QRectF frame = CommonFunction::frame(this);
    // Integer division: a strip 130 wide gives a button 32 wide.
    frame.setSize(QSizeF(strip.width() / 4, strip.height()));
    CommonFunction::setFrame(this, frame);
    _imgs.cut(strip);
    if (isQuarterKind(_cnsButtonType)) {
        setPicture(_imgs.quarter(1));
        setAlternateImage(_cnsButtonType == CNS_BUTTON_TYPE_TOGGLE ? _imgs.quarter(2) : _imgs.quarter(3));
    }
}



int CNSButton::quarterFor(int kind, bool enabled, bool on, bool pressed, bool hovered)
{
    switch (kind) {
    case CNS_BUTTON_TYPE_MOMENTARY_HOVER:
    case CNS_BUTTON_TYPE_TOGGLE_HOVER:
        // Pressed or on comes before disabled: a disabled toggle that is on shows quarter 3, not
        // 4.
        if (pressed || on)
            return 3;
        if (!enabled)
            return 4;
        return hovered ? 2 : 1;
    case CNS_BUTTON_TYPE_TOGGLE:
        // Mouse-over and pressing play no part in kind 3.
        if (on)
            return enabled ? 2 : 4;
        return enabled ? 1 : 3;
    default:
        return 0;
    }
}

int CNSButton::currentQuarter() const
{
    // A null first quarter means that no strip has been cut.
    if (_imgs.quarter(1).isNull())
        return 0;
    return quarterFor(_cnsButtonType, isEnabled(), isChecked(), isDown(), isHovered());
}

QImage CNSButton::currentPicture() const
{
    const int q = currentQuarter();
    if (q == 0)
        return SkinButtonBase::currentPicture();
    return _imgs.quarter(q);
}
