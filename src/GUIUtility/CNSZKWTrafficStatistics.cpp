/*
 * Lays out four labels as two rows of title and value. The constructor creates them without a
 * parent, styles them, lets awakeFromNib attach them and then places them. The two setters only
 * replace texts, so the layout stays as built for the initial frame.
 */
#include "CNSZKWTrafficStatistics.h"

#include <QLabel>

#include "CommonFunction.h"

CNSZKWTrafficStatistics::CNSZKWTrafficStatistics(const QRectF& frame, QWidget* parent)
    : QWidget(parent)
{
    CommonFunction::setFrame(this, frame);
    _lblDataAmount = new QLabel;
    _dataDataAmount = new QLabel;
    _dataConnectTime = new QLabel;
    _lblConnctTime = new QLabel;
    for (QLabel* label : {_lblDataAmount, _dataDataAmount, _dataConnectTime, _lblConnctTime})
        initLabel(label);
    awakeFromNib();
    const qreal w = frame.width();
    // Two columns of half the width, rows 17 high with a gap of 10: at width 200 the values start
    // at x 100, and the second row spans 27 to 44.
    CommonFunction::setFrame(_lblConnctTime, QRectF(0, 0, w / 2, 17));
    CommonFunction::setFrame(_lblDataAmount, QRectF(0, 27, w / 2, 17));
    CommonFunction::setFrame(_dataConnectTime, QRectF(w / 2, 0, w / 2, 17));
    CommonFunction::setFrame(_dataDataAmount, QRectF(w / 2, 27, w / 2, 17));
}

void CNSZKWTrafficStatistics::initLabel(QLabel* label)
{
    label->setTextFormat(Qt::PlainText);
    label->setFrameShape(QFrame::NoFrame);
    label->setAutoFillBackground(false);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setFont(CommonFunction::fontOfSize(13.0, false, QStringLiteral("LucidaGrande")));
}

void CNSZKWTrafficStatistics::awakeFromNib()
{
    for (QLabel* label : {_lblConnctTime, _lblDataAmount, _dataConnectTime, _dataDataAmount}) {
        if (label->parentWidget() != this) {
            // setParent hides a widget, so show must follow. The parent check lets a repeated call
            // change nothing.
            label->setParent(this);
            label->show();
        }
    }
}

void CNSZKWTrafficStatistics::setTrafficTitles(const QStringList& titles)
{
    // A shorter list leaves the remaining labels with their old text.
    if (titles.size() > 0)
        _lblDataAmount->setText(titles.at(0));
    if (titles.size() > 1)
        _lblConnctTime->setText(titles.at(1));
}

void CNSZKWTrafficStatistics::setTrafficDatas(const QStringList& datas)
{
    if (datas.size() > 0)
        _dataDataAmount->setText(datas.at(0));
    if (datas.size() > 1)
        _dataConnectTime->setText(datas.at(1));
}
