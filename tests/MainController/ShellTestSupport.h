#pragma once

// The test program's application: widgets on the offscreen platform, the
// English texts, and a home folder of its own for the configuration and the log.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QObject>
#include <QTemporaryDir>
#include <QThread>
#include <QTranslator>
#include <QWidget>

#include <functional>

#include "Bundle.h"

class CallCounter : public QObject {
    Q_OBJECT
public:
    int hits = 0;
public slots:
    void hit() { ++hits; }
};

class ShellEnvironment : public ::testing::Environment {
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

// Runs the event loop until pred() holds; false when the time ran out.
inline bool spinUntil(const std::function<bool()>& pred, int timeoutMs = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!pred()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

inline void spinFor(int ms)
{
    spinUntil([] { return false; }, ms);
}

// Saves a picture of the window into the build folder, for anyone to look at.
inline void savePicture(QWidget* window, const QString& name)
{
    QDir().mkpath(QStringLiteral(NETDECK_TEST_PICTURES_DIR));
    window->grab().save(QStringLiteral(NETDECK_TEST_PICTURES_DIR "/") + name + QStringLiteral(".png"));
}
