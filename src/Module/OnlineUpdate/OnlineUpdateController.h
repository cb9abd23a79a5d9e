#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "BLEquipmentInfo.h"
#include "ModuleProtocol.h"

class CNSBox;
class CNSFourImageButton;
class CNSMatrix;
class CNSPopupButton;
class QLabel;
class QTimer;
class SettingItemAgent;
class WorkNotification;
namespace platform {
struct Notification;
}

// The settings page "IDS_ONLINE_UPDATE": the user's update preference (by hand,
// or every so many days) in "OnlineUpdate.plist", and the start of the separate
// updater program with the modem's and the application's versions.
class OnlineUpdateController : public QObject, public ModuleProtocol {
    Q_OBJECT
public:
    // Starts the program detached with the arguments (never through a shell);
    // true when it really started.
    using Launcher = std::function<bool(const QString& program, const QStringList& arguments)>;
    using Clock = std::function<QDateTime()>;

    OnlineUpdateController();
    ~OnlineUpdateController() override;

    QWidget* view() override { return _viewUpdate; }
    SettingItemAgent* getSettingItemByID(const QString& identifier) override;
    bool restoreUIState() override { return false; }
    void reset() override;

    // "<home>/Documents/Netdeck User Data/OnlineUpdate.plist".
    static QString settingsPath();
    // The updater in the resources folder, as an absolute path.
    static QString updaterPath();
    // The code the updater expects for a preferred language.
    static QString languageCode(const QString& preferredLanguage);

    // Test seams: how the updater starts, what "now" is, and how long a second lasts.
    void setLauncher(Launcher launcher) { m_launcher = std::move(launcher); }
    void setClock(Clock clock) { m_clock = std::move(clock); }
    void setTimerScale(double scale) { m_timerScale = scale; }

    // State, for tests.
    bool isAuto() const { return _blAuto; }
    int days() const { return _nDays; }
    bool hasEquipmentInfo() const { return _equipmentInfo.has_value(); }
    bool isCheckTimerRunning() const;
    CNSMatrix* choice() const { return _matrixSelection; }
    CNSPopupButton* daysPopup() const { return _popBtnTime; }
    CNSFourImageButton* applyButton() const { return _btnApply; }
    CNSFourImageButton* checkButton() const { return _btnCheck; }

public slots:
    void settingViewSelected() override;
    void actionForMatrix();
    void actionForPopupButton();
    void actionForApply();
    void actionForCheck();
    // The automatic check's timer.
    void actionCheckTimer();

private:
    void loadLayout();
    void loadPreference();
    void checkApply();
    void setControlState(bool enable);
    void handleDeviceFindOK(const platform::Notification& note);
    void handleGetEquipmentInfo(const platform::Notification& note);
    // The file's dictionary; none when it could not be read.
    std::optional<QVariantMap> readSettings() const;
    bool writeSettings(const QVariantMap& settings) const;
    int checkedDays() const;
    QDateTime now() const { return m_clock ? m_clock() : QDateTime::currentDateTimeUtc(); }

    QPointer<QWidget> _viewUpdate;
    CNSFourImageButton* _btnCheck = nullptr;
    CNSFourImageButton* _btnApply = nullptr;
    CNSBox* _boxSelection = nullptr;
    CNSPopupButton* _popBtnTime = nullptr;
    QLabel* _textDays = nullptr;
    CNSMatrix* _matrixSelection = nullptr;
    SettingItemAgent* _settingItemAgent = nullptr;
    int _selectedRow = -1;
    bool _blAuto = true;
    int _nDays = 14;
    std::unique_ptr<WorkNotification> _workNotification;
    std::optional<BLEquipmentInfo> _equipmentInfo;
    // The one check timer: every start restarts it.
    QTimer* _timerCheck = nullptr;

    Launcher m_launcher;
    Clock m_clock;
    double m_timerScale = 1.0;
};
