#pragma once

// The rules of what the status bar and the diagnostics page show, as plain
// functions and small state holders, so that the display follows them
// without any widget in the way.

#include <QString>
#include <QVariant>

#include <array>

struct BLDiagInfo;

namespace StatusRules {

// The status line from the shell's device and SIM states and the text offered.
QString statusLine(int deviceStatus, int simStatus, const QString& text);

// The operator name of a network update ("OPERATOR", "SPNNAME", "DISPLAYMASK").
struct OperatorName {
    enum Kind {
        NoNames,   // neither is there: the status line stays as it is
        BothEmpty, // both are empty texts: no service
        Name,      // `name` is what to show (may be empty)
    };
    Kind kind = NoNames;
    QString name;
};
OperatorName operatorDisplayName(const QVariant& operatorName, const QVariant& spnName, int mask);

// Counts roaming reports of "no service" (2 or 4); every second one blanks the
// status line. Never reset.
class RoamingCounter {
public:
    // True when this report blanks the status line.
    bool report(int roamState);
    int count() const { return m_count; }

private:
    int m_count = 0;
};

// The SMS indicator's flags (0 new message, 1 SIM full, 2 modem full) and the
// index of the flag to show at the next tick of its 2.0 s cycle.
class SmsIndicatorCycle {
public:
    void set(int flag, bool on);
    bool flag(int flag) const { return flag >= 0 && flag < 3 && m_flags[flag]; }
    bool anySet() const { return m_flags[0] || m_flags[1] || m_flags[2]; }
    void clear();
    int index() const { return m_index; }
    void setIndex(int index) { m_index = index; }
    // The flag whose picture the tick shows, or -1 for none.
    int tick();

private:
    std::array<bool, 3> m_flags{false, false, false};
    int m_index = -1;
};

QString pinStateInfoByCode(int code);
QString networkSelectionInfoByCode(int code);
QString networkmModeInfoByCode(int code);
QString regStateInfoByCode(int code);
QString psAttachStateInfoByCode(int code);

// The diagnostics page's report; `bearer` is the last bearer code (-1 none).
QString diagnosticsText(const BLDiagInfo& info, const QString& appName, int bearer);

} // namespace StatusRules
