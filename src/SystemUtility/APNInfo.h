#pragma once

#include <QString>

#include <memory>

// One connection profile. Profiles are shared between the store's lists and the
// pages that edit them. strSPN, strDNS1 and strDNS2 are null (absent) until set.
class APNInfo {
public:
    QString strAccount{QStringLiteral("")};
    QString strMCCMNC{QStringLiteral("")};
    QString strDialNum{QStringLiteral("")};
    QString strUserName{QStringLiteral("")};
    QString strPassword{QStringLiteral("")};
    QString strApn{QStringLiteral("")};
    QString strSPN;
    int nAuthType = 0;
    QString strDNS1;
    QString strDNS2;
    QString strProxy{QStringLiteral("")};

    // The clear-text password an older list file carried for this profile. It
    // stays in that file only while the credential store cannot take it.
    QString strLegacyPassword;
    // Set while the password is still only in the credential store (not read
    // yet, or the store could not give it): the entry it is kept under.
    QString strPasswordKey;
};

using APNInfoPtr = std::shared_ptr<APNInfo>;
