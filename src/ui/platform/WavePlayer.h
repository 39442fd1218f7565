#pragma once
// Playing a wave file, in a module of its own: the audio libraries (Qt
// Multimedia and the sound server's client with everything they pull in,
// some twenty libraries) are loaded at the first wave played, not at every
// start of a program that may never play one.

#include <QString>
#include <functional>

class IWavePlayer {
public:
    virtual ~IWavePlayer() = default;
    // Plays asynchronously; `failed` runs if the file cannot be played.
    virtual void Play(const QString& file, std::function<void()> failed) = 0;
    virtual void Stop() = 0;
};

// What the module exports, by this name.
#define VELTO_WAVE_PLAYER_FACTORY "velto_create_wave_player"
using WavePlayerFactory = IWavePlayer* (*)();
