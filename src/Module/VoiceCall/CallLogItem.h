/*
 * Holds the texts and the unread flag of one call as a plain value; the text setters share one
 * rule, kept in a single helper, while the flag is overwritten directly.
 */
#pragma once

#include <QString>

// One call of the call log. A setter given a null text keeps the old value.
class CallLogItem {
public:
    QString strName() const { return _strName; }
    QString strNumber() const { return _strNumber; }
    QString startDate() const { return _startDate; }
    QString overDate() const { return _overDate; }
    QString strDuration() const { return _strDuratione; }
    bool isUnread() const { return _ifUnread; }

    void setStrName(const QString& name) { keep(_strName, name); }
    void setStrNumber(const QString& number) { keep(_strNumber, number); }
    void setStartDate(const QString& date) { keep(_startDate, date); }
    void setOverDate(const QString& date) { keep(_overDate, date); }
    void setDuratione(const QString& duration) { keep(_strDuratione, duration); }
    void setIfUnread(bool unread) { _ifUnread = unread; }

private:
    // Null and empty differ here: QString() leaves the field as it was, while QString("") is empty
    // but not null and so clears it.
    static void keep(QString& field, const QString& value)
    {
        if (!value.isNull())
            field = value;
    }

    bool _ifUnread = false;
    QString _strName;
    QString _strNumber;
    QString _startDate;
    QString _overDate;
    QString _strDuratione;
};
