#include "core/DesktopNotices.h"

#include "wire/Cp932.h"

#include <string>

bool ShouldNotifyDesktop(bool enabled, bool serviceAvailable, bool visible, bool minimized,
                         bool active) {
    return enabled && serviceAvailable && (!visible || minimized || !active);
}

std::string NoticeStart(std::string_view text, std::size_t maxBytes) {
    std::string out;
    out.reserve(std::min(text.size(), maxBytes));
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t width = text::IsLeadByte(c) && i + 1 < text.size() ? 2 : 1;
        if (out.size() + width > maxBytes)
            break;
        if (c == '\r' || c == '\n') {
            // A CR LF pair is one break.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out += ' ';
        } else {
            out.append(text, i, width);
        }
        i += width;
    }
    if (i < text.size())
        out += text::Sjis("…");
    return out;
}

DesktopNotice CNoticeBurst::Add(TimePoint now, std::string_view sender, std::string_view text) {
    const bool inBurst = m_count > 0 && now - m_last < kWindow;
    m_count = inBurst ? m_count + 1 : 1;
    m_last = now;
    const std::string start = NoticeStart(text, kStartBytes);
    if (m_count == 1)
        return {std::string(sender), start};
    return {text::Format(64, "%d件の新着メッセージ", m_count),
            std::string(sender) + text::Sjis(": ") + start};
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
