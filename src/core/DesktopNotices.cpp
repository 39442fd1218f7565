#include "core/DesktopNotices.h"

#include "core/ShownText.h"
#include "wire/Cp932.h"

#include <string>

bool ShouldNotifyDesktop(bool enabled, bool serviceAvailable, bool visible, bool minimized,
                         bool active) {
    return enabled && serviceAvailable && (!visible || minimized || !active);
}

std::string NoticeStart(std::string_view text, std::size_t maxBytes) {
    // A CR LF pair is one break. A CR is never the second byte of a
    // character, so each one before an LF is a CR.
    std::string joined;
    joined.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] != '\r' || i + 1 == text.size() || text[i + 1] != '\n')
            joined += text[i];
    // The bubble's text is one line of the peer's, and is cut only after
    // no control byte is left for a lead byte to take in.
    const std::string shown = ShownField(joined);
    std::string start(text::CutAtCharacter(shown, maxBytes));
    if (start.size() < shown.size())
        start += text::Sjis("…");
    return start;
}

DesktopNotice CNoticeBurst::Add(TimePoint now, std::string_view sender, std::string_view text) {
    const bool inBurst = m_count > 0 && now - m_last < kWindow;
    m_count = inBurst ? m_count + 1 : 1;
    m_last = now;
    const std::string start = NoticeStart(text, kStartBytes);
    // The summary is a line of its own, which a name that breaks could
    // follow with one that reads as the program's.
    std::string name = ShownField(sender);
    if (m_count == 1)
        return {std::move(name), start};
    return {text::Format(64, "%d件の新着メッセージ", m_count), name + text::Sjis(": ") + start};
}

void CDesktopNotices::OnMessage(bool enabled, bool visible, bool minimized,
                                const std::function<bool()>& isActive, std::string_view sender,
                                std::string_view text) {
    const bool available = ServiceAvailable();
    const bool inSight = visible && !minimized;
    // In sight with nothing to show: only a burst to end would need the answer.
    if (inSight && !(enabled && available) && m_burst.Count() == 0)
        return;
    // Out of sight, the answer changes nothing.
    const bool active = inSight && isActive();
    if (!ShouldNotifyDesktop(enabled, available, visible, minimized, active)) {
        // Seen as it arrived: whatever came before has been seen too.
        if (inSight && active)
            m_burst.Reset();
        return;
    }
    const DesktopNotice n = m_burst.Add(m_clock(), sender, text);
    m_notifier->Show(n.summary, n.body);
}
