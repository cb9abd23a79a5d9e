#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

// A view that shows one background picture at its bottom-left corner over
// a clear ground; the first picture it loads is the one it keeps.
class CNSRoundView : public QWidget {
    Q_OBJECT
public:
    explicit CNSRoundView(QWidget* parent = nullptr);

    // Loads the named picture only while the view has none.
    void setImage(const QString& name);
    QImage image() const { return _bgImage; }
    // The size the dialogs built on this view take: the picture's, or a
    // default when the picture is missing.
    QSize pictureSize() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage _bgImage;
};
