#pragma once

#include <QImage>
#include <QList>

// Picture i of a four-state strip (W / 4 by H, from x = (i - 1) * W / 4);
// i = 0 gives a transparent picture. A null image without a strip.
QImage CNSDealWithImage(const QImage& strip, int i);
// The pictures for i = 0, 1, 2, 3: [transparent, quarter 1, quarter 2,
// quarter 3]. Empty without a strip.
QList<QImage> CNSDealWithImageArray(const QImage& strip);
