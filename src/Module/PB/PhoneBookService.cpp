/*
 * Answers contact lookups in two ways: through the matcher, which pulls its name and number pairs
 * out of the combined list with initRecordList, and by walking the SIM and computer lists for
 * exact matches. setSimList hands over the lists and registers the callback, so lookups made
 * before it find no contacts. The list pointers are borrowed: the lists have to stay alive until
 * setSimList replaces them. The last two methods pack the service into a notification's userInfo
 * and take it out again.
 */
#include "PhoneBookService.h"

#include <cstdlib>

#include "CPBSearcher.h"
#include "ConvertUtilty.h"
#include "PhoneBookSelectWindow.h"

namespace {

// The matcher's record source: the contact records of the combined list
// that carry both a name and a number.
void initRecordList(CPBSearcher::PairList& pairs, void* context)
{
    const auto* list = static_cast<const PBRecordList*>(context);
    if (list == nullptr)
        return;
    // An upper bound, since records without a name or number are left out below.
    pairs.reserve(static_cast<std::size_t>(list->size()));
    const QString nameKey = QString::fromLatin1(kPBName);
    const QString numberKey = QString::fromLatin1(kPBNumber);
    for (const PBRecord& record : *list) {
        if (record == nullptr)
            continue;
        auto name = record->constFind(nameKey);
        auto number = record->constFind(numberKey);
        if (name == record->constEnd() || number == record->constEnd())
            continue;
        // The converted string belongs to the caller and is released with std::free, not delete.
        // The pair holds its own copy by then.
        wchar_t* wide = ConvertUtilty::NSStringToWCharString(name->toString());
        if (wide == nullptr)
            continue;
        pairs.emplace_back(std::wstring(wide), number->toString().toStdString());
        std::free(wide);
    }
}

std::wstring toWide(const QString& text)
{
    wchar_t* wide = ConvertUtilty::NSStringToWCharString(text);
    if (wide == nullptr)
        return {};
    std::wstring out(wide);
    std::free(wide);
    return out;
}

QString fromWide(const std::wstring& text)
{
    return ConvertUtilty::wcStringtoNstring(text.c_str());
}

} // namespace

PhoneBookService::PhoneBookService() : _pbSearcher(std::make_unique<CPBSearcher>()) {}

PhoneBookService::~PhoneBookService() = default;

void PhoneBookService::setSimList(const PBRecordList* simList, const PBRecordList* meList,
                                  const PBRecordList* localList, const PBRecordList* allList)
{
    _arraySimList = simList;
    _arrayMeList = meList;
    _arrayLocalList = localList;
    _arrayAllList = allList;
    if (_pbSearcher == nullptr)
        _pbSearcher = std::make_unique<CPBSearcher>();
    // The const_cast is needed because the callback context is a plain void pointer.
    // initRecordList casts it back to const and does not write to the list. A null combined list
    // yields no pairs.
    _pbSearcher->registGetRecordsCallBack(&initRecordList, const_cast<PBRecordList*>(allList));
}

void PhoneBookService::recordsChanged()
{
    if (_pbSearcher != nullptr)
        _pbSearcher->recordsChanged();
}

void PhoneBookService::setSelectWindow(PhoneBookSelectWindow* window)
{
    _winSelect = window;
}

void PhoneBookService::showSelectWindow(QWidget* window)
{
    // _winSelect is a QPointer, so it also turns null when the picker has been destroyed
    // elsewhere.
    if (_winSelect != nullptr)
        _winSelect->showMeFor(window);
}

QString PhoneBookService::fuzzyQueryNameByNumber(const QString& number, bool /*equalGetFrist*/, bool isQueryAllItem)
{
    std::wstring name;
    _pbSearcher->searchContactName(number.toStdString(), name, isQueryAllItem);
    return fromWide(name);
}

QString PhoneBookService::findFristRecordNumberByName(const QString& name)
{
    std::string number;
    _pbSearcher->searchContactNumber(toWide(name), number);
    // The fallback returns the argument, so a caller sees no difference between a miss and a
    // contact whose number equals its name.
    return number.empty() ? name : QString::fromStdString(number);
}

QString PhoneBookService::findFristRecordNameByNumber(const QString& number)
{
    std::wstring name;
    _pbSearcher->searchContactName(number.toStdString(), name, false);
    return name.empty() ? number : fromWide(name);
}

const PBRecordList* PhoneBookService::getPhoenBookListByStore(int store) const
{
    // The modem and combined lists have no store value here and give null, which the two methods
    // below treat as nothing to add.
    switch (store) {
    case PB_STORE_SIM:
        return _arraySimList;
    case PB_STORE_LOCAL:
        return _arrayLocalList;
    default:
        return nullptr;
    }
}

void PhoneBookService::addMatchingNameByStore(int store, const QString& name, QStringList& matchList)
{
    const PBRecordList* list = getPhoenBookListByStore(store);
    if (list == nullptr)
        return;
    for (const PBRecord& record : *list) {
        // The stored name is trimmed but the argument is not: a record " Ann " matches "Ann",
        // while the argument " Ann " matches neither.
        if (PBText(record, kPBName).trimmed() == name)
            matchList.append(PBText(record, kPBNumber));
    }
}

void PhoneBookService::addMatchingNumberByStore(int store, const QString& number, QStringList& matchList)
{
    const PBRecordList* list = getPhoenBookListByStore(store);
    if (list == nullptr)
        return;
    for (const PBRecord& record : *list) {
        // The isValid test keeps a record that has no number field from matching an empty
        // argument.
        if (PBField(record, kPBNumber).isValid() && PBText(record, kPBNumber) == number)
            matchList.append(PBText(record, kPBName));
    }
}

std::optional<QStringList> PhoneBookService::findNumberByName(const QString& name)
{
    QStringList matches;
    // Matches are appended without removing duplicates, so a contact held in both stores appears
    // twice, the SIM entry first.
    addMatchingNameByStore(PB_STORE_SIM, name, matches);
    addMatchingNameByStore(PB_STORE_LOCAL, name, matches);
    if (matches.isEmpty())
        return std::nullopt;
    return matches;
}

std::optional<QStringList> PhoneBookService::findNameByNumber(const QString& number)
{
    QStringList matches;
    addMatchingNumberByStore(PB_STORE_SIM, number, matches);
    addMatchingNumberByStore(PB_STORE_LOCAL, number, matches);
    if (matches.isEmpty())
        return std::nullopt;
    return matches;
}

bool PhoneBookService::isUniquePBField(const QString& key, const QVariant& value) const
{
    if (key.isEmpty() || !value.isValid())
        return false;
    int holders = 0;
    // The combined list is left out, as its records would be counted a second time. A value held
    // once on the SIM and once on the computer gives 2 and is not unique; a value held nowhere
    // gives 0 and is not unique either.
    for (const PBRecordList* list : {_arraySimList, _arrayMeList, _arrayLocalList}) {
        if (list == nullptr)
            continue;
        for (const PBRecord& record : *list) {
            if (record == nullptr)
                continue;
            auto it = record->constFind(key);
            if (it != record->constEnd() && *it == value)
                ++holders;
        }
    }
    return holders == 1;
}

std::shared_ptr<PhoneBookService> PhoneBookService::fromUserInfo(const QVariantMap& userInfo)
{
    const QVariant value = userInfo.value(QString::fromLatin1(kServiceKey));
    // A missing key gives an invalid QVariant, which fails this test and ends in null.
    if (!value.canConvert<std::shared_ptr<PhoneBookService>>())
        return nullptr;
    return value.value<std::shared_ptr<PhoneBookService>>();
}

QVariantMap PhoneBookService::userInfoFor(const std::shared_ptr<PhoneBookService>& service)
{
    return {{QString::fromLatin1(kServiceKey), QVariant::fromValue(service)}};
}
