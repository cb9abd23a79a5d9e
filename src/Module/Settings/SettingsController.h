#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include "CNSPerformSelector.h"
#include "ModuleProtocol.h"

class ImageTabItemAgent;
class QLabel;
class QTabWidget;
class QWidget;
class SelectList;
class SettingItemAgent;

// The tab "SETTINGS": the list of settings page titles on the left and the
// chosen page on the right. Pages are keyed by their titles.
class SettingsController : public QObject, public ModuleProtocol {
    Q_OBJECT
public:
    SettingsController();
    ~SettingsController() override;

    static QString moduleIdentifier() { return QStringLiteral("SETTINGS"); }
    ImageTabItemAgent* imageTabItemAgent() override { return _tabItemAgent; }
    QWidget* view() override { return _view; }
    int initModule() override { return 0; }

    void addSettingsItem(SettingItemAgent* agent);
    // Takes the row away; the page stays behind it.
    void removeSettingsItem(const QString& title);
    // Selects the row of that title; a title no row carries changes nothing.
    void switch2Setting(const QString& title);
    QString currentSelection() const;
    // Called after every page change (a slot without arguments).
    void setSettingChangedAction(const char* action, QObject* target);

    SelectList* selectList() const { return _selectList; }
    QTabWidget* clientView() const { return _clientView; }
    QLabel* titleLabel() const { return _lblTitle; }
    SettingItemAgent* agentForTitle(const QString& title) const { return _dictSettingItemAgents.value(title); }

public slots:
    // The list's selection-changed action.
    void selectItemChanged(QObject* list = nullptr);

private:
    void awakeFromNib();

    SelectList* _selectList = nullptr;
    QTabWidget* _clientView = nullptr;
    QLabel* _lblTitle = nullptr;
    ImageTabItemAgent* _tabItemAgent = nullptr;
    QPointer<QWidget> _view;
    QHash<QString, SettingItemAgent*> _dictSettingItemAgents;
    QLabel* _imageViewBg = nullptr;
    CNSTargetAction _actionSelectChanged; // and its target
};
