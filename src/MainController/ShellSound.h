#pragma once

#include <QObject>
#include <QString>

class QSoundEffect;

// One of the shell's sounds (a WAV file of the bundle). Playing needs an
// audio output: without one, or without the file, a play request is
// counted and nothing is heard.
class ShellSound : public QObject {
    Q_OBJECT
public:
    explicit ShellSound(const QString& name, QObject* parent = nullptr);

    void play();
    QString name() const { return m_name; }
    // Every play request so far.
    int playRequests() const { return m_requests; }
    // The sound's file was found in the bundle.
    bool loaded() const { return !m_path.isEmpty(); }

private:
    QString m_name;
    QString m_path;
    QSoundEffect* m_effect = nullptr;
    int m_requests = 0;
};
