/*
 * Runs the online update page: it stores the choice between manual and automatic checks in a
 * property list and starts a separate updater program with the details of the connected device.
 * The constructor builds the page, loads the saved choice and leaves the controls disabled until
 * equipment information arrives by notification. That information enables the controls and, in
 * automatic mode, starts a timer that compares the date of the last check with the chosen number
 * of days. The timer and the Check button both end in actionForCheck, which needs the stored
 * equipment information. On reset that information is dropped before the controls are disabled.
 */
#include "OnlineUpdateController.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include <cmath>

#include "APPShell.h"
#include "Bundle.h"
#include "CNSBox.h"
#include "CNSFourImageButton.h"
#include "CNSLog.h"
#include "CNSMatrix.h"
#include "CNSPopupButton.h"
#include "CNSSheet.h"
#include "CommonFunction.h"
#include "HelperProgram.h"
#include "PropertyList.h"
#include "SettingItemAgent.h"
#include "StoreNotice.h"
#include "UserDefaults.h"
#include "WorkNotification.h"
#include "WorkerMessages.h"

namespace {

// These strings are the keys in the saved file, so changing one makes the values already stored
// under it unreachable.
const QString kAutoUpdate = QStringLiteral("Auto update");
const QString kUpdateDays = QStringLiteral("Update days");
const QString kLatestUpdate = QStringLiteral("Latest Update");
// Used both as the wait after equipment information arrives and as the pause between two looks at
// the date.
constexpr double kCheckSeconds = 30.0;
constexpr double kSecondsPerDay = 86400.0;
// Each entry is display text and number at once: checkedDays parses it and loadPreference searches
// for it as plain digits, so an entry with a unit or a leading zero would break the match.
const QStringList kDayChoices = {QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("7"), QStringLiteral("14"),
                                 QStringLiteral("30"), QStringLiteral("60"), QStringLiteral("90")};

// The page inside the settings container's page area (456 x 332).
constexpr int kPageWidth = 456;
constexpr int kPageHeight = 332;

// True means that the process was started, not that the update worked. A detached process keeps
// running after the application quits.
bool startDetached(const QString& program, const QStringList& arguments)
{
    if (!HelperProgram::isRunnable(program))
        return false;
    // An argument list, never a command line: nothing in the arguments is interpreted.
    return QProcess::startDetached(program, arguments);
}

} // namespace

// actionForCheck starts the updater through the m_launcher member, so another callable with the
// same signature can take the place of startDetached.
OnlineUpdateController::OnlineUpdateController() : m_launcher(startDetached)
{
    _timerCheck = new QTimer(this);
    _timerCheck->setSingleShot(true);
    connect(_timerCheck, &QTimer::timeout, this, &OnlineUpdateController::actionCheckTimer);
    loadLayout();
}

OnlineUpdateController::~OnlineUpdateController()
{
    // The registered handlers capture this object, so they are removed before the page they work
    // on is deleted.
    if (_workNotification != nullptr) {
        _workNotification->unregeditNotifySelector(QString::fromLatin1(MESSAGE_DEVICE_FIND));
        _workNotification->unregeditNotifySelector(QString::fromLatin1(MESSAGE_SYSTEM_GET_EQUIPMENT_INFO));
    }
    // The page was created without a parent and is deleted here together with its child widgets;
    // deleting a null pointer does nothing.
    delete _viewUpdate.data();
}

QString OnlineUpdateController::settingsPath()
{
    return QStringLiteral("%1/Documents/Netdeck User Data/OnlineUpdate.plist").arg(QDir::homePath());
}

// The absolute path keeps the launch independent of the current directory and of a search through
// PATH.
QString OnlineUpdateController::updaterPath()
{
    return QFileInfo(QDir(platform::Bundle::resourcesPath()).filePath(QStringLiteral("OnlineUpdate"))).absoluteFilePath();
}

// Translates a system language code into the one handed to the updater. The whole string must
// match: "de" becomes "ge", while a code outside the table, such as "fr", or an empty string comes
// back unchanged.
QString OnlineUpdateController::languageCode(const QString& preferredLanguage)
{
    static const QHash<QString, QString> kCodes = {
        {QStringLiteral("hu"), QStringLiteral("hg")},      {QStringLiteral("es"), QStringLiteral("sp")},
        {QStringLiteral("de"), QStringLiteral("ge")},      {QStringLiteral("zh-Hant"), QStringLiteral("tw")},
        {QStringLiteral("zh-Hans"), QStringLiteral("ch")}, {QStringLiteral("el"), QStringLiteral("gk")},
    };
    return kCodes.value(preferredLanguage, preferredLanguage);
}

void OnlineUpdateController::loadLayout()
{
    _viewUpdate = new QWidget();
    _viewUpdate->setObjectName(QStringLiteral("OnlineUpdate"));
    _viewUpdate->resize(kPageWidth, kPageHeight);

    _boxSelection = new CNSBox(QString(), _viewUpdate);
    _boxSelection->awakeFromNib();
    CommonFunction::setFrame(_boxSelection, QRectF(16, 150, 424, 160));

    _matrixSelection = new CNSMatrix(_boxSelection);
    _matrixSelection->addRow(QString());
    _matrixSelection->addRow(QString());
    _matrixSelection->setCellSize(QSize(360, 24));
    _matrixSelection->setIntercellSpacing(12);
    _matrixSelection->move(24, 30);
    _matrixSelection->resize(_matrixSelection->sizeHint());

    _popBtnTime = new CNSPopupButton(_boxSelection);
    _popBtnTime->awakeFromNib();
    _popBtnTime->addItems(kDayChoices);
    _popBtnTime->setCurrentIndex(kDayChoices.indexOf(QStringLiteral("14")));
    _popBtnTime->setGeometry(52, 104, 80, 24);
    _textDays = new QLabel(_boxSelection);
    _textDays->setGeometry(140, 104, 200, 24);

    _btnApply = CNSMakeDialogButton(_viewUpdate, QString(), 0, 0);
    _btnCheck = CNSMakeDialogButton(_viewUpdate, QString(), 0, 0);
    // Apply ends at 456 - 16 = 440, level with the right edge of the box (16 + 424), and Check
    // stands 12 to its left. Apply therefore has to be placed first.
    _btnApply->move(kPageWidth - 16 - _btnApply->width(), 196);
    _btnCheck->move(_btnApply->x() - 12 - _btnCheck->width(), 196);

    connect(_matrixSelection, &CNSMatrix::selectionChanged, this, [this](int) { actionForMatrix(); });
    // activated reports a choice by the user and is not emitted by setCurrentIndex, so loading the
    // saved days does not run checkApply through this connection.
    connect(_popBtnTime, &QComboBox::activated, this, [this](int) { actionForPopupButton(); });
    connect(_btnApply, &QAbstractButton::clicked, this, &OnlineUpdateController::actionForApply);
    connect(_btnCheck, &QAbstractButton::clicked, this, &OnlineUpdateController::actionForCheck);

    // What the layout's load does.
    _btnApply->setTitle(qtTrId("IDS_APPLY"));
    _btnCheck->setTitle(qtTrId("IDS_UPDATE_CHECK_NOW"));
    _textDays->setText(qtTrId("IDS_DAYS"));
    if (_matrixSelection->numberOfRows() == 2) {
        _matrixSelection->cellAtRow(0)->setText(qtTrId("IDS_MANUL_UPDATE"));
        _matrixSelection->cellAtRow(1)->setText(qtTrId("IDS_AUTO_UPDATE"));
    }
    _matrixSelection->setRadioImage(CommonFunction::imageNamed(QStringLiteral("Radio_BTN.PNG")));
    loadPreference();
    _settingItemAgent = new SettingItemAgent(_viewUpdate, qtTrId("IDS_ONLINE_UPDATE"), qtTrId("IDS_ONLINE_UPDATE"),
                                             "settingViewSelected", this);
    _settingItemAgent->setParent(this);
    _workNotification = std::make_unique<WorkNotification>(
        this, g_APPShell != nullptr ? g_APPShell->getWorkRequester() : nullptr);
    _workNotification->regeditNotifySelector(QString::fromLatin1(MESSAGE_DEVICE_FIND),
                                             [this](const platform::Notification& n) { handleDeviceFindOK(n); });
    _workNotification->regeditNotifySelector(QString::fromLatin1(MESSAGE_SYSTEM_GET_EQUIPMENT_INFO),
                                             [this](const platform::Notification& n) { handleGetEquipmentInfo(n); });
    // This comes last because loadPreference enables the day list for the automatic row, and
    // nothing should be usable before a device has reported itself.
    setControlState(false);
}

// Hands back the whole dictionary, so a caller can change one key and keep the others. An empty
// dictionary is still a value; nullopt stands for a file that is missing, unreadable or not a
// dictionary.
std::optional<QVariantMap> OnlineUpdateController::readSettings() const
{
    platform::PropertyList::Result result;
    const QVariant root = platform::PropertyList::readFile(settingsPath(), &result);
    if (result.ok() && root.typeId() == QMetaType::QVariantMap)
        return root.toMap();
    // A damaged file is kept for the user before the defaults take its place.
    if (result.error != platform::PropertyList::Error::NotFound && result.error != platform::PropertyList::Error::ReadFailed)
        StoreNotice::setAside(settingsPath(), result.ok() ? QStringLiteral("not a dictionary") : result.message);
    return std::nullopt;
}

// The given map replaces the whole file, so a caller must pass every key that should survive.
bool OnlineUpdateController::writeSettings(const QVariantMap& settings) const
{
    const platform::PropertyList::Result result = platform::PropertyList::writeFile(settingsPath(), settings);
    if (!result.ok()) {
        CNSLOG(CNSLOG_ERROR, "OnlineUpdate.plist write failed: %s", qUtf8Printable(result.message));
        // The choice stays on the page; the next Apply writes it again.
        StoreNotice::notSaved(settingsPath(), result.message);
    } else {
        StoreNotice::saved(settingsPath());
    }
    return result.ok();
}

void OnlineUpdateController::loadPreference()
{
    if (std::optional<QVariantMap> settings = readSettings()) {
        const QVariant autoUpdate = settings->value(kAutoUpdate);
        // A missing key leaves the member at the value it already had.
        if (autoUpdate.isValid())
            _blAuto = autoUpdate.toBool();
        const QVariant days = settings->value(kUpdateDays);
        if (days.isValid())
            _nDays = days.toInt();
        _matrixSelection->selectCellAtRow(_blAuto ? 1 : 0);
        const int item = _popBtnTime->findText(QString::asprintf("%d", _nDays));
        // A stored count that is not among the choices, such as 10, stays in _nDays while the list
        // keeps its current entry.
        if (item >= 0)
            _popBtnTime->setCurrentIndex(item);
    } else {
        // The day list needs no change here, since loadLayout has already set it to 14.
        _blAuto = true;
        _nDays = 14;
        // A file that is there but cannot be read now is not replaced.
        if (!QFileInfo::exists(settingsPath()))
            writeSettings(QVariantMap{{kAutoUpdate, true}, {kUpdateDays, 14}});
        _matrixSelection->selectCellAtRow(1);
    }
    _selectedRow = _matrixSelection->selectedRow();
    _btnApply->setEnabled(false);
    switch (_matrixSelection->selectedRow()) {
    case 0:
        _popBtnTime->setEnabled(false);
        break;
    case 1:
        _popBtnTime->setEnabled(true);
        break;
    default:
        CNSLOG(CNSLOG_NORMAL, "online update select error\n");
        break;
    }
}

// The identifier is the translated title that loadLayout also gave the agent, so both must come
// from the same language.
SettingItemAgent* OnlineUpdateController::getSettingItemByID(const QString& identifier)
{
    return identifier == qtTrId("IDS_ONLINE_UPDATE") ? _settingItemAgent : nullptr;
}

void OnlineUpdateController::settingViewSelected()
{
    restoreUIState();
}

void OnlineUpdateController::reset()
{
    // Must precede setControlState, which with equipment information present would run checkApply
    // and could enable the day list and Apply again.
    _equipmentInfo.reset();
    // A chain of automatic checks belongs to the stick that is gone.
    _timerCheck->stop();
    setControlState(false);
}

bool OnlineUpdateController::isCheckTimerRunning() const
{
    return _timerCheck->isActive();
}

int OnlineUpdateController::checkedDays() const
{
    return _popBtnTime->currentText().toInt();
}

void OnlineUpdateController::actionForMatrix()
{
    _selectedRow = _matrixSelection->selectedRow();
    checkApply();
}

void OnlineUpdateController::actionForPopupButton()
{
    checkApply();
}

// Enables Apply when the page differs from the choice in use. With automatic and 14 days in use,
// picking manual or 30 days enables it, and going back to automatic with 14 disables it. In the
// manual row the day count has no effect and is not compared.
void OnlineUpdateController::checkApply()
{
    const int row = _matrixSelection->selectedRow();
    _popBtnTime->setEnabled(row == 1);
    bool changed = (row == 1) != _blAuto;
    if (!changed && row == 1)
        changed = checkedDays() != _nDays;
    _btnApply->setEnabled(changed);
}

void OnlineUpdateController::actionForApply()
{
    _blAuto = _matrixSelection->selectedRow() == 1;
    // Choosing manual keeps the earlier day count, which is written back with the mode.
    if (_blAuto)
        _nDays = checkedDays();
    // Starting from the stored dictionary preserves the date of the last check; if it cannot be
    // read, the new file holds just the two keys set here.
    QVariantMap settings = readSettings().value_or(QVariantMap());
    settings.insert(kAutoUpdate, _blAuto);
    settings.insert(kUpdateDays, _nDays);
    writeSettings(settings);
    _btnApply->setEnabled(false);
}

void OnlineUpdateController::handleDeviceFindOK(const platform::Notification& /*note*/) {}

void OnlineUpdateController::handleGetEquipmentInfo(const platform::Notification& note)
{
    if (WorkNotification::GetErrorCode(note.userInfo) != 0) {
        // Without stored information actionForCheck returns at once, until a later answer
        // succeeds.
        _equipmentInfo.reset();
        return;
    }
    _equipmentInfo = WorkNotification::GetValueObject(note.userInfo).value<BLEquipmentInfo>();
    setControlState(true);
    _btnApply->setEnabled(false);
    // The first look at the date comes 30 s later, 30000 ms at scale 1. A further answer restarts
    // a running timer, so two chains cannot overlap.
    if (_blAuto)
        _timerCheck->start(static_cast<int>(kCheckSeconds * 1000.0 * m_timerScale));
}

// Each run either starts a check and ends the chain, or sets the single-shot timer again.
void OnlineUpdateController::actionCheckTimer()
{
    std::optional<QVariantMap> settings = readSettings();
    const QVariant latest = settings ? settings->value(kLatestUpdate) : QVariant();
    if (latest.isValid() && latest.canConvert<QDateTime>()) {
        // The absolute value makes a date in the future, as after the clock was set back, count by
        // its distance too. With 14 days chosen, 1209600 s / 86400 = 14.0 is due, while 13.9 waits
        // for the next round.
        const double elapsed = std::fabs(double(latest.toDateTime().secsTo(now()))) / kSecondsPerDay;
        if (double(_nDays) <= elapsed) {
            _timerCheck->stop();
            actionForCheck();
            return;
        }
    } else if (settings) {
        // With no usable date the count begins now, so the first automatic check comes a full
        // period later.
        settings->insert(kLatestUpdate, now());
        writeSettings(*settings);
    }
    _timerCheck->start(static_cast<int>(kCheckSeconds * 1000.0 * m_timerScale));
}

void OnlineUpdateController::actionForCheck()
{
    if (!_equipmentInfo)
        return;
    const BLEquipmentInfo& info = *_equipmentInfo;
    const QString version = g_APPShell != nullptr ? g_APPShell->getVersion() : platform::Bundle::version();
    const QString language =
        languageCode(platform::UserDefaults::stringArrayForKey(QStringLiteral("AppleLanguages")).value(0));
    CNSLOG(CNSLOG_NORMAL, "revision %s, version %s, language %s, QCN %s, reference %s, serial number %s",
           qUtf8Printable(info.strRevision), qUtf8Printable(version), qUtf8Printable(language),
           qUtf8Printable(info.strQCN), qUtf8Printable(info.strComReference), qUtf8Printable(info.strSerialNumber));
    // An empty field is as good as a missing one: the updater cannot work without it.
    if (info.strComReference.isEmpty() || info.strQCN.isEmpty() || info.strRevision.isEmpty())
        return;
    // The updater receives these by position, so the order must stay. The serial number is not
    // tested above and may be passed as an empty argument.
    const QStringList arguments = {info.strRevision, version,  info.strQCN,
                                   info.strComReference, language, info.strSerialNumber};
    if (!m_launcher || !m_launcher(updaterPath(), arguments)) {
        CNSLOG(CNSLOG_ERROR, "the updater %s did not start", qUtf8Printable(updaterPath()));
        return;
    }
    // The date is written after a successful start, so a failed launch leaves the old one and the
    // check remains due.
    if (std::optional<QVariantMap> settings = readSettings()) {
        settings->insert(kLatestUpdate, now());
        writeSettings(*settings);
    }
}

void OnlineUpdateController::setControlState(bool enable)
{
    _popBtnTime->setEnabled(enable);
    _btnApply->setEnabled(enable);
    _btnCheck->setEnabled(enable);
    _matrixSelection->setEnabled(enable);
    if (_equipmentInfo) {
        const BLEquipmentInfo& info = *_equipmentInfo;
        // The button also needs a hardware version, which actionForCheck does not ask for.
        _btnCheck->setEnabled(enable && !info.strHardwareVersion.isEmpty() && !info.strRevision.isEmpty() &&
                              !info.strQCN.isEmpty() && !info.strComReference.isEmpty());
        // Replaces the plain enabling above with the state that fits the row and the day count.
        checkApply();
    }
}
