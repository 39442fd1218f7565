#include "core/Residence.h"

#include "wire/Cp932.h"

NotifyDecision DecideNotification(const CSettings& s, bool away, bool minimizedOrHidden,
                                  bool hiddenInTray) {
    NotifyDecision d;
    if (away)
        return d;
    d.soundFirst = s.RINGFLAG == 3 || (s.RINGFLAG == 2 && minimizedOrHidden);
    d.restore = s.FUKUGEN == 1 && (!hiddenInTray || s.EXFUKUGEN == 0);
    return d;
}

bool CResidence::MinimizedOrHidden() const {
    return m_window->IsMinimized() || !m_window->IsVisible();
}

void CResidence::HideIntoTray() {
    if (!m_window)
        return;
    m_window->Hide();
    m_hiddenInTray = true;
}

void CResidence::RestoreFromTray(const std::string& tip) {
    if (!m_window)
        return;
    m_window->ShowNormal();
    m_window->BringToForeground();
    m_hiddenInTray = false;
    m_window->SetTrayIcon(TrayOp::Modify, TrayPicture::Normal, tip);
}

void CResidence::OnMessageShown(bool away, const std::string& tip) {
    if (!m_window)
        return;
    const NotifyDecision d =
        DecideNotification(m_settings, away, MinimizedOrHidden(), m_hiddenInTray);
    if (d.soundFirst)
        PlayNotifySound();
    if (d.restore)
        RestoreFromTray(tip);
    // Still out of sight after that: the message waits unread.
    if (MinimizedOrHidden()) {
        m_window->SetTrayIcon(TrayOp::Modify, TrayPicture::Unread,
                              text::Sjis("未読のﾒｯｾｰｼﾞがあります"));
        if (!away && m_settings.RINGFLAG == 1)
            PlayNotifySound();
    }
}

void CResidence::PlayNotifySound() {
    PlaySound(m_settings.RING, m_settings.WAVEFILE);
}

void CResidence::PlaySound(int ring, const std::string& wave) {
    if (!m_sound)
        return;
    m_sound->Stop();
    if (ring != 0)
        m_sound->Beep();
    else
        m_sound->PlayWave(wave);
}

void CResidence::StopSound() {
    if (m_sound)
        m_sound->Stop();
}
