#include "ui/platform/QtSound.h"

#include "core/RegularFile.h"
#include "ui/platform/QtText.h"
#include "ui/platform/WavePlayer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLibrary>

CQtSound::CQtSound(QStringList moduleDirectories, QObject* parent)
    : QObject(parent), m_moduleDirectories(std::move(moduleDirectories)) {}

// The player goes before the module that made it; the module stays loaded.
CQtSound::~CQtSound() = default;

void CQtSound::Stop() {
    if (m_player)
        m_player->Stop();
}

void CQtSound::Beep() {
    QApplication::beep();
}

void CQtSound::PlayWave(const std::string& path) {
    const QString file = ToQt(path);
    // Only a regular file is played. The player's loader opens the file on
    // a thread of its own and reads it to the end: a FIFO would hold that
    // thread in its open, and with it the end of the program, for ever; a
    // device such as /dev/zero never ends. Looking opens without waiting.
    const bool playable =
        !file.isEmpty() && IsReadableRegularFile(QFile::encodeName(file).constData());
    IWavePlayer* player = playable ? Player() : nullptr;
    if (!player) {
        Beep();
        return;
    }
    player->Play(file, [this] { Beep(); });
}

IWavePlayer* CQtSound::Player() {
    if (m_player || m_loadFailed)
        return m_player.get();
    for (const QString& directory : m_moduleDirectories) {
        // A library is never unloaded again: QLibrary's destructor leaves it.
        QLibrary module(QDir(directory).filePath(QStringLiteral("velto-wave")));
        if (!module.load())
            continue;
        auto create =
            reinterpret_cast<WavePlayerFactory>(module.resolve(VELTO_WAVE_PLAYER_FACTORY));
        if (create) {
            m_player.reset(create());
            return m_player.get();
        }
    }
    m_loadFailed = true;
    return nullptr;
}
