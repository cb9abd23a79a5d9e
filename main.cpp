// The application's entry: the texts of the interface language, the stick
// backend of the platform layer, the main window, and the event loop.

#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QMetaObject>
#include <QTimer>
#include <QTranslator>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Application.h"
#include "Bundle.h"
#include "MainController.h"
#include "StickBackend.h"
#include "UserDefaults.h"

namespace {

// The texts of the first preferred language that has them, else English.
void installTexts(QApplication& app, QTranslator& translator)
{
    const QString folder = platform::Bundle::resourcesPath() + QStringLiteral("/translations");
    QStringList languages = platform::UserDefaults::stringArrayForKey(QStringLiteral("AppleLanguages"));
    languages.append(QStringLiteral("en"));
    for (const QString& language : languages) {
        if (translator.load(QStringLiteral("netdeck_") + language, folder)) {
            app.installTranslator(&translator);
            return;
        }
    }
}

// A notice of the device backend, shown once on the main thread.
void showNotice(const QString& key, const QString& detail)
{
    QMetaObject::invokeMethod(
        qApp,
        [key, detail] {
            QString message = qtTrId(key.toUtf8().constData());
            if (message.contains(QLatin1String("%1")))
                message = message.arg(detail);
            QMessageBox::warning(nullptr, platform::Bundle::name(), message);
        },
        Qt::QueuedConnection);
}

const char kUsage[] =
    "Usage: netdeck [options]\n"
    "\n"
    "Options:\n"
    "  --simulated-stick       use the simulated stick built into the application\n"
    "  --stick-pin-lock        with --simulated-stick: its SIM asks for its PIN (1234)\n"
    "  --port PATH             use the modem whose AT port is PATH\n"
    "  -h, --help              show these options and end\n"
    "  -v, --version           show the version and end\n"
    "\n"
    "Qt's options:\n"
    "  -platform NAME[:OPTIONS]   the windowing system plug-in (xcb, wayland, offscreen)\n"
    "  -display NAME              the X display to show the window on\n"
    "  -platformtheme NAME        the platform theme\n"
    "  -style NAME                the widget style\n"
    "  -stylesheet FILE           a style sheet for the widgets\n"
    "  -reverse                   lay the window out right to left\n"
    "  -qwindowgeometry GEOMETRY  the main window's geometry\n"
    "  -qwindowtitle TITLE        the main window's title\n"
    "  -qwindowicon FILE          the main window's icon\n"
    "  -session NAME              restore from a session\n"
    "\n"
    "Without a display, run it on a virtual one:\n"
    "  xvfb-run -a -s \"-screen 0 1280x800x24\" netdeck --simulated-stick\n";

const char kNoDisplay[] =
    "netdeck: a display is needed to show the window; on a machine without one, run it on a virtual "
    "display: xvfb-run -a -s \"-screen 0 1280x800x24\" netdeck --simulated-stick\n";

bool isOption(const char* arg, const char* shortName, const char* longName)
{
    return std::strcmp(arg, shortName) == 0 || std::strcmp(arg, longName) == 0 ||
           (longName[0] == '-' && longName[1] == '-' && std::strcmp(arg, longName + 1) == 0);
}

bool hasValue(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

// Whether Qt can be expected to find somewhere to show the window: a
// windowing system named on the command line or in the environment, or a
// display of X or Wayland. Qt itself would abort without one.
bool displayExpected(int argc, char** argv)
{
    if (hasValue("QT_QPA_PLATFORM") || hasValue("DISPLAY") || hasValue("WAYLAND_DISPLAY"))
        return true;
    for (int i = 1; i < argc; ++i) {
        if (isOption(argv[i], "-platform", "--platform") || isOption(argv[i], "-display", "--display"))
            return true;
    }
    return false;
}

// A display that was named but cannot be reached ends the same way, not in
// an abort: Qt reports it as a fatal message before it has any window. What
// Qt says on the way there is held back and passed on once the window system
// is up, so a failed start shows the one line.
QtMessageHandler g_previousHandler = nullptr;
struct HeldMessage {
    QtMsgType type;
    QString category;
    QString text;
};
QList<HeldMessage>* g_held = nullptr;

void startupMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg) {
        std::fputs(kNoDisplay, stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (g_held != nullptr)
        g_held->append({type, QString::fromUtf8(context.category != nullptr ? context.category : ""), message});
}

void passOnHeldMessages()
{
    qInstallMessageHandler(g_previousHandler);
    if (g_held == nullptr)
        return;
    for (const HeldMessage& held : *g_held) {
        const QByteArray category = held.category.toUtf8();
        QMessageLogContext context(nullptr, 0, nullptr, category.isEmpty() ? nullptr : category.constData());
        g_previousHandler(held.type, context, held.text);
    }
    delete g_held;
    g_held = nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (isOption(argv[i], "-h", "--help")) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (isOption(argv[i], "-v", "--version")) {
            std::printf("%s %s\n", qPrintable(platform::Bundle::name()), qPrintable(platform::Bundle::version()));
            return 0;
        }
    }
    // The platform layer's own options go before the system sees any.
    const platform::StickBackend::Choice backend = platform::StickBackend::takeOptions(argc, argv);
    if (!backend.error.isEmpty()) {
        std::fprintf(stderr, "netdeck: %s\n", qPrintable(backend.error));
        return 2;
    }
    if (!displayExpected(argc, argv)) {
        std::fputs(kNoDisplay, stderr);
        return 1;
    }
    g_held = new QList<HeldMessage>();
    g_previousHandler = qInstallMessageHandler(startupMessageHandler);
    QApplication app(argc, argv);
    passOnHeldMessages();
    QApplication::setApplicationName(platform::Bundle::name());
    QApplication::setApplicationVersion(platform::Bundle::version());
    QTranslator translator;
    installTexts(app, translator);
    platform::Application::quitOnInterrupt();
    if (!platform::StickBackend::start(backend, showNotice)) {
        std::fprintf(stderr, "netdeck: no device backend; run with --simulated-stick to try the simulated stick\n");
        return 1;
    }

    MainController controller;
    controller.awakeFromNib();
    controller.window()->show();
    QTimer::singleShot(0, &controller, [&controller] { controller.applicationDidFinishLaunching(); });
    const int result = QApplication::exec();
    platform::StickBackend::stop();
    return result;
}
