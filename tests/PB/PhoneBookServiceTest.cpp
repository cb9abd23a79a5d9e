/*
 * Checks how PhoneBookService, and the CPBSearcher it hands out, turn numbers into names and names
 * into numbers. Most tests build a Lists from Contact literals, attach it to a fresh service and
 * compare the answers with expected values, often row by row from a table. The service works on
 * the attached lists in place, so a Lists must outlive the questions asked about it, and a test
 * that changes one calls recordsChanged() before asking again.
 */
#include <gtest/gtest.h>

#include <QVariantMap>

#include <vector>

#include "CPBSearcher.h"
#include "PhoneBookService.h"

namespace {

// A null pointer leaves the key out of the record, while "" stores an empty text. The rules treat
// the two differently, so the tests use both.
struct Contact {
    const char* name;   // nullptr: the record has no "PB_NAME"
    const char* number; // nullptr: the record has no "PB_NUMBER"
    int store = PB_STORE_SIM;
};

// The page's four lists, as the service sees them.
struct Lists {
    // The lists hold shared pointers, so a record in "all" is the same object as in "sim" or
    // "local" and a change made through one list shows in the other. "me" stays empty.
    PBRecordList sim, me, local, all;
    explicit Lists(const std::vector<Contact>& contacts)
    {
        for (const Contact& c : contacts) {
            auto record = std::make_shared<QVariantMap>();
            if (c.name != nullptr)
                record->insert(kPBName, QString::fromUtf8(c.name));
            if (c.number != nullptr)
                record->insert(kPBNumber, QString::fromUtf8(c.number));
            record->insert(kPBStore, c.store);
            (c.store == PB_STORE_SIM ? sim : local).append(record);
        }
        // SIM records come first whatever order the contacts had: {Pc (computer), Sim} becomes
        // Sim, Pc. The sum is a list of its own, so a record appended to "local" later is missing
        // here until "all" is built again.
        all = sim + me + local;
    }
    // Passes addresses, not contents: the Lists object has to stay where it is for as long as the
    // service is used.
    void attach(PhoneBookService& service) { service.setSimList(&sim, &me, &local, &all); }
};

// One row: the question, the flag for unique names, and the name wanted, where "" means that no
// name is given.
struct NameCase {
    const char* what;
    std::vector<Contact> contacts;
    const char* query;
    bool unique;
    const char* expected;
};

// An exact match is tried first, then a match on the last eight characters: "+4912345678" and
// "12345678" share the tail "12345678", while six characters are too few. In the row with Hal, the
// exact pass skips the nameless holder of "777666555"; the tail pass then meets that same record
// before Hal's and returns its empty name.
const std::vector<NameCase> kNameCases = {
    {"eight digits find the number with a country code", {{"Anna", "+4912345678"}}, "12345678", false, "Anna"},
    {"a longer query finds the eight digits", {{"Bob", "12345678"}}, "+4912345678", false, "Bob"},
    {"a six-character query is only matched exactly", {{"Dan", "9123456"}}, "123456", false, ""},
    {"a six-character query matches exactly", {{"Dan", "9123456"}, {"Carl", "123456"}}, "123456", false, "Carl"},
    {"a stored six-character number is never tail-matched", {{"Carl", "123456"}}, "99123456", false, ""},
    {"unique: a number on two named contacts", {{"Eve", "999888777"}, {"Finn", "999888777"}}, "999888777", true, ""},
    {"not unique: the first contact wins", {{"Eve", "999888777"}, {"Finn", "999888777"}}, "999888777", false, "Eve"},
    {"unique: the contact shares its name", {{"Gus", "111222333"}, {"Gus", "444555666"}}, "111222333", true, ""},
    {"not unique: a shared name is still found", {{"Gus", "111222333"}, {"Gus", "444555666"}}, "111222333", false,
     "Gus"},
    {"unique: one contact, one name", {{"Gus", "111222333"}, {"Ida", "444555666"}}, "111222333", true, "Gus"},
    {"unique plays no part in the tail match", {{"Eve", "+49999888777"}, {"Finn", "+49999888777"}}, "999888777", true,
     "Eve"},
    {"an empty name is no exact result but a tail result",
     {{"", "777666555"}, {"Hal", "+44777666555"}}, "777666555", false, ""},
    {"an empty name is skipped by the exact match", {{"", "777666555"}, {"Hal", "777666555"}}, "777666555", false,
     "Hal"},
    {"a record without a name is invisible", {{nullptr, "31415926"}}, "31415926", false, ""},
    {"a record without a number is invisible", {{"Ivy", nullptr}, {"Jo", "27182818"}}, "27182818", false, "Jo"},
    {"the SIM wins over the computer", {{"Pc", "5551234", PB_STORE_LOCAL}, {"Sim", "5551234"}}, "5551234", false,
     "Sim"},
    {"comparisons are exact: no digit normalising", {{"Kim", "0049 123 4567"}}, "00491234567", false, ""},
};

TEST(PhoneBookService, NumberToNameFollowsTheMatchingRules)
{
    for (const NameCase& c : kNameCases) {
        SCOPED_TRACE(c.what);
        Lists lists(c.contacts);
        PhoneBookService service;
        lists.attach(service);
        EXPECT_EQ(service.fuzzyQueryNameByNumber(QString::fromUtf8(c.query), true, c.unique),
                  QString::fromUtf8(c.expected));
    }
}

TEST(PhoneBookService, AnswersFollowThePagesListsWithoutCopying)
{
    Lists lists(std::vector<Contact>{{"Anna", "+4912345678"}});
    PhoneBookService service;
    lists.attach(service);
    EXPECT_EQ(service.fuzzyQueryNameByNumber("12345678", false, false), "Anna");
    // Changed in place, and a record added, as the page tells: the next answer sees both.
    lists.sim.first()->insert(kPBName, QStringLiteral("Anne"));
    // Only "local" grows here, so "all" is summed up again before the service is told. The new
    // name needs no such step, because "all" points to the same record.
    lists.local.append(PBMakeRecord("Otto", "0301234567", PB_STORE_LOCAL));
    lists.all = lists.sim + lists.me + lists.local;
    service.recordsChanged();
    EXPECT_EQ(service.fuzzyQueryNameByNumber("12345678", false, false), "Anne");
    EXPECT_EQ(service.findFristRecordNumberByName("Otto"), "0301234567");
    // "sim" still holds Anne, yet the number finds nobody: this search goes by the "all" list.
    lists.all.clear();
    service.recordsChanged();
    EXPECT_EQ(service.fuzzyQueryNameByNumber("12345678", false, false), "");
}

// The two findFrist calls return their argument when nothing matches, so a caller can't tell a
// miss from the result alone. The other two finders give an empty optional instead.
TEST(PhoneBookService, NameToNumberPassesAnUnknownNameThrough)
{
    Lists lists(std::vector<Contact>{{"Anna", ""}, {"Anna", "+4912345678"}, {"anna", "999"}, {" Bob ", "5551234", PB_STORE_LOCAL},
                 {"Bob", "5559999"}});
    PhoneBookService service;
    lists.attach(service);
    // The first contact of exactly that name that has a number.
    EXPECT_EQ(service.findFristRecordNumberByName("Anna"), "+4912345678");
    // A typed number is no name: it comes back as it is.
    EXPECT_EQ(service.findFristRecordNumberByName("+4955512"), "+4955512");
    EXPECT_EQ(service.findFristRecordNameByNumber("0049123"), "0049123");
    // Found by its last eight digits, as the stored number is "+4912345678".
    EXPECT_EQ(service.findFristRecordNameByNumber("12345678"), "Anna");

    // Trimmed names, SIM numbers first, then the computer's.
    EXPECT_EQ(service.findNumberByName("Bob"), QStringList({"5559999", "5551234"}));
    EXPECT_FALSE(service.findNumberByName("Nobody").has_value());
    // The name comes back as stored, with its spaces, although the search by name above ignores
    // them.
    EXPECT_EQ(service.findNameByNumber("5551234"), QStringList({" Bob "}));
    EXPECT_FALSE(service.findNameByNumber("1234").has_value());
    EXPECT_EQ(service.getPhoenBookListByStore(PB_STORE_LOCAL), &lists.local);
    // There is no list to be had for PB_STORE_ALL, even with "all" attached, so callers must
    // expect a null pointer.
    EXPECT_EQ(service.getPhoenBookListByStore(PB_STORE_ALL), nullptr);
}

// Holders are counted over both stores: one Bob on the SIM and one on the computer make two. No
// holder, an empty field name and an invalid value also give false.
TEST(PhoneBookService, UniqueFieldNeedsExactlyOneHolder)
{
    Lists lists(std::vector<Contact>{{"Anna", "111"}, {"Bob", "222"}, {"Bob", "333", PB_STORE_LOCAL}});
    PhoneBookService service;
    lists.attach(service);
    EXPECT_TRUE(service.isUniquePBField(kPBName, QStringLiteral("Anna")));
    EXPECT_FALSE(service.isUniquePBField(kPBName, QStringLiteral("Bob")));
    EXPECT_FALSE(service.isUniquePBField(kPBName, QStringLiteral("Carl")));
    EXPECT_FALSE(service.isUniquePBField(QString(), QStringLiteral("Anna")));
    EXPECT_FALSE(service.isUniquePBField(kPBName, QVariant()));
}

TEST(PhoneBookService, UniqueIdentifierGivesTheNameOnlyWhenItNamesOneNumber)
{
    struct Case {
        const char* what;
        std::vector<Contact> contacts;
        const char* query;
        const char* name;
        const char* number;
    };
    // Each row expects either a name or the query handed back as number, with the other left
    // empty. "+4912345678" and "12345678" count as one number because their tails agree, but
    // "87654321" is a second one and costs Anna her name. For "4912345678" there is no exact
    // holder and both tails fit, so two names compete and neither is given.
    const std::vector<Case> cases = {
        {"one contact, equal number", {{"Anna", "12345678"}}, "12345678", "Anna", ""},
        {"one contact, the same number in two forms", {{"Anna", "+4912345678"}, {"Anna", "12345678"}},
         "12345678", "Anna", ""},
        {"one contact, found by its tail", {{"Anna", "+4912345678"}}, "4912345678", "Anna", ""},
        {"the name carries another number", {{"Anna", "12345678"}, {"Anna", "87654321"}}, "12345678", "",
         "12345678"},
        {"an exact holder wins over a tail holder", {{"Anna", "12345678"}, {"Bob", "+4912345678"}}, "12345678", "Anna",
         ""},
        {"two names by tail", {{"Anna", "12345678"}, {"Bob", "+4912345678"}}, "4912345678", "", "4912345678"},
        {"no contact", {{"Anna", "12345678"}}, "555", "", "555"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Lists lists(c.contacts);
        PhoneBookService service;
        lists.attach(service);
        CPBSearcher::Record record;
        service.searcher()->searchUniqueIdentifier(c.query, record);
        EXPECT_EQ(QString::fromStdWString(record.name), QString::fromUtf8(c.name));
        EXPECT_EQ(record.number, c.number);
    }
}

TEST(PhoneBookService, WithoutARecordSourceEverySearchIsEmpty)
{
    CPBSearcher searcher;
    // The outputs start with old text to show that a search without records empties them instead
    // of leaving them alone. Even searchUniqueIdentifier doesn't hand the number back here.
    std::wstring name = L"stale";
    searcher.searchContactName("12345678", name, false);
    EXPECT_TRUE(name.empty());
    std::string number = "stale";
    searcher.searchContactNumber(L"Anna", number);
    EXPECT_TRUE(number.empty());
    CPBSearcher::Record record{L"x", "y"};
    searcher.searchUniqueIdentifier("12345678", record);
    EXPECT_TRUE(record.name.empty() && record.number.empty());
}

TEST(PhoneBookService, TheNotificationCarriesTheSharedService)
{
    auto service = std::make_shared<PhoneBookService>();
    const QVariantMap info = PhoneBookService::userInfoFor(service);
    EXPECT_TRUE(info.contains("PB_SERVICE"));
    // Comparing shared pointers compares addresses, so this asks for the very same service, not an
    // equal one.
    EXPECT_EQ(PhoneBookService::fromUserInfo(info), service);
    EXPECT_EQ(PhoneBookService::fromUserInfo({}), nullptr);
    // The key is there but holds an int, which must end in a null pointer just like a missing key.
    EXPECT_EQ(PhoneBookService::fromUserInfo({{"PB_SERVICE", 3}}), nullptr);
}

TEST(PhoneBookService, TelNumberCheck)
{
    struct Case {
        // A QByteArray rather than a C string, so that a row can carry a zero byte in its middle.
        QByteArray number;
        bool ok;
    };
    // Forty characters pass and forty-one fail; the empty number passes. In the last row the
    // literal is split because "\03" would be read as one octal escape, and the length 4 is given
    // because the constructor would otherwise stop at the zero byte.
    const std::vector<Case> cases = {
        {"", true},
        {"+49*31#pPtTwW", true},
        {QByteArray(40, '1'), true},
        {QByteArray(41, '1'), false},
        {"0301 234", false},
        {"030a", false},
        {"12\"", false},
        {"12\r", false},
        {"12,3", false},
        {QByteArray("12\0" "3", 4), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PBIsTelNumber(c.number), c.ok) << c.number.toStdString();
}

} // namespace
