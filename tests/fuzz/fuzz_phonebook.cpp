// Feeds arbitrary answer text to every phonebook operation: the storage and
// length queries, the list read with its entry decoding, and the writes that
// rely on what was read.
#include <cstdint>
#include <string>

#include "CPbUtility.h"
#include "ScriptedExchange.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string answer(reinterpret_cast<const char*>(data), size);
    ScriptedExchange script;
    script.otherwise(answer, 0);
    CPbUtility utility;
    utility.RegisterExecAT(ScriptedExchange::hook());

    TPbConstraint constraint{};
    utility.PBGetConstraint(constraint, true);
    std::list<TPbItem> list;
    utility.PBInitList(list);
    TPbStorageInfo storage{};
    utility.PBGetStorageInfo(storage);
    int index = 0;
    utility.PBAddItem({0, {L"A\U0001F600", "+123"}}, index);
    utility.PBUpdateItem({1, {index, {L"B", "456"}}});
    utility.PBDeleteItem(0, 1);
    utility.PBSetMeFlag(false);
    utility.PBInitList(list);

    TPbBaseItem entry;
    CPbUtility::DecodeEntry(answer, entry);
    return 0;
}
