#pragma once

#include <QLabel>
#include <QPushButton>

// A platform push button whose title is black.
class StyleButton : public QPushButton {
    Q_OBJECT
public:
    explicit StyleButton(QWidget* parent = nullptr) : QPushButton(parent) {}
    // Sets the title, then black text.
    void setTitle(const QString& title);
    void setTextColor(const QColor& color);
};

// A label with black text.
class StyleLable : public QLabel {
    Q_OBJECT
public:
    explicit StyleLable(QWidget* parent = nullptr);
    void awakeFromNib();
};
