#pragma once

// Small stand-ins for the module pages: each writes what the shell asks of it
// into one shared journal, and can answer the way the real page would (post
// the notification that carries the chain on).

#include <QImage>
#include <QLabel>
#include <QObject>
#include <QPainter>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>

#include "ImageTabItemAgent.h"
#include "ModuleProtocol.h"
#include "NotificationCenter.h"
#include "SettingItemAgent.h"

struct Journal {
    QStringList calls;
    int count(const QString& call) const { return calls.count(call); }
    int indexOf(const QString& call) const { return calls.indexOf(call); }
};

// A four-state strip with the module's initial, so the pictures show which tab is which.
inline QImage fakeTabStrip(const QString& letter)
{
    QImage image(4 * 96, 56, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    for (int state = 0; state < 4; ++state) {
        const QRect r(state * 96 + 6, 6, 84, 44);
        p.setPen(QColor(0xf4, 0xe6, 0xb8));
        p.setBrush(state == 2 ? QColor(0xc2, 0x94, 0x04) : (state == 1 ? QColor(0xf4, 0xd5, 0x5c) : Qt::transparent));
        p.drawRoundedRect(r, 7, 7);
        QFont font;
        font.setPixelSize(24);
        font.setBold(true);
        p.setFont(font);
        p.drawText(r, Qt::AlignCenter, letter);
    }
    return image;
}

class FakeModule : public QObject, public ModuleProtocol {
    Q_OBJECT
public:
    FakeModule(const QString& name, Journal& journal) : m_name(name), m_journal(journal)
    {
        m_view = std::make_unique<QLabel>(QStringLiteral("%1 page").arg(name));
        m_view->setAlignment(Qt::AlignCenter);
        m_view->resize(660, 356);
    }
    ~FakeModule() override
    {
        platform::NotificationCenter::defaultCenter().removeObserver(this);
    }

    // A main tab under this identifier.
    FakeModule* withTab(const QString& identifier)
    {
        m_tab = std::make_unique<ImageTabItemAgent>(m_view.get(), fakeTabStrip(m_name.left(1).toUpper()), identifier,
                                                    m_name);
        return this;
    }
    // A settings page asked by this identifier, titled by it.
    FakeModule* withSettingsPage(const QString& identifier)
    {
        m_settingsId = identifier;
        m_settingView = std::make_unique<QLabel>(QStringLiteral("%1 settings").arg(m_name));
        m_settingItem = std::make_unique<SettingItemAgent>(m_settingView.get(), identifier, identifier,
                                                           "settingViewSelected", this);
        return this;
    }
    // What initModule or checkPin does besides writing into the journal.
    std::function<void()> onInit;
    std::function<void()> onCheckPin;
    int status = 0;

    ImageTabItemAgent* imageTabItemAgent() override { return m_tab.get(); }
    QWidget* view() override { return m_view.get(); }
    int initModule() override
    {
        m_journal.calls << m_name + QStringLiteral(".initModule");
        if (onInit)
            onInit();
        return 0;
    }
    void reset() override { m_journal.calls << m_name + QStringLiteral(".reset"); }
    SettingItemAgent* getSettingItemByID(const QString& identifier) override
    {
        return identifier == m_settingsId ? m_settingItem.get() : nullptr;
    }
    int connectStatus() override { return status; }
    int checkPin() override
    {
        m_journal.calls << m_name + QStringLiteral(".checkPin");
        if (onCheckPin)
            onCheckPin();
        return 0;
    }
    void didFinishLaunching(QObject*) override { m_journal.calls << m_name + QStringLiteral(".didFinishLaunching"); }
    QWidget* settingView() const { return m_settingView.get(); }

public slots:
    void settingViewSelected()
    {
        // Whether the page was already showing when it was told to refresh.
        m_journal.calls << m_name + QStringLiteral(".settingViewSelected") +
                               (m_settingView->isVisibleTo(m_settingView->window()) ? QStringLiteral(" shown")
                                                                                     : QStringLiteral(" hidden"));
    }

private:
    QString m_name;
    Journal& m_journal;
    std::unique_ptr<QLabel> m_view;
    std::unique_ptr<QLabel> m_settingView;
    std::unique_ptr<ImageTabItemAgent> m_tab;
    std::unique_ptr<SettingItemAgent> m_settingItem;
    QString m_settingsId;
};

// Posts a notification from the event loop, as a page answering its worker reply would.
inline void postLater(const QString& name, const QVariantMap& userInfo = {})
{
    QTimer::singleShot(0, [name, userInfo] { platform::NotificationCenter::defaultCenter().post(name, nullptr, userInfo); });
}
