#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include "APNInfo.h"

namespace platform {
class CredentialStore;
}

// The one configuration store: the user-data folder, "SystemConfig.plist",
// "UserAPNList.plist", "UserIMSIAPNList.plist", the predefined profiles and the
// operator names. Profile passwords live in the credential store, never in the
// list files. Main thread only.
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

    void saveUserAPNItem(int index, const APNInfoPtr& APNInfo);
    void addUserAPNItem(const APNInfoPtr& info);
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

    // False when the last list write could not put a non-empty password into
    // the credential store (it is then not kept at all).
    bool lastWriteKeptPasswords() const { return m_passwordsKept; }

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

    QList<APNInfoPtr> profilesFromArray(const QVariantList& array, const QString& listKey, bool* legacy) const;
    QVariantList arrayFromProfiles(const QList<APNInfoPtr>& list, const QString& listKey, int previousCount);
    bool migrateLegacyEntries(QVariantMap& imsiFile, const QString& skipIMSI);
    void migrateIMSIFile();
    bool boolSetting(const char* key, bool defaultOn);
    void setBoolSetting(const char* key, bool on);
    QString credentialKey(const QString& listKey, int position) const;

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
    // How many credential entries each list may have left in the store, so a
    // shorter list removes the rest.
    QHash<QString, int> m_storedCounts;
    bool m_passwordsKept = true;
};
