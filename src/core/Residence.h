#pragma once
// Where the window lives (shown, minimized, hidden in the notification
// area) and what an incoming message does to it: bring it back, mark the
// tray icon unread, play the sound, as the settings say. It owns the tray
// icon's picture and the hidden-in-tray flag.
//
// Where the desktop has no notification area, hiding into the tray would
// leave no way back to the window: it is minimized instead, and the unread
// mark goes into the window title until the window is back on the screen.

#include "core/DesktopNotices.h"
#include "core/MainWindow.h"
#include "core/Settings.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// What a message that is shown does, decided from the state before it.
struct NotifyDecision {
    bool soundFirst = false; // before the window comes back
    bool restore = false;
};

NotifyDecision DecideNotification(const CSettings& settings, bool away, bool minimizedOrHidden,
                                  bool hiddenInTray);

// The most bytes the tray icon's tip holds.
constexpr std::size_t kTrayTipBound = 63;
// The tip as the tray icon holds it, cut at a character.
std::string_view TrayTip(std::string_view tip);

class CResidence {
public:
    // `titleMarkChanged` runs when TitleMark() may have changed.
    CResidence(const CSettings& settings, ISound* sound, std::function<void()> titleMarkChanged)
        : m_settings(settings), m_sound(sound), m_titleMarkChanged(std::move(titleMarkChanged)) {}

    void Attach(IMainWindow* window);

    bool HiddenInTray() const { return m_hiddenInTray; }
    bool Unread() const { return m_unread; }
    // What goes before the window title: "(未読) " while a message waits
    // unread and no tray icon can show it, else nothing.
    std::string_view TitleMark() const;

    // The icon for the whole run: added once the window exists, removed at
    // the end (`tip` is the program title).
    void AddIcon(const std::string& tip);
    void RemoveIcon();
    void HideIntoTray();
    // Shows the window normally, brings it to the front (taking the
    // keyboard only for the user) and clears the unread mark; `tip` is the
    // program title.
    void RestoreFromTray(RestoreCause cause, const std::string& tip);
    // A chat message was shown.
    void OnMessageShown(bool away, const std::string& tip);
    // The same message, after OnMessageShown: a desktop notification when
    // the window is still out of sight and the setting asks for one.
    void OfferDesktopNotice(std::string_view sender, std::string_view text);
    void AttachDesktopNotices(CDesktopNotices* notices) { m_desktop = notices; }
    // The window got a new size or state. Back on the screen and not
    // minimized, whichever way it came back, nothing waits unread and it is
    // no longer hidden.
    void OnWindowSized(const std::string& tip);
    // A notification area appeared or went away.
    void OnTrayAvailabilityChanged();
    void PlayNotifySound();
    // The sound of the given choice (the wave file, else the beep), the
    // one playing stopped first; the settings' test plays it so too.
    void PlaySound(SoundChoice ring, const std::string& wave);
    void StopSound();

private:
    bool MinimizedOrHidden() const;
    bool TrayAvailable() const;
    void ShowPicture(TrayPicture picture, const std::string& tip);

    const CSettings& m_settings;
    ISound* m_sound;
    std::function<void()> m_titleMarkChanged;
    IMainWindow* m_window = nullptr;
    CDesktopNotices* m_desktop = nullptr;
    bool m_hiddenInTray = false;
    bool m_unread = false;
};
