#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <list>

#include "CSmsUtility.h"

// The computer-side store of received messages for the SMS engine: the raw
// PDUs of each SIM, keyed by its IMSI, in "SmsInBoxPC.plist" in the user-data
// folder. The engine reaches it through the four callbacks below, with the
// instance as their context.
class SMSExt {
public:
    // References count up to this one; past it the lowest free one is taken.
    static constexpr int kMaxCountedReference = 30000;

    static SMSExt* getInstance();
    static void releaseInstance();

    // A store on a file of its own (tests); the shared one uses the user-data folder.
    explicit SMSExt(const QString& storePath);
    SMSExt(const SMSExt&) = delete;
    SMSExt& operator=(const SMSExt&) = delete;

    // The records of the IMSI, sorted by reference; none for an empty IMSI
    // (the list loaded before stays). The file is read at the first load.
    const QVariantList* loadDataByIMSI(const QString& imsi);
    const QVariantList& getSMSList() const { return _arrayListByAnIMSI; }
    QString loadedIMSI() const { return _strIMSI; }
    // The position of the record with the reference, or -1.
    int findItemByID(int reference) const;

    // Stores a new record; reference is its reference (-1 when none was free).
    // True when the file was written; otherwise the record is not kept.
    bool saveSMSByID(const QString& pdu, int pduLength, int& reference, bool unread);
    bool deleteSMSByID(int reference);
    // Marks the record read in the current SIM's list and writes the file.
    bool setSMSUnreadTagByID(int reference);
    // The next reference, or -1 when none is free.
    int getSMSRef() const;
    // Writes the whole file, up to three times, waiting a second after each failure.
    bool saveData();

    // Test seam: how the store waits between write attempts.
    void setWait(std::function<void(int ms)> wait) { m_wait = std::move(wait); }
    int currentMaxIndex() const { return _nCurrentMaxIndex; }
    // Where a damaged file was moved to when it was read (empty when none).
    QString movedAsidePath() const { return _strMovedAside; }

private:
    void switchTo(const QString& imsi);
    void readFile();

    QVariantMap _dictSMS;
    QVariantList _arrayListByAnIMSI;
    QString _strIMSI;
    QString _strStorePath;
    int _nCurrentMaxIndex = 0;
    bool _blFinishLoadData = false;
    QString _strMovedAside;
    // A damaged file that could not be moved aside is never written over.
    bool _blWriteBlocked = false;
    std::function<void(int ms)> m_wait;
};

// The engine's computer-store callbacks (context: an SMSExt); 0 is success.
int ImplGetSMSListInPC(void* context, const char* imsi, std::list<TSMSRecordInPC>& records);
int ImplSaveSMSInPC(void* context, const char* imsi, const char* pdu, int tpduLength, int& reference, bool unread);
int ImplDeleteSMSInPC(void* context, const char* imsi, int reference);
int ImpSetSMSUnReadInPC(void* context, int reference);
