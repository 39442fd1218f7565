// The wave module: QSoundEffect behind IWavePlayer.
#include "ui/platform/WavePlayer.h"

#include <QSoundEffect>
#include <QUrl>

namespace {

class CSoundEffectPlayer : public IWavePlayer {
public:
    void Play(const QString& file, std::function<void()> failed) override {
        // Stored before the source is set, so that an error reported during setSource already
        // finds the new callback.
        m_failed = std::move(failed);
        const QUrl source = QUrl::fromLocalFile(file);
        // Playing the same file again keeps the source already set instead of setting it anew.
        if (m_effect.source() != source)
            m_effect.setSource(source);
        m_effect.play();
    }
    void Stop() override { m_effect.stop(); }

    CSoundEffectPlayer() {
        QObject::connect(&m_effect, &QSoundEffect::statusChanged, [this] {
            if (m_effect.status() == QSoundEffect::Error && m_failed)
                m_failed();
        });
    }

private:
    QSoundEffect m_effect;
    std::function<void()> m_failed;
};

} // namespace

// C linkage keeps the exported name unmangled, so it can be looked up as the string in
// VELTO_WAVE_PLAYER_FACTORY. The caller owns the returned player.
extern "C" Q_DECL_EXPORT IWavePlayer* velto_create_wave_player() {
    return new CSoundEffectPlayer;
}
