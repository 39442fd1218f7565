#pragma once
// Sound for incoming messages: a wave file through QSoundEffect, and the
// system beep where no file is chosen or it cannot be played.

#include "core/MainWindow.h"

#include <QObject>

class QSoundEffect;

class CQtSound : public QObject, public ISound {
    Q_OBJECT
public:
    explicit CQtSound(QObject* parent = nullptr);
    void Stop() override;
    void Beep() override;
    void PlayWave(const std::string& path) override;

private:
    // Made at the first wave played, so an idle program holds no audio
    // connection.
    QSoundEffect* m_effect = nullptr;
};
