/*
 * Sets up a switch-type button with its picture on the left and cuts both state pictures from one
 * strip.
 */
#include "CNSCheckBoxButton.h"

#include "CNSDealWithImage.h"

CNSCheckBoxButton::CNSCheckBoxButton(QWidget* parent) : SkinButtonBase(parent)
{
    setButtonType(Switch);
    setImagePosition(ImageLeft);
}

void CNSCheckBoxButton::setBkImage(const QImage& strip)
{
    if (strip.isNull())
        return;
    ns_img = strip;
    setPicture(CNSDealWithImage(strip, 1));
    setAlternateImage(CNSDealWithImage(strip, 2));
}
