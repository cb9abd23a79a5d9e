#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <chrono>
#include <functional>

#include "BLParameters.h"
#include "WorkerMessages.h"

class ComOperation;
class NetworkOperator;
class TInterfaceAtSublayer;
struct TSmsDateTime;

// Carries out the business messages on the worker thread: takes the
// parameter object out of the request ("VALUE_OBJECT"), calls the AT layer,
// and puts the result object under "VALUE_OBJECT" of the answer. Every
// method returns the answer's error code (0, a worker error code or the AT
// layer's result). Unless a method says otherwise the answer is stored only
// on success.
//
// Texts that go into a command (APN, user, password, PIN and PUK codes,
// operator, service centre and SMS numbers, cid, IP type) are checked with
// the AT layer's argument checks first; a refused text gives 1 and nothing
// is sent.
//
// Worker thread only; one method at a time.
class BusinessOperator {
public:
    BusinessOperator(ComOperation* com, TInterfaceAtSublayer* atSubLayer, NetworkOperator* networkOperator);

    // The worker's entry: runs the method of an accepted business message
    // (every accepted name but "MESSAGE_INIT_WORK_THREAD", which the worker
    // serves itself) and puts its code into result. False, with nothing
    // called or stored, for a name it does not take; the worker answers those
    // with 35. The retries of the phonebook add and delete stay with the
    // worker. request is the request dictionary, empty when there was none.
    bool dispatch(const QString& message, const QVariantMap& request, QVariantMap& answer, int& result);
    static bool handlesMessage(const QString& message);

    // --- Connection through the network operator -----------------------------------
    int Dialup(const QVariantMap& request); // the dial-up road, which no module takes
    int Disconnect();                       // always 0
    int GetPPPStatus(QVariantMap& answer);  // 1 while not connected
    int GetStatistics(QVariantMap& answer);
    int GetConnectStatus(QVariantMap& answer); // -1 when the modem gave none; stored also on failure
    int ModemInit(QVariantMap& answer);

    // --- System and connection ---------------------------------------------------
    int SMSInit();
    int GetEquipmentInfo(QVariantMap& answer);
    int GetDiagInfo(QVariantMap& answer); // always 0
    int SetIpType(const QVariantMap& request);
    int GetIpType(QVariantMap& answer);        // stored also on failure
    int EcmDialup(const QVariantMap& request);
    int DisEcmConnect();
    int SetECMAutoConnect(const QVariantMap& request);
    int GetIsECMAutoConnect(QVariantMap& answer); // stored also on failure

    // --- Network -------------------------------------------------------------------
    int NetworkGetList(QVariantMap& answer); // waits 3 s before the search
    int NetworkSet(const QVariantMap& request);
    int NetworkInit();
    int NetworkGetBand(QVariantMap& answer);
    int NetworkGetMode(QVariantMap& answer);
    int NetworkGetInfo(QVariantMap& answer);
    int NetworkSetBand(const QVariantMap& request);
    int NetworkSetMode(const QVariantMap& request); // a failure gives 33
    // Reads the circuit-switched registration (nType 0); no module sends it.
    int NetworkGetRegState(QVariantMap& answer);
    int NetworkGetShortName(QVariantMap& answer); // nothing; 0
    int GetNetWorkBearer(QVariantMap& answer);    // "8" when none; stored also on failure

    // --- Phonebook -----------------------------------------------------------------
    int PBInitList(QVariantMap& answer);
    int PBGetStorageInfo(QVariantMap& answer);
    int PBGetConstraint(QVariantMap& answer);
    int PBAddItem(const QVariantMap& request, QVariantMap& answer);
    int PBDeleteItem(const QVariantMap& request);
    int PBUpdateItem(const QVariantMap& request);

    // --- PIN -----------------------------------------------------------------------
    int PINChange(const QVariantMap& request, QVariantMap& answer); // state stored also on failure
    int PINCheckState(QVariantMap& answer);
    int PINEnable(const QVariantMap& request);
    int PINGetInfo(const QVariantMap& request, QVariantMap& answer);
    int PINGetState(QVariantMap& answer);
    int PINVerify(const QVariantMap& request);
    int PINVerifyPuk(const QVariantMap& request);

    // --- SMS -----------------------------------------------------------------------
    int SMSSend(const QVariantMap& request);
    int SMSDelete(const QVariantMap& request);
    int SMSGetList(QVariantMap& answer);
    int SMSGetPreferredStorage(QVariantMap& answer);
    int SMSSetPreferredStorage(const QVariantMap& request);
    int SMSGetServiceCentre(QVariantMap& answer);
    int SMSSetServiceCentre(const QVariantMap& request);
    int SMSGetStorageState(QVariantMap& answer);
    int SMSSetValidPeriod(const QVariantMap& request);
    int SMSConfigFilterSMS(const QVariantMap& request); // always 0
    int SMSSetStatusReportFlag(const QVariantMap& request);
    int SMSSetUnreadFlag(const QVariantMap& request);

    // --- USSD ----------------------------------------------------------------------
    int USSDCheckState(QVariantMap& answer);
    int USSDSetState(const QVariantMap& request); // 0 without a call when the number is missing
    int USSDSendCmd(const QVariantMap& request);

    // --- Methods no message reaches ----------------------------------------------------
    int InitComm();
    int SetNetworkReattachPS(const QVariantMap& request);
    int SatInit(QVariantMap& answer);
    int SatGetCurrentProactiveCommand();
    int OnReceiveSATCMD(const char* line, QVariantMap& answer);

    // --- Unsolicited reports (the worker's detect tick) --------------------------------
    // A message from a filtered number is deleted on the stick, the filter
    // client's class name goes under "REQUESTER", and the result is 44.
    int OnReceiveSMS(const char* line, QVariantMap& answer);
    int OnReceiveUSSD(const char* line, QVariantMap& answer);

    // --- Helpers -----------------------------------------------------------------------
    int checkEquipmentInfo(BLEquipmentInfo& info);
    int checkNetworkInfo(BLNetworkInfo& info);
    // The class name of the first filter client listing the sender, or a null
    // string. A sender of 8 or more characters matches a listed number it
    // ends with, a shorter one only an equal number; an empty listed number
    // matches nothing.
    QString isFilterListNumber(const QString& number) const;
    static QDateTime convertDateTimeType2NSDate(const TSmsDateTime& dateTime);

    // Replaces the wait before an operator search (tests).
    using Sleeper = std::function<void(std::chrono::milliseconds)>;
    void setSleeper(Sleeper sleeper) { m_sleep = std::move(sleeper); }

private:
    NetworkOperator* _networkOperator;
    TInterfaceAtSublayer* _pAtSubLayer;
    ComOperation* _com; // held, not used
    // Filter clients: class name -> numbers.
    QMap<QString, QStringList> _filterSMSClients;

    Sleeper m_sleep;
};
