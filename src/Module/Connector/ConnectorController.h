#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>

#include "BLConnectDialinfo.h"
#include "ConnectorDefines.h"
#include "ModuleProtocol.h"
#include "PageTimer.h"
#include "TrafficStatics.h"

class AppConfig;
class CNSBox;
class CNSFourImageButton;
class CNSPopupButton;
class CNSTextField;
class ConnectSetting;
class ImageTabItemAgent;
class QDialog;
class QLabel;
class QProgressBar;
#include <QWidget>
class SettingItemAgent;
class WorkNotification;
namespace platform {
struct Notification;
}

// The Connect page: the profile list, the Connect/Disconnect button and the
// busy indicator. It dials and hangs up through the worker, follows the
// modem's link by a one-second status poll, publishes "CONNECT_STATE", turns
// the traffic counters into figures ("NOTIFY_TRAFFIC_STATISTICS") and books
// the traffic into the record store. It owns the profile page.
//
// The decisions live in the handlers and actions below; the widgets only
// mirror the page's state (buttonTitleKey, buttonEnabled, listEnabled,
// busyShown), so tests drive the page through these methods.
class ConnectorController : public QObject, public ModuleProtocol {
    Q_OBJECT
public:
    static QString moduleIdentifier() { return QStringLiteral("Connection_Dial"); }
    static constexpr const char* kSettingsProfileId = "CONNECTOR_SETTINGS_PROFILE";
    static constexpr double kStatusPollSeconds = 1.0;
    static constexpr double kDialTimeoutSeconds = 60.0;

    struct Options {
        // Without one, Qt timers scaled by setTimerScale.
        PageTimerMaker timers;
        // Without one, the facade's.
        AppConfig* config = nullptr;
        std::function<QDateTime()> clock;
    };
    ConnectorController() : ConnectorController(Options{}) {}
    explicit ConnectorController(Options options);
    ~ConnectorController() override;

    // --- module protocol ---
    ImageTabItemAgent* imageTabItemAgent() override { return _tabAgent; }
    QWidget* view() override { return _viewDial; }
    int initModule() override;
    void reset() override;
    SettingItemAgent* getSettingItemByID(const QString& identifier) override;
    int connectStatus() override { return _nConnectStauts; }

    // --- the user ---
    void actionForButtonConnect();
    void actionInputLteOK();
    void actionInputLteCancel();

    // --- worker answers and notifications ---
    void handleNotifyConnectStatus(const platform::Notification& note);
    void handleNotifyGetStatistics(const platform::Notification& note);
    void handleNotifyNetworkGetBearer(const platform::Notification& note);
    void handleNotifyModemInit(const platform::Notification& note);
    void handleUpdateConnectionProfile(const platform::Notification& note);
    void handleNetworkUpdateNotification(const platform::Notification& note);
    void handleEcmAutoConnectStatus(const platform::Notification& note);
    void applicationWillTerminate();

    // --- timers ---
    void actionTimerStatusChecker();
    void actionDialTimeOut();

    void saveTrafficStaticsData();
    // The dial-up road: asks the worker for the modem device, making its service when missing.
    void modemInit();
    int createModemService(const QString& deviceName);
    void setTimerScale(double scale) { m_timerScale = scale; }

    // --- state, for the views and for tests ---
    QString buttonTitleKey() const { return m_buttonTitleKey; }
    bool buttonEnabled() const { return m_buttonEnabled; }
    bool listEnabled() const { return m_listEnabled; }
    bool busyShown() const { return m_busyShown; }
    QStringList rowTitles() const { return m_rowTitles; }
    int selectedRow() const { return m_selectedRow; }
    void selectRow(int row);
    int lastPublishedState() const { return nLastState; }
    bool isAutoConnect() const { return _bIsAutoConnect; }
    int bearer() const { return _nBearer; }
    bool hadDial() const { return _bHadDial; }
    bool isPollPending() const { return _timerStatusChecker->isActive(); }
    bool isDialTimerPending() const { return _dialTimer->isActive(); }
    QStringList figures() const { return m_figures; }
    QDateTime dayMark() const { return _gDate; }
    TrafficStaticsItem totals() const { return _trafficStaticsData; }
    TrafficStatics& trafficStore() { return *_trafficStatics; }
    bool lteSheetShown() const;
    CNSTextField* lteProfileNameField() const { return _lteInputProfileName; }
    CNSTextField* lteApnField() const { return _lteInputApn; }
    CNSFourImageButton* connectButton() const { return _imgBtnConnect; }
    CNSPopupButton* profilePopup() const { return _popupButton; }
    ConnectSetting* connectSetting() const { return _connectSettingController; }

private:
    void buildViews();
    void buildLteSheet();
    void refreshViews();
    void setButtonEnabled(bool enabled);
    void setButtonTitle(const char* key);
    void setListEnabled(bool enabled);
    void setBusy(bool shown);
    void updateBtnConnectStatebyTitle(const char* titleKey = nullptr);
    void performConnect();
    void startDialing();
    void dialByAPNInfo(const APNInfoPtr& info);
    void sendDial(const APNInfoPtr& info);
    void processDisconnect();
    void setupTimerToQueryConnectStatus();
    void sendModuleNotificationConnectStateChange(int state);
    void setUIStatistics(const std::optional<BLConnectStatistics>& statistics);
    void saveTrafficInto(const QDateTime& day);
    void postSaveProfileToLocal(const APNInfoPtr& info, bool fromDatabase);
    void send(const char* message, const QVariant& value = QVariant());
    void showAlert(const QString& title, const QString& text, const QString& button);
    bool deviceFound() const;
    AppConfig* config() const;
    QDateTime now() const { return m_clock ? m_clock() : QDateTime::currentDateTime(); }

    Options m_options;
    std::function<QDateTime()> m_clock;
    double m_timerScale = 1.0;

    // Views.
    QPointer<QWidget> _viewDial;
    CNSFourImageButton* _imgBtnConnect = nullptr;
    CNSPopupButton* _popupButton = nullptr;
    QProgressBar* _progressIndicator = nullptr;
    CNSBox* _boxFrame = nullptr;
    QLabel* _lblConnectTitle = nullptr;
    ImageTabItemAgent* _tabAgent = nullptr;
    WorkNotification* _workNotification = nullptr;
    ConnectSetting* _connectSettingController = nullptr;
    SettingItemAgent* _settingItemAgent = nullptr;

    // The page's state.
    std::unique_ptr<PageTimer> _timerStatusChecker;
    std::unique_ptr<PageTimer> _dialTimer;
    int _nConnectStauts = 0;
    std::optional<BLConnectStatistics> _lastReceivedConnectStatics;
    APNInfoPtr _lastApnInfo;
    TrafficStaticsItem _trafficStaticsData;
    std::unique_ptr<TrafficStatics> _trafficStatics;
    QDateTime _dateLastRestTime;
    QDateTime _gDate; // the day the running traffic belongs to
    bool _isRoaming = false;
    APNInfoList _arrAPNInfoRetain;
    int _nCurProfileIndex = 0; // the row loaded, then the row dialled
    // The title of the row dialled, selected again by the next list the page takes.
    QString m_dialledRowTitle;
    int _nGprsState = 4;
    QString _strOperator;
    bool _bHadDial = false;
    int _nBearer = -1;
    bool _bIsAutoConnect = false;
    bool _bConnectBtnPress = true;
    bool _blReqNetworkService = false;
    bool _isModemInitComplete = false;
    int m_modemServiceAttempts = 0;
    int m_dialSerial = 0; // a dial waiting for its password goes on only while this holds
    int nLastState = CONNECTOR_CONNECT_STATE_DISCONNECTED;

    // What this connection's saves have booked so far; each save books the rest.
    BLConnectStatistics m_booked;

    // What the widgets show.
    QString m_buttonTitleKey;
    bool m_buttonEnabled = false;
    bool m_listEnabled = false;
    bool m_busyShown = false;
    QStringList m_rowTitles;
    int m_selectedRow = -1;
    QStringList m_figures;

    // LTE sheet.
    QPointer<QDialog> _lteInputApnWnd;
    CNSFourImageButton* _btnLteApnOK = nullptr;
    CNSFourImageButton* _btnLteCancel = nullptr;
    QLabel* _lteProfileNameText = nullptr;
    QLabel* _lteApnText = nullptr;
    CNSTextField* _lteInputProfileName = nullptr;
    CNSTextField* _lteInputApn = nullptr;
    QLabel* _lteTextTip = nullptr;
};
