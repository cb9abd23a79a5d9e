#pragma once

#include <QDir>
#include <QString>
#include <QWidget>

// Saves a picture of the widget into the build folder, for anyone to look at.
inline void savePicture(QWidget* widget, const QString& name)
{
    QDir().mkpath(QStringLiteral(NETDECK_TEST_PICTURES_DIR));
    widget->grab().save(QStringLiteral(NETDECK_TEST_PICTURES_DIR "/") + name + QStringLiteral(".png"));
}
