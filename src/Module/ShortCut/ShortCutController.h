#pragma once

#include <QImage>
#include <QDialog>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include "ModuleProtocol.h"

class AppConfig;
class CNSCheckBoxButton;
class CNSFourImageButton;
class CNSPopupButton;
class CNSTableView;
class CNSTextField;
class ImageTabItemAgent;
class QAbstractButton;

class QLabel;
class QPushButton;
class ShortCutTableModel;
namespace platform {
struct Notification;
}

// The shortcut tab: up to eight tiles (an application to start, an e-mail
// address to write to, a web address to open), edited and reordered on the
// page, kept in the configuration under "Short Cut Data", opened when the
// connection comes up when marked so, and a small panel of tile buttons with
// four built-in web tiles.
class ShortCutController : public QObject, public ModuleProtocol {
    Q_OBJECT
public:
    static constexpr int kTileCount = 8;
    static constexpr int kBuiltInCount = 4;
    // Stored tile i sits on the panel button tagged kStoredTileTagBase + i.
    static constexpr int kStoredTileTagBase = 4;
    enum { TypeNone = 0, TypeApplication = 1, TypeEmail = 2, TypeWeb = 3 };

    struct BuiltInTile {
        const char* picture;
        const char* address;
    };
    static const BuiltInTile kBuiltInTiles[kBuiltInCount];

    // config: the store; none means the facade's.
    explicit ShortCutController(AppConfig* config = nullptr);
    ~ShortCutController() override;

    static QString moduleIdentifier() { return QStringLiteral("SHORTCUT"); }
    ImageTabItemAgent* imageTabItemAgent() override { return _imageTabAgent; }
    QWidget* view() override { return _view; }
    int initModule() override;
    void reset() override {}
    QWidget* shortCutListView() const { return _shortCutView; }

    // The address a web tile opens: as typed when it starts "http://" or
    // "https://" (any case), else with "http://" in front.
    static QString webAddress(const QString& typed);
    // Opens a tile through the desktop, never through a shell; false when nothing was opened.
    static bool openTile(const QVariantMap& tile);
    // Opens every saved tile whose flag under the key is set (applications and web only).
    void launchByConfig(const QString& flagKey);

    // The file panels' end: the chosen path (empty when cancelled).
    void openPanelDidEnd(const QString& path, bool fromBrowserImage);

    // State, for tests.
    QVariantMap tiles() const { return _dictShortcutData; }
    bool needsSaving() const { return needToSaveMovePosition; }
    CNSTableView* tableView() const { return _tableView; }
    CNSFourImageButton* okButton() const { return _btnOK; }
    CNSFourImageButton* cancelButton() const { return _btnCancel; }
    CNSFourImageButton* editButton() const { return _btnNewShortCut; }
    CNSFourImageButton* upButton() const { return _btnUpPosition; }
    CNSFourImageButton* downButton() const { return _btnDownPosition; }
    QDialog* editWindow() const { return _editShortCutWindow; }
    CNSPopupButton* typeChoice() const { return _popupButton; }
    CNSTextField* nameField() const { return _txtEditShortCutName; }
    CNSTextField* addressField() const { return _txtEditShortCutApplication; }
    QLabel* pictureView() const { return _editShortCutImageView; }
    QLabel* typeLabel() const { return _lblShortCutTypeName; }
    CNSCheckBoxButton* softwareLaunchBox() const { return _btnSoftwareLaunch; }
    CNSCheckBoxButton* netConnectedBox() const { return _btnNetConnected; }
    CNSFourImageButton* browseApplicationButton() const { return _btnBrowserApplication; }
    CNSFourImageButton* dialogOkButton() const { return _btnEditShortCutOk; }
    CNSFourImageButton* dialogCancelButton() const { return _btnEditShortCutCancel; }
    QList<QPushButton*> panelButtons() const { return _shortCutBtnArray; }
    int selectedRow() const;

public slots:
    void actionEditShortCut();
    void actionUpPositon();
    void actionDownPosition();
    void actionSaveMovePosition();
    void actionCancelMovePosition();
    void actionPopmenu();
    void actionBrowserImage();
    void actionBrowserApp();
    void actionEditShortCutOk();
    void actionEditShortCutCancel();
    void checkEditShortCutOkButton();
    void shortCutBtnPress();

private:
    void awakeFromNib();
    void buildEditWindow();
    void initShortCutUIInMainWindow();
    void UpdateShortCutUIInMainWindow();
    void resetShortCutInMainWindowView();
    void tableViewSelectionDidChange();
    void changeTableViewItem(bool up);
    void setEditShortcutUIData();
    void showTypeForm(int type, bool clear);
    void setFieldsHidden(bool hidden);
    void closeEditWindow();
    void setPicture(const QString& path, int type);
    void handleConnectStateChange(const platform::Notification& note);
    QVariantMap storedTiles() const;
    AppConfig* config() const;
    QImage typePicture(int type) const;
    void reloadTable();

    QPointer<QWidget> _view;
    CNSFourImageButton* _btnOK = nullptr;
    CNSFourImageButton* _btnCancel = nullptr;
    CNSFourImageButton* _btnNewShortCut = nullptr;
    CNSFourImageButton* _btnUpPosition = nullptr;
    CNSFourImageButton* _btnDownPosition = nullptr;
    QLabel* _imageView = nullptr;
    CNSTableView* _tableView = nullptr;
    ShortCutTableModel* _model = nullptr;
    ImageTabItemAgent* _imageTabAgent = nullptr;
    QVariantMap _dictShortcutData;

    QPointer<QDialog> _editShortCutWindow;
    CNSFourImageButton* _btnBrowserImage = nullptr;
    CNSFourImageButton* _btnBrowserApplication = nullptr;
    CNSFourImageButton* _btnEditShortCutOk = nullptr;
    CNSFourImageButton* _btnEditShortCutCancel = nullptr;
    CNSTextField* _txtEditShortCutName = nullptr;
    CNSTextField* _txtEditShortCutApplication = nullptr;
    CNSTextField* _txtEditShortCutImage = nullptr;
    CNSPopupButton* _popupButton = nullptr;
    QLabel* _editShortCutImageView = nullptr;
    CNSCheckBoxButton* _btnSoftwareLaunch = nullptr;
    CNSCheckBoxButton* _btnNetConnected = nullptr;
    QLabel* _lblShortCutTypeName = nullptr;
    QLabel* _lblShortCutImagePath = nullptr;
    QLabel* _lblShortCutName = nullptr;
    bool isFromBrowserImage = false;
    int oldPopMenuIndex = 0;
    QImage _imgApplication;
    QImage _imgEmailClient;
    QImage _imgNetConnected;
    QImage _imgDefaultIcon;

    QPointer<QWidget> _winShortCutInMainInterface;
    QWidget* _shortCutView = nullptr;
    QList<QPushButton*> _shortCutBtnArray;
    bool needToSaveMovePosition = false;

    AppConfig* m_config;
    friend class ShortCutTableModel;
};
