#pragma once

#include <QHash>
#include <QWidget>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "AccountDataReader.h"
#include "ModuleProtocol.h"

class CNSFourImageButton;
class CNSTextView;
class CNSWaitingWindow;
class ImageTabItemAgent;
class NSTextFieldEx;
class QLabel;
class QTimer;
class QWidget;
class SelectList;
class TabViewFrame;
class WorkNotification;
namespace platform {
struct Notification;
}

// The Account tab: the operator's USSD services as a menu read from the
// account-definition file chosen by the SIM's IMSI, a page per entry with up
// to two inputs and four command buttons, a waiting sheet while the network
// answers, a reply window when the network asks for an answer, and the
// history of requests and answers since the last reset. Main thread only.
class AccountController : public QObject, public ModuleProtocol {
    Q_OBJECT
public:
    AccountController();
    ~AccountController() override;

    static QString moduleIdentifier() { return QStringLiteral("Module Account"); }
    ImageTabItemAgent* imageTabItemAgent() override { return _tabItemAgent; }
    QWidget* view() override { return _view; }
    int initModule() override;
    void reset() override;

    // The definition file for the IMSI (none: the default file), or an empty path.
    QString getUSSDDataFileNameByIMSI(const QString& imsi) const;
    // The same over a given folder: the longest file-name prefix of the IMSI
    // wins, then the lower name; "Default.dat" otherwise.
    static QString getUSSDDataFileNameByIMSI(const QString& imsi, const QString& folder);
    // "AccountData" beside the bundle's resources folder.
    static QString accountDataFolder();
    // For tests: look the files up in this folder instead (empty: the bundle's).
    static void setAccountDataFolder(const QString& folder);
    // The "LANGUAGE_ID" for the user's first preferred language.
    int getCurrentLanguage() const;
    static int languageIdForCode(const QString& code);

    void loadUIByData();
    // Nothing in the application calls these three.
    void insertGroup(int group);
    void removeGroup(int group);
    static int paidTypeFromInternalType(int type);

    // The 40 s answer timer runs this many times its length (tests shorten it).
    void setTimerScale(double scale) { m_timerScale = scale; }

    // State and widgets, for tests.
    const _TAccountData& accountData() const { return _pAccountData; }
    QString ussdFilePath() const { return _strUSSDFilePath; }
    QString currentSelection() const { return _strCurrentSelection; }
    QString history() const { return _strHistory; }
    int historyCount() const { return _nHistoryCount; }
    bool isWaiting() const { return _timerTracker != nullptr; }
    bool deviceOK() const { return _blDeviceOK; }
    bool hasWorkNotification() const { return _workNotification != nullptr; }
    SelectList* menu() const { return _selectList; }
    TabViewFrame* pageFrame() const { return _tabViewFrame; }
    QWidget* entryPage() const { return _viewCommon; }
    QWidget* historyPage() const { return _viewHistory; }
    QLabel* titleLabel() const { return _lblTitle; }
    QLabel* promptLabel() const { return _lblPrompt; }
    QLabel* inputLabel(int i) const { return _lblInput[i]; }
    NSTextFieldEx* inputField(int i) const { return _txtInput[i]; }
    CNSFourImageButton* commandButton(int i) const { return _btnCommand[i]; }
    CNSTextView* historyView() const { return _txtHistory; }
    QWidget* replyWindow() const { return _winCommonShow; }
    CNSTextView* replyTextView() const { return _txtCommonShow; }
    NSTextFieldEx* replyField() const { return _txtReply; }
    CNSFourImageButton* replySendButton() const { return _btnReplySend; }
    CNSFourImageButton* replyCloseButton() const { return _btnReplyClose; }
    bool isReplyWindowOpen() const;

    static constexpr int kMaxHistoryEntries = 20;
    static constexpr double kAnswerSeconds = 40.0;

public slots:
    void actionListSelectChanged(QObject* sender);
    void actionUSSDSendCmd(QObject* sender);
    void actionTimeout();
    void actionReplySend();
    void actionReplyClose();
    void callBackTextInputChangeForAllVersion();

private:
    void awakeFromNib();
    void buildReplyWindow();
    void handleUSSDSendCmd(const platform::Notification& note);
    void handleUSSDReceiveUSSD(const platform::Notification& note);
    void handleGetEquipmentInfo(const platform::Notification& note);
    void handleModuleTabChanged(const platform::Notification& note);

    void setUiForUSSDByTitle(int row);
    void resetALLCompoment();
    void InitInputControlSettingByName(const _TAccountInputItem& input, int index);
    void checkSendBtnState();
    void clearInputs();
    const _TAccountUSSDItem* currentItem() const;
    bool isHistoryRow(int row) const;

    void setUIBlock(bool on);
    void sendCommand(const QString& command, const QString& forLog);
    void sendUSSDCancelCmd();
    void WriteHistory(const QString& title, const QString& code);
    void addHistoryLine(const QString& text);
    void refreshHistory();
    void showMessage(const QString& text);
    void openReplyWindow();
    void closeReplyWindow();
    void setControlsHidden();

    _TAccountData _pAccountData;
    QString _strUSSDFilePath;
    QString _strIMSI;
    int _nCurrentPaidType = 2;
    // Menu row -> [group position, entry position] in _pAccountData.
    QHash<int, QPair<int, int>> _dictUSSDItemPostion;
    QString _strCurrentSelection;
    int m_currentRow = -1;
    int m_historyRow = -1;
    bool _blDeviceOK = false;
    bool _bCheckUserInput1 = false;
    bool _bCheckUserInput2 = false;
    QString _strHistory;
    int _nHistoryCount = 0;
    QStringList m_historyEntries;
    QString _lastModuleID;
    QTimer* _timerTracker = nullptr;
    WorkNotification* _workNotification = nullptr;
    double m_timerScale = 1.0;
    bool m_historyPageAdded = false;
    // A dialogue's questions gather in the reply window; a new one starts empty.
    bool m_dialogueShown = false;

    QString m_toolTip;
    ImageTabItemAgent* _tabItemAgent = nullptr;
    QPointer<QWidget> _view;
    SelectList* _selectList = nullptr;
    QLabel* _lblMenu = nullptr;
    TabViewFrame* _tabViewFrame = nullptr;
    QWidget* _viewCommon = nullptr;
    QWidget* _viewHistory = nullptr;
    QLabel* _lblTitle = nullptr;
    QLabel* _lblPrompt = nullptr;
    QLabel* _lblInput[2] = {nullptr, nullptr};
    NSTextFieldEx* _txtInput[2] = {nullptr, nullptr};
    CNSFourImageButton* _btnCommand[4] = {nullptr, nullptr, nullptr, nullptr};
    QLabel* _lblHistory = nullptr;
    CNSTextView* _txtHistory = nullptr;
    QPointer<CNSWaitingWindow> _winWaitting;
    QPointer<QWidget> _winCommonShow;
    CNSTextView* _txtCommonShow = nullptr;
    NSTextFieldEx* _txtReply = nullptr;
    CNSFourImageButton* _btnReplySend = nullptr;
    CNSFourImageButton* _btnReplyClose = nullptr;
};
