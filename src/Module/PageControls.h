#pragma once

#include <QImage>
#include <QRect>
#include <QVariant>
#include <QWidget>

class QLabel;
class QProgressBar;
class WorkNotification;

// Small pieces the module pages build their views and sheets from.

// A plain-text label at rect (top-left origin) in the skin's font.
QLabel* PageMakeLabel(QWidget* parent, const QRect& rect, qreal fontSize = 12, bool bold = false);

// A busy bar, hidden until run.
QProgressBar* PageMakeBusyBar(QWidget* parent, const QRect& rect);
void PageRunBusyBar(QProgressBar* bar);
void PageStopBusyBar(QProgressBar* bar);

// Sends a worker message, with value under "VALUE_OBJECT" when it is valid.
void PageSend(WorkNotification* sender, const char* message, const QVariant& value = QVariant());

// A sheet of the given size over which the dialog picture is stretched.
class PageSheet : public QWidget {
public:
    PageSheet(int width, int height);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage _bg;
};
