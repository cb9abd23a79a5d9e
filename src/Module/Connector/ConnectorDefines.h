#pragma once

// What the connection pages publish to the rest of the application: the
// connection codes, the notifications between the Connect page, the profile
// page, the shell, the statistics and the network pages, and their keys.

#include <QList>
#include <QMetaType>

#include <optional>

#include "APNInfo.h"
#include "ModuleNotifications.h"
#include "NetworkOperator.h" // g_connectState, g_bFlagFirstStatistic
#include "WorkNotification.h"

// Worker status: the answer of "MESSAGE_CONNECT_STATUS" and g_connectState
// (-1: the modem gave none).
enum {
    WORKER_CONNECT_STATUS_DISCONNECTED = 0,
    WORKER_CONNECT_STATUS_CONNECTING = 1,
    WORKER_CONNECT_STATUS_CONNECTED = 2,
};

// Published state, "KEY_VALUE_OBJECT" of "CONNECT_STATE".
enum {
    CONNECTOR_CONNECT_STATE_CONNECTING = 0,
    CONNECTOR_CONNECT_STATE_CONNECTED = 2,
    CONNECTOR_CONNECT_STATE_DISCONNECTED = 3,
};

// "CONNECT_STATE" (posted on every change of the published state),
// "KEY_VALUE_OBJECT", "CONNECTOR_READY" and "NETWROKINFO_UPDATE" are in
// ModuleNotifications.h.

// The profile list, operator profiles first (profile page to Connect page).
inline constexpr const char kConnectionUpdateProfile[] = "CONNECTION_UPDATE_PROFILE";
inline constexpr const char kKeyForUpdateProfile[] = "KEY_FOR_UPDATE_PROFILE";

// The profile row being dialled, -1 once the connection ends.
inline constexpr const char kSelectedProfileIndex[] = "SELECTED PROFILE INDEX";
inline constexpr const char kKeyForProfileIndex[] = "KEY_FOR_PROFILE_INDEX";

// An LTE profile the Connect page dialled (Connect page to profile page).
inline constexpr const char kSaveProfileToLocal[] = "save profile to local";
inline constexpr const char kLteProfileName[] = "LTE_PROFILE_NAME";
inline constexpr const char kLteProfileApn[] = "LTE_PROFILE_APN";
inline constexpr const char kLteProfileUserName[] = "LTE_PROFILE_USERNAME";
inline constexpr const char kLteProfilePassword[] = "LTE_PROFILE_PSWD";
inline constexpr const char kLteProfileAuth[] = "LTE_PROFILE_AUTH";
inline constexpr const char kLteProfileApnExistDb[] = "LTE_PROFILE_APN_EXIST_DB";

// The figures of the running connection: six strings (time, upload rate,
// download rate, sent, received, total) and the two rates in bytes per second.
inline constexpr const char kNotifyTrafficStatistics[] = "NOTIFY_TRAFFIC_STATISTICS";
inline constexpr const char kKeyForNotifyTrafficStatistics[] = "KEY_FOR_NOTIFY_TRAFFIC_STATISTICS";
inline constexpr const char kKeyForUpRate[] = "KEY_FOR_NOTIFY_TRAFFIC_STATISTICS_UPDATA_RATE";
inline constexpr const char kKeyForDownRate[] = "KEY_FOR_NOTIFY_TRAFFIC_STATISTICS_DOWNDATA_RATE";

// The bearer code of an LTE network.
inline constexpr int kBearerLte = 7;

using APNInfoList = QList<APNInfoPtr>;
Q_DECLARE_METATYPE(APNInfoPtr)
Q_DECLARE_METATYPE(APNInfoList)

// The first predefined LTE profile for the SIM: by the IMSI's first five
// characters, else its first six.
APNInfoPtr findLteProfileForImsi(const QList<APNInfoPtr>& lteProfiles, const QString& imsi);

// A text the modem's connect command can carry inside quotes: no quote, no
// control character, no DEL.
bool isQuotableProfileText(const QString& text);

// Sends a worker message, with the value as its parameter object when valid;
// nothing without a sender.
void sendToWorker(WorkNotification* sender, const char* message, const QVariant& value = QVariant());

// The parameter object of an answer without error, when it is a T.
template <class T> std::optional<T> answerObject(const platform::Notification& note)
{
    if (WorkNotification::GetErrorCode(note.userInfo) != 0)
        return std::nullopt;
    const QVariant value = WorkNotification::GetValueObject(note.userInfo);
    if (!value.canConvert<T>())
        return std::nullopt;
    return value.value<T>();
}
