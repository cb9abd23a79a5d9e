/*
 * Puts two pages, made by the callables it is given, into one tab frame and starts them in
 * sequence. initModule starts the contacts page, and the PB_INIT_COMPLETE notification then starts
 * the SMS page; without a contacts page the SMS page starts at once. Both page pointers may be
 * null and are checked before use. reset drops the observer, which lets initModule run the
 * sequence again.
 */
#include "CommunicationController.h"

#include "CNSLog.h"
#include "CommonFunction.h"
#include "ImageTabItemAgent.h"
#include "NotificationCenter.h"
#include "TabViewFrame.h"

namespace {
constexpr const char kPbInitComplete[] = "PB_INIT_COMPLETE";

ModuleProtocol* make(const CommunicationController::PageMaker& maker)
{
    return maker ? maker() : nullptr;
}
} // namespace

CommunicationController::CommunicationController(const PageMaker& makeSmsPage, const PageMaker& makePhoneBookPage)
    : _smsController(make(makeSmsPage)), _pbController(make(makePhoneBookPage))
{
    const QImage background = CommonFunction::imageNamed(QStringLiteral("Page_Communication.PNG"));
    _tabViewFrame = new TabViewFrame(TAB_FRAME_TYPE_FRAMED, 1, background);
    _tabViewFrame->setParent(this);
    // A page without a view gets no tab but is still started and reset.
    if (_smsController != nullptr && _smsController->view() != nullptr)
        _tabViewFrame->addView(_smsController->view(), qtTrId("IDS_SMS"));
    if (_pbController != nullptr && _pbController->view() != nullptr)
        _tabViewFrame->addView(_pbController->view(), qtTrId("IDS_CONTACTS"));
    _tabViewFrame->setShowTitle(true);
    _tabViewFrame->switchTab(qtTrId("IDS_SMS"));

    _tabItemAgent = new ImageTabItemAgent(_tabViewFrame->view(),
                                          CommonFunction::imageNamed(QStringLiteral("Main_BTN_Communication")),
                                          qtTrId("IDS_COMMUNICATION"), qtTrId("IDS_COMMUNICATION"));
    _tabItemAgent->setParent(this);
}

CommunicationController::~CommunicationController()
{
    // The observer's lambda holds this, so it must not outlive the object.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

QString CommunicationController::moduleIdentifier()
{
    return qtTrId("IDS_SMS_SETTINGS");
}

QWidget* CommunicationController::view()
{
    return _tabViewFrame->view();
}

int CommunicationController::initModule()
{
    // Registered once until the next reset, so a repeated start cannot start the SMS page twice.
    if (!m_registered) {
        // Observed before the contacts page starts, so a completion posted from inside its
        // initModule is not missed.
        platform::NotificationCenter::defaultCenter().addObserver(
            this, QString::fromLatin1(kPbInitComplete), [this](const platform::Notification&) { handlePBInitComplete(); });
        m_registered = true;
    }
    if (_pbController != nullptr)
        _pbController->initModule();
    else
        handlePBInitComplete(); // no contacts to wait for
    return 0;
}

void CommunicationController::handlePBInitComplete()
{
    CNSLOG(CNSLOG_NORMAL, "handlePBInitComplete!!!!");
    if (_smsController != nullptr)
        _smsController->initModule();
}

void CommunicationController::reset()
{
    // Taken off before the pages are reset, so a late completion cannot start the SMS page again
    // in between.
    platform::NotificationCenter::defaultCenter().removeObserver(this, QString::fromLatin1(kPbInitComplete));
    m_registered = false;
    if (_pbController != nullptr)
        _pbController->reset();
    if (_smsController != nullptr)
        _smsController->reset();
}

SettingItemAgent* CommunicationController::getSettingItemByID(const QString& identifier)
{
    return _smsController != nullptr ? _smsController->getSettingItemByID(identifier) : nullptr;
}
