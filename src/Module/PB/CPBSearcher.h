#pragma once

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// The contact matcher: number to name, name to number, on (name, number)
// pairs that it fills from its record source at the first search after it was
// told the contacts changed (recordsChanged), and keeps, with an index by
// number, between searches: a lookup then costs no walk over every contact. Names are wide strings, numbers UTF-8 bytes;
// every comparison is exact. Two numbers of at least 7 bytes also match when
// the shorter equals the tail of the longer.
class CPBSearcher {
public:
    using PairList = std::vector<std::pair<std::wstring, std::string>>;
    // Fills the list from the context; called at the first search after a change.
    using GetRecordsCallBack = void (*)(PairList& pairs, void* context);

    // The answer of searchUniqueIdentifier: a name that identifies the
    // number, else the number itself.
    struct Record {
        std::wstring name;
        std::string number;
    };

    void registGetRecordsCallBack(GetRecordsCallBack callBack, void* context);
    // The records behind the source changed: the next search fills the list again.
    void recordsChanged() { m_stale = true; }

    // The contact name for the number, or "". With unique set, a number held
    // by several named contacts, or whose contact shares its name with
    // another, gives "" unless a tail match finds one.
    void searchContactName(const std::string& number, std::wstring& name, bool unique);
    // The number of the first contact with exactly this name, or "".
    void searchContactNumber(const std::wstring& name, std::string& number);
    void searchUniqueIdentifier(const std::string& number, Record& record);
    // How many different numbers the contacts of that name carry (equal or
    // tail-matching numbers count once).
    int checkNumberCountForName(const std::wstring& name, const std::string& number);

    static constexpr std::size_t kTailLength = 7;
    // Equal, or both of at least 7 bytes and the shorter is the tail of the longer.
    static bool tailMatch(const std::string& a, const std::string& b);

private:
    bool refill();
    int countNumbers(const std::wstring& name) const;
    void collectNames(const std::string& number, bool tail, std::vector<std::wstring>& names) const;

    GetRecordsCallBack m_callBack = nullptr;
    void* m_context = nullptr;
    PairList m_pairs;
    bool m_stale = true;
    // Positions in m_pairs, in list order: the named pairs by their number, every
    // pair of at least kTailLength bytes by its last kTailLength bytes (tail
    // matches share them), and how many pairs carry each name.
    std::unordered_map<std::string, std::vector<std::size_t>> m_namedByNumber;
    std::unordered_map<std::string, std::vector<std::size_t>> m_byTail;
    std::unordered_map<std::wstring, std::size_t> m_nameCount;
};
