#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>

#include <memory>

#include "BLNetworkInfo.h"
#include "ModuleProtocol.h"

class CNSFourImageButton;
class CNSMatrix;
class CNSTableView;
#include "CNSWaitingWindow.h"
class QLabel;
class QProgressBar;
class QStandardItemModel;
class QTimer;
class SettingItemAgent;
class TabViewFrame;
class WorkNotification;
namespace platform {
struct Notification;
}

// The network settings page: brings the modem's network side up after the
// SIM is ready, polls the network information every 5 s and publishes it as
// "NETWROKINFO_UPDATE", and lets the user choose automatic or manual operator
// selection and the network mode, search the operators and pick one.
class NetworkController : public QObject, public ModuleProtocol {
    Q_OBJECT
public:
    // The two tabs.
    static constexpr const char* kSelectionTab = "networkSelection";
    static constexpr const char* kSearchTab = "networkSearch";
    NetworkController();
    ~NetworkController() override;

    // Module protocol.
    int initModule() override;
    void reset() override;
    SettingItemAgent* getSettingItemByID(const QString& identifier) override;
    Q_INVOKABLE void settingViewSelected() override;

    // Mode rows and the business codes of the worker: -1 for a row that has none.
    static int businessModeForRow(int row);
    static int rowForBusinessMode(int mode);
    // Drops later entries with a numeric name seen before, except current ones (state 2).
    static QList<BLNetworkListItem> filterNetworkList(const QList<BLNetworkListItem>& list);

    // Timers run this many times their nominal length (tests shorten them).
    void setTimerScale(double scale) { m_timerScale = scale; }

    // State, for tests.
    int networkSelection() const { return _nNetworkSelection; }
    int networkModePref() const { return _nNetworkModePref; }
    int connectState() const { return _connectState; }
    int band() const { return _nBand; }
    int mode() const { return _nMode; }
    int netMode() const { return _nNetMode; }
    bool firstManualPending() const { return _blFristGetNetworkSelection; }
    bool isPolling() const;
    QString currentTab() const;
    int rowCount() const;
    QString rowText(int row, const QString& key) const;

    // The controls.
    // The page as the settings container shows it.
    QWidget* pageView() const;
    CNSMatrix* selectionMatrix() const { return _matrixNetworkSelection; }
    CNSMatrix* modeMatrix() const { return _matrixModePref; }
    CNSFourImageButton* applyButton() const { return _btnSettingApply; }
    CNSFourImageButton* settingCancelButton() const { return _btnSettingCancel; }
    CNSFourImageButton* refreshButton() const { return _btnSearch; }
    CNSFourImageButton* selectButton() const { return _btnSelect; }
    CNSFourImageButton* searchCancelButton() const { return _btnCancel; }
    CNSTableView* table() const { return _tableNetworks; }
    CNSWaitingWindow* waitingWindow() const { return _winWaiting; }
    QWidget* selectProgressWindow() const { return _wndProgress; }
    QWidget* selectionView() const { return _viewSettingNetworkSelection; }
    QWidget* searchView() const { return _viewSettingNetworkSearch; }

public slots:
    void actionNetworkSelection();
    void actionNetworkModePref();
    void actionNetworkSelectionApply();
    void actionNetworkSelectionCancel();
    void actionSearchNetwork();
    void actionSelect();
    void actionCancel();
    void actionQueryNetworkInfo();
    // The end of the selection's success alert.
    void MessageOKSheetDidEnd(QWidget* sheet, int returnCode, QVariant contextInfo);

private:
    void buildSelectionView();
    void buildSearchView();
    void setTexts();

    void handleNotifyNetworkInit(const platform::Notification& note);
    void handleNotifyNetworkGetInfo(const platform::Notification& note);
    void handleNotifyNetworkGetList(const platform::Notification& note);
    void handleNotifyNetworkSet(const platform::Notification& note);
    void handleNotifyNetworkGetBand(const platform::Notification& note);
    void handleNotifyNetworkGetMode(const platform::Notification& note);
    void handleNetworkSetMode(const platform::Notification& note);
    void handleConnectStateChange(const platform::Notification& note);
    void handlePinStatusUpdateNotification(const platform::Notification& note);

    void send(const char* message, const QVariant& value = QVariant());
    // Sends the mode request, unless the mode row names no mode.
    void sendSetMode(int businessMode);
    void startQueryTimer();
    void settingEnabled(bool enabled);
    void updateApplyBtnState();
    bool isUIDataChanged() const;
    void restoreRows();
    void showWaitingWindow();
    void clearResultList();
    QString getOperator(const BLNetworkListItem& item) const;
    QString operatorNameByNumeric(const QString& numeric) const;
    void selectionChangedInTable();
    int scaled(double seconds) const;

    std::unique_ptr<WorkNotification> _workNotification;
    BLNetworkInfo _LastNetworkInfo;
    bool _hasLastNetworkInfo = false;
    QString _LastOperatorName;
    QTimer* _timerQueryNetworkInfo = nullptr;
    // The start-up request and the mode read, asked again a second after a failure.
    QTimer* m_timerInitRetry = nullptr;
    QTimer* m_timerModeRetry = nullptr;
    QList<BLNetworkListItem> _arrayNetworkListData;
    QList<QVariantMap> _arrayNetworkTableInfo;
    bool _hasResultList = false;

    CNSTableView* _tableNetworks = nullptr;
    QStandardItemModel* _tableModel = nullptr;
    QLabel* _lblWinTitle = nullptr;
    QLabel* _lblSearchTitle = nullptr;
    CNSFourImageButton* _btnSearch = nullptr;
    CNSFourImageButton* _btnSelect = nullptr;
    CNSFourImageButton* _btnCancel = nullptr;
    CNSFourImageButton* _btnSettingApply = nullptr;
    CNSFourImageButton* _btnSettingCancel = nullptr;
    QProgressBar* _progressIndicator = nullptr;
    QProgressBar* _progressSelect = nullptr;
    QProgressBar* _progressApply = nullptr;
    QPointer<QWidget> _viewSettingNetworkSearch;
    QPointer<QWidget> _viewSettingNetworkSelection;
    TabViewFrame* _tabViewFrame = nullptr;
    SettingItemAgent* _settingItemAgent = nullptr;
    CNSMatrix* _matrixNetworkSelection = nullptr;
    CNSMatrix* _matrixModePref = nullptr;
    QWidget* _boxModePref = nullptr;
    QLabel* _frameViewNWSelection = nullptr;
    QLabel* _frameViewNWMode = nullptr;
    QWidget* _frameViewNWBandSet = nullptr;
    CNSMatrix* _matrixNetworkBandSet = nullptr;

    int _nNetworkSelection = -1;
    int _nNetworkModePref = -1;
    int _blWaitSetMode = 0;
    int _connectState = 3;
    int _nBand = 0;
    int _nMode = 0;
    int _nSelMode = 0;
    bool _blFristGetNetworkSelection = true;
    bool m_settingsEnabled = false;
    QPointer<CNSWaitingWindow> _winWaiting;
    int _nNetMode = -1;
    int _nPinStatus = 0;
    QPointer<QWidget> _wndProgress;
    QPointer<QWidget> _mainWin;
    double m_timerScale = 1.0;
};
