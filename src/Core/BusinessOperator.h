#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class BLEquipmentInfo;
class BLNetworkInfo;
class ComOperation;
class NetworkOperator;
class TInterfaceAtSublayer;
struct TSmsDateTime;

// Carries out the business messages on the worker thread: takes the
// parameter object out of the request, turns it into the AT layer's records,
// calls the AT layer and puts the result object under "VALUE_OBJECT" of the
// answer. Each method returns the answer's error code (0 success). Also turns
// queued unsolicited reports into answers and keeps the SMS filter clients.
class BusinessOperator {
public:
    // initWithComOpertion:CAtSublayer:NetworkOperator:. None of them is owned.
    BusinessOperator(ComOperation* com, TInterfaceAtSublayer* atSubLayer, NetworkOperator* networkOperator);

    // Runs the method of an accepted message (all but the initialisation);
    // false for any other name.
    bool dispatch(const QString& message, const QVariantMap& request, QVariantMap& answer, int& result);

    // --- Connection -------------------------------------------------------------------
    int Dialup(const QVariantMap& request);
    int Disconnect();
    int GetPPPStatus(QVariantMap& answer);
    int GetStatistics(QVariantMap& answer);
    int GetConnectStatus(QVariantMap& answer);
    int ModemInit(QVariantMap& answer);
    int SetIpType(const QVariantMap& request);
    int GetIpType(QVariantMap& answer);
    int EcmDialup(const QVariantMap& request);
    int DisEcmConnect();
    int SetECMAutoConnect(const QVariantMap& request);
    int GetIsECMAutoConnect(QVariantMap& answer);

    // --- System ---------------------------------------------------------------------
    int GetEquipmentInfo(QVariantMap& answer);
    int GetDiagInfo(QVariantMap& answer);
    int InitComm();

    // --- Network --------------------------------------------------------------------
    int NetworkGetList(QVariantMap& answer);
    int NetworkSet(const QVariantMap& request);
    int NetworkInit();
    int NetworkGetBand(QVariantMap& answer);
    int NetworkGetMode(QVariantMap& answer);
    int NetworkGetInfo(QVariantMap& answer);
    int NetworkSetBand(const QVariantMap& request);
    int NetworkSetMode(const QVariantMap& request);
    // Reads the circuit-switched registration (nType 0).
    int NetworkGetRegState(QVariantMap& answer);
    int NetworkGetShortName(QVariantMap& answer);
    int GetNetWorkBearer(QVariantMap& answer);
    int SetNetworkReattachPS(const QVariantMap& request);

    // --- Phonebook ------------------------------------------------------------------
    int PBInitList(QVariantMap& answer);
    int PBGetStorageInfo(QVariantMap& answer);
    int PBGetConstraint(QVariantMap& answer);
    int PBAddItem(const QVariantMap& request, QVariantMap& Return);
    int PBDeleteItem(const QVariantMap& request);
    int PBUpdateItem(const QVariantMap& request);

    // --- PIN ------------------------------------------------------------------------
    int PINChange(const QVariantMap& request, QVariantMap& Return);
    int PINCheckState(QVariantMap& answer);
    int PINEnable(const QVariantMap& request);
    int PINGetInfo(const QVariantMap& request, QVariantMap& Return);
    int PINGetState(QVariantMap& answer);
    int PINVerify(const QVariantMap& request);
    int PINVerifyPuk(const QVariantMap& request);

    // --- SMS ------------------------------------------------------------------------
    int SMSSend(const QVariantMap& request);
    int SMSInit();
    int SMSDelete(const QVariantMap& request);
    int SMSGetList(QVariantMap& answer);
    int SMSGetPreferredStorage(QVariantMap& answer);
    int SMSSetPreferredStorage(const QVariantMap& request);
    int SMSGetServiceCentre(QVariantMap& answer);
    int SMSSetServiceCentre(const QVariantMap& request);
    int SMSGetStorageState(QVariantMap& answer);
    int SMSSetValidPeriod(const QVariantMap& request);
    int SMSConfigFilterSMS(const QVariantMap& request);
    int SMSSetStatusReportFlag(const QVariantMap& request);
    int SMSSetUnreadFlag(const QVariantMap& request);

    // --- USSD -----------------------------------------------------------------------
    int USSDCheckState(QVariantMap& answer);
    int USSDSetState(const QVariantMap& request);
    int USSDSendCmd(const QVariantMap& request);

    // --- SIM toolkit ----------------------------------------------------------------
    int SatInit(QVariantMap& answer);
    int SatGetCurrentProactiveCommand();
    int OnReceiveSATCMD(const char* line, QVariantMap& Return);

    // --- Reports --------------------------------------------------------------------
    // 44 when the sender is filtered: the message was deleted on the stick and
    // "REQUESTER" names the filter client.
    int OnReceiveSMS(const char* line, QVariantMap& Return);
    int OnReceiveUSSD(const char* line, QVariantMap& Return);

    // --- Helpers --------------------------------------------------------------------
    int checkEquipmentInfo(BLEquipmentInfo& info);
    int checkNetworkInfo(BLNetworkInfo& info);
    // The class name of the first filter client with a matching number; null for none.
    QString isFilterListNumber(const QString& number) const;
    static QDateTime convertDateTimeType2NSDate(const TSmsDateTime& dateTime);

    // For tests: how the operator search waits before it starts.
    void setSleepFunction(std::function<void(int milliseconds)> sleep) { m_sleep = std::move(sleep); }

private:
    NetworkOperator* _networkOperator;
    TInterfaceAtSublayer* _pAtSubLayer;
    ComOperation* _com;
    // Client class name -> telephone numbers.
    QMap<QString, QStringList> _filterSMSClients;

    std::function<void(int)> m_sleep;
};
