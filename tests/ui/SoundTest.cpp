// The wave file is played only where it is a regular file. A FIFO or a
// device is refused at once with the beep, before the player sees it: its
// loader would wait in the FIFO's open on a thread of its own, which holds
// the end of the program for ever, or read /dev/zero to no end.
#include "TempDir.h"
#include "Watchdog.h"
#include "ui/platform/QtSound.h"
#include "wire/Cp932.h"

#include <QString>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class CCountingSound : public CQtSound {
public:
    using CQtSound::CQtSound;
    void Beep() override { ++beeps; }
    int beeps = 0;
};

// Lets a loader that waits in the FIFO's open go on, so that a failing run
// still ends: opening for writing succeeds only while somebody waits to read.
void ReleaseWaitingReader(const fs::path& fifo) {
    for (int attempt = 0; attempt < 200; ++attempt) {
        const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            close(fd);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

TEST(Sound, OnlyARegularFileReachesThePlayer) {
    TempDir dir;
    const fs::path fifo = dir.path / "bell.wav";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The real wave module is there to be loaded: a path let through would
    // reach QSoundEffect.
    CCountingSound sound({QStringLiteral(VELTO_WAVE_MODULE_DIR)});
    const fs::path paths[] = {fifo, "/dev/zero", "/dev/urandom", dir.path,
                              dir.path / "missing.wav"};
    for (const fs::path& path : paths) {
        SCOPED_TRACE(path.string());
        const int before = sound.beeps;
        {
            CWatchdog watchdog("playing " + path.string());
            sound.PlayWave(text::Utf8ToCp932(path.string()));
        }
        EXPECT_EQ(sound.beeps, before + 1) << "not refused with the beep";
    }
    if (::testing::Test::HasFailure())
        ReleaseWaitingReader(fifo);
}

} // namespace
