#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTranslator>

#include "Bundle.h"

namespace {

// Widgets on the offscreen platform, the English texts, and a home folder of
// the test program's own for the configuration, the log and the contact file.
class PBEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        qputenv("HOME", home.path().toUtf8());
        app = new QApplication(argc, argv);
        if (translator.load(QStringLiteral("netdeck_en"), platform::Bundle::resourcesPath() + QStringLiteral("/translations")))
            QApplication::installTranslator(&translator);
    }
    void TearDown() override
    {
        QApplication::removeTranslator(&translator);
        delete app;
        app = nullptr;
    }

private:
    QTemporaryDir home;
    QTranslator translator;
    int argc = 1;
    char name[8] = "netdeck";
    char* argv[2] = {name, nullptr};
    QApplication* app = nullptr;
};

[[maybe_unused]] auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new PBEnvironment);

} // namespace
