#pragma once
// Sound for incoming messages: a wave file through the wave module, and
// the system beep where no file is chosen, it cannot be played, or the
// module cannot be loaded.

#include "core/Sound.h"

#include <QObject>
#include <QString>
#include <memory>

class IWavePlayer;

class CQtSound : public QObject, public ISound {
    Q_OBJECT
public:
    // moduleDirectories: where the wave module is looked for, in order.
    explicit CQtSound(QStringList moduleDirectories, QObject* parent = nullptr);
    ~CQtSound() override;
    void Stop() override;
    void Beep() override;
    void PlayWave(const std::string& path) override;

private:
    IWavePlayer* Player();

    QStringList m_moduleDirectories;
    // Loaded at the first wave played, so an idle program holds no audio
    // libraries and no audio connection.
    std::unique_ptr<IWavePlayer> m_player;
    bool m_loadFailed = false;
};
