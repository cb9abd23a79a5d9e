#pragma once

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QObject>
#include <QPainter>
#include <QString>
#include <QStringList>
#include <QWidget>

// One application for the whole test program (offscreen platform).
inline QApplication* testApp()
{
    static int argc = 1;
    static char name[] = "gui_utility_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return app;
}

// A strip of four solid quarters of w x h in the given colours.
inline QImage solidStrip(int w, int h, const QList<QColor>& colours)
{
    QImage image(4 * w, h, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    for (int i = 0; i < 4; ++i)
        p.fillRect(i * w, 0, w, h, colours.at(i));
    return image;
}

inline const QList<QColor>& quarterColours()
{
    static const QList<QColor> colours = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255),
                                          QColor(255, 255, 0)};
    return colours;
}

// Which of the quarter colours the pixel is: 1 to 4, 0 for none.
inline int quarterOfColour(QRgb pixel)
{
    const QList<QColor>& colours = quarterColours();
    for (int i = 0; i < colours.size(); ++i) {
        if (colours.at(i).rgb() == (pixel | 0xff000000u) && qAlpha(pixel) == 255)
            return i + 1;
    }
    return 0;
}

// Types the text one character (code point) at a time, as key presses that
// carry the character, so that non-ASCII characters can be typed too.
inline int typeText(QWidget* w, const QString& text)
{
    int keys = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QString ch(text.at(i));
        if (text.at(i).isHighSurrogate() && i + 1 < text.size())
            ch.append(text.at(++i));
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, ch);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, ch);
        QApplication::sendEvent(w, &release);
        ++keys;
    }
    return keys;
}

inline QImage grabImage(QWidget* widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// Saves a picture into the build folder for people to look at.
inline bool saveGrab(QWidget* widget, const QString& name)
{
    QDir().mkpath(QStringLiteral(NETDECK_GRAB_DIR));
    return widget->grab().save(QStringLiteral(NETDECK_GRAB_DIR "/") + name + QStringLiteral(".png"));
}

// Counts calls of its slots; the controls call back through slot names.
class CallbackRecorder : public QObject {
    Q_OBJECT
public:
    int calls = 0;
    QStringList texts;
    QList<QObject*> senders;
    int answer = 1;

public slots:
    void changed() { ++calls; }
    void changedWithSender(QObject* sender)
    {
        ++calls;
        senders.append(sender);
    }
    void changedWithText(QString text)
    {
        ++calls;
        texts.append(text);
    }
    int vet(QString text)
    {
        texts.append(text);
        return answer;
    }
};
