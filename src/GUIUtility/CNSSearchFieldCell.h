#pragma once

#include <QLineEdit>

// A search field on a white rounded face with its search and cancel buttons.
class CNSSearchFieldCell : public QLineEdit {
    Q_OBJECT
public:
    explicit CNSSearchFieldCell(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
