#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;

// Data amount and connect time, each as a title and a value.
class CNSZKWTrafficStatistics : public QWidget {
    Q_OBJECT
public:
    // The frame has its origin at the parent's bottom-left corner.
    explicit CNSZKWTrafficStatistics(const QRectF& frame, QWidget* parent = nullptr);

    void initLabel(QLabel* label);
    void awakeFromNib();
    // [data-amount title, connect-time title]
    void setTrafficTitles(const QStringList& titles);
    // [data-amount value, connect-time value]
    void setTrafficDatas(const QStringList& datas);

    QLabel* dataAmountTitle() const { return _lblDataAmount; }
    QLabel* dataAmountValue() const { return _dataDataAmount; }
    QLabel* connectTimeValue() const { return _dataConnectTime; }
    QLabel* connectTimeTitle() const { return _lblConnctTime; }

private:
    QLabel* _lblDataAmount;
    QLabel* _dataDataAmount;
    QLabel* _dataConnectTime;
    QLabel* _lblConnctTime;
};
