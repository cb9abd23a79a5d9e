#pragma once

#include <QString>

class WorkNotification;

// What the two operator editions of the Account tab share: the USSD request
// to the worker and the request history in the account page's own form.
namespace AccountEdition {

constexpr int kMaxHistoryEntries = 20;
constexpr double kAnswerSeconds = 40.0;
constexpr const char kModuleIdentifier[] = "Module Account";

// Sends "MESSAGE_USSD_SENDCMD": opCode 0 sends the command, 1 ends the dialogue.
// The log shows forLog, never what the user typed into a code.
void sendUSSD(WorkNotification* notification, int opCode, const QString& command, const QString& forLog);

// Requests, each an entry "<date> <title>(<command>)" with the answers after
// it, entries apart by a line of 21 dashes; the oldest goes past 20 entries.
class History {
public:
    void writeEntry(const QString& title, const QString& command);
    // "<date> <text>" at the end, counted in no entry.
    void addLine(const QString& text);
    // "<date> <title>(<reply>)" at the end, without a separator or counting.
    void addRequestLine(const QString& title, const QString& reply);
    void clear();
    QString text() const { return m_text; }
    int count() const { return m_count; }

private:
    QString m_text;
    int m_count = 0;
};

} // namespace AccountEdition
