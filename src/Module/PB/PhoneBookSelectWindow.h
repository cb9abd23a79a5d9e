#pragma once

#include <QList>
#include <QPointer>
#include <QVariantList>
#include <QWidget>

#include "PBRecord.h"

class CNSFourImageButton;
class CNSPopupButton;
class CNSTableView;
class QLabel;
class PhoneBookSelectModel;

// The contact picker: a sheet in which the user ticks contacts of the SIM,
// of the computer or of both, and hands them on with "PHONEBOOK_SELECTED"
// ({"KEY_VALUE_OBJECT": QVariantList of contact records}). It shows the
// contacts page's own lists; each opening starts from no ticks on the SIM.
class PhoneBookSelectWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kSelected = "PHONEBOOK_SELECTED";
    static constexpr const char* kValueKey = "KEY_VALUE_OBJECT";

    explicit PhoneBookSelectWindow(QWidget* parent = nullptr);
    ~PhoneBookSelectWindow() override;

    // The page's SIM, modem, computer and combined lists (not owned; null reads as empty).
    void setSimList(const PBRecordList* simList, const PBRecordList* meList, const PBRecordList* localList,
                    const PBRecordList* allList);
    // Opens the picker as a sheet on the window, check boxes on, no ticks, the SIM shown.
    void showMeFor(QWidget* window);
    // The popup's action: shows the chosen store when it differs from the shown one.
    void actionStoreSelected(int index);
    void setCurrentStorage(int store);
    // The shown store's list: 0 SIM, 1 computer, 2 combined; none for another value.
    const PBRecordList* getCurrentSelectList() const;
    // Flips the tick of the row (of the shown store); a row outside the list does nothing.
    void checkCellChecked(int row);
    void actionOK();
    void actionCancel();
    // Appends to the result each record whose tick is 1, in list order.
    static void updateSelected(QVariantList& result, const PBRecordList* list, const QList<int>& checkStatus);

    int currentSelectStore() const { return _nCurrentSelectStore; }
    int mode() const { return _mode; }
    // The tick list of a store (0, 1, 2 combined; 3 the modem's).
    const QList<int>& checkStatus(int store) const;
    CNSTableView* tableView() const { return _tableView; }
    CNSPopupButton* storePopup() const { return _popupBtnStore; }
    CNSFourImageButton* okButton() const { return _btnOK; }
    CNSFourImageButton* cancelButton() const { return _btnCancel; }

private:
    friend class PhoneBookSelectModel;
    const QList<int>* currentCheckList() const;
    static int listSize(const PBRecordList* list) { return list != nullptr ? static_cast<int>(list->size()) : 0; }
    void closeSheet();
    void redraw();

    CNSPopupButton* _popupBtnStore = nullptr;
    CNSTableView* _tableView = nullptr;
    PhoneBookSelectModel* _model = nullptr;
    int _checkColumn = 0;
    QLabel* _lblSelectContacts = nullptr;
    CNSFourImageButton* _btnOK = nullptr;
    CNSFourImageButton* _btnCancel = nullptr;
    const PBRecordList* _arraySimList = nullptr;
    const PBRecordList* _arrayMeList = nullptr;
    const PBRecordList* _arrayLocalList = nullptr;
    const PBRecordList* _arrayAllList = nullptr;
    int _nCurrentSelectStore = PB_STORE_SIM;
    QList<int> _arrayCheckSimStatus;
    QList<int> _arrayCheckMeStatus;
    QList<int> _arrayCheckLocalStatus;
    QList<int> _arrayCheckStatus;
    int _mode = 0; // 0 single-row choice, 1 check boxes
};
