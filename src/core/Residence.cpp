/*
 * Brings a chat line to the user's notice by sound, window restore, tray picture, title mark and
 * desktop notice. OnMessageShown carries this out by the rule in DecideNotification, and
 * ShowPicture keeps m_unread in step with the tray picture. Attach has to supply the window first;
 * without one, the steps that need it return early.
 */
#include "core/Residence.h"

#include "wire/Cp932.h"

NotifyDecision DecideNotification(const CSettings& s, bool away, bool minimizedOrHidden,
                                  bool hiddenInTray) {
    NotifyDecision d;
    if (away)
        return d;
    // StillOutOfSight gives no sound here; OnMessageShown looks at it after the restore.
    d.soundFirst = s.soundTiming == SoundTiming::Always ||
                   (s.soundTiming == SoundTiming::OutOfSight && minimizedOrHidden);
    d.restore = s.restoreOnMessage == OnOff::On && (!hiddenInTray || s.stayInTray == OnOff::Off);
    return d;
}

std::string_view TrayTip(std::string_view tip) {
    return text::CutAtCharacter(tip, kTrayTipBound);
}

void CResidence::Attach(IMainWindow* window) {
    m_window = window;
}

std::string_view CResidence::TitleMark() const {
    // The window is tested before TrayAvailable, which uses it unchecked. With a tray the icon
    // shows the unread state, so the title stays bare.
    if (!m_unread || !m_window || TrayAvailable())
        return {};
    return text::Sjis("(未読) ");
}

bool CResidence::MinimizedOrHidden() const {
    return m_window->IsMinimized() || !m_window->IsVisible();
}

bool CResidence::TrayAvailable() const {
    return m_window->Tray().Available();
}

void CResidence::ShowPicture(TrayPicture picture, const std::string& tip) {
    const bool unread = picture == TrayPicture::Unread;
    const bool markChanged = unread != m_unread;
    // Set before m_titleMarkChanged runs, so a TitleMark call made from there gives the new mark.
    m_unread = unread;
    m_window->Tray().SetIcon(TrayOp::Modify, picture, std::string(TrayTip(tip)));
    if (markChanged && !TrayAvailable() && m_titleMarkChanged)
        m_titleMarkChanged();
}

void CResidence::AddIcon(const std::string& tip) {
    if (!m_window)
        return;
    m_unread = false;
    m_window->Tray().SetIcon(TrayOp::Add, TrayPicture::Normal, std::string(TrayTip(tip)));
}

void CResidence::RemoveIcon() {
    if (m_window)
        m_window->Tray().SetIcon(TrayOp::Delete, TrayPicture::Normal, {});
}

void CResidence::HideIntoTray() {
    if (!m_window)
        return;
    if (TrayAvailable())
        m_window->Hide();
    else
        m_window->ShowMinimized();
    m_hiddenInTray = true;
}

void CResidence::RestoreFromTray(RestoreCause cause, const std::string& tip) {
    if (!m_window)
        return;
    m_window->Restore(cause);
    m_hiddenInTray = false;
    ShowPicture(TrayPicture::Normal, tip);
}

void CResidence::OnMessageShown(bool away, const std::string& tip) {
    if (!m_window)
        return;
    // The window's state is read here for the decision and again after the restore. With
    // StillOutOfSight, a line that brings the window into view is silent, and one that leaves it
    // out of sight sounds unless the user is away.
    const NotifyDecision d =
        DecideNotification(m_settings, away, MinimizedOrHidden(), m_hiddenInTray);
    if (d.soundFirst)
        PlayNotifySound();
    if (d.restore)
        RestoreFromTray(RestoreCause::Message, tip);
    // Still out of sight after that: the message waits unread.
    if (MinimizedOrHidden()) {
        ShowPicture(TrayPicture::Unread, text::Sjis("未読のﾒｯｾｰｼﾞがあります"));
        if (!away && m_settings.soundTiming == SoundTiming::StillOutOfSight)
            PlayNotifySound();
    }
}

void CResidence::OfferDesktopNotice(std::string_view sender, std::string_view text) {
    if (!m_window || !m_desktop)
        return;
    // Whether the window is active is passed as a call, to be read when it is needed; it uses this
    // object and its window, so both must still exist then.
    m_desktop->OnMessage(
        m_settings.desktopNotices == OnOff::On, m_window->IsVisible(), m_window->IsMinimized(),
        [this] { return m_window->IsActive(); }, sender, text);
}

void CResidence::OnWindowSized(const std::string& tip) {
    // A size change that leaves the window out of sight keeps the unread state.
    if (!m_window || MinimizedOrHidden())
        return;
    if (m_desktop)
        m_desktop->OnWindowSeen();
    m_hiddenInTray = false;
    ShowPicture(TrayPicture::Normal, tip);
}

void CResidence::OnTrayAvailabilityChanged() {
    if (!m_window)
        return;
    // The icon that led back to a hidden window is gone: put the window
    // where the user can reach it.
    if (!TrayAvailable() && m_hiddenInTray && !m_window->IsVisible())
        m_window->ShowMinimized();
    // TitleMark depends on the tray as well as on m_unread, so the title is refreshed whether the
    // tray came or went.
    if (m_unread && m_titleMarkChanged)
        m_titleMarkChanged();
}

void CResidence::PlayNotifySound() {
    PlaySound(m_settings.soundChoice, m_settings.waveFile);
}

void CResidence::PlaySound(SoundChoice ring, const std::string& wave) {
    if (!m_sound)
        return;
    // Stopping first lets the new sound replace one still playing.
    m_sound->Stop();
    if (ring != SoundChoice::Wave)
        m_sound->Beep();
    else
        m_sound->PlayWave(wave);
}

void CResidence::StopSound() {
    if (m_sound)
        m_sound->Stop();
}
