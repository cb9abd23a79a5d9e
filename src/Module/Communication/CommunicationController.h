#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

#include "ModuleProtocol.h"

class ImageTabItemAgent;
class TabViewFrame;

// One main tab holding the SMS page and the contacts page. The contacts page
// starts first; the SMS page starts when the contacts are loaded.
class CommunicationController : public QObject, public ModuleProtocol {
    Q_OBJECT
public:
    using PageMaker = std::function<ModuleProtocol*()>;
    // The makers give the SMS page and the contacts page; a missing maker
    // (or one that gives none) leaves that page out.
    CommunicationController(const PageMaker& makeSmsPage, const PageMaker& makePhoneBookPage);
    ~CommunicationController() override;

    static QString moduleIdentifier();
    ImageTabItemAgent* imageTabItemAgent() override { return _tabItemAgent; }
    QWidget* view() override;
    int initModule() override;
    void reset() override;
    SettingItemAgent* getSettingItemByID(const QString& identifier) override;

    TabViewFrame* getTabViewFrame() const { return _tabViewFrame; }
    ModuleProtocol* getSMSController() const { return _smsController.get(); }
    ModuleProtocol* getPhoneBookController() const { return _pbController.get(); }

private:
    void handlePBInitComplete();

    TabViewFrame* _tabViewFrame = nullptr;
    ImageTabItemAgent* _tabItemAgent = nullptr;
    std::unique_ptr<ModuleProtocol> _smsController;
    std::unique_ptr<ModuleProtocol> _pbController;
    bool m_registered = false;
};
