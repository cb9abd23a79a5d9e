/*
 * Cuts the pictures of a four-state strip through CommonFunction and holds a button's four
 * quarters.
 */
#include "CNSDealWithImage.h"

#include "CommonFunction.h"

QImage CNSDealWithImage(const QImage& strip, int i) { return CommonFunction::cutImage(strip, i); }

QList<QImage> CNSDealWithImageArray(const QImage& strip)
{
    return CommonFunction::splitFourImageToArray(strip);
}

void CNSQuarters::cut(const QImage& strip)
{
    // Slot 0 holds quarter 1, since picture 0 is the transparent one.
    for (int i = 0; i < 4; ++i)
        imgs[i] = CNSDealWithImage(strip, i + 1);
}

void CNSQuarters::release()
{
    for (QImage& image : imgs)
        image = QImage();
}
