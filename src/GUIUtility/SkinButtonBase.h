#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QImage>

// The button under every skinned button: a picture and an alternate picture,
// a title, a text colour (the palette's ButtonText) and a button type that
// decides when the alternate picture shows. Subclasses choose the picture on
// show by overriding currentPicture().
class SkinButtonBase : public QAbstractButton {
    Q_OBJECT
public:
    // Same numbering as the platform's button types.
    enum ButtonType {
        MomentaryLight = 0,
        PushOnPushOff = 1,
        Toggle = 2,
        Switch = 3,
        Radio = 4,
        MomentaryChange = 5,
        OnOff = 6,
        MomentaryPushIn = 7,
    };
    enum ImagePosition { NoImage, ImageOnly, ImageLeft, ImageOverlaps };

    explicit SkinButtonBase(QWidget* parent = nullptr);

    void setButtonType(int type);
    int buttonType() const { return _buttonType; }
    // A button keeps a state (on or off) whatever its type; only the toggling
    // types change it when clicked.
    void setState(bool on) { setChecked(on); }
    bool state() const { return isChecked(); }

    void setPicture(const QImage& image);
    QImage picture() const { return _image; }
    void setAlternateImage(const QImage& image);
    QImage alternateImage() const { return _alternateImage; }
    void setImagePosition(ImagePosition position);
    ImagePosition imagePosition() const { return _imagePosition; }
    void setBordered(bool bordered);
    bool isBordered() const { return _bordered; }
    // Cell background; an invalid colour draws none.
    void setBackgroundColor(const QColor& color);
    QColor backgroundColor() const { return _backgroundColor; }
    void setTextColor(const QColor& color);
    QColor textColor() const;
    bool isHovered() const { return _hovered; }
    // The default button of its sheet or dialog (Enter presses it): its
    // title is drawn bold, so the user sees which one Enter takes.
    void setDefault(bool on);
    bool isDefault() const { return _default; }

    // The picture drawn now; by default the alternate picture while a
    // momentary-change button is pressed or a toggling button is on.
    virtual QImage currentPicture() const;

    QSize sizeHint() const override;
    // Where the title is drawn, and in which font.
    QRect titleRect() const;
    QFont titleFont() const;
    // Where the picture is drawn.
    QRect faceRect(const QImage& image) const;

protected:
    // Hover comes from enter and leave events, only while tracking is on.
    void setTracking(bool on);
    bool isTracking() const { return _tracking; }
    virtual void mouseEntered() {}
    virtual void mouseExited() {}

    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool togglesOnClick() const;

    int _buttonType = MomentaryPushIn;
    QImage _image;
    QImage _alternateImage;
    ImagePosition _imagePosition = ImageOverlaps;
    bool _bordered = false;
    QColor _backgroundColor;
    bool _tracking = false;
    bool _hovered = false;
    bool _default = false;
};
