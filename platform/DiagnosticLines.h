#pragma once

#include <QLoggingCategory>

namespace platform {

// The application's own diagnostic lines (what a poll read, which page asked
// what): off unless asked for, e.g. QT_LOGGING_RULES="netdeck.diagnostics=true",
// so the terminal keeps to the warnings and errors a user should see.
Q_DECLARE_LOGGING_CATEGORY(diagnosticLines)

} // namespace platform

// A diagnostic line, printf-style, without the line break.
#define NETDECK_DIAGNOSTIC(...) qCDebug(platform::diagnosticLines, __VA_ARGS__)
