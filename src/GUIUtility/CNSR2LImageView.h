#pragma once

#include <QImage>
#include <QLabel>

// A picture view that can show its picture mirrored for a right-to-left
// interface language.
class CNSR2LImageView : public QLabel {
    Q_OBJECT
public:
    explicit CNSR2LImageView(QWidget* parent = nullptr);

    void setImage(const QImage& image);
    QImage image() const { return _image; }
    // In a right-to-left language, shows the mirror image of the picture.
    void r2lImage();
    void awakeFromNib() {}

private:
    QImage _image;
};
