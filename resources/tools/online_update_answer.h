#pragma once
// What the updater answers for its arguments, and the small window that
// shows the answer; shared by the program and its test.

#include <QMessageBox>
#include <QString>
#include <QStringList>

struct UpdaterAnswer {
    QStringList lines; // what it was handed, then what it found
    bool error = false;
};

inline UpdaterAnswer updaterAnswer(const QStringList& arguments)
{
    static const char* const kNames[] = {"firmware revision", "application version", "QCN version",
                                         "modem reference",   "language",            "serial number"};
    UpdaterAnswer answer;
    if (arguments.size() != 6) {
        answer.error = true;
        answer.lines << QStringLiteral("OnlineUpdate: expected 6 arguments, got %1").arg(arguments.size());
        return answer;
    }
    for (int i = 0; i < 6; ++i)
        answer.lines << QStringLiteral("%1: %2").arg(QString::fromLatin1(kNames[i]), arguments[i]);
    answer.lines << QStringLiteral("No newer version is offered for this stick.");
    return answer;
}

// The answer's last line in large, the details below it, one OK button.
inline QMessageBox* makeUpdaterWindow(const UpdaterAnswer& answer)
{
    auto* box = new QMessageBox(answer.error ? QMessageBox::Warning : QMessageBox::Information,
                                QStringLiteral("Online update"), answer.lines.last(), QMessageBox::Ok);
    box->setObjectName(QStringLiteral("OnlineUpdateAnswer"));
    box->setTextFormat(Qt::PlainText);
    if (answer.lines.size() > 1)
        box->setInformativeText(answer.lines.mid(0, answer.lines.size() - 1).join(QLatin1Char('\n')));
    box->setDefaultButton(QMessageBox::Ok);
    return box;
}
