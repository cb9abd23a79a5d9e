// The updater program the online update page starts. It stands in for the
// stick maker's updater: it prints what it was handed and what it found, and
// shows the same in a small window of its own when there is a display.
#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "online_update_answer.h"

namespace {

bool hasValue(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

// A window only where someone can see it: a display, and not one of Qt's
// platforms that draw nowhere.
bool canShowWindow()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform != nullptr && (std::strncmp(platform, "offscreen", 9) == 0 || std::strncmp(platform, "minimal", 7) == 0))
        return false;
    return hasValue("DISPLAY") || hasValue("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const UpdaterAnswer answer = updaterAnswer(arguments);
    for (const QString& line : answer.lines)
        std::fprintf(answer.error ? stderr : stdout, "%s\n", qPrintable(line));
    std::fflush(stdout);
    const int status = answer.error ? 2 : 0;
    if (!canShowWindow())
        return status;
    QApplication app(argc, argv);
    QMessageBox* window = makeUpdaterWindow(answer);
    window->exec();
    delete window;
    return status;
}
