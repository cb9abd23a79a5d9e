/*
 * Runs the layer's phonebook calls against the SIM book of a simulated stick. Entries go in
 * through PBAddItem, come back through PBInitList, and are addressed by the place number that the
 * add returns. One test follows entries through a whole round trip; the other puts entries
 * straight into the firmware and makes a read fail, to see that an add still finds a free place.
 */
#include <gtest/gtest.h>

#include "LayerOnStickFixture.h"
#include "PhonebookFeature.h"

namespace {

class PhonebookEndToEnd : public LayerOnStickFixture {
protected:
    void SetUp() override
    {
        // The base class goes first, because layer is only usable after its SetUp.
        LayerOnStickFixture::SetUp();
        layer->PBSetMeFlag(false);
    }
    // Reads the book and copies it into a vector, so the tests can address entries by position. A
    // failed read is reported as a test failure, but the items are still returned.
    std::vector<TPbItem> list()
    {
        std::list<TPbItem> items;
        EXPECT_EQ(layer->PBInitList(items), 0);
        return {items.begin(), items.end()};
    }
};

} // namespace

TEST_F(PhonebookEndToEnd, AddUpdateDeleteRoundTrip)
{
    TPbConstraint constraint{};
    ASSERT_EQ(layer->PBGetConstraint(constraint, false), 0);
    EXPECT_EQ(constraint.validMask, 12);
    EXPECT_EQ(constraint.simMaxNumberLen, 20);
    EXPECT_EQ(constraint.simMaxNameLen, 14);
    EXPECT_TRUE(list().empty());

    int first = 0, second = 0, third = 0;
    ASSERT_EQ(layer->PBAddItem({0, {L"\u0418\u0432\u0430\u043d \u041f\u0435\u0442\u0440\u043e\u0432", "+4930123456"}}, first), 0);
    // The character outside the basic plane is written as two surrogate code units and must come
    // back as the same two, not joined into one wide character.
    ASSERT_EQ(layer->PBAddItem({0, {L"Anna \xD83D\xDE00", "*100#"}}, second), 0);
    ASSERT_EQ(layer->PBAddItem({0, {L"Zo\u00eb", "0301p22w3"}}, third), 0);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(third, 3);

    auto items = list();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].item.info.name, L"\u0418\u0432\u0430\u043d \u041f\u0435\u0442\u0440\u043e\u0432");
    EXPECT_EQ(items[0].item.info.number, "+4930123456");
    EXPECT_EQ(items[1].item.info.name, L"Anna \xD83D\xDE00");
    // The pause and wait letters went in as lower case and come back as upper case, so a caller
    // cannot expect the number text back unchanged.
    EXPECT_EQ(items[2].item.info.number, "0301P22W3");

    ASSERT_EQ(layer->PBUpdateItem({0, {2, {L"Anna", "+3312"}}}), 0);
    // Frees place 1 while 2 and 3 stay in use, which leaves a gap for the next add to fill.
    ASSERT_EQ(layer->PBDeleteItem(0, 1), 0);
    int again = 0;
    ASSERT_EQ(layer->PBAddItem({0, {L"New", "112"}}, again), 0);
    EXPECT_EQ(again, 1) << "the freed place is used again";

    items = list();
    ASSERT_EQ(items.size(), 3u);
    // The list follows the place numbers, not the order of adding: the newest entry sits in place
    // 1 and comes first.
    EXPECT_EQ(items[0].item.info.name, L"New");
    EXPECT_EQ(items[1].item.info.name, L"Anna");
    EXPECT_EQ(items[1].item.info.number, "+3312");
    TPbStorageInfo storage{};
    ASSERT_EQ(layer->PBGetStorageInfo(storage), 0);
    EXPECT_EQ(storage.simUsed, 3);
    EXPECT_EQ(storage.simTotal, 250);

    // Beyond the SIM's limits: refused here, or by the SIM, and nothing changes.
    EXPECT_EQ(layer->PBAddItem({0, {L"Long", std::string(21, '5')}}, again), 1);
    // 21 digits exceed the limit of 20 above, and this name has 23 characters where 14 fit.
    EXPECT_EQ(layer->PBAddItem({0, {L"A very long name indeed", "1"}}, again), 1);
    EXPECT_EQ(list().size(), 3u);
}

TEST_F(PhonebookEndToEnd, AnAddAfterAFailedReadDoesNotOverwrite)
{
    firmware([](stick::Firmware& fw) {
        auto& book = fw.feature<stick::PhonebookFeature>().sim;
        // These entries go straight into the simulated SIM, so the layer can learn of them only by
        // reading the book.
        book.entries[1] = {"111", 129, u"One"};
        book.entries[2] = {"222", 129, u"Two"};
        fw.setFault("+CPBR=1,250", {stick::Fault::CmeError, 0, "SIM busy", 1});
    });
    std::list<TPbItem> items;
    EXPECT_EQ(layer->PBInitList(items), 1);
    int index = 0;
    ASSERT_EQ(layer->PBAddItem({0, {L"Three", "333"}}, index), 0);
    // Places 1 and 2 are taken although the layer's listing failed. Treating the failed read as an
    // empty book would give index 1 and overwrite "One".
    EXPECT_EQ(index, 3);
    // Reads the names from the firmware rather than through the layer, so a lost entry could not
    // be hidden by what the layer remembers.
    auto names = device->withFirmware([](stick::Firmware& fw) {
        std::vector<std::u16string> out;
        for (const auto& [i, e] : fw.feature<stick::PhonebookFeature>().sim.entries)
            out.push_back(e.name);
        return out;
    });
    EXPECT_EQ(names, (std::vector<std::u16string>{u"One", u"Two", u"Three"}));
}
