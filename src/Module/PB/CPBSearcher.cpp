/*
 * Resolves numbers to names and names to numbers over one cached list of pairs. Each search first
 * calls refill(), which asks the record source again only when the cache is stale and then
 * rebuilds the three indexes along with the list, since two of them hold positions in it.
 * searchContactName goes through the indexes, while the other lookups walk the list, directly or
 * through collectNames and countNumbers. tailMatch is the one rule by which a short and a long
 * form of a number count as the same.
 */
#include "CPBSearcher.h"

#include <algorithm>

void CPBSearcher::registGetRecordsCallBack(GetRecordsCallBack callBack, void* context)
{
    m_callBack = callBack;
    m_context = context;
    // A new source makes the cached pairs meaningless, even if no record was reported as changed.
    m_stale = true;
}

bool CPBSearcher::refill()
{
    if (m_callBack == nullptr) {
        m_pairs.clear();
        m_namedByNumber.clear();
        m_byTail.clear();
        m_nameCount.clear();
        m_stale = true;
        return false;
    }
    if (!m_stale)
        return true;
    m_pairs.clear();
    m_namedByNumber.clear();
    m_byTail.clear();
    m_nameCount.clear();
    m_callBack(m_pairs, m_context);
    for (std::size_t i = 0; i < m_pairs.size(); ++i) {
        const auto& [name, number] = m_pairs[i];
        ++m_nameCount[name];
        if (!name.empty())
            m_namedByNumber[number].push_back(i);
        // "+441234567890" and "01234567890" share the key "4567890", so one bucket can hold
        // numbers that do not match each other.
        if (number.size() >= kTailLength)
            m_byTail[number.substr(number.size() - kTailLength)].push_back(i);
    }
    m_stale = false;
    return true;
}

bool CPBSearcher::tailMatch(const std::string& a, const std::string& b)
{
    if (a.size() < kTailLength || b.size() < kTailLength)
        return false;
    const std::string& shorter = a.size() <= b.size() ? a : b;
    const std::string& longer = a.size() <= b.size() ? b : a;
    // The whole shorter number must end the longer one: "1234567890" matches "01234567890", but
    // "01234567890" does not match "+441234567890".
    return longer.compare(longer.size() - shorter.size(), shorter.size(), shorter) == 0;
}

void CPBSearcher::searchContactName(const std::string& number, std::wstring& name, bool unique)
{
    name.clear();
    if (!refill())
        return;
    const auto holders = m_namedByNumber.find(number);
    if (holders != m_namedByNumber.end()) {
        if (unique) {
            // Several named contacts with the number, or its contact's name shared with another.
            std::size_t namesakes = 0;
            // The count includes the holder itself, so 1 means that no other pair carries the
            // name.
            for (std::size_t i : holders->second)
                namesakes += m_nameCount[m_pairs[i].first];
            if (holders->second.size() > 1 || namesakes > 1)
                return;
        }
        name = m_pairs[holders->second.front()].first;
        return;
    }
    if (number.size() < kTailLength)
        return;
    const auto tails = m_byTail.find(number.substr(number.size() - kTailLength));
    if (tails == m_byTail.end())
        return;
    for (std::size_t i : tails->second) {
        if (tailMatch(m_pairs[i].second, number)) {
            name = m_pairs[i].first;
            return;
        }
    }
}

void CPBSearcher::searchContactNumber(const std::wstring& name, std::string& number)
{
    number.clear();
    if (!refill())
        return;
    for (const auto& pair : m_pairs) {
        if (pair.first == name && !pair.second.empty()) {
            number = pair.second;
            return;
        }
    }
}

void CPBSearcher::collectNames(const std::string& number, bool tail, std::vector<std::wstring>& names) const
{
    for (const auto& pair : m_pairs) {
        if (pair.first.empty())
            continue;
        const bool match = tail ? tailMatch(pair.second, number) : pair.second == number;
        if (match && std::find(names.begin(), names.end(), pair.first) == names.end())
            names.push_back(pair.first);
    }
}

void CPBSearcher::searchUniqueIdentifier(const std::string& number, Record& record)
{
    record = Record{};
    if (!refill())
        return;
    std::vector<std::wstring> names;
    collectNames(number, false, names);
    // The name must also carry a single number, or it would not lead back to this one.
    if (names.size() == 1 && countNumbers(names.front()) == 1) {
        record.name = names.front();
        return;
    }
    if (number.size() >= kTailLength) {
        // The exact matches are still in the list and names are only added, so two exact holders
        // cannot become unique here.
        collectNames(number, true, names);
        if (names.size() == 1 && countNumbers(names.front()) == 1) {
            record.name = names.front();
            return;
        }
    }
    record.number = number;
}

int CPBSearcher::checkNumberCountForName(const std::wstring& name, const std::string& /*number*/)
{
    if (!refill())
        return 0;
    return countNumbers(name);
}

int CPBSearcher::countNumbers(const std::wstring& name) const
{
    std::vector<const std::string*> numbers;
    for (const auto& pair : m_pairs) {
        if (pair.first != name)
            continue;
        // Equality is tested separately because tailMatch refuses numbers under seven bytes, even
        // identical ones.
        const bool known = std::any_of(numbers.begin(), numbers.end(), [&](const std::string* n) {
            return *n == pair.second || tailMatch(*n, pair.second);
        });
        if (!known)
            numbers.push_back(&pair.second);
    }
    return static_cast<int>(numbers.size());
}
