#pragma once

#include "CNSDealWithImage.h"
#include "SkinButtonBase.h"

// The text button of the pages: one four-state strip (normal, mouse over,
// pressed, disabled), sized to one quarter unless auto-size is off.
class CNSFourImageButton : public SkinButtonBase {
    Q_OBJECT
public:
    explicit CNSFourImageButton(QWidget* parent = nullptr);
    ~CNSFourImageButton() override;

    // Momentary change, no border.
    void awakeFromNib();
    // One strip, cut into its quarters.
    void setImageArray(const QImage& strip);
    void setAutosizeButton(bool flag) { _isAutoSize = flag; }
    bool isAutosizeButton() const { return _isAutoSize; }
    // Shows the normal picture again, then clicks.
    void performClick();
    void setTitle(const QString& title) { setText(title); }
    void setTextColor(const QColor& color) { SkinButtonBase::setTextColor(color); }
    void releaseImages() { _imgs.release(); }
    QImage quarter(int i) const { return _imgs.quarter(i); }
    int currentQuarter() const;

    QImage currentPicture() const override;

protected:
    void mouseEntered() override { _normalShown = false; }
    void mouseExited() override { _normalShown = false; }

private:
    CNSQuarters _imgs;
    bool _isAutoSize = true;
    bool _normalShown = false;
};
