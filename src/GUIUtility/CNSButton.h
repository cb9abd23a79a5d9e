#pragma once

#include "CNSDealWithImage.h"
#include "SkinButtonBase.h"

enum {
    CNS_BUTTON_TYPE_PLAIN = 0,
    CNS_BUTTON_TYPE_MOMENTARY_HOVER = 1,
    CNS_BUTTON_TYPE_TOGGLE_HOVER = 2,
    CNS_BUTTON_TYPE_TOGGLE = 3,
};

// A skinned button drawn from a four-state strip. Kinds 1 and 2 show normal,
// mouse-over, pressed (kind 1) or on (kind 2) and disabled; kind 3 shows off,
// on, off-disabled and on-disabled; any other kind shows the whole strip.
class CNSButton : public SkinButtonBase {
    Q_OBJECT
public:
    explicit CNSButton(QWidget* parent = nullptr);
    ~CNSButton() override;

    // Kind 1 when a strip was given before, else the plain kind.
    void awakeFromNib();
    // Keeps the strip and applies the current kind again.
    void setImage(const QImage& strip);
    QImage image() const { return _imgFourInOne; }
    void setCNSButtonType(int kind);
    int cnsButtonType() const { return _cnsButtonType; }
    // Sizes the button to one quarter (keeping its origin) and cuts the quarters.
    void setFourImage(const QImage& strip);
    void setTitle(const QString& title) { setText(title); }
    void setTextColor(const QColor& color) { SkinButtonBase::setTextColor(color); }
    void setBoolBarBtn(bool flag) { _blBarBtn = flag; }
    bool boolBarBtn() const { return _blBarBtn; }
    void releaseImages() { _imgs.release(); }
    // Quarter i (1 to 4) as cut; null when none.
    QImage quarter(int i) const { return _imgs.quarter(i); }

    // The quarter a kind shows in a state: 1 to 4, or 0 for a kind without quarters.
    static int quarterFor(int kind, bool enabled, bool on, bool pressed, bool hovered);
    // The quarter on show now (0 when the button shows no quarter).
    int currentQuarter() const;

    QImage currentPicture() const override;

private:
    CNSQuarters _imgs;
    QImage _imgFourInOne;
    int _cnsButtonType = CNS_BUTTON_TYPE_PLAIN;
    bool _blBarBtn = false;
};
