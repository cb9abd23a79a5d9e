#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

// The main window's background: the picture "Main_BK" at the bottom-left
// corner over a clear ground. The first picture loaded is kept.
class MainContentView : public QWidget {
    Q_OBJECT
public:
    explicit MainContentView(QWidget* parent = nullptr);

    // Loads the named picture only while none is loaded.
    void setImage(const QString& name);
    QImage image() const { return _bgImage; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage _bgImage;
};
