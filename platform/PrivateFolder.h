#pragma once

#include <QString>

namespace platform {

// Makes the folder and whichever of its parents are missing, each with mode
// 0700 from the moment it exists: the folders hold the user's messages,
// contacts and logs. Folders that already exist keep their modes. True when
// the folder exists afterwards.
bool makePrivateFolder(const QString& path);

} // namespace platform
