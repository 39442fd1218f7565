#pragma once
// Sound for incoming messages.

#include <string>

class ISound {
public:
    virtual ~ISound() = default;
    virtual void Stop() = 0;
    virtual void Beep() = 0;
    // Plays asynchronously; a file that cannot be played gives the beep.
    virtual void PlayWave(const std::string& path) = 0;
};
