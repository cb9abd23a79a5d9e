/*
 * Diverts one logging category into a string list by installing a process-wide Qt message handler.
 * The handler is a plain function and finds its object through a static pointer, so no more than
 * one capture may live at a time. Messages of other categories go on to the handler that was
 * installed before.
 */
#pragma once

#include <QLoggingCategory>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <cstring>

// While alive: the application's diagnostic lines are switched on and kept
// here, one entry a line, instead of reaching the terminal.
class DiagnosticLinesCapture {
public:
    DiagnosticLinesCapture()
    {
        // Set before the handler goes in, so that the first message already finds its object; the
        // destructor clears it only after the old handler is back.
        current() = this;
        QLoggingCategory::setFilterRules(QStringLiteral("netdeck.diagnostics.debug=true"));
        m_previous = qInstallMessageHandler(&DiagnosticLinesCapture::handle);
    }
    ~DiagnosticLinesCapture()
    {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
        current() = nullptr;
    }
    DiagnosticLinesCapture(const DiagnosticLinesCapture&) = delete;
    DiagnosticLinesCapture& operator=(const DiagnosticLinesCapture&) = delete;

    QStringList lines() const
    {
        // Qt runs the handler on whichever thread logs, so the list is read under the lock and
        // handed out as a copy.
        QMutexLocker lock(&m_mutex);
        return m_lines;
    }
    QString joined() const { return lines().join(QLatin1Char('\n')); }

private:
    static DiagnosticLinesCapture*& current()
    {
        static DiagnosticLinesCapture* capture = nullptr;
        return capture;
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        DiagnosticLinesCapture* self = current();
        if (self != nullptr && context.category != nullptr && std::strcmp(context.category, "netdeck.diagnostics") == 0) {
            QMutexLocker lock(&self->m_mutex);
            self->m_lines << message;
            return;
        }
        if (self != nullptr && self->m_previous != nullptr)
            self->m_previous(type, context, message);
    }

    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_mutex;
    QStringList m_lines;
};
