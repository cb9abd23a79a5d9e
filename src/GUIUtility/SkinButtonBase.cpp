/*
 * Paints a button in layers: background, bevel, picture, then title. currentPicture() picks the
 * picture from the type and the pressed or checked state; sizeHint(), titleRect() and paintEvent()
 * all ask it, so an override changes size, layout and drawing together. Changes of picture or
 * image position also call updateGeometry(), because the size hint depends on them. Enter and
 * leave events reach the hover hooks only while tracking is on.
 */
#include "SkinButtonBase.h"

#include <QEnterEvent>
#include <QPainter>
#include <QStyleOptionButton>

#include "CommonFunction.h"

SkinButtonBase::SkinButtonBase(QWidget* parent) : QAbstractButton(parent)
{
    // Every button can hold a state; nextCheckState() keeps clicks from
    // changing it on the momentary types.
    setCheckable(true);
    setFont(CommonFunction::fontOfSize(13.0));
    setTextColor(Qt::black);
}

void SkinButtonBase::setButtonType(int type)
{
    _buttonType = type;
    update();
}

// Decides both whether a click changes the state and whether the checked state selects the
// alternate picture. A type number outside the list counts as not toggling.
bool SkinButtonBase::togglesOnClick() const
{
    switch (_buttonType) {
    case PushOnPushOff:
    case Toggle:
    case Switch:
    case Radio:
    case OnOff:
        return true;
    default:
        return false;
    }
}

void SkinButtonBase::nextCheckState()
{
    // A radio cell's group also turns its previous choice off through here.
    if (togglesOnClick())
        QAbstractButton::nextCheckState();
}

void SkinButtonBase::setPicture(const QImage& image)
{
    _image = image;
    updateGeometry();
    update();
}

void SkinButtonBase::setAlternateImage(const QImage& image)
{
    _alternateImage = image;
    update();
}

void SkinButtonBase::setImagePosition(ImagePosition position)
{
    _imagePosition = position;
    updateGeometry();
    update();
}

void SkinButtonBase::setBordered(bool bordered)
{
    _bordered = bordered;
    update();
}

void SkinButtonBase::setBackgroundColor(const QColor& color)
{
    _backgroundColor = color;
    update();
}

void SkinButtonBase::setTextColor(const QColor& color)
{
    // The colour is set for all palette groups, disabled included, which is why paintEvent() fades
    // a disabled title itself.
    QPalette palette = this->palette();
    palette.setColor(QPalette::ButtonText, color);
    setPalette(palette);
    update();
}

QColor SkinButtonBase::textColor() const { return palette().color(QPalette::ButtonText); }

void SkinButtonBase::setTracking(bool on)
{
    // Once tracking is off, leaveEvent() returns early, so the hover flag has to be cleared here
    // or isHovered() would stay true.
    _tracking = on;
    if (!on)
        _hovered = false;
}

void SkinButtonBase::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    if (!_tracking)
        return;
    // The flag changes before the hook runs, so an override that reads isHovered() sees the new
    // state.
    _hovered = true;
    mouseEntered();
    update();
}

void SkinButtonBase::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    if (!_tracking)
        return;
    _hovered = false;
    mouseExited();
    update();
}

QImage SkinButtonBase::currentPicture() const
{
    bool alternate = false;
    if (_buttonType == MomentaryChange)
        alternate = isDown();
    else if (togglesOnClick())
        alternate = isChecked();
    // Without an alternate picture the main one stays on show in both states.
    if (alternate && !_alternateImage.isNull())
        return _alternateImage;
    return _image;
}

QSize SkinButtonBase::sizeHint() const
{
    const QImage image = currentPicture();
    const QFontMetrics metrics(font());
    const QSize textSize(text().isEmpty() ? 0 : metrics.horizontalAdvance(text()),
                         text().isEmpty() ? 0 : metrics.height());
    // With no picture to show, the title gets at least 16 by 16 plus a margin: an empty title
    // gives 24 by 20, a title of 40 by 15 gives 48 by 20.
    if (image.isNull() || _imagePosition == NoImage)
        return textSize.expandedTo(QSize(16, 16)) + QSize(8, 4);
    switch (_imagePosition) {
    case ImageLeft:
        // The gap of 4 is counted only when there is a title: a 20-wide picture with a 30-wide
        // title asks for 54. titleRect() uses the same gap, so the two must change together.
        return QSize(image.width() + (textSize.width() > 0 ? 4 + textSize.width() : 0),
                     qMax(image.height(), textSize.height()));
    default:
        return image.size().expandedTo(textSize);
    }
}

QRect SkinButtonBase::faceRect(const QImage& image) const
{
    const QRect bounds = rect();
    // A left picture keeps its full size and is only centred vertically; the shrinking below does
    // not apply to it.
    if (_imagePosition == ImageLeft)
        return QRect(QPoint(0, (bounds.height() - image.height()) / 2), image.size());
    // Centred. A picture larger than the button shrinks to it: a picture alone
    // keeps its proportions; a titled button's face fills the button, so a
    // narrow button keeps its full height and its title stays on the face.
    QSize size = image.size();
    // For a 40 by 20 picture in a 20 by 20 button, a picture alone becomes 20 by 10, while with a
    // title it is squeezed to 20 by 20.
    if (size.width() > bounds.width() || size.height() > bounds.height()) {
        if (text().isEmpty())
            size.scale(bounds.size(), Qt::KeepAspectRatio);
        else
            size = size.boundedTo(bounds.size());
    }
    QRect target(QPoint(0, 0), size);
    target.moveCenter(bounds.center());
    return target;
}

QRect SkinButtonBase::titleRect() const
{
    const QImage image = (_imagePosition == NoImage) ? QImage() : currentPicture();
    if (image.isNull())
        return rect();
    QRect textRect = rect();
    // Only the left edge moves, so the title runs from the gap to the button's right edge.
    if (_imagePosition == ImageLeft)
        textRect.setLeft(image.width() + 4);
    else if (_imagePosition == ImageOverlaps)
        textRect = faceRect(image);
    return textRect;
}

QFont SkinButtonBase::titleFont() const
{
    QFont titleFont = font();
    if (_default)
        titleFont.setBold(true);
    return titleFont;
}

void SkinButtonBase::setDefault(bool on)
{
    if (_default == on)
        return;
    _default = on;
    update();
}

void SkinButtonBase::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect bounds = rect();
    if (_backgroundColor.isValid())
        painter.fillRect(bounds, _backgroundColor);

    const QImage image = (_imagePosition == NoImage) ? QImage() : currentPicture();
    // The bevel stands in for a missing picture; with a picture on show, the bordered setting
    // draws nothing.
    if (_bordered && image.isNull()) {
        QStyleOptionButton option;
        option.initFrom(this);
        option.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
        if (isChecked())
            option.state |= QStyle::State_On;
        style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
    }

    if (!image.isNull())
        painter.drawImage(faceRect(image), image);
    // ImageOnly suppresses the title here, yet a non-empty title still affects sizeHint() and
    // faceRect().
    if (text().isEmpty() || _imagePosition == ImageOnly)
        return;
    const QRect textRect = titleRect();
    painter.setFont(titleFont());
    QColor color = textColor();
    if (!isEnabled())
        color.setAlphaF(color.alphaF() * 0.5);
    painter.setPen(color);
    // ImageLeft with no picture falls back to centring, matching titleRect(), which then returns
    // the whole button.
    const Qt::Alignment align = (_imagePosition == ImageLeft && !image.isNull())
        ? (Qt::AlignLeft | Qt::AlignVCenter)
        : Qt::AlignCenter;
    painter.drawText(textRect, int(align) | Qt::TextSingleLine, text());
}
