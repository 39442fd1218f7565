#pragma once
// Notifications on the desktop for chat messages the user cannot see: the
// window hidden, minimized or behind another. The core decides whether and
// what to show; the Qt side sends it to the desktop's notification service
// (IDesktopNotifier). Texts are cp932.
//
// A burst of messages would pile up one bubble each; a message that follows
// the previous one within the burst window replaces the bubble with a count.

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

class IDesktopNotifier {
public:
    virtual ~IDesktopNotifier() = default;
    // Whether a notification service is there to show anything.
    virtual bool Available() const = 0;
    // Shows the program's notification, replacing the one still shown;
    // returns at once.
    virtual void Show(const std::string& summary, const std::string& body) = 0;
};

// Whether a message should become a desktop notification.
bool ShouldNotifyDesktop(bool enabled, bool serviceAvailable, bool visible, bool minimized,
                         bool active);

// The start of a message for a notification: a line break (CR LF, or a CR
// or an LF alone) and every other control byte as a space, at most
// `maxBytes` bytes cut before a whole character, "…" when something was cut.
std::string NoticeStart(std::string_view text, std::size_t maxBytes);

struct DesktopNotice {
    std::string summary;
    std::string body;
};

// Counts the messages of a burst and composes what the bubble shows.
class CNoticeBurst {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    static constexpr std::chrono::milliseconds kWindow{2000};
    static constexpr std::size_t kStartBytes = 80;

    DesktopNotice Add(TimePoint now, std::string_view sender, std::string_view text);
    // The user has seen the window: the next message starts a new burst.
    void Reset() { m_count = 0; }
    int Count() const { return m_count; }

private:
    int m_count = 0;
    TimePoint m_last{};
};

class CDesktopNotices {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    explicit CDesktopNotices(Clock clock) : m_clock(std::move(clock)) {}

    void SetNotifier(IDesktopNotifier* notifier) { m_notifier = notifier; }
    bool ServiceAvailable() const { return m_notifier && m_notifier->Available(); }
    // A chat message was shown; the window state is the one after any
    // automatic restore. Whether the window is the active one is asked only
    // where the answer decides something: the window system answers it.
    void OnMessage(bool enabled, bool visible, bool minimized, const std::function<bool()>& active,
                   std::string_view sender, std::string_view text);
    void OnWindowSeen() { m_burst.Reset(); }

private:
    Clock m_clock;
    IDesktopNotifier* m_notifier = nullptr;
    CNoticeBurst m_burst;
};
