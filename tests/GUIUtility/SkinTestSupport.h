#pragma once

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>

#include "Bundle.h"

// One application for the whole test program, on the offscreen platform.
inline QApplication* skinTestApp()
{
    static int argc = 1;
    static char name[] = "gui_utility_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = QApplication::instance() != nullptr
                                   ? qobject_cast<QApplication*>(QApplication::instance())
                                   : new QApplication(argc, argv);
    return app;
}

// Where grab() pictures go: the test's build folder.
inline QString skinTestPicturePath(const QString& name)
{
    QDir dir(QStringLiteral(NETDECK_TEST_OUTPUT));
    dir.mkpath(QStringLiteral("pictures"));
    return dir.filePath(QStringLiteral("pictures/") + name);
}

inline bool saveGrab(QWidget* widget, const QString& name)
{
    return widget->grab().save(skinTestPicturePath(name));
}

// A picture of one colour.
inline QImage solidImage(int w, int h, const QColor& color)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}
