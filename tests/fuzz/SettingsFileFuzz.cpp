// Settings as a hostile or damaged settings file holds them: the whole file
// read through the program's own store, or the stored font description of
// any length on its own. Reading every key, the sync lists and the font
// must neither crash nor read outside a value.
//
// Input: one byte; bit 0 set: the rest is the font description as stored,
// clear: the rest is the whole settings file.
#include "core/MemoryProfileStore.h"
#include "core/Settings.h"
#include "core/SettingsTable.h"
#include "core/SyncLists.h"
#include "ui/platform/LogFont.h"
#include "ui/platform/QtProfileStore.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

namespace {

void Check(bool condition) {
    if (!condition)
        __builtin_trap();
}

QTemporaryDir* g_home = nullptr; // removed with its files when the run ends

void ShowFont(const CSettings& settings) {
    // What the window does with it: set it, and store it back.
    if (const std::optional<QFont> font = FontFromLogFont(settings.logFont)) {
        const LogFontBytes stored = LogFontFromFont(*font);
        Check(stored[kLogFontSize - 1] == 0); // the face name stays terminated
    }
}

void FromFontBytes(const std::uint8_t* data, std::size_t size) {
    CMemoryProfileStore store;
    store.WriteProfileBinary(kSectionConf, "LFLOGF", std::vector<std::uint8_t>(data, data + size));
    CSettings settings;
    LoadSettingsFromStore(store, settings);
    // Only a whole description is taken; anything else means no font.
    if (size != kLogFontSize)
        Check(settings.logFont == decltype(settings.logFont){});
    ShowFont(settings);
}

void FromSettingsFile(const std::uint8_t* data, std::size_t size) {
    // A new file name each time: QSettings keeps files it read in a cache
    // that would otherwise hide the new contents.
    static unsigned serial = 0;
    const QString name = QStringLiteral("fuzz%1").arg(++serial);
    const QString dir = g_home->path() + QStringLiteral("/Nubelic SOFT");
    const QString path = dir + u'/' + name + QStringLiteral(".conf");
    {
        QFile file(path);
        Check(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    }
    {
        CQtProfileStore store(name);
        CSettings settings;
        LoadSettingsFromStore(store, settings);
        SyncListBuffers buffers;
        LoadSyncLists(store, buffers);
        (void)CProvenList::FromStored(buffers.proven).Count();
        (void)CCandidateList::FromStored(buffers.candidates).Count();
        ShowFont(settings);
    }
    QFile::remove(path);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    static QTemporaryDir home;
    g_home = &home;
    Check(g_home->isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(g_home->path()));
    Check(QDir().mkpath(g_home->path() + QStringLiteral("/Nubelic SOFT")));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    if (data[0] & 1)
        FromFontBytes(data + 1, size - 1);
    else
        FromSettingsFile(data + 1, size - 1);
    return 0;
}
