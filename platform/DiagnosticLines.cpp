/*
 * Defines the logging category with a warning threshold, which keeps qCDebug lines silent until a
 * rule enables them.
 */
#include "DiagnosticLines.h"

namespace platform {

Q_LOGGING_CATEGORY(diagnosticLines, "netdeck.diagnostics", QtWarningMsg)

} // namespace platform
