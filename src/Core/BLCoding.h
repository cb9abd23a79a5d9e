#pragma once

#include <QDataStream>
#include <QString>

// Small pieces shared by the parameter classes' coding and debug texts.
namespace bl {

// A flag that travels as the text "TRUE" or "FALSE"; only "TRUE" reads as true.
inline void putFlagText(QDataStream& out, bool flag)
{
    out << (flag ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
}
inline void getFlagText(QDataStream& in, bool& flag)
{
    QString text;
    in >> text;
    flag = text == QLatin1String("TRUE");
}

// Codes, PUKs and passwords never show in a debug text.
inline QString masked(const QString& secret)
{
    return secret.isEmpty() ? secret : QStringLiteral("****");
}

} // namespace bl
