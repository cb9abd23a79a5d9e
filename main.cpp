// The application's entry: the texts of the interface language, the stick
// backend of the platform layer, the main window, and the event loop.

#include <QApplication>
#include <QTimer>
#include <QTranslator>
#include <QWidget>

#include "Application.h"
#include "Bundle.h"
#include "EmbeddedStick.h"
#include "MainController.h"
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

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(platform::Bundle::name());
    QTranslator translator;
    installTexts(app, translator);
    platform::Application::quitOnInterrupt();
    platform::EmbeddedStick::start();

    MainController controller;
    controller.awakeFromNib();
    controller.window()->show();
    QTimer::singleShot(0, &controller, [&controller] { controller.applicationDidFinishLaunching(); });
    const int result = QApplication::exec();
    platform::EmbeddedStick::stop();
    return result;
}
