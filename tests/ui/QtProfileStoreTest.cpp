/*
 * Exercises CQtProfileStore against real settings files, each test under its own program name so
 * that no values leak between tests. Values are written and read through the store, while the file
 * behind it is checked separately through the path from ConfigFile. The reads pass a default that
 * differs from the stored value, so the result tells whether the file was used.
 */
#include "ui/platform/QtProfileStore.h"

#include "TempDir.h"
#include "Watchdog.h"
#include "wire/Cp932.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Has to match the path the store builds itself: with a wrong path, the check that reading creates
// no file would pass for nothing. The round trip test reads a stored value through the same path
// and so confirms it.
QString ConfigFile(const QString& name) {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Nubelic SOFT/") + name + QStringLiteral(".conf");
}

TEST(QtProfileStore, ReadingWritesNothing) {
    CQtProfileStore store(QStringLiteral("velto-read"));
    EXPECT_EQ(store.GetProfileInt("Velto_Conf", "ORIKAESI", 160), 160);
    EXPECT_EQ(store.GetProfileString("Velto_Conf", "NAMESTR", "x"), "x");
    EXPECT_FALSE(store.GetProfileBinary("Velto_Conf", "LFLOGF"));
    EXPECT_FALSE(store.DeleteValue("Velto_Conf", "ICONFLAG"));
    EXPECT_FALSE(store.HasValue("Velto_Conf", "LFFORE"));
    EXPECT_FALSE(QFile::exists(ConfigFile(QStringLiteral("velto-read"))));
}

TEST(QtProfileStore, ValuesRoundTripAndStringsAreStoredAsUtf8) {
    {
        // This store is destroyed at the end of the block, before the second store and the raw
        // QSettings look at the values.
        CQtProfileStore store(QStringLiteral("velto-rt"));
        store.WriteProfileInt("Velto_Win", "WIN_X", -12);
        store.WriteProfileString("Velto_Conf", "NAMESTR", text::Sjis("たろう"));
        store.WriteProfileBinary("Velto_Com", "COMSYNCLIST", std::vector<std::uint8_t>(201, 7));
    }
    CQtProfileStore store(QStringLiteral("velto-rt"));
    EXPECT_EQ(store.GetProfileInt("Velto_Win", "WIN_X", 0), -12);
    EXPECT_EQ(store.GetProfileString("Velto_Conf", "NAMESTR", ""), text::Sjis("たろう"));
    auto binary = store.GetProfileBinary("Velto_Com", "COMSYNCLIST");
    ASSERT_TRUE(binary);
    EXPECT_EQ(binary->size(), 201u);
    EXPECT_TRUE(store.HasValue("Velto_Win", "WIN_X"));
    EXPECT_FALSE(store.HasValue("Velto_Conf", "WIN_X")) << "another section";

    // Another program reading the file sees UTF-8 text under the exact group and key.
    QSettings raw(ConfigFile(QStringLiteral("velto-rt")), QSettings::IniFormat);
    EXPECT_EQ(raw.value(QStringLiteral("Velto_Conf/NAMESTR")).toString(),
              QString::fromUtf8("たろう"));
    EXPECT_TRUE(store.DeleteValue("Velto_Conf", "NAMESTR"));
    // The result tells whether a value was there to remove, so a second delete of the same key
    // returns false.
    EXPECT_FALSE(store.DeleteValue("Velto_Conf", "NAMESTR"));
}

// QSettings would read every value of the file whole before one is asked
// for: a file far beyond any settings' size is not read at all, and nothing
// of this run is written over it. One that is no file is not read either.
TEST(QtProfileStore, AFileBeyondAnySettingsIsNeitherReadNorWritten) {
    const std::string small =
        "[Velto_Conf]\nORIKAESI=40\nNAMESTR=" + std::string(900000, 'x') + "\n";
    // The text alone fills the limit; section header, keys and line ends add 34 bytes, which puts
    // the file just over it.
    const std::string huge =
        "[Velto_Conf]\nORIKAESI=40\nNAMESTR=" + std::string(CQtProfileStore::kMaxFileSize, 'x') +
        "\n";
    const QString name = QStringLiteral("velto-size");
    const std::filesystem::path file = ConfigFile(name).toStdString();
    std::filesystem::create_directories(file.parent_path());

    WriteBytes(file, small);
    EXPECT_FALSE(CQtProfileStore(name).Refused());
    EXPECT_EQ(CQtProfileStore(name).GetProfileInt("Velto_Conf", "ORIKAESI", 160), 40);

    WriteBytes(file, huge);
    {
        CQtProfileStore store(name);
        EXPECT_TRUE(store.Refused());
        // The file does hold 40, so getting the default 160 shows that nothing was parsed.
        EXPECT_EQ(store.GetProfileInt("Velto_Conf", "ORIKAESI", 160), 160);
        EXPECT_EQ(store.GetProfileString("Velto_Conf", "NAMESTR", "d"), "d");
        store.WriteProfileInt("Velto_Win", "WIN_X", 5);
        store.WriteProfileString("Velto_Conf", "NAMESTR", "taro");
        EXPECT_FALSE(store.DeleteValue("Velto_Conf", "ORIKAESI"));
    }
    // Compared only after the store is destroyed, so that a write delayed until then would show
    // too.
    EXPECT_EQ(ReadBytes(file), huge);

    std::filesystem::remove(file);
    // mkfifo fails on an existing path, hence the removal before it. Opening a FIFO for reading
    // normally blocks until a writer comes, and none does here, so the watchdog guards the check.
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    {
        CWatchdog watchdog("reading settings from a FIFO");
        EXPECT_TRUE(CQtProfileStore(name).Refused());
    }
    std::filesystem::remove(file);
}

TEST(QtProfileStore, ProgramsWithOtherNamesKeepSeparateSettings) {
    CQtProfileStore first(QStringLiteral("velto-a"));
    CQtProfileStore second(QStringLiteral("velto-b"));
    first.WriteProfileInt("Velto_Conf", "TIMEVIEW", 1);
    EXPECT_EQ(second.GetProfileInt("Velto_Conf", "TIMEVIEW", 0), 0);
}

} // namespace
