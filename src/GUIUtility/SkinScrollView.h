#pragma once

#include <QScrollArea>

// A scroll view with skinned scroll bars whose vertical scroller reaches up
// to the view's top edge, over the corner above it.
class SkinScrollView : public QScrollArea {
    Q_OBJECT
public:
    explicit SkinScrollView(QWidget* parent = nullptr);

    // After the platform's layout, stretches the vertical scroller to the top.
    void tile();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool _tiling = false;
};

// The same for scroll views without a header.
class SkinNoheaderScrollView : public SkinScrollView {
    Q_OBJECT
public:
    explicit SkinNoheaderScrollView(QWidget* parent = nullptr) : SkinScrollView(parent) {}
};
