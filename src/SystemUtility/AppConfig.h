#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

#include "APNInfo.h"
#include "CredentialStore.h"

// The one configuration store: the user-data folder, "SystemConfig.plist",
// "UserAPNList.plist", "UserIMSIAPNList.plist", the predefined profiles and the
// operator names. Profile passwords live in the credential store, never in the
// list files. The store is asked in the background, one request at a time, and
// only when a password is to be kept or is needed; once it fails (no store, a
// locked store whose prompt was dismissed, a refusal) passwords stay in memory
// for the rest of the session and it is not asked again. Main thread only.
class AppConfig {
public:
    // Profile indexes at or above this address the current SIM's list.
    static constexpr int kIMSIListBase = 90000;

    // Reads the resources and the files. Without a store, the system's one.
    explicit AppConfig(platform::CredentialStore* store = nullptr);
    AppConfig(const AppConfig&) = delete;
    AppConfig& operator=(const AppConfig&) = delete;

    // "~/Documents/Netdeck User Data", created (with its parents) when missing.
    static QString getUserDataPath();

    QList<APNInfoPtr>& getUserApnList() { return _arrUserApnList; }
    QList<APNInfoPtr>& getUserIMSIApnList() { return _arrUserIMSIApnList; }
    QList<APNInfoPtr>& getLteApnList() { return _aryLteApnList; }
    const QList<APNInfoPtr>& getFixedApnList() const { return _arrApnListFixed; }

    QList<APNInfoPtr> getFixApnByIMSI(const QString& IMSI, const QString& SPN);
    int findApnItemByIMSI(const QString& IMSI, QList<APNInfoPtr>* Result);

    // Both return what writing the list's file returned: 0 written, 1 failed.
    int saveUserAPNItem(int index, const APNInfoPtr& APNInfo);
    int addUserAPNItem(const APNInfoPtr& info);
    void deleteSingleUserApnItem(int position);
    int deleteUserApnItems(const QVariant& items);
    int writeUserApnListToFile();
    int writeUserIMSIApnListToFile();

    int setDefaultUserApnItemsByIndex(int index);
    int setDefaultUserApnItems(const APNInfoPtr& info);
    int removeDefaultApnItems();
    bool isSetDefaultUserApn() const;
    bool isFromIMSI() const;
    APNInfoPtr getDefaultUserAPNItem() const;

    void setSMSValidityPeriod(int vp);
    int getSMSValidityPeriod() const;
    void setConnectSoundEnable(bool on);
    bool getConnectSoundEnable();
    void setDisconnectSoundEnable(bool on);
    bool getDisconnectSoundEnable();
    void setSMSIncomingSoundEnable(bool on);
    bool getSMSIncomingSoundEnable();
    void setSMSDeliveryReportEnable(bool on);
    bool getSMSDeliveryReportEnable();
    void setAutoConnect(bool on);
    bool getAutoConnectState();
    // The call settings: prompt on an incoming call, the ring tone and its file.
    void setCallPromptEnable(bool on);
    bool getCallPromptEnable();
    void setRingringSoundEnable(bool on);
    bool getRingringSoundEnable();
    void setRingringSoundPath(const QString& path);
    QString getRingringSoundPath() const;

    // Stores any property-list value and rewrites "SystemConfig.plist"; true when
    // written. A value with no property-list form is refused and not stored.
    bool saveConfigObject(const QVariant& object, const QString& forKey);
    QVariant getConfigObjectByKey(const QString& key) const;
    int writeSystemConfigToFile();

    QString getOperatorNameByNumeric(const QString& numeric) const;

    // Posted once a session when the credential store cannot be used; "REASON"
    // holds the store's own words.
    static constexpr const char kPasswordsInMemoryNotification[] = "PASSWORDS_KEPT_IN_MEMORY";

    // The profile's password is still in the credential store, not read yet.
    static bool passwordPending(const APNInfo& info) { return !info.strPasswordKey.isNull(); }
    // Reads a pending password; done runs later (also when it could not be
    // read: the password then stays empty), not at all once context is gone.
    void readPassword(const APNInfoPtr& info, QObject* context, std::function<void()> done);
    // The credential store failed this session: passwords are kept in memory.
    bool passwordsInMemoryOnly() const { return m_storeDown; }
    // No request to the credential store is waiting or queued.
    bool credentialsSettled() const;

    void setBearer(int bearer) { _nCurBearer = bearer; }
    int getCurrentBearer() const { return _nCurBearer; }

    // Reads a profile resource ("PredefinedProfile", "Predefined_LTEProfile").
    static QList<APNInfoPtr> readProfileResource(const QString& path);

    struct PLMNRow {
        QString MCCMNC;
        QString OP_NAME;
    };
    // Reads the "PLMN" resource.
    static QList<PLMNRow> readPLMNResource(const QString& path);

private:
    struct DefaultMark {
        QString __isSetDefault;
        QString __defaultIMSI;
    };

    // What the credential store holds under one entry, as far as this session knows.
    struct Slot {
        enum Kind { Absent, Unknown, Holds } kind = Absent;
        QString secret;
    };
    enum class StoreOp { Read, Write, Remove };
    using Answer = std::function<void(const platform::CredentialStore::Result&, const QString&)>;
    struct Request {
        StoreOp op = StoreOp::Read;
        QString key;
        QString secret;
        Answer done;
    };
    // One list's passwords to bring into the store, as the list was when its file was written.
    struct SyncJob {
        QString listKey;
        QList<APNInfoPtr> profiles;
        bool simList = false;
    };

    QList<APNInfoPtr> profilesFromArray(const QVariantList& array, const QString& listKey, bool simList, bool* legacy);
    QVariantList arrayFromProfiles(const QList<APNInfoPtr>& list, const QString& listKey, bool simList);
    bool entryMisleads(const APNInfo& info, const QString& listKey, int position, bool simList) const;
    std::optional<QString> presetPassword(const APNInfo& info) const;
    QString wantedSecret(const APNInfo& info, bool simList) const;
    bool boolSetting(const char* key, bool defaultOn);
    void setBoolSetting(const char* key, bool on);
    QString credentialKey(const QString& listKey, int position) const;
    QString imsiListKey(const QString& IMSI) const;
    Slot& slotAt(const QString& listKey, int position);
    void takeReadAnswer(APNInfo& info, const QString& key, const platform::CredentialStore::Result& r, const QString& secret);

    void ask(StoreOp op, const QString& key, const QString& secret, Answer done);
    void pumpRequests();
    void finishRequest(int serial, const platform::CredentialStore::Result& r, const QString& secret);
    void storeFailed(const QString& reason);
    void queueSync(const QString& listKey, const QList<APNInfoPtr>& profiles, bool simList);
    void runSync();
    void syncStep();
    void syncStepDone();
    void migrateStep();
    void dropLegacyPassword(const QString& IMSI, int position, const QString& password);

    QList<APNInfoPtr> _arrUserApnList;
    QList<APNInfoPtr> _arrUserIMSIApnList;
    QList<APNInfoPtr> _arrApnListFixed;
    QList<PLMNRow> _arrPLMNList;
    QVariantMap _dictSystemConfig;
    QString _strUserAPNListFilePath;
    QString _strUserIMSIApnListFilePath;
    QString _strSystemConfigFilePath;
    QString _strIMSIRetain;
    DefaultMark _defAPNInfo;
    QList<APNInfoPtr> _aryLteApnList;
    int _nCurBearer = -1;

    platform::CredentialStore* m_store;
    bool m_storeDown = false;
    QHash<QString, QList<Slot>> m_slots;
    QList<Request> m_requests;
    std::optional<Request> m_current;
    int m_requestSerial = 0;
    QList<SyncJob> m_syncJobs;
    std::optional<SyncJob> m_running;
    bool m_syncBusy = false;
    bool m_legacyMoved = false;
    bool m_migrateOtherIMSIs = false;
    QSet<QString> m_migrationTried;
    // Entries profiles were read from at start: each holds some profile's password.
    QSet<QString> m_claimedEntries;
    // Entries past a list's end found empty this session.
    QSet<QString> m_clearedEntries;
    // Last: gone first, so no store answer reaches a store being destroyed.
    std::unique_ptr<QObject> m_context = std::make_unique<QObject>();
};
