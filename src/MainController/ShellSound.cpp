/*
 * Looks up the WAV path once, at construction, and builds the player on the first request that
 * finds an audio output, reusing it afterwards.
 */
#include "ShellSound.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

#include "Bundle.h"
#include "CNSLog.h"

ShellSound::ShellSound(const QString& name, QObject* parent) : QObject(parent), m_name(name)
{
    m_path = platform::Bundle::pathForResource(name, QStringLiteral("wav"));
    if (m_path.isEmpty())
        CNSLOG(CNSLOG_ERROR, "the sound %s is missing", qPrintable(name));
}

void ShellSound::play()
{
    // Counted ahead of the early returns, or silent requests would be lost.
    ++m_requests;
    if (m_path.isEmpty())
        return;
    // No audio output (a server without sound, a test): silently nothing.
    if (QMediaDevices::audioOutputs().isEmpty())
        return;
    if (m_effect == nullptr) {
        m_effect = new QSoundEffect(this);
        m_effect->setSource(QUrl::fromLocalFile(m_path));
    }
    m_effect->play();
}
