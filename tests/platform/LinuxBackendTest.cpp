/*
 * Covers the Linux side of finding and opening the stick: the table of known USB ids, the mount
 * table reader with volume lookup and eject, and the command-line options that choose a backend.
 * Apart from the bundled table, the inputs are literals or a temporary file, so no device or real
 * mount is needed.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <vector>

#include "KnownSticks.h"
#include "LinuxDisks.h"
#include "QtTestApp.h"
#include "StickBackend.h"

using platform::KnownSticks;
using platform::LinuxDisks;
using platform::StickBackend;

TEST(KnownSticks, BundledTableHoldsTheSimulatedStick)
{
    ensureQtApp();
    auto stick = KnownSticks::find(KnownSticks::all(), 0x3a8c, 0x0201);
    ASSERT_TRUE(stick.has_value());
    EXPECT_EQ(stick->massStorageDriver, QStringLiteral("ZKWMassStorageDriver64"));
    // Zero is a valid interface number, so only a negative one fails.
    EXPECT_GE(stick->atInterface, 0);
    EXPECT_FALSE(stick->modeSwitch.isEmpty());
}

TEST(KnownSticks, ParseKeepsGoodEntriesAndEveryProductMapsToTheStick)
{
    // Entry A has one unreadable product, "zz", which is dropped while the entry survives. The
    // second entry's vendor has five hex digits, too many for 16 bits, and the third has no
    // product, so both are left out entirely.
    QByteArray json = R"({"sticks": [
        {"name": "A", "vendor": "12d1", "product": "1001", "products": ["1446", "zz"], "atInterface": 2,
         "massStorageDriver": "ZKWMassStorageDriver32", "modeSwitch": ["-M", "55534243"]},
        {"name": "bad vendor", "vendor": "12345", "product": "0001"},
        {"name": "no product", "vendor": "12d1"}
    ]})";
    auto table = KnownSticks::parse(json);
    ASSERT_EQ(table.size(), 1);
    // The main product is appended after the listed ones, so the order is 1446 and then 1001.
    EXPECT_EQ(table[0].products, (QList<uint16_t>{0x1446, 0x1001}));
    EXPECT_EQ(table[0].modeSwitch, (QStringList{"-M", "55534243"}));
    // Disk mode and modem mode show other product numbers: both are the stick.
    EXPECT_EQ(KnownSticks::find(table, 0x12d1, 0x1446)->product, 0x1001);
    EXPECT_EQ(KnownSticks::find(table, 0x12d1, 0x1001)->product, 0x1001);
    EXPECT_FALSE(KnownSticks::find(table, 0x12d1, 0x9999).has_value());

    QString error;
    // Broken JSON gives an empty table and an error text, not a partial result.
    EXPECT_TRUE(KnownSticks::parse("not json", &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

TEST(LinuxDisks, MountTableLinesAreReadWithTheirEscapes)
{
    struct Row {
        const char* line;
        const char* source;
        const char* mountPoint;
    };
    // The kernel writes special characters as octal: \040 is 32, a space, and \134 is 92, a
    // backslash. The first and third rows have no optional fields before the lone dash and the
    // second has two, so the source cannot be taken from a fixed column; it is the second field
    // after the dash.
    const std::vector<Row> rows = {
        {"36 35 11:0 / /media/u/Netdeck\\040Modem ro,nosuid - iso9660 /dev/sr0 ro", "/dev/sr0", "/media/u/Netdeck Modem"},
        {"37 35 8:17 / /media/u/CARD rw shared:5 master:1 - vfat /dev/sdb1 rw,uid=1000", "/dev/sdb1", "/media/u/CARD"},
        {"38 35 8:18 / /media/u/back\\134slash rw - ext4 /dev/sdb2 rw", "/dev/sdb2", "/media/u/back\\slash"},
    };
    for (const Row& row : rows) {
        auto mounts = LinuxDisks::parseMountInfo(row.line);
        ASSERT_EQ(mounts.size(), 1) << row.line;
        EXPECT_EQ(mounts[0].source, QString::fromUtf8(row.source));
        EXPECT_EQ(mounts[0].mountPoint, QString::fromUtf8(row.mountPoint));
    }
    // The last line looks right but lacks the dash and what follows it, so it yields no mount.
    EXPECT_TRUE(LinuxDisks::parseMountInfo("garbage\n\n36 35 11:0 / /x\n").isEmpty());
}

TEST(LinuxDisks, VolumeUrlAndEjectByVolumeName)
{
    ensureQtApp();
    QTemporaryDir dir;
    // A file in the mount table's format takes the place of the system's, which makes the result
    // independent of what is mounted here.
    QFile table(dir.filePath("mountinfo"));
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    table.write("36 35 11:0 / /media/u/Netdeck\\040Modem ro - iso9660 /dev/sr0 ro\n");
    table.close();
    LinuxDisks disks(table.fileName());
    // The escape passes through two forms: \040 in the table becomes a space in the path and %20
    // in the URL, which also gains a closing slash.
    EXPECT_EQ(disks.volumeUrl("/dev/sr0"), QStringLiteral("file:///media/u/Netdeck%20Modem/"));
    EXPECT_TRUE(disks.volumeUrl("/dev/sr1").isEmpty());
    // Only a volume in the table is ejected; anything else is refused before any tool runs.
    EXPECT_EQ(disks.eject({"eject", "/Volumes/Other"}), 1);
    EXPECT_EQ(disks.eject({"eject"}), 1);
    // The volume is in the table this time, so it is the verb that gets refused.
    EXPECT_EQ(disks.eject({"unmount", "/Volumes/Netdeck Modem"}), 1);
}

TEST(StickBackend, TakesItsOwnOptionsAndLeavesTheRest)
{
    struct Row {
        std::vector<std::string> args;
        bool simulated;
        QString port;
        bool error;
        std::vector<std::string> left;
    };
    // Options of the backend are removed from the arguments even when they cause an error, as with
    // a port lacking its value. A port must exist, it cannot be combined with the simulated stick,
    // and the PIN lock is accepted only together with that stick.
    const std::vector<Row> rows = {
        {{"netdeck"}, false, "", false, {"netdeck"}},
        {{"netdeck", "--simulated-stick", "-platform", "offscreen"}, true, "", false, {"netdeck", "-platform", "offscreen"}},
        {{"netdeck", "--port", "/dev/null"}, false, "/dev/null", false, {"netdeck"}},
        {{"netdeck", "--port=/dev/null", "-style", "fusion"}, false, "/dev/null", false, {"netdeck", "-style", "fusion"}},
        {{"netdeck", "--port"}, false, "", true, {"netdeck"}},
        {{"netdeck", "--port", "/nonexistent/ttyUSB9"}, false, "", true, {"netdeck"}},
        {{"netdeck", "--simulated-stick", "--port", "/dev/null"}, true, "/dev/null", true, {"netdeck"}},
        {{"netdeck", "--simulated-stick", "--stick-pin-lock"}, true, "", false, {"netdeck"}},
        {{"netdeck", "--stick-pin-lock"}, false, "", true, {"netdeck"}},
    };
    for (const Row& row : rows) {
        // argv points into these strings, so storage must not be resized or changed while argv is
        // in use.
        std::vector<std::string> storage = row.args;
        std::vector<char*> argv;
        for (auto& s : storage)
            argv.push_back(s.data());
        // A C argument array ends with a null pointer that argc does not count. After options are
        // taken out, that null must move down to the new argv[argc], which is checked below.
        argv.push_back(nullptr);
        int argc = int(row.args.size());
        auto choice = StickBackend::takeOptions(argc, argv.data());
        // Only the first argc entries count, because takeOptions lowers argc as it removes
        // options: five arguments with --port=/dev/null and the program name, -style and fusion
        // leave three.
        std::vector<std::string> left(argv.begin(), argv.begin() + argc);
        EXPECT_EQ(left, row.left) << row.args.size();
        EXPECT_EQ(argv[argc], nullptr);
        EXPECT_EQ(choice.simulated, row.simulated);
        EXPECT_EQ(!choice.error.isEmpty(), row.error) << choice.error.toStdString();
        // The port is compared only on success, so callers should look at error before using it.
        if (!row.error)
            EXPECT_EQ(choice.port, row.port);
    }
}
