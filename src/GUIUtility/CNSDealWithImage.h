#pragma once

#include <QImage>
#include <QList>

#include <array>

// Picture i of a four-state strip (W / 4 by H, from x = (i - 1) * W / 4);
// i = 0 gives a transparent picture. A null image without a strip.
QImage CNSDealWithImage(const QImage& strip, int i);
// The pictures for i = 0, 1, 2, 3: [transparent, quarter 1, quarter 2,
// quarter 3]. Empty without a strip.
QList<QImage> CNSDealWithImageArray(const QImage& strip);

// Quarters 1 to 4 of a strip, cut once and kept by a button.
struct CNSQuarters {
    std::array<QImage, 4> imgs;

    // Cuts the strip; no strip leaves all four empty.
    void cut(const QImage& strip);
    void release();
    // Quarter i (1 to 4); null when none.
    QImage quarter(int i) const { return (i >= 1 && i <= 4) ? imgs[i - 1] : QImage(); }
};
