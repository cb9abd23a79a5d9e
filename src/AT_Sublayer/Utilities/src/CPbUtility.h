#pragma once

#include <cstddef>
#include <list>
#include <string>

#include "AtCommon.h"

struct TPbBaseInfo {
    std::wstring name;
    std::string number;
};

struct TPbBaseItem {
    int index; // position in its storage, from 1
    TPbBaseInfo info;
};

// Element of the list read and argument of an update. Storage 0 is the SIM,
// 1 the modem's own phonebook.
struct TPbItem {
    int storage;
    TPbBaseItem item;
};

// Argument of an add.
struct TPbNewItem {
    int storage;
    TPbBaseInfo info;
};

// validMask: 1 modem number length, 2 modem name length, 4 SIM number
// length, 8 SIM name length.
struct TPbConstraint {
    int validMask;
    int meMaxNumberLen;
    int meMaxNameLen;
    int simMaxNumberLen;
    int simMaxNameLen;
};

struct TPbStorageInfo {
    int simTotal;
    int simUsed;
    int meTotal;
    int meUsed;
};

// The phonebook family: limits, used and total counts, reading the whole
// phonebook, and adding, updating and deleting entries. Keeps per storage
// the counts and the entries in index order, so that an add finds the
// lowest free index without asking the modem.
class CPbUtility : public CAtUtilityBase {
public:
    ~CPbUtility() override = default;

    int PBGetConstraint(TPbConstraint& constraint, bool meFlag);
    int PBInitList(std::list<TPbItem>& list);
    int PBSetMeFlag(bool flag);
    int PBDeleteItem(int storage, int index);
    int PBUpdateItem(const TPbItem& item);
    int PBGetStorageInfo(TPbStorageInfo& info);
    int PBAddItem(const TPbNewItem& item, int& index);

    // Decodes the text after "+CPBR: "; false for a malformed entry.
    static bool DecodeEntry(std::string_view text, TPbBaseItem& entry);

private:
    static bool IsStorage(int storage) { return storage == 0 || storage == 1; }
    int SelectStorage(int storage);
    int QueryStorage(int storage);
    int QueryLengths(int& numberLen, int& nameLen);
    int SelectUcs2();
    int ReadList(int storage, std::list<TPbBaseItem>& out);
    bool IsAcceptedNumber(int storage, const std::string& number) const;
    int WriteEntry(int storage, int index, const TPbBaseInfo& info);

    int m_used[2] = {0, 0};
    int m_total[2] = {0, 0};
    std::list<TPbBaseItem> m_items[2];
    // Whether m_items holds what the storage holds: false before a read and
    // after a read that failed.
    bool m_itemsValid[2] = {false, false};
    // Number length of each storage from the last length query; 0 unknown.
    std::size_t m_maxNumberLen[2] = {0, 0};
    bool m_meFlag = true;
};
