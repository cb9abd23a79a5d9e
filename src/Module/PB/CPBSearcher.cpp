#include "CPBSearcher.h"

#include <algorithm>

void CPBSearcher::registGetRecordsCallBack(GetRecordsCallBack callBack, void* context)
{
    m_callBack = callBack;
    m_context = context;
}

bool CPBSearcher::refill()
{
    m_pairs.clear();
    if (m_callBack == nullptr)
        return false;
    m_callBack(m_pairs, m_context);
    return true;
}

bool CPBSearcher::tailMatch(const std::string& a, const std::string& b)
{
    if (a.size() < kTailLength || b.size() < kTailLength)
        return false;
    const std::string& shorter = a.size() <= b.size() ? a : b;
    const std::string& longer = a.size() <= b.size() ? b : a;
    return longer.compare(longer.size() - shorter.size(), shorter.size(), shorter) == 0;
}

void CPBSearcher::searchContactName(const std::string& number, std::wstring& name, bool unique)
{
    name.clear();
    if (!refill())
        return;
    if (unique) {
        std::size_t holders = 0, namesakes = 0;
        for (const auto& pair : m_pairs) {
            if (pair.second != number || pair.first.empty())
                continue;
            ++holders;
            namesakes += static_cast<std::size_t>(
                std::count_if(m_pairs.begin(), m_pairs.end(), [&](const auto& p) { return p.first == pair.first; }));
        }
        if (holders > 1 || namesakes > 1)
            return;
    }
    for (const auto& pair : m_pairs) {
        if (pair.second == number && !pair.first.empty()) {
            name = pair.first;
            return;
        }
    }
    if (number.size() < kTailLength)
        return;
    for (const auto& pair : m_pairs) {
        if (tailMatch(pair.second, number)) {
            name = pair.first;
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
    if (names.size() == 1 && countNumbers(names.front()) == 1) {
        record.name = names.front();
        return;
    }
    if (number.size() >= kTailLength) {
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
        const bool known = std::any_of(numbers.begin(), numbers.end(), [&](const std::string* n) {
            return *n == pair.second || tailMatch(*n, pair.second);
        });
        if (!known)
            numbers.push_back(&pair.second);
    }
    return static_cast<int>(numbers.size());
}
