#include "CNSDealWithImage.h"

#include "CommonFunction.h"

QImage CNSDealWithImage(const QImage& strip, int i) { return CommonFunction::cutImage(strip, i); }

QList<QImage> CNSDealWithImageArray(const QImage& strip)
{
    return CommonFunction::splitFourImageToArray(strip);
}
