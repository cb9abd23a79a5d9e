/*
 * Writes values to real files and reads them back, checking both the value and the error reported
 * in Result. Every test works in a temporary folder of its own. The cases cover types that must
 * survive a round trip, binary input, damaged files, values that are refused, file permissions and
 * links. Where a write is refused or runs out of space, the earlier file must stay byte for byte
 * as it was, so those tests take its bytes before and compare them after.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPoint>
#include <QTemporaryDir>
#include <QTimeZone>

#include <limits>

#include <sys/stat.h>

#include "FileSizeLimit.h"
#include "PropertyList.h"

using platform::PropertyList;

namespace {

// The test framework makes a new fixture object for each test, so file names can repeat between
// tests, and QTemporaryDir deletes the folder with its contents when the fixture goes.
class PropertyListTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
};

// Gives an empty array both for an empty file and for one that cannot be opened, so a caller that
// compares bytes should first assert that the file was written.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The written and expected values are kept apart because some types change on the way: an int
// reads back as qint64, and a QStringList as a QVariantList of strings.
struct RoundTrip {
    const char* name;
    QVariant written;
    QVariant expected;  // what reads back (type and value)
};

} // namespace

TEST_F(PropertyListTest, EveryTypeReadsBackWithItsTypeAndValue)
{
    const QDateTime when(QDate(2012, 10, 5), QTime(14, 3, 22), QTimeZone::utc());
    // This date lies before 1 January 2001, the zero point of Apple's absolute time, so code that
    // counts from there has to cope with a negative offset.
    const QDateTime beforeEpoch(QDate(1999, 12, 31), QTime(23, 59, 59), QTimeZone::utc());
    // The length is given because the first byte is zero: without it the constructor would stop
    // there and the array would be empty. The closing "<" would be markup in XML if it were
    // written unencoded.
    const QByteArray binary("\x00\x01\xFF\x00<", 5);
    // The strings are chosen to hurt an XML writer. "<", "&" and "]]>" need escaping, U+0001 and
    // U+001B are not allowed in XML 1.0 at all, and an XML parser turns a plain "\r\n" into "\n",
    // so the carriage return needs special care to survive.
    const RoundTrip rows[] = {
        {"string", QStringLiteral("a<b>&c \"q\" 'x' ]]>"), QStringLiteral("a<b>&c \"q\" 'x' ]]>")},
        {"unicode string", QStringLiteral("Ελληνικά العربية 中文 😀"), QStringLiteral("Ελληνικά العربية 中文 😀")},
        {"control characters", QStringLiteral("a\x01\x1b\tb\r\nc"), QStringLiteral("a\x01\x1b\tb\r\nc")},
        {"empty string", QStringLiteral(""), QStringLiteral("")},
        {"int", QVariant(int(42)), QVariant(qint64(42))},
        {"negative int64", QVariant(qint64(-5)), QVariant(qint64(-5))},
        {"int64 max", QVariant(std::numeric_limits<qint64>::max()), QVariant(std::numeric_limits<qint64>::max())},
        {"int64 min", QVariant(std::numeric_limits<qint64>::min()), QVariant(std::numeric_limits<qint64>::min())},
        {"real", QVariant(0.1), QVariant(0.1)},
        {"tiny real", QVariant(1e-300), QVariant(1e-300)},
        {"whole real", QVariant(2.0), QVariant(2.0)},
        {"true", QVariant(true), QVariant(true)},
        {"false", QVariant(false), QVariant(false)},
        {"date", when, when},
        {"date before 2001", beforeEpoch, beforeEpoch},
        {"data", binary, binary},
        {"empty data", QByteArray(), QByteArray()},
        {"empty array", QVariantList(), QVariantList()},
        {"empty dictionary", QVariantMap(), QVariantMap()},
        {"string list", QStringList{QStringLiteral("ar"), QStringLiteral("en")},
         QVariantList{QStringLiteral("ar"), QStringLiteral("en")}},
        {"nested", QVariantMap{{QStringLiteral("list"), QVariantList{qint64(1), QStringLiteral("two"), QVariantMap{{QStringLiteral("k"), true}}}},
                               {QStringLiteral("ключ"), QByteArray("x")}},
         QVariantMap{{QStringLiteral("list"), QVariantList{qint64(1), QStringLiteral("two"), QVariantMap{{QStringLiteral("k"), true}}}},
                     {QStringLiteral("ключ"), QByteArray("x")}}},
    };
    for (const RoundTrip& row : rows) {
        SCOPED_TRACE(row.name);
        // The value sits inside a dictionary, so one reading path serves scalars and containers
        // alike. Each row overwrites the same file.
        QVariantMap root{{QStringLiteral("value"), row.written}};
        ASSERT_TRUE(PropertyList::writeFile(path("rt.plist"), root).ok());
        PropertyList::Result result;
        QVariant back = PropertyList::readFile(path("rt.plist"), &result).toMap().value(QStringLiteral("value"));
        ASSERT_TRUE(result.ok()) << result.message.toStdString();
        // The type is compared separately because QVariant equality converts between number types:
        // 42 as int equals 42 as qint64, and the comparison of values alone would let a wrong type
        // pass.
        EXPECT_EQ(back.typeId(), row.expected.typeId()) << back.typeName();
        EXPECT_EQ(back, row.expected);
    }
}

TEST_F(PropertyListTest, WritesXmlAndReadsBinary)
{
    ASSERT_TRUE(PropertyList::writeFile(path("x.plist"), QVariantList{qint64(1)}).ok());
    EXPECT_TRUE(fileBytes(path("x.plist")).startsWith("<?xml"));

    // {"list": [true, 2.5, <00 01>], "n": -7, "name": "Netdeck", "when": 2012-10-05T14:03:22Z}
    const unsigned char bin[] = {
        0x62,0x70,0x6c,0x69,0x73,0x74,0x30,0x30,0xd4,0x01,0x02,0x03,0x04,0x05,0x09,0x0a,0x0b,0x54,0x6c,0x69,0x73,0x74,
        0x51,0x6e,0x54,0x6e,0x61,0x6d,0x65,0x54,0x77,0x68,0x65,0x6e,0xa3,0x06,0x07,0x08,0x09,0x23,0x40,0x04,0x00,0x00,
        0x00,0x00,0x00,0x00,0x42,0x00,0x01,0x13,0xff,0xff,0xff,0xff,0xff,0xff,0xff,0xf9,0x57,0x4e,0x65,0x74,0x64,0x65,
        0x63,0x6b,0x33,0x41,0xb6,0x1f,0x20,0x2a,0x00,0x00,0x00,0x08,0x11,0x16,0x18,0x1d,0x22,0x26,0x27,0x30,0x33,0x3c,
        0x44,0x00,0x00,0x00,0x00,0x00,0x00,0x01,0x01,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x0c,0x00,0x00,0x00,0x00,0x00,
        0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x4d};
    QFile f(path("b.plist"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(bin), sizeof bin);
    // The file must be closed before it is read, since QFile buffers its writes and readFile opens
    // the path anew.
    f.close();

    QVariantMap map = PropertyList::readFile(path("b.plist")).toMap();
    EXPECT_EQ(map.value(QStringLiteral("name")), QVariant(QStringLiteral("Netdeck")));
    EXPECT_EQ(map.value(QStringLiteral("n")), QVariant(qint64(-7)));
    EXPECT_EQ(map.value(QStringLiteral("when")).toDateTime(),
              QDateTime(QDate(2012, 10, 5), QTime(14, 3, 22), QTimeZone::utc()));
    // The length 2 is needed here too, as the data begins with a zero byte.
    EXPECT_EQ(map.value(QStringLiteral("list")),
              QVariant(QVariantList{true, 2.5, QByteArray("\x00\x01", 2)}));
}

TEST_F(PropertyListTest, MissingAndDamagedFilesGiveNoValueAndSayWhy)
{
    PropertyList::Result result;
    EXPECT_FALSE(PropertyList::readFile(path("none.plist"), &result).isValid());
    EXPECT_EQ(result.error, PropertyList::Error::NotFound);

    ASSERT_TRUE(PropertyList::writeFile(path("cut.plist"), QVariantMap{{QStringLiteral("k"), QStringLiteral("v")}}).ok());
    QByteArray whole = fileBytes(path("cut.plist"));
    // Four kinds of damage: XML cut in half, plain text, a binary header (eight characters and two
    // more bytes, hence the length 10) with no usable body, and an empty file. The empty file
    // counts as Malformed, not as NotFound and not as an empty list.
    const QByteArray damaged[] = {whole.left(whole.size() / 2), QByteArray("garbage"), QByteArray("bplist00\x01\x02", 10),
                                  QByteArray()};
    for (const QByteArray& bytes : damaged) {
        SCOPED_TRACE(bytes.toStdString());
        QFile f(path("cut.plist"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        // The same result object is passed each time, and it still holds NotFound when the loop
        // begins, so readFile has to set it anew on each call.
        EXPECT_FALSE(PropertyList::readFile(path("cut.plist"), &result).isValid());
        EXPECT_EQ(result.error, PropertyList::Error::Malformed);
    }
}

TEST_F(PropertyListTest, RefusesValuesWithoutPropertyListFormAndKeepsTheOldFile)
{
    ASSERT_TRUE(PropertyList::writeFile(path("keep.plist"), QVariantMap{{QStringLiteral("old"), true}}).ok());
    QByteArray before = fileBytes(path("keep.plist"));

    // Each row has a value that a property list cannot express. The largest quint64,
    // 18446744073709551615, lies above the int64 limit of 9223372036854775807. The last row hides
    // a QPoint in a list in a map, so the check has to go down through containers.
    const struct {
        const char* name;
        QVariant value;
    } rows[] = {
        {"point", QVariant(QPoint(1, 2))},
        {"invalid", QVariant()},
        {"string with U+0000", QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b"))},
        {"unsigned beyond int64", QVariant(std::numeric_limits<quint64>::max())},
        {"not a number", QVariant(std::numeric_limits<double>::quiet_NaN())},
        {"invalid date", QVariant(QDateTime())},
        {"deep inside", QVariantMap{{QStringLiteral("a"), QVariantList{qint64(1), QVariant(QPoint())}}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // isValid gets the bare value while writeFile gets it wrapped in a map; the two must
        // agree, or a caller that asks first could still have its write refused.
        EXPECT_FALSE(PropertyList::isValid(row.value));
        PropertyList::Result r = PropertyList::writeFile(path("keep.plist"), QVariantMap{{QStringLiteral("k"), row.value}});
        EXPECT_EQ(r.error, PropertyList::Error::Unsupported);
        // The refusal has to come before the old file is replaced, however deep in the tree the
        // bad value sits.
        EXPECT_EQ(fileBytes(path("keep.plist")), before);
    }
}

TEST_F(PropertyListTest, WrittenFilesAreTheOwnersOnly)
{
    QFile old(path("p.plist"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("x");
    old.close();
    // The existing file starts as 0644, readable by group and others, so the loop shows that
    // replacing a file tightens its permissions and does not carry the old ones over.
    old.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);

    for (const QString& name : {QStringLiteral("new.plist"), QStringLiteral("p.plist")}) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(PropertyList::writeFile(path(name), QVariantList{}).ok());
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path(name)).constData(), &st), 0);
        // The mask drops the file type bits and keeps the permission, setuid, setgid and sticky
        // bits: 0100600 & 07777 gives 0600.
        EXPECT_EQ(st.st_mode & 07777, 0600u);
    }
}

TEST_F(PropertyListTest, AFailedWriteSaysSoAndLeavesNoFile)
{
    // The parent folders do not exist and writeFile does not create them; it reports the failure
    // instead.
    PropertyList::Result r = PropertyList::writeFile(path("no/such/folder/x.plist"), QVariantList{});
    EXPECT_EQ(r.error, PropertyList::Error::WriteFailed);
    EXPECT_FALSE(QFile::exists(path("no/such/folder/x.plist")));

    // A folder where the file should be cannot be replaced.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken.plist")));
    EXPECT_EQ(PropertyList::writeFile(path("taken.plist"), QVariantList{}).error, PropertyList::Error::WriteFailed);
}

TEST_F(PropertyListTest, AWriteThatRunsOutOfSpaceKeepsTheOldFileWhole)
{
    ASSERT_TRUE(PropertyList::writeFile(path("p.plist"), QVariantMap{{"kept", QString(200, 'k')}}).ok());
    const QByteArray before = fileBytes(path("p.plist"));
    PropertyList::Result r;
    {
        // The inner block ends the life of full before the checks below run, and r is declared
        // outside it so that the result outlives it.
        FileSizeLimit full;
        r = PropertyList::writeFile(path("p.plist"), QVariantMap{{"new", QString(300, 'n')}});
    }
    EXPECT_EQ(r.error, PropertyList::Error::WriteFailed);
    EXPECT_FALSE(r.message.isEmpty());
    EXPECT_EQ(fileBytes(path("p.plist")), before);
    // A half-written file left beside the old one under an ordinary name would show up in this
    // listing.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"p.plist"});
}

TEST_F(PropertyListTest, AStoreFileThatIsALinkStaysALink)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("elsewhere"));
    ASSERT_TRUE(PropertyList::writeFile(path("elsewhere/real.plist"), QVariantList{1}).ok());
    ASSERT_TRUE(QFile::link(path("elsewhere/real.plist"), path("link.plist")));
    // A writer that renames a finished file over the given path would replace the link itself. The
    // write has to land on the file the link points to, so the link stays and the target gets the
    // new content.
    ASSERT_TRUE(PropertyList::writeFile(path("link.plist"), QVariantList{2}).ok());
    EXPECT_TRUE(QFileInfo(path("link.plist")).isSymLink());
    // The 2 is written as int and read as qint64; the lists still compare equal because QVariant
    // compares numbers by value.
    EXPECT_EQ(PropertyList::readFile(path("elsewhere/real.plist")), QVariant(QVariantList{2}));
}
