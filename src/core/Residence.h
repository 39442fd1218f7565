#pragma once
// Where the window lives (shown, minimized, hidden in the notification
// area) and what an incoming message does to it: bring it back, mark the
// tray icon unread, play the sound, as the settings say.

#include "core/MainWindow.h"
#include "core/Settings.h"

#include <string>

// What a message that is shown does, decided from the state before it.
struct NotifyDecision {
    bool soundFirst = false; // before the window comes back
    bool restore = false;
};

NotifyDecision DecideNotification(const CSettings& settings, bool away, bool minimizedOrHidden,
                                  bool hiddenInTray);

class CResidence {
public:
    CResidence(const CSettings& settings, ISound* sound) : m_settings(settings), m_sound(sound) {}

    void Attach(IMainWindow* window) { m_window = window; }

    bool HiddenInTray() const { return m_hiddenInTray; }
    void HideIntoTray();
    // Shows the window normally, brings it to the front and clears the
    // unread mark; `tip` is the program title.
    void RestoreFromTray(const std::string& tip);
    // A chat message was shown.
    void OnMessageShown(bool away, const std::string& tip);
    void PlayNotifySound();
    // The sound of the given choice (0 the wave file, else the beep), the
    // one playing stopped first; the settings' test plays it so too.
    void PlaySound(int ring, const std::string& wave);
    void StopSound();

private:
    bool MinimizedOrHidden() const;

    const CSettings& m_settings;
    ISound* m_sound;
    IMainWindow* m_window = nullptr;
    bool m_hiddenInTray = false;
};
