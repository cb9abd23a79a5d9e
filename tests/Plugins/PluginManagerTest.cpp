/*
 * Runs PluginManager against real shared libraries that are copied into a temporary installation.
 * The fixture points the bundle's resources path at that root and puts a log of its own into
 * g_CNSLog, so a test can check both which plug-ins were loaded and what was logged about the
 * others. Tests that need plug-ins install them before they call loadPlugin(). They cover lookup
 * by name, the calls fanned out to the loaded plug-ins, operations a subclass leaves out, and the
 * permission rules for files and folders.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "Bundle.h"
#include "CNSLog.h"
#include "PluginManager.h"
#include "Pluginbase.h"

namespace {

// An installation of its own: <root>/resources and <root>/plugins, and a log.
class PluginManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The plugins folder is not made here: install() creates it on demand, and
        // NoPluginFolderMeansNoPlugins depends on its absence.
        ASSERT_TRUE(QDir().mkpath(root.path() + "/resources"));
        ASSERT_TRUE(QDir().mkpath(root.path() + "/data"));
        // The OPENLOG file switches the log on, so it is in place before the CNSLog for this
        // folder is built.
        QFile(root.path() + "/data/OPENLOG").open(QIODevice::WriteOnly);
        log = std::make_unique<CNSLog>(root.path() + "/data", root.path() + "/logs");
        previousLog = g_CNSLog;
        g_CNSLog = log.get();
        platform::Bundle::setResourcesPath(root.path() + "/resources");
    }
    void TearDown() override
    {
        platform::Bundle::setResourcesPath(QString());
        // Restored here because the log dies with the fixture, and the global would otherwise keep
        // pointing at it.
        g_CNSLog = previousLog;
    }
    QString plugins() const { return root.path() + "/plugins"; }
    void install(const QString& plugin, const QString& as)
    {
        QDir().mkpath(plugins());
        // The file is named after "as", not after the plug-in. Prefixes such as 10_ and 20_ set
        // the file order, and lookups can be shown not to use the file name.
        QString target = plugins() + "/" + as + ".so";
        // QFile::copy does not overwrite, so a second install under the same name fails here. The
        // ASSERT leaves install() only; the calling test goes on.
        ASSERT_TRUE(QFile::copy(QStringLiteral(PLUGIN_FIXTURE_DIR "/") + plugin + ".so", target));
        // Only the owner may write. The loader skips a file that others can change, so the mode is
        // set here and not left to the copy.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                          QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    }
    QString logText() const
    {
        QFile f(log->logFilePath());
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }
    // Reads the plug-in's state as a Qt property, which needs no header of the library. An unknown
    // name gives an invalid QVariant, which converts to 0 or false.
    static QVariant counter(Pluginbase* plugin, const char* name) { return plugin->property(name); }

    QTemporaryDir root;
    std::unique_ptr<CNSLog> log;
    CNSLog* previousLog = nullptr;
};

// Overrides nothing, so a call on it runs the base class version. Q_OBJECT in a .cpp file is why
// the .moc file is included at the end.
class MenuOnly : public MenuPluginbase {
    Q_OBJECT
};

} // namespace

TEST_F(PluginManagerTest, NoPluginFolderMeansNoPlugins)
{
    PluginManager manager;
    EXPECT_EQ(manager.pluginCount(), 0);
    EXPECT_TRUE(manager.loadPlugin().isEmpty());
    // These three calls have no expectation of their own: they only have to return when nothing is
    // loaded.
    manager.initPluginWithAPPShell(nullptr);
    manager.initPluginNotification();
    manager.reset();
    EXPECT_EQ(manager.pluginWithName("TestPlugin"), nullptr);
    // The folder lies beside the resources path, not inside it: <root>/resources leads to
    // <root>/plugins.
    EXPECT_EQ(PluginManager::pluginFolder(), root.path() + "/plugins");
}

TEST_F(PluginManagerTest, LoadsPluginsUnderTheirExecutableNames)
{
    // Five files go in and two plug-ins come out: the nameless one, the one that is not a
    // Pluginbase and the text file are left out without stopping the rest.
    install("TestPlugin", "10_test");
    install("LazyPlugin", "20_lazy");
    install("NamelessPlugin", "30_nameless");
    install("NotBasePlugin", "40_notbase");
    QFile(plugins() + "/readme.txt").open(QIODevice::WriteOnly);

    PluginManager manager;
    const auto& loaded = manager.loadPlugin();
    // Sorted by key, not by file: LazyPlugin is first although 10_test comes before 20_lazy.
    EXPECT_EQ(loaded.keys(), (QStringList{"LazyPlugin", "TestPlugin"}));
    EXPECT_EQ(manager.pluginCount(), 2);
    ASSERT_NE(manager.pluginWithName("TestPlugin"), nullptr);
    EXPECT_EQ(manager.pluginWithName("TestPlugin")->name(), "Test");
    EXPECT_EQ(manager.pluginWithName("LazyPlugin")->name(), ""); // the base's name
    EXPECT_EQ(manager.pluginWithName("NotBasePlugin"), nullptr);
}

TEST_F(PluginManagerTest, FanOutsGoOnPastAFailingPlugin)
{
    install("TestPlugin", "10_test");
    install("LazyPlugin", "20_lazy");
    PluginManager manager;
    manager.loadPlugin();
    Pluginbase* test = manager.pluginWithName("TestPlugin");
    Pluginbase* lazy = manager.pluginWithName("LazyPlugin");
    ASSERT_NE(test, nullptr);
    ASSERT_NE(lazy, nullptr);

    // The test only compares this pointer and never dereferences it, so a made-up address is
    // enough to show that it arrives unchanged.
    auto* shell = reinterpret_cast<APPShell*>(quintptr(0x5a5a0));
    manager.initPluginWithAPPShell(shell);
    EXPECT_EQ(counter(test, "shell").value<quintptr>(), quintptr(0x5a5a0));
    EXPECT_TRUE(counter(lazy, "shellSet").toBool());

    // LazyPlugin comes first in the dictionary and fails both times.
    manager.initPluginNotification();
    // Two resets give a count of 2 in TestPlugin and two log entries for LazyPlugin, so a plug-in
    // that failed once is still called the next time.
    manager.reset();
    manager.reset();
    EXPECT_EQ(counter(test, "notifications").toInt(), 1);
    EXPECT_EQ(counter(test, "resets").toInt(), 2);

    QString text = logText();
    EXPECT_TRUE(text.contains("plug-in LazyPlugin failed in initNotification: no notification centre")) << qPrintable(text);
    EXPECT_EQ(text.count("PluginNotImplementedException: reset not implemented in subclass LazyPlugin"), 2);
}

TEST_F(PluginManagerTest, LaterPluginWithTheSameNameReplacesTheEarlier)
{
    // Both libraries go by the name TestPlugin. The later file, b_second, wins, and the count
    // stays at 1.
    install("TestPlugin", "a_first");
    install("ReplacementPlugin", "b_second");
    PluginManager manager;
    manager.loadPlugin();
    EXPECT_EQ(manager.pluginCount(), 1);
    ASSERT_NE(manager.pluginWithName("TestPlugin"), nullptr);
    EXPECT_EQ(manager.pluginWithName("TestPlugin")->name(), "Replacement");
}

TEST_F(PluginManagerTest, OperationsNotOverriddenRaise)
{
    install("TestPlugin", "10_test");
    PluginManager manager;
    manager.loadPlugin();
    Pluginbase* test = manager.pluginWithName("TestPlugin");
    ASSERT_NE(test, nullptr);
    try {
        test->showMe();
        FAIL() << "showMe returned";
    } catch (const PluginNotImplementedException& e) {
        EXPECT_STREQ(e.reason(), "showMe not implemented in subclass TestPlugin");
    }

    MenuOnly menu;
    // Reasons for operations that take an argument have a colon after the name, as in
    // "initWithShell:"; the others, such as "menuName", have none.
    struct Case {
        std::function<void()> call;
        const char* reason;
    } cases[] = {
        {[&] { menu.menuName(); }, "menuName not implemented in subclass MenuOnly"},
        {[&] { menu.menu(); }, "menu not implemented in subclass MenuOnly"},
        {[&] { menu.reset(); }, "reset not implemented in subclass MenuOnly"},
        {[&] { menu.initWithShell(nullptr); }, "initWithShell: not implemented in subclass MenuOnly"},
        {[&] { menu.initNotification(); }, "initNotification not implemented in subclass MenuOnly"},
        {[&] { menu.setLogInstance(nullptr); }, "setLogInstance: not implemented in subclass MenuOnly"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        try {
            c.call();
            // ADD_FAILURE does not leave the function as FAIL would, so the remaining rows still
            // run.
            ADD_FAILURE() << "returned";
        } catch (const PluginNotImplementedException& e) {
            EXPECT_STREQ(e.reason(), c.reason);
        }
    }
    // name() is the exception: the base answers with an empty string and does not raise.
    EXPECT_EQ(menu.name(), "");
}

TEST_F(PluginManagerTest, FoldersAndFilesOthersCanWriteAreRefused)
{
    // The stages below share one folder and build on each other: the group-writable file and the
    // link stay in place to the end.
    install("TestPlugin", "10_test");
    install("LazyPlugin", "20_lazy");

    // A plug-in file others may change is skipped; the rest load.
    QFile::setPermissions(plugins() + "/20_lazy.so", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                         QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup);
    {
        PluginManager manager;
        EXPECT_EQ(manager.loadPlugin().keys(), QStringList{"TestPlugin"});
    }
    EXPECT_TRUE(logText().contains("20_lazy.so can be changed by others"));

    // A link to a library outside the folder is not followed.
    QFile::link(QStringLiteral(PLUGIN_FIXTURE_DIR "/LazyPlugin.so"), plugins() + "/30_link.so");
    {
        PluginManager manager;
        EXPECT_EQ(manager.loadPlugin().keys(), QStringList{"TestPlugin"});
    }
    EXPECT_TRUE(logText().contains("30_link.so lies outside the plug-in folder"));

    // A folder anyone may write: nothing in it is loaded.
    QFile::setPermissions(plugins(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                         QFile::WriteOther | QFile::ExeOther);
    {
        PluginManager manager;
        EXPECT_TRUE(manager.loadPlugin().isEmpty());
    }
    EXPECT_TRUE(logText().contains("can be changed by others"));

    // Nor one inside a folder that others may write and that is not sticky.
    QFile::setPermissions(plugins(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(root.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::WriteGroup |
                                           QFile::ReadGroup | QFile::ExeGroup);
    {
        PluginManager manager;
        EXPECT_TRUE(manager.loadPlugin().isEmpty());
    }
    QFile::setPermissions(root.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    PluginManager manager;
    // With both folders writable by the owner alone, loading works again. The count is 1, not 2,
    // because 20_lazy.so is still group-writable and 30_link.so still leads outside.
    EXPECT_EQ(manager.loadPlugin().size(), 1);
}

#include "PluginManagerTest.moc"
