/*
 * Builds the settings tab in code and connects a list of titles with a stack of pages whose tabs
 * are hidden. The title is the shared key: the same text names the list row, the page in the tab
 * widget and the agent in the hash. When the list reports a new selection, selectItemChanged lets
 * the page's agent refresh, brings the page to the front and then runs the outside action.
 */
#include "SettingsController.h"

#include <QLabel>
#include <QTabWidget>
#include <QWidget>

#include "CNSTabViewItems.h"
#include "CommonFunction.h"
#include "ImageTabItemAgent.h"
#include "SelectList.h"
#include "SettingItemAgent.h"
#include "TabViewFrame.h"

namespace {
// The page area of a main tab, and the list and page inside it (bottom-left origin).
const QSizeF kViewSize = TabViewFrame::sizeForFrameByAreatype(1);
// The list spans x 12 to 182 and the page starts at 192, a gap of 10. The list's top edge is at 12
// + 300 = 312, so the title at y 320 sits above it.
const QRectF kListFrame(12, 12, 170, 300);
const QRectF kTitleFrame(12, 320, 170, 24);
const QRectF kPageFrame(192, 12, 456, 332);
} // namespace

SettingsController::SettingsController()
{
    // The page is built in code where an interface file would be loaded.
    _view = new QWidget();
    _view->resize(kViewSize.toSize());
    _imageViewBg = CommonFunction::addImage(CommonFunction::imageNamed(QStringLiteral("Page_Settings")), _view,
                                            QPointF(0, 0), CommonFunction::Ordering::Below, nullptr);
    _selectList = new SelectList(kListFrame, _view);
    _lblTitle = new QLabel(_view);
    CommonFunction::setFrame(_lblTitle, kTitleFrame);
    _clientView = new QTabWidget(_view);
    CNSTabViewMakeTabless(_clientView);
    CommonFunction::setFrame(_clientView, kPageFrame);
    // Called by hand once the widgets exist, since it uses the title label and the list.
    awakeFromNib();

    _tabItemAgent = new ImageTabItemAgent(_view, CommonFunction::imageNamed(QStringLiteral("Main_BTN_Config")),
                                          moduleIdentifier(), qtTrId("IDS_SETTINGS"));
    _tabItemAgent->setParent(this);
}

SettingsController::~SettingsController()
{
    // The pointer reads null when the widget is already gone, and a widget with a parent is
    // deleted by that parent; only one without a parent is deleted here.
    if (_view != nullptr && _view->parent() == nullptr)
        delete _view.data();
}

void SettingsController::awakeFromNib()
{
    _lblTitle->setText(qtTrId("IDS_SETTINGS"));
    _selectList->setTarget(this);
    _selectList->setActionItemSelectedChanged("selectItemChanged");
    _selectList->setAllRowFont(CommonFunction::fontOfSize(13.0));
}

void SettingsController::addSettingsItem(SettingItemAgent* agent)
{
    if (agent == nullptr)
        return;
    const QString title = agent->titleString();
    _dictSettingItemAgents.insert(title, agent);
    _selectList->addListItem(title);
    // The index -1 appends the page after the existing ones.
    CNSTabViewInsertItem(_clientView, -1, title, agent->view());
}

void SettingsController::removeSettingsItem(const QString& title)
{
    _selectList->removeItemByItemName(title);
    _selectList->reloadData();
}

void SettingsController::switch2Setting(const QString& title)
{
    _selectList->selectItemByItemName(title);
}

QString SettingsController::currentSelection() const
{
    return _selectList->selectionItemName();
}

void SettingsController::setSettingChangedAction(const char* action, QObject* target)
{
    _actionSelectChanged = CNSTargetAction{target, QByteArray(action != nullptr ? action : "")};
}

void SettingsController::selectItemChanged(QObject* /*list*/)
{
    // Without a selected row there is no title to look up, so the page stays and the outside
    // action does not run.
    if (_selectList->selectionIndex() < 0)
        return;
    const QString title = _selectList->selectionItemName();
    // The page refreshes itself before it shows.
    if (SettingItemAgent* agent = _dictSettingItemAgents.value(title))
        agent->performSelectorSelected();
    if (_clientView->count() > 0)
        CNSTabViewSelectIdentifier(_clientView, title);
    // Runs last, so the receiver finds the new page already refreshed and selected.
    _actionSelectChanged.perform();
}
