/*
 * Keeps the image beside the label's pixmap so r2lImage() has something to flip; the flipped image
 * is stored, so another call flips again.
 */
#include "CNSR2LImageView.h"

#include "APPShell.h"
#include "CommonFunction.h"

CNSR2LImageView::CNSR2LImageView(QWidget* parent) : QLabel(parent) {}

void CNSR2LImageView::setImage(const QImage& image)
{
    _image = image;
    setPixmap(QPixmap::fromImage(image));
}

void CNSR2LImageView::r2lImage()
{
    if (g_APPShell == nullptr || !g_APPShell->isR2LLanguage() || _image.isNull())
        return;
    setImage(CommonFunction::flipImage(_image));
}
