/*
 * Declares a tab controller that sends USSD commands from the user's stored list, and the state
 * its sending and editing share. Two lists carry the editing: the commands in use, which fill the
 * combo box, and a padded working copy that the table model changes until Save. The timer pointer
 * doubles as the waiting state, and the notification object exists between initModule and reset.
 * The widgets are built once in the constructor, and the accessors hand them out without passing
 * ownership.
 */
#pragma once

#include <QDialog>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "ModuleProtocol.h"

class CNSComboBox;
class CNSFourImageButton;
class CNSTableView;
class ImageTabItemAgent;
class QLabel;
class QTextEdit;
class QTimer;
class QuorinCommandModel;
class WorkNotification;
namespace platform {
struct Notification;
}

// An operator edition of the Account tab: the user's own list of USSD
// commands ("USSDCommands.plist"), sent from a combo box, edited in a table
// of 100 rows, with a plain history of requests and answers.
class AccountController_Quorin : public QObject, public ModuleProtocol {
    Q_OBJECT
public:
    struct Command {
        QString name;
        QString code;
        // Two commands are equal when both name and code match exactly, case included.
        bool operator==(const Command&) const = default;
    };
    static constexpr int kTableRows = 100;
    // Shared by the combo box and the table's cell editors, so both accept texts of the same
    // length.
    static constexpr int kTextLimit = 40;

    AccountController_Quorin();
    ~AccountController_Quorin() override;

    static QString moduleIdentifier();
    ImageTabItemAgent* imageTabItemAgent() override { return _tabItemAgent; }
    QWidget* view() override { return _view; }
    int initModule() override;
    void reset() override;

    // "USSDCommands.plist" in the user-data folder.
    static QString commandFilePath();

    // Takes effect at the next send; a timer that is already running keeps its length.
    void setTimerScale(double scale) { m_timerScale = scale; }

    // The edit table's refusal of a value another row holds; empty when taken.
    QString setCell(int row, int column, const QString& value);

    // State and widgets, for tests.
    QList<Command> commands() const { return _arrayUSSDCmdRec; }
    // Holds the padding rows as well once the edit sheet has been opened, and is empty before
    // that.
    QList<Command> editedCommands() const { return _arrayUSSDCmdDisplayRecords; }
    QString history() const { return _strHistory; }
    bool isWaiting() const { return _timerTracker != nullptr; }
    CNSComboBox* comboBox() const { return _comboCommand; }
    CNSFourImageButton* sendButton() const { return _btnSend; }
    CNSFourImageButton* editButton() const { return _btnEdit; }
    QTextEdit* historyView() const { return _txtHistory; }
    QDialog* editSheet() const { return _winEdit; }
    CNSTableView* editTable() const { return _tableView; }
    CNSFourImageButton* saveButton() const { return _btnSave; }
    CNSFourImageButton* editCancelButton() const { return _btnEditCancel; }
    QDialog* messageSheet() const { return _winMessage; }
    QLabel* messageLabel() const { return _lblMessage; }
    CNSFourImageButton* messageOKButton() const { return _btnMessageOK; }
    CNSFourImageButton* messageCancelButton() const { return _btnMessageCancel; }

public slots:
    void actionSendCmd();
    void actionEditCommand();
    void actionSave();
    void actionEditCancel();
    void actionMessageOK();
    void actionMessageCancel();
    void actionTimeout();
    // Registered with the combo box by its name as text, so that string and this declaration must
    // stay the same.
    void comboTextChanged();
    void comboItemChosen(int index);

private:
    void awakeFromNib();
    void buildEditSheet();
    bool readCommandFile();
    bool writeCommandFile() const;
    void fillComboList();
    void startWaiting();
    void stopWaiting();
    void appendHistory(const QString& text);
    void showMessage(const QString& text, bool withCancel);
    void closeEditSheet();
    void handleUSSDSendCmd(const platform::Notification& note);
    void handleUSSDReceiveUSSD(const platform::Notification& note);
    void handleModuleTabChanged(const platform::Notification& note);

    // In memory this may be ahead of the file while the question about incomplete rows is open;
    // actionEditCancel reloads it.
    QList<Command> _arrayUSSDCmdRec;
    // Refilled each time the edit sheet is opened, so edits left from a cancelled session don't
    // come back.
    QList<Command> _arrayUSSDCmdDisplayRecords;
    QString _strFilePath;
    QString _strHistory;
    // The module shown at the last tab change, compared with this one's identifier to notice that
    // the tab is being left.
    QString _lastModuleID;
    // Non-null means a request is waiting for its answer; isWaiting tests nothing else.
    QTimer* _timerTracker = nullptr;
    WorkNotification* _workNotification = nullptr;
    // Stays true through reset, because the observer is removed only in the destructor.
    bool m_observingTabs = false;
    // The message sheet asks whether to save rows with a missing half.
    bool m_askingToSave = false;
    double m_timerScale = 1.0;

    ImageTabItemAgent* _tabItemAgent = nullptr;
    // The view and the two sheets are created without a parent and deleted by the destructor;
    // QPointer turns null if one is destroyed earlier.
    QPointer<QWidget> _view;
    QLabel* _lblPrompt = nullptr;
    CNSComboBox* _comboCommand = nullptr;
    CNSFourImageButton* _btnSend = nullptr;
    CNSFourImageButton* _btnEdit = nullptr;
    QTextEdit* _txtHistory = nullptr;
    QPointer<QDialog> _winEdit;
    CNSTableView* _tableView = nullptr;
    QuorinCommandModel* _model = nullptr;
    CNSFourImageButton* _btnSave = nullptr;
    CNSFourImageButton* _btnEditCancel = nullptr;
    QPointer<QDialog> _winMessage;
    QLabel* _lblMessage = nullptr;
    CNSFourImageButton* _btnMessageOK = nullptr;
    CNSFourImageButton* _btnMessageCancel = nullptr;
    // The model reads the private working copy directly for display, but writes through setCell so
    // that the duplicate check applies.
    friend class QuorinCommandModel;
};
