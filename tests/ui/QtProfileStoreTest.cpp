#include "ui/platform/QtProfileStore.h"
#include "wire/Cp932.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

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
    EXPECT_FALSE(QFile::exists(ConfigFile(QStringLiteral("velto-read"))));
}

TEST(QtProfileStore, ValuesRoundTripAndStringsAreStoredAsUtf8) {
    {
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

    // Another program reading the file sees UTF-8 text under the exact group and key.
    QSettings raw(ConfigFile(QStringLiteral("velto-rt")), QSettings::IniFormat);
    EXPECT_EQ(raw.value(QStringLiteral("Velto_Conf/NAMESTR")).toString(),
              QString::fromUtf8("たろう"));
    EXPECT_TRUE(store.DeleteValue("Velto_Conf", "NAMESTR"));
    EXPECT_FALSE(store.DeleteValue("Velto_Conf", "NAMESTR"));
}

TEST(QtProfileStore, ProgramsWithOtherNamesKeepSeparateSettings) {
    CQtProfileStore first(QStringLiteral("velto-a"));
    CQtProfileStore second(QStringLiteral("velto-b"));
    first.WriteProfileInt("Velto_Conf", "TIMEVIEW", 1);
    EXPECT_EQ(second.GetProfileInt("Velto_Conf", "TIMEVIEW", 0), 0);
}

} // namespace
