#pragma once

#include <QString>

#include "PBRecord.h"

// "LocalPhoneBook.plist": the computer's contacts, a property-list array of
// dictionaries in display order ("PB_NAME", "PB_NUMBER", "PB_STORE" 1; other
// keys kept). Written whole and atomically after every change.
class LocalPhoneBookFile {
public:
    static constexpr const char* kFileName = "LocalPhoneBook.plist";
    static constexpr int kCapacity = 1500;

    explicit LocalPhoneBookFile(QString path = QString()) : m_path(std::move(path)) {}
    void setPath(const QString& path) { m_path = path; }
    QString path() const { return m_path; }

    // The records of the file; empty when there is none. A file that exists
    // but cannot be read as such an array is moved aside first (logged, the
    // user told), so that the next write cannot replace the contacts it still
    // holds. Of a file with more than kCapacity contacts only the first
    // kCapacity are read, and no more of it than they take: the whole file is
    // kept aside and the user told, the new file holds what was read.
    PBRecordList load();
    // Replaces the file with the records; false when that failed (logged).
    bool write(const PBRecordList& records) const;
    // Where the last damaged file went; empty when none was moved.
    QString movedAsidePath() const { return m_movedAside; }

private:
    void moveAside(const QString& reason);
    void keepWholeFile(const PBRecordList& head);

    QString m_path;
    QString m_movedAside;
    // A file with more contacts than were read that could not be kept aside:
    // writing the ones read over it would lose the rest.
    bool m_writeRefused = false;
};
