#pragma once

#include "SkinButtonBase.h"

// A check box drawn from a strip: quarter 1 unchecked, quarter 2 checked.
class CNSCheckBoxButton : public SkinButtonBase {
    Q_OBJECT
public:
    explicit CNSCheckBoxButton(QWidget* parent = nullptr);

    // Nothing without a strip; the button type stays as it is.
    void setBkImage(const QImage& strip);
    QImage bkImage() const { return ns_img; }

private:
    QImage ns_img;
};
