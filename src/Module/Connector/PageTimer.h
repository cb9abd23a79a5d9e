#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

// A one-shot timer of a page. The pages make theirs through a maker, so tests
// can hand them timers they fire by hand.
class PageTimer {
public:
    virtual ~PageTimer() = default;
    // (Re)starts: a pending run is replaced.
    virtual void start(double seconds) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

using PageTimerMaker = std::function<std::unique_ptr<PageTimer>(std::function<void()> fired)>;

// Qt's timer, its length multiplied by a scale (tests shorten the real ones).
class QtPageTimer : public PageTimer {
public:
    QtPageTimer(std::function<void()> fired, const double* scale) : m_scale(scale)
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [fired = std::move(fired)] { fired(); });
    }
    void start(double seconds) override
    {
        const double scale = m_scale != nullptr ? *m_scale : 1.0;
        m_timer.start(static_cast<int>(seconds * 1000.0 * scale));
    }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
    const double* m_scale;
};
