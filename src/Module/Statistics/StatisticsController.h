/*
 * Declares the controller of a tab with two pages, one for the live connection and one for the
 * traffic of a chosen span of days. Notification handlers bring in what happens to the connection,
 * while the action slots answer the buttons and date fields. The figures and the listed days are
 * held as plain lists beside the widgets, so they can be read without going through a table view.
 * The live connection's two sums and the bounds of the shown period are kept here as well.
 */
#pragma once

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>

#include <cstdint>
#include <functional>

#include "ModuleProtocol.h"

// Pointers are all this header needs of these types, so their headers stay out of it. Code that
// calls into a widget returned by an accessor must include that widget's own header.
class CNSDatePicker;
class CNSFourImageButton;
class CNSFrameView;
class CNSLineChartView;
class CNSTableView;
class CNSTextView;
class CNSUnlineFrameView;
class ImageTabItemAgent;
class QCalendarWidget;
class QLabel;
class QScrollArea;
class QStandardItemModel;
class QToolButton;
class QWidget;
class TabViewFrame;
namespace platform {
struct Notification;
}

// The Statistics tab: the current connection (six figures and the speed
// chart, fed by the Connect page's notifications) and the traffic of a
// period (a per-day table between two chosen days with totals, read from
// the traffic record store).
class StatisticsController : public QObject, public ModuleProtocol {
    Q_OBJECT
public:
    static QString moduleIdentifier() { return QStringLiteral("STATISTICS_MODULE"); }

    // The per-day table's columns.
    static constexpr const char* kColDate = "ID_STATISTICS_DATA_TABLE_COL_DATE";
    static constexpr const char* kColSent = "ID_STATISTICS_DATA_TABLE_COL_SENT";
    static constexpr const char* kColReceived = "ID_STATISTICS_DATA_TABLE_COL_RECEIVED";
    static constexpr const char* kColTotal = "ID_STATISTICS_DATA_TABLE_COL_TOTAL";
    static constexpr int kFigureRows = 12;

    // Passed in at construction. A test can supply a fixed clock here and so decide which day
    // counts as today.
    struct Options {
        // "Now", for today's row; without one, the system clock.
        std::function<QDateTime()> clock;
    };
    StatisticsController() : StatisticsController(Options{}) {}
    explicit StatisticsController(Options options);
    ~StatisticsController() override;

    // --- module protocol ---
    ImageTabItemAgent* imageTabItemAgent() override { return _tabItemAgent; }
    QWidget* view() override;
    void reset() override;
    void didFinishLaunching(QObject* shell) override;

    // --- notifications ---
    void handleNotifyTrafficStatistics(const platform::Notification& note);
    void handleConnectStateChange(const platform::Notification& note);
    void handleConnectionReady();
    void handleConnectNotifyToDrawChart();

    // --- the table's cells, by column identifier; empty beyond the rows ---
    QString periodCell(int row, const QString& column) const;
    // Counts list elements, whatever they hold. A day whose map is empty is still a row here,
    // although StatisticsPeriod::totals passes over such a day.
    int periodRowCount() const { return _arrTrafficsDisplay.size(); }
    // Returned by reference, so it follows later changes of the list and must not outlive the
    // controller. Copy it to keep a snapshot.
    const QVariantList& periodDays() const { return _arrTrafficsDisplay; }
    void updateTotalLabelsWithDataArray(const QVariantList& days);

    // --- state, for the views and for tests ---
    QStringList figureRows() const;
    QStringList figures() const { return _arrTraffics; }
    uint64_t currentUpTraffics() const { return _currentUpTraffics; }
    uint64_t currentDownTraffics() const { return _currentDownTraffics; }
    bool isChartDrawing() const { return _isChartDrawing; }
    bool isDatePickerShowForFromDate() const { return _isDatePickerShowForFromDate; }
    bool isDateWindowShown() const;
    QString periodTitle() const;
    QString totalText() const;
    QString sentTotalText() const;
    QString receivedTotalText() const;
    QString dayTotalText() const;
    QStringList periodHeaders() const;

    // The accessors from here on return the live widgets, so a change made through them shows on
    // the page. Their pointers start out null, so they give nothing useful before the views have
    // been built.
    CNSLineChartView* chart() const { return _lineChartView; }
    CNSTableView* figuresTable() const { return _traffics; }
    CNSTableView* periodTable() const { return _dataTableView; }
    CNSDatePicker* fromDateField() const { return _fromDate; }
    CNSDatePicker* toDateField() const { return _toDate; }
    CNSFourImageButton* displayButton() const { return _btnDisplay; }
    CNSFourImageButton* okButton() const { return _btnOk; }
    CNSFourImageButton* sendButton() const { return _btnSend; }
    QToolButton* openFromButton() const { return _btnOpenFrom; }
    QToolButton* openToButton() const { return _btnOpenTo; }
    QWidget* dateWindow() const { return _winDate; }
    QCalendarWidget* datePicker() const { return _datePicker; }
    TabViewFrame* tabViewFrame() const { return _tabViewFrame; }
    QWidget* currentSessionView() const { return _viewCurSession; }
    QWidget* periodView() const { return _viewStatistics; }

public slots:
    void actionForButtonDisplay();
    void actionForButtonOK();
    void actionForButtonSend();
    void actionForButtonFromDate();
    void actionForButtonToDate();
    void actionforSelectDateFromDatePicker();
    void dateFromKeyDownAction();
    void dateToKeyDownAction();

private:
    void buildViews();
    void buildCurrentSession();
    void buildPeriodView();
    void buildDateWindow();
    void setFigures(const QStringList& figures);
    void reloadFigures();
    void reloadPeriodTable();
    // One window with one calendar serves both date fields, so the caller passes the field
    // together with the flag that says which end of the period it is.
    void openDateWindow(CNSDatePicker* field, bool forFromDate);
    QString todayKey() const;
    // Reads the clock anew on each call. Two calls around midnight, say at 23:59:59 and 00:00:01,
    // fall on different days, so code that needs one consistent day should call it once and keep
    // the result.
    QDateTime now() const { return m_clock ? m_clock() : QDateTime::currentDateTime(); }

    // Empty stands for the system clock. Calling an empty std::function throws
    // std::bad_function_call, which is why now() tests it first.
    std::function<QDateTime()> m_clock;

    ImageTabItemAgent* _tabItemAgent = nullptr;
    TabViewFrame* _tabViewFrame = nullptr;

    // Current connection.
    QWidget* _viewCurSession = nullptr;
    CNSLineChartView* _lineChartView = nullptr;
    CNSFrameView* _frameSession = nullptr;
    CNSUnlineFrameView* _frameChartView = nullptr;
    CNSTableView* _traffics = nullptr;
    QStandardItemModel* m_figuresModel = nullptr;

    QWidget* _viewContainer = nullptr;

    // Period.
    QWidget* _viewStatistics = nullptr;
    QWidget* _viewDate = nullptr;
    CNSDatePicker* _fromDate = nullptr;
    CNSDatePicker* _toDate = nullptr;
    QLabel* _lblFrom = nullptr;
    QLabel* _lblTo = nullptr;
    CNSFourImageButton* _btnDisplay = nullptr;
    QWidget* _viewDataZone = nullptr;
    QLabel* _lblTitle = nullptr;
    CNSTextView* _statisticsView = nullptr;
    CNSTableView* _dataTableView = nullptr;
    // The inline class keyword also declares the type, and does so in the global namespace, not as
    // a nested class of this one.
    class PeriodTableModel* m_periodModel = nullptr;
    QLabel* _lblTotal = nullptr;
    QLabel* _lblSent = nullptr;
    QLabel* _lblReceived = nullptr;
    QLabel* _lblDayTotal = nullptr;
    CNSFourImageButton* _btnOk = nullptr;
    CNSFourImageButton* _btnSend = nullptr;
    QToolButton* _btnOpenFrom = nullptr;
    QToolButton* _btnOpenTo = nullptr;
    // A QPointer, unlike its neighbours: it turns null by itself when the window is destroyed, so
    // test it before each use.
    QPointer<QWidget> _winDate;
    QCalendarWidget* _datePicker = nullptr;

    QStringList _sessionLabels;
    QStringList _arrTraffics;
    QVariantList _arrTrafficsDisplay;
    // The period the table shows, as day keys.
    QString m_periodFrom;
    // Day keys are compared as plain strings by StatisticsPeriod::dayInPeriod, and both bounds
    // count as inside. A key in a format that does not sort by date would break that comparison.
    QString m_periodTo;
    bool _isChartDrawing = false;
    bool _isDatePickerShowForFromDate = false;
    // A byte count in 32 bits would wrap at 4 GiB. StatisticsPeriod takes its running sums in this
    // same 64-bit type.
    uint64_t _currentDownTraffics = 0;
    uint64_t _currentUpTraffics = 0;
};
