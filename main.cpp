// The application's entry: the texts of the interface language, the stick
// backend of the platform layer, the main window, and the event loop.

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QTimer>
#include <QTranslator>
#include <QWidget>

#include <cstdio>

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

} // namespace

int main(int argc, char** argv)
{
    // The platform layer's own options go before the system sees any.
    const platform::StickBackend::Choice backend = platform::StickBackend::takeOptions(argc, argv);
    if (!backend.error.isEmpty()) {
        std::fprintf(stderr, "netdeck: %s\n", qPrintable(backend.error));
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(platform::Bundle::name());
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
