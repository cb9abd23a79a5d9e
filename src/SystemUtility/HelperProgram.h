#pragma once

#include <QString>

// Helper programs the system starts (the network-setting tool, the modem
// service tool, the updater). A start of a program that is not there costs
// a descriptor in QProcess every time; it is looked for first.
namespace HelperProgram {

// True when the path is a file the user may execute. A missing one is logged
// once per path (again after it was found in between).
bool isRunnable(const QString& path);

} // namespace HelperProgram
