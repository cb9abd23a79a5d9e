#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace platform {

// The desktop's opening of addresses and applications: a web address in the
// user's browser, a "mailto:" address in the mail program, an application
// started by its path. Never through a shell: the address or path is handed
// over as one argument.
class Workspace {
public:
    // True when the address was handed to its handler.
    static bool openURL(const QUrl& url);
    // Starts the program at the path with no arguments; true when it started.
    static bool launchApplication(const QString& path);
    // A path a tile may start: an existing executable regular file.
    static bool isLaunchableApplication(const QString& path);

    // Tests put recorders in place of the desktop; an empty one restores it.
    using UrlOpener = std::function<bool(const QUrl&)>;
    using ApplicationLauncher = std::function<bool(const QString&)>;
    static void setURLOpener(UrlOpener opener);
    static void setApplicationLauncher(ApplicationLauncher launcher);
};

} // namespace platform
