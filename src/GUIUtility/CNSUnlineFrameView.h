#pragma once

#include <QFrame>
#include <QString>

class QLabel;

// Group boxes that draw their own bold title. Frames have their origin at
// the parent's bottom-left corner; label places are measured the same way.
//
// CNSUnlineFrameView: a line border, the title 30 high across the top.
class CNSUnlineFrameView : public QFrame {
    Q_OBJECT
public:
    explicit CNSUnlineFrameView(QWidget* parent = nullptr);
    CNSUnlineFrameView(const QRectF& rect, QWidget* parent = nullptr);

    // Clears title and label and builds the box anew in its present frame.
    virtual void awakeFromNib();
    // Takes the frame and builds the box and its label.
    virtual void initWithRect(const QRectF& rect);
    // Builds the title label showing the title.
    virtual void addLabel(const QString& title);
    // Keeps the title and shows it when there is a label.
    virtual void setTitle(const QString& title);
    QString title() const { return _strViewTitle; }
    // The widget that shows the title.
    virtual QLabel* titleLabel() const { return lblView; }

protected:
    // The bold system font of size 13, not editable, no background.
    static QLabel* makeTitleLabel(QWidget* parent, const QRectF& frame, const QString& text);
    void clearLabel(QLabel*& label);

    QLabel* lblView = nullptr;
    QString _strViewTitle;
};

// A line border, the title 20 high and a one-point separator line under it;
// the title is also the label's tool tip while that is on.
class CNSFrameView : public CNSUnlineFrameView {
    Q_OBJECT
public:
    explicit CNSFrameView(QWidget* parent = nullptr);
    CNSFrameView(const QRectF& rect, QWidget* parent = nullptr);

    void awakeFromNib() override;
    void initWithRect(const QRectF& rect) override;
    void addLabel(const QString& title) override;
    void setTitle(const QString& title) override;
    void setDisplayToolTip(bool display);
    QLabel* titleLabel() const override { return labelView; }
    QFrame* lineBox() const { return _lineBox; }

private:
    QFrame* _lineBox = nullptr;
    QLabel* labelView = nullptr;
    QString _strTitle;
    bool _bDispalyTip = false;
};

// No border, the title 25 high across the top.
class CNSTitleView : public CNSUnlineFrameView {
    Q_OBJECT
public:
    explicit CNSTitleView(QWidget* parent = nullptr);
    CNSTitleView(const QRectF& rect, QWidget* parent = nullptr);

    void awakeFromNib() override;
    void initWithRect(const QRectF& rect) override;
    void addLabel(const QString& title) override;
    void setTitle(const QString& title) override;
    QLabel* titleLabel() const override { return labelView; }

private:
    QLabel* labelView = nullptr;
    QString _strTitle;
};
