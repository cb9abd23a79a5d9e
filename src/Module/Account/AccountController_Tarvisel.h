#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include "AccountEditionSupport.h"
#include "ModuleProtocol.h"

class CNSFourImageButton;
class CNSTextField;
class CNSTextView;
class CNSWaitingWindow;
class ImageTabItemAgent;
class NSTextFieldEx;
class QLabel;
class QTextBrowser;
class QTimer;
class SelectList;
class TabViewFrame;
class WorkNotification;
namespace platform {
struct Notification;
}

// An operator edition of the Account tab: four fixed services shown as the
// bundle's local "WebUSSD" pages, a code field for the services that take
// one, the USSD dialogue's reply window and the request history.
class AccountController_Tarvisel : public QObject, public ModuleProtocol {
    Q_OBJECT
public:
    enum { RowBalance = 0, RowHotBill = 1, RowRecharge = 2, RowCommand = 3, RowHistory = 4 };
    // What the page does with an address a page asks for.
    enum class LinkPolicy { LoadInPlace, OpenInBrowser, Drop };

    AccountController_Tarvisel();
    ~AccountController_Tarvisel() override;

    static QString moduleIdentifier() { return QString::fromLatin1(AccountEdition::kModuleIdentifier); }
    ImageTabItemAgent* imageTabItemAgent() override { return _tabItemAgent; }
    QWidget* view() override { return _view; }
    int initModule() override;
    void reset() override;

    // The position of a language code in the edition's table; 0 when none matches.
    static int languageIndexForCode(const QString& code);
    // The "WebUSSD" folder of the bundle's resources.
    static QString webPagesFolder();
    // The local page of a menu row for a language index; empty when there is none.
    static QString pagePathForRow(int row, int languageIndex);
    // Only the bundle's own pages load in place; web addresses go to the browser.
    static LinkPolicy linkPolicy(const QUrl& url);
    // The code field keeps only digits, "*" and "#".
    static QString filterCode(const QString& text);

    void setTimerScale(double scale) { m_timerScale = scale; }

    // State and widgets, for tests.
    int languageIndex() const { return _nCurrentlanguage; }
    int currentRow() const { return _nCurrentSelectUSSDIndex; }
    QString history() const { return _history.text(); }
    int historyCount() const { return _history.count(); }
    bool isWaiting() const { return _timerTracker != nullptr; }
    bool deviceOK() const { return _blDeviceOK; }
    SelectList* menu() const { return _selectList; }
    TabViewFrame* pageFrame() const { return _tabViewFrame; }
    QTextBrowser* webView() const { return _webViewTitle; }
    CNSTextField* codeField() const { return _txtUSSDCode; }
    CNSFourImageButton* sendButton() const { return _btnUSSDSend; }
    CNSTextView* historyView() const { return _txtHistory; }
    QWidget* replyWindow() const { return _winReply; }
    QLabel* replyTextLabel() const { return _lblReplyText; }
    NSTextFieldEx* replyField() const { return _txtReply; }
    CNSFourImageButton* replySendButton() const { return _btnReplySend; }
    CNSFourImageButton* replyCloseButton() const { return _btnReplyClose; }
    bool isReplyWindowOpen() const;
    QWidget* currentPage() const;

public slots:
    void actionListSelectChanged(QObject* sender);
    void actionUSSDSend();
    void actionTimeout();
    void actionReplySend();
    void actionReplyClose();
    void actionCodeChanged();
    // A link in the page view was followed.
    void decidePolicyForNavigation(const QUrl& url);

private:
    void awakeFromNib();
    void buildReplyWindow();
    void switchUSSDMenuItem(int row);
    void setUIBlock(bool on);
    void setControlsEnabled(bool enabled);
    void sendUSSDCancelCmd();
    void refreshHistory();
    void showMessage(const QString& text, QWidget* window);
    void closeReplyWindow();
    void handleUSSDSendCmd(const platform::Notification& note);
    void handleUSSDReceiveUSSD(const platform::Notification& note);
    void handleGetEquipmentInfo(const platform::Notification& note);

    int _nCurrentlanguage = 0;
    int _nCurrentSelectUSSDIndex = RowBalance;
    bool _blDeviceOK = false;
    AccountEdition::History _history;
    QTimer* _timerTracker = nullptr;
    WorkNotification* _workNotification = nullptr;
    double m_timerScale = 1.0;

    ImageTabItemAgent* _tabItemAgent = nullptr;
    QPointer<QWidget> _view;
    QLabel* _lblTitle = nullptr;
    SelectList* _selectList = nullptr;
    TabViewFrame* _tabViewFrame = nullptr;
    QWidget* _viewCommon = nullptr;
    QWidget* _viewHistory = nullptr;
    QLabel* _lblHistory = nullptr;
    CNSTextView* _txtHistory = nullptr;
    QTextBrowser* _webViewTitle = nullptr;
    CNSTextField* _txtUSSDCode = nullptr;
    CNSFourImageButton* _btnUSSDSend = nullptr;
    QPointer<CNSWaitingWindow> _winWaitting;
    QPointer<QWidget> _winReply;
    QLabel* _lblReplyText = nullptr;
    NSTextFieldEx* _txtReply = nullptr;
    CNSFourImageButton* _btnReplySend = nullptr;
    CNSFourImageButton* _btnReplyClose = nullptr;
};
