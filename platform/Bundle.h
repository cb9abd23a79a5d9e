#pragma once

#include <QString>

namespace platform {

// The application bundle: its version and its resources folder.
class Bundle {
public:
    // "CFBundleVersion" of the bundle.
    static QString version();
    // "CFBundleName" of the bundle.
    static QString name();
    // The installed resources folder, or the build tree's when run from there.
    static QString resourcesPath();
    // A resource by name and type ("Help", "pdf"); empty when missing.
    static QString pathForResource(const QString& name, const QString& type);
    // For tests: use this folder as the resources folder.
    static void setResourcesPath(const QString& path);
};

} // namespace platform
