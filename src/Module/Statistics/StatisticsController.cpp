/*
 * Runs the statistics page: one tab shows the figures and speed chart of the current connection,
 * the other the stored traffic per day. Notifications feed the first tab, and their rates also add
 * up in two counters that are passed on for today's row and the totals. Displaying a period reads
 * the chosen days into _arrTrafficsDisplay; the table model then fetches its cells through
 * periodCell while painting. The counters return to zero when a connection is made or ends. Views
 * are built before the observers are registered, because the handlers write to them.
 */
#include "StatisticsController.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCalendarWidget>
#include <QHeaderView>
#include <QLabel>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

#include "APPShell.h"
#include "CNSDatePicker.h"
#include "CNSFourImageButton.h"
#include "CNSLineChartView.h"
#include "CNSLog.h"
#include "CNSTextView.h"
#include "CNSUnlineFrameView.h"
#include "CommonFunction.h"
#include "ConnectorDefines.h"
#include "ConvertUtilty.h"
#include "ImageTabItemAgent.h"
#include "NotificationCenter.h"
#include "StatisticsPeriod.h"
#include "TabViewFrame.h"
#include "TableView/CNSTableView.h"
#include "TrafficStatics.h"

namespace {

constexpr const char kDrawChartNotification[] = "MESSAGE_CONNECTED_NOTIFY_DRAW_CHARTVIEW";
constexpr qreal kFigureFontSize = 13;

QString latin(const char* text) { return QString::fromLatin1(text); }

// The order is that of _sessionLabels: duration, upload speed, download speed, data sent, data
// received, total. Figures are matched to labels by position alone.
const QStringList& zeroFigures()
{
    static const QStringList zero{QStringLiteral("00:00:00"), QStringLiteral("0 B/S"), QStringLiteral("0 B/S"),
                                  QStringLiteral("0 B"),      QStringLiteral("0 B"),   QStringLiteral("0 B")};
    return zero;
}

// Runs parallel to kColumnHeaders and is indexed by the table's column number, so a new column
// needs an entry in both arrays and a higher column count in the model.
const char* const kColumns[] = {StatisticsController::kColDate, StatisticsController::kColSent,
                                StatisticsController::kColReceived, StatisticsController::kColTotal};
const char* const kColumnHeaders[] = {"IDS_DAY", "IDS_KB_SENT", "IDS_KB_RECEIVED", "IDS_KB_TOTAL"};

// A rate of the notification; a negative one carries no traffic.
uint64_t rateOf(const QVariantMap& userInfo, const char* key)
{
    // A missing key gives an invalid variant, which converts to 0. The sign is checked before the
    // cast, since -1 as an unsigned value would become a huge amount of traffic.
    const qint64 rate = userInfo.value(latin(key)).toLongLong();
    return rate > 0 ? static_cast<uint64_t>(rate) : 0;
}

// A day as the store takes it: noon of the local day, clear of any
// daylight-saving gap at midnight.
QDateTime dayDate(const QDate& day) { return QDateTime(day, QTime(12, 0)); }

} // namespace

// The per-day table: cells are worked out when the table draws them, so
// today's row follows the live connection.
class PeriodTableModel : public QAbstractTableModel {
public:
    // The owner is also the QObject parent, so the model is deleted together with the controller
    // it reads from.
    explicit PeriodTableModel(StatisticsController* owner) : QAbstractTableModel(owner), m_owner(owner) {}
    int rowCount(const QModelIndex& parent = {}) const override
    {
        // A flat table: a valid parent is a cell, and cells have no children.
        return parent.isValid() ? 0 : m_owner->periodRowCount();
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 4; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignCenter);
        // The early returns keep the work below, including the refresh of the totals, to requests
        // for display text. Queries for fonts, colours or tooltips end here.
        if (role != Qt::DisplayRole)
            return {};
        // The totals follow whenever the last row is drawn.
        if (index.row() == rowCount() - 1 && index.column() == 0)
            m_owner->updateTotalLabelsWithDataArray(m_owner->periodDays());
        return m_owner->periodCell(index.row(), latin(kColumns[index.column()]));
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 4)
            return qtTrId(kColumnHeaders[section]);
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
    }
    // The model stores no rows of its own, so an empty reset is enough: attached views forget what
    // they knew and ask again for the row count and the cells.
    void reload()
    {
        beginResetModel();
        endResetModel();
    }

private:
    StatisticsController* m_owner;
};

StatisticsController::StatisticsController(Options options) : m_clock(std::move(options.clock))
{
    // The labels have to be filled before buildViews, which reaches reloadFigures through
    // setFigures and reads them there; otherwise the titles would start out blank.
    for (const char* key : {"IDS_DURATION", "IDS_UPLOAD_SPEED", "IDS_DOWNLOAD_SPEED", "IDS_DATA_SENT",
                            "IDS_DATA_RECEIVED", "IDS_TOTAL_DATA"})
        _sessionLabels << QStringLiteral("%1:").arg(qtTrId(key));
    buildViews();

    _tabItemAgent = new ImageTabItemAgent(_tabViewFrame->view(),
                                          CommonFunction::imageNamed(QStringLiteral("Main_BTN_Statistics")),
                                          moduleIdentifier(), qtTrId("IDS_STATISTICS"));
    _tabItemAgent->setParent(this);

    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, latin(kNotifyTrafficStatistics),
                       [this](const platform::Notification& n) { handleNotifyTrafficStatistics(n); });
    center.addObserver(this, latin(kConnectState),
                       [this](const platform::Notification& n) { handleConnectStateChange(n); });
    center.addObserver(this, latin(kConnectorReady), [this](const platform::Notification&) { handleConnectionReady(); });
    center.addObserver(this, latin(kDrawChartNotification),
                       [this](const platform::Notification&) { handleConnectNotifyToDrawChart(); });

    _isChartDrawing = false;
    _isDatePickerShowForFromDate = false;
    _currentDownTraffics = 0;
    _currentUpTraffics = 0;
    _statisticsView->setString(qtTrId("IDS_STATISTICS_DATA") + QLatin1Char(' '));
    // The slots are named by text, so renaming either one means changing the string here too; the
    // compiler does not notice a mismatch.
    _fromDate->setDateChangeAction("dateFromKeyDownAction", this);
    _toDate->setDateChangeAction("dateToKeyDownAction", this);
    // Both day fields hold today at this point, so the page opens with a period of one day.
    actionForButtonDisplay();
    _lblTitle->show();
}

StatisticsController::~StatisticsController()
{
    // The observer callbacks capture this, so they have to be gone before the object is.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // The date window was created without a parent, so no other widget deletes it. Deleting a null
    // pointer has no effect.
    delete _winDate.data();
}

QWidget* StatisticsController::view()
{
    return _viewContainer;
}

// --- views ------------------------------------------------------------------------

void StatisticsController::buildViews()
{
    const QImage background = CommonFunction::imageNamed(QStringLiteral("Page_Statistics.PNG"));
    _tabViewFrame = new TabViewFrame(TAB_FRAME_TYPE_FRAMED, 1, background);
    _tabViewFrame->setParent(this);
    _viewContainer = _tabViewFrame->view();
    _viewContainer->setObjectName(QStringLiteral("Statistics"));

    // The three builders create the widgets and models that the rest of this method uses: the tabs
    // need the finished pages, and setFigures writes into the model of the session table.
    buildCurrentSession();
    buildPeriodView();
    buildDateWindow();

    _tabViewFrame->addView(_viewCurSession, qtTrId("IDS_CURRENT_SESSION"));
    _tabViewFrame->addView(_viewStatistics, qtTrId("IDS_STATISTICS_FOR_PERIOD"));
    _tabViewFrame->setShowTitle(true);
    _tabViewFrame->switchTab(qtTrId("IDS_CURRENT_SESSION"));

    setFigures(zeroFigures());
    _lineChartView->setYString(QStringLiteral("%1 kbps").arg(qtTrId("IDS_SPEED")));
    _lineChartView->setDownloadString(qtTrId("IDS_DOWNLOAD_SPEED"));
    _lineChartView->setUploadString(qtTrId("IDS_UPLOAD_SPEED"));
    _lblTotal->clear();
    _lblSent->clear();
    _lblReceived->clear();
    _lblDayTotal->clear();
}

void StatisticsController::buildCurrentSession()
{
    const QSizeF frame = TabViewFrame::sizeForFrameByAreatype(1);
    // The tab bar takes its share of the frame's height, so the pages are laid out in what
    // remains.
    const QSizeF page(frame.width(), frame.height() - TabViewFrame::kBarHeight);
    _viewCurSession = new QWidget();
    _viewCurSession->resize(page.toSize());

    _frameSession = new CNSFrameView(QRectF(10, 10, 210, page.height() - 20), _viewCurSession);
    _frameSession->setTitle(qtTrId("IDS_CURRENT_SESSION"));
    _traffics = new CNSTableView(_frameSession);
    _traffics->awakeFromNib();
    _traffics->setTransparentBackground(true);
    CommonFunction::setFrame(_traffics, QRectF(5, 5, 200, _frameSession->height() - 35));
    // Holds titles and values in one column, in alternating rows; reloadFigures fills it.
    m_figuresModel = new QStandardItemModel(kFigureRows, 1, this);
    _traffics->setModel(m_figuresModel);
    _traffics->setSelectionMode(QAbstractItemView::NoSelection);
    _traffics->setFocusPolicy(Qt::NoFocus);
    _traffics->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _traffics->horizontalHeader()->hide();
    _traffics->verticalHeader()->hide();
    _traffics->setShowGrid(false);
    _traffics->setFrameShape(QFrame::NoFrame);
    _traffics->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    _traffics->verticalHeader()->setDefaultSectionSize(22);
    _traffics->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    _frameChartView = new CNSUnlineFrameView(QRectF(225, 10, page.width() - 235, page.height() - 20), _viewCurSession);
    _frameChartView->setFrameShape(QFrame::NoFrame); // border type 0
    _frameChartView->setTitle(qtTrId("IDS_DIAGRAM_FOR_CURRENT_SESSION"));
    // The chart derives its plot size from this rectangle when it is constructed, so the
    // surrounding frame must already have its final size.
    _lineChartView = new CNSLineChartView(QRectF(0, 0, _frameChartView->width(), _frameChartView->height() - 30),
                                          _frameChartView);
}

void StatisticsController::buildPeriodView()
{
    const QSizeF frame = TabViewFrame::sizeForFrameByAreatype(1);
    const QSizeF page(frame.width(), frame.height() - TabViewFrame::kBarHeight);
    const QImage strip = CommonFunction::imageNamed(QStringLiteral("Common_Button"));
    _viewStatistics = new QWidget();
    _viewStatistics->resize(page.toSize());

    auto label = [](QWidget* parent, const QRectF& rect, const QString& text, bool bold) {
        auto* l = new QLabel(parent);
        // Plain text keeps Qt from interpreting anything in a translated string as markup.
        l->setTextFormat(Qt::PlainText);
        l->setFont(CommonFunction::fontOfSize(kFigureFontSize, bold));
        CommonFunction::setFrame(l, rect);
        l->setText(text);
        return l;
    };
    // Captures the button image by reference, which works because the lambda is used only while
    // this method runs.
    auto button = [&strip](QWidget* parent, const QRectF& rect, const QString& title) {
        auto* b = new CNSFourImageButton(parent);
        b->awakeFromNib();
        b->setImageArray(strip);
        b->setTitle(title);
        CommonFunction::setFrame(b, rect);
        return b;
    };

    _viewDate = new QWidget(_viewStatistics);
    CommonFunction::setFrame(_viewDate, QRectF(0, page.height() - 50, page.width(), 50));
    _lblFrom = label(_viewDate, QRectF(12, 14, 56, 22), qtTrId("IDS_TIME_FROM"), false);
    _lblFrom->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    _fromDate = new CNSDatePicker(_viewDate);
    CommonFunction::setFrame(_fromDate, QRectF(74, 13, 110, 24));
    auto opener = [](QWidget* parent, const QRectF& rect) {
        auto* b = new QToolButton(parent);
        b->setArrowType(Qt::DownArrow);
        CommonFunction::setFrame(b, rect);
        return b;
    };
    _btnOpenFrom = opener(_viewDate, QRectF(186, 13, 24, 24));
    _lblTo = label(_viewDate, QRectF(222, 14, 40, 22), qtTrId("IDS_TO"), false);
    _lblTo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    _toDate = new CNSDatePicker(_viewDate);
    CommonFunction::setFrame(_toDate, QRectF(268, 13, 110, 24));
    _btnOpenTo = opener(_viewDate, QRectF(380, 13, 24, 24));
    _btnDisplay = button(_viewDate, QRectF(430, 12, 92, 26), qtTrId("IDS_DISPLAY"));
    // Takes the day from now() instead of asking the system directly, so that the fields agree
    // with todayKey.
    const QDate today = now().date();
    _fromDate->setDate(today);
    _toDate->setDate(today);

    _viewDataZone = new QWidget(_viewStatistics);
    CommonFunction::setFrame(_viewDataZone, QRectF(0, 0, page.width(), page.height() - 50));
    // The zone is stacked without overlaps: buttons from 10 to 36, totals from 46 to 70, the table
    // from 76 up to zoneHeight - 34, and the title row from zoneHeight - 30.
    const qreal zoneHeight = page.height() - 50;
    _statisticsView = new CNSTextView(_viewDataZone);
    _statisticsView->setReadOnly(true);
    _statisticsView->setContextMenuPolicy(Qt::NoContextMenu);
    _statisticsView->setFrameShape(QFrame::NoFrame);
    _statisticsView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _statisticsView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _statisticsView->viewport()->setAutoFillBackground(false);
    _statisticsView->setFont(CommonFunction::fontOfSize(kFigureFontSize, true));
    CommonFunction::setFrame(_statisticsView, QRectF(10, zoneHeight - 30, 150, 26));
    _lblTitle = label(_viewDataZone, QRectF(160, zoneHeight - 30, page.width() - 170, 26), QString(), false);

    _dataTableView = new CNSTableView(_viewDataZone);
    _dataTableView->awakeFromNib();
    _dataTableView->setTransparentBackground(true);
    m_periodModel = new PeriodTableModel(this);
    _dataTableView->setModel(m_periodModel);
    _dataTableView->setSelectionMode(QAbstractItemView::NoSelection);
    _dataTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _dataTableView->verticalHeader()->hide();
    _dataTableView->verticalHeader()->setDefaultSectionSize(20);
    _dataTableView->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    _dataTableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    CommonFunction::setFrame(_dataTableView, QRectF(10, 76, page.width() - 20, zoneHeight - 110));

    // The table is page.width() - 20 wide with four stretched columns, so a quarter of that lines
    // each total up with its column. At a page width of 620, a column is 150 and the labels start
    // at 10, 160, 310 and 460.
    const qreal column = (page.width() - 20) / 4;
    _lblTotal = label(_viewDataZone, QRectF(10, 46, column, 24), QString(), true);
    _lblSent = label(_viewDataZone, QRectF(10 + column, 46, column, 24), QString(), false);
    _lblReceived = label(_viewDataZone, QRectF(10 + 2 * column, 46, column, 24), QString(), false);
    _lblDayTotal = label(_viewDataZone, QRectF(10 + 3 * column, 46, column, 24), QString(), false);
    for (QLabel* l : {_lblTotal, _lblSent, _lblReceived, _lblDayTotal})
        l->setAlignment(Qt::AlignCenter);

    _btnOk = button(_viewDataZone, QRectF(page.width() - 204, 10, 92, 26), qtTrId("IDS_OK"));
    _btnSend = button(_viewDataZone, QRectF(page.width() - 102, 10, 92, 26), qtTrId("IDS_SEND"));
    // Nothing to send until the Connect page is ready.
    _btnOk->setEnabled(false);
    _btnSend->setEnabled(false);

    connect(_btnOk, &QAbstractButton::clicked, this, &StatisticsController::actionForButtonOK);
    connect(_btnSend, &QAbstractButton::clicked, this, &StatisticsController::actionForButtonSend);
    connect(_btnDisplay, &QAbstractButton::clicked, this, &StatisticsController::actionForButtonDisplay);
    connect(_btnOpenFrom, &QAbstractButton::clicked, this, &StatisticsController::actionForButtonFromDate);
    connect(_btnOpenTo, &QAbstractButton::clicked, this, &StatisticsController::actionForButtonToDate);
}

// Creates one calendar window that both day fields share; openDateWindow records which of them it
// is serving.
void StatisticsController::buildDateWindow()
{
    auto* window = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    window->setObjectName(QStringLiteral("StatisticsDateWindow"));
    _winDate = window;
    _datePicker = new QCalendarWidget(window);
    _datePicker->setSelectedDate(now().date());
    _datePicker->setGridVisible(true);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_datePicker);
    window->resize(_datePicker->sizeHint());
    // A mouse click and the Enter key arrive as different signals. The slot takes no argument and
    // reads the selected date itself, so running it twice for one choice gives the same result.
    connect(_datePicker, &QCalendarWidget::clicked, this, &StatisticsController::actionforSelectDateFromDatePicker);
    connect(_datePicker, &QCalendarWidget::activated, this, &StatisticsController::actionforSelectDateFromDatePicker);
}

// --- figures ------------------------------------------------------------------------

void StatisticsController::setFigures(const QStringList& figures)
{
    // Forces the list to exactly six entries: extra ones are cut off and missing ones become
    // blank. A notification without figures therefore clears the values and cannot leave old ones
    // standing.
    _arrTraffics = figures.mid(0, 6);
    while (_arrTraffics.size() < 6)
        _arrTraffics << QString();
    reloadFigures();
}

void StatisticsController::reloadFigures()
{
    for (int k = 0; k < 6; ++k) {
        auto* title = new QStandardItem(_sessionLabels.value(k));
        title->setFont(CommonFunction::fontOfSize(kFigureFontSize, true));
        title->setFlags(Qt::ItemIsEnabled);
        auto* value = new QStandardItem(_arrTraffics.value(k));
        value->setFont(CommonFunction::fontOfSize(kFigureFontSize));
        value->setFlags(Qt::ItemIsEnabled);
        // Each figure takes two rows, the title above its value: the fourth one, data sent (k =
        // 3), goes to rows 6 and 7. The model owns its items and deletes the ones being replaced.
        m_figuresModel->setItem(2 * k, 0, title);
        m_figuresModel->setItem(2 * k + 1, 0, value);
    }
}

QStringList StatisticsController::figureRows() const
{
    QStringList rows;
    for (int r = 0; r < m_figuresModel->rowCount(); ++r)
        rows << m_figuresModel->index(r, 0).data().toString();
    return rows;
}

void StatisticsController::handleNotifyTrafficStatistics(const platform::Notification& note)
{
    setFigures(note.userInfo.value(latin(kKeyForNotifyTrafficStatistics)).toStringList());
    const uint64_t up = rateOf(note.userInfo, kKeyForUpRate);
    const uint64_t down = rateOf(note.userInfo, kKeyForDownRate);
    // Each rate is added as a number of bytes, whether or not the chart is running. Rates of 100,
    // 200 and 300 leave 600 in the counter.
    _currentUpTraffics += up;
    _currentDownTraffics += down;
    // The chart expects kilobits and takes the download first, so the kilobyte values are
    // multiplied by 8 and the order is the reverse of the counters above.
    if (_isChartDrawing)
        _lineChartView->setData1(ConvertUtilty::byte2KB(down) * 8, ConvertUtilty::byte2KB(up) * 8);
}

// Only the connected and disconnected states touch the chart and the counters; connecting just
// puts the figures back to zero, and other states are ignored.
void StatisticsController::handleConnectStateChange(const platform::Notification& note)
{
    const QVariant value = note.userInfo.value(latin(kKeyValueObject));
    // An absent value would convert to 0 and could be taken for a real state, so it is caught
    // before the switch.
    if (!value.isValid()) {
        CNSLOG(CNSLOG_ERROR, "Connect state is NULL");
        return;
    }
    switch (value.toInt()) {
    case CONNECTOR_CONNECT_STATE_CONNECTING:
        setFigures(zeroFigures());
        break;
    case CONNECTOR_CONNECT_STATE_CONNECTED:
        // The chart may already be running, started by handleConnectNotifyToDrawChart. Starting it
        // again would throw away the samples collected so far.
        if (!_isChartDrawing) {
            _isChartDrawing = true;
            _lineChartView->start();
        }
        _currentUpTraffics = 0;
        _currentDownTraffics = 0;
        break;
    case CONNECTOR_CONNECT_STATE_DISCONNECTED:
        if (_isChartDrawing) {
            _isChartDrawing = false;
            _lineChartView->stop();
        }
        // This has to come before the period is read again. The store now includes the finished
        // connection, and leftover live counts would be added on top of it in today's row.
        _currentUpTraffics = 0;
        _currentDownTraffics = 0;
        // The Connect page booked the connection just before publishing this.
        actionForButtonDisplay();
        break;
    default:
        break;
    }
}

void StatisticsController::handleConnectionReady()
{
    _btnOk->setEnabled(true);
    _btnSend->setEnabled(true);
    _btnDisplay->setEnabled(true);
}

// Shares the _isChartDrawing flag with the connected state, so whichever arrives first starts the
// chart and the other leaves it alone.
void StatisticsController::handleConnectNotifyToDrawChart()
{
    if (!_isChartDrawing) {
        _isChartDrawing = true;
        _lineChartView->start();
    }
}

// --- period ------------------------------------------------------------------------

QString StatisticsController::todayKey() const
{
    return TrafficStatics::dayKey(now());
}

// Reads the day fields, puts them in order, loads the days from the store and refreshes the table.
// It also runs at start-up and after a disconnect, not only for the button.
void StatisticsController::actionForButtonDisplay()
{
    const QDate from = _fromDate->date();
    // A reversed period collapses to its first day: from the 10th to the 3rd becomes the 10th to
    // the 10th, and the field shows the change.
    if (_toDate->date() < from)
        _toDate->setDate(from);
    const QDate to = _toDate->date();
    // The keys are kept apart from the fields, so that edits made before the next display do not
    // alter which period the totals belong to.
    m_periodFrom = TrafficStatics::dayKey(dayDate(from));
    m_periodTo = TrafficStatics::dayKey(dayDate(to));
    // The form of arg with two strings fills both places in one pass, so a percent sign within the
    // first text could not be mistaken for a placeholder.
    _lblTitle->setText(qtTrId("IDS_STATISTICS_PERIOD").arg(m_periodFrom, m_periodTo));
    TrafficStatics store;
    _arrTrafficsDisplay = store.arrayDateStatisticsFromDate(dayDate(from), dayDate(to));
    reloadPeriodTable();
}

void StatisticsController::reloadPeriodTable()
{
    m_periodModel->reload();
    // Called directly as well, because the model refreshes the totals only when its last row is
    // painted. An empty period has no such row, and in a long one it may be scrolled out of view.
    updateTotalLabelsWithDataArray(_arrTrafficsDisplay);
}

// Returns the text of one cell. A row outside the list, an empty entry or an unknown column gives
// an empty string.
QString StatisticsController::periodCell(int row, const QString& column) const
{
    if (row < 0 || row >= _arrTrafficsDisplay.size())
        return QString();
    const QVariantMap one = _arrTrafficsDisplay.at(row).toMap();
    // Each entry is a map from one day key to that day's figures. firstKey and first must not be
    // called on an empty map, so this check has to stay ahead of them.
    if (one.isEmpty())
        return QString();
    const QString day = one.firstKey();
    if (column == latin(kColDate))
        return day;
    // The live counters are handed over for every row; the comparison with todayKey tells dayRow
    // whether the row is today's.
    const StatisticsPeriod::Row figures =
        StatisticsPeriod::dayRow(one.first().toMap(), day == todayKey(), _currentUpTraffics, _currentDownTraffics);
    if (column == latin(kColSent))
        return StatisticsPeriod::kbText(figures.sent);
    if (column == latin(kColReceived))
        return StatisticsPeriod::kbText(figures.received);
    if (column == latin(kColTotal))
        return StatisticsPeriod::kbText(figures.total);
    return QString();
}

void StatisticsController::updateTotalLabelsWithDataArray(const QVariantList& days)
{
    // Whether today lies in the period is worked out on each call, so the answer follows the clock
    // when the page stays open past midnight.
    const bool todayInPeriod = StatisticsPeriod::dayInPeriod(todayKey(), m_periodFrom, m_periodTo);
    const StatisticsPeriod::Row sum =
        StatisticsPeriod::totals(days, todayInPeriod, _currentUpTraffics, _currentDownTraffics);
    _lblTotal->setText(qtTrId("IDS_TOTAL"));
    const std::pair<QLabel*, uint64_t> shown[] = {
        {_lblSent, sum.sent}, {_lblReceived, sum.received}, {_lblDayTotal, sum.total}};
    for (const auto& [label, bytes] : shown) {
        const QString text = StatisticsPeriod::kbText(bytes);
        // This can run while the table is painting, so a label is touched only when its text
        // differs; otherwise repaints would keep setting the same text and tooltip.
        if (label->text() != text) {
            label->setText(text);
            label->setToolTip(text);
        }
    }
}

QString StatisticsController::periodTitle() const { return _lblTitle->text(); }
QString StatisticsController::totalText() const { return _lblTotal->text(); }
QString StatisticsController::sentTotalText() const { return _lblSent->text(); }
QString StatisticsController::receivedTotalText() const { return _lblReceived->text(); }
QString StatisticsController::dayTotalText() const { return _lblDayTotal->text(); }

QStringList StatisticsController::periodHeaders() const
{
    QStringList headers;
    for (int c = 0; c < m_periodModel->columnCount(); ++c)
        headers << m_periodModel->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return headers;
}

void StatisticsController::actionForButtonOK()
{
    CNSLOG(CNSLOG_NORMAL, "actionForButtonOK");
}

void StatisticsController::actionForButtonSend()
{
    CNSLOG(CNSLOG_NORMAL, "actionForButtonSend");
}

// --- day fields and the date window ----------------------------------------------

void StatisticsController::dateFromKeyDownAction()
{
    if (_fromDate->date() > _toDate->date()) {
        QApplication::beep();
        _fromDate->setDate(_toDate->date());
    }
}

// The mirror case: an end before the start is moved up to the start, and the start stays put.
void StatisticsController::dateToKeyDownAction()
{
    if (_fromDate->date() > _toDate->date()) {
        QApplication::beep();
        _toDate->setDate(_fromDate->date());
    }
}

bool StatisticsController::isDateWindowShown() const
{
    return !_winDate.isNull() && _winDate->isVisible();
}

void StatisticsController::openDateWindow(CNSDatePicker* field, bool forFromDate)
{
    // The window may still be open for the other field, so it is hidden before being moved and
    // shown again under the new one.
    if (isDateWindowShown())
        _winDate->hide();
    // Just under the field; the picker keeps the date last chosen.
    _winDate->move(field->mapToGlobal(QPoint(0, field->height() + 17)));
    _winDate->show();
    _winDate->raise();
    _winDate->activateWindow();
    // Tells actionforSelectDateFromDatePicker which field receives the chosen day.
    _isDatePickerShowForFromDate = forFromDate;
}

void StatisticsController::actionForButtonFromDate()
{
    openDateWindow(_fromDate, true);
}

void StatisticsController::actionForButtonToDate()
{
    openDateWindow(_toDate, false);
}

// Puts the chosen day into the field that opened the window while keeping the start no later than
// the end. The table stays as it is until the period is displayed again.
void StatisticsController::actionforSelectDateFromDatePicker()
{
    const QDate chosen = _datePicker->selectedDate();
    if (_isDatePickerShowForFromDate) {
        _fromDate->setDate(chosen);
        // A start past the end takes the end along: with 5th to 8th, choosing the 10th gives 10th
        // to 10th. As an end day, the 3rd would be dropped by the branch below, and the window
        // closes all the same.
        if (chosen >= _toDate->date())
            _toDate->setDate(chosen);
    } else if (chosen >= _fromDate->date()) {
        _toDate->setDate(chosen);
    }
    _winDate->hide();
}

// --- module protocol ---------------------------------------------------------------

void StatisticsController::reset()
{
    _isDatePickerShowForFromDate = false;
    _currentUpTraffics = 0;
    _currentDownTraffics = 0;
    _btnOk->setEnabled(false);
    _btnSend->setEnabled(false);
    // Comes after the counters are cleared, so today's row and the totals are shown without live
    // traffic.
    reloadPeriodTable();
    if (_isChartDrawing) {
        _lineChartView->stop();
        _isChartDrawing = false;
    }
    // Rebuilds the rows from the figures last received; their values are not set to zero here.
    reloadFigures();
}

void StatisticsController::didFinishLaunching(QObject* /*shell*/)
{
    // Both the shell and its main window may be absent, and then there is nothing to bring
    // forward.
    QWidget* window = g_APPShell != nullptr ? g_APPShell->getMainWindow() : nullptr;
    if (window == nullptr)
        return;
    // raise changes only the stacking order; activateWindow is what asks for the keyboard focus.
    window->raise();
    window->activateWindow();
}
