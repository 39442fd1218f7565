#pragma once
// What a listener beside the window hears of a run: every chat line shown
// and every change of the roster. The session bus's service is one; it
// reads the rest through CChatApp as the window does.

#include "core/MemberList.h"

#include <string_view>

// A chat line as it was shown, in its parts (cp932): the peer's line, or
// the user's own once sent.
struct ShownLine {
    std::string_view sender; // the nickname
    std::string_view text;
    int room = 0;
};

class IChatObserver : public IRosterWatcher {
public:
    ~IChatObserver() override = default;
    virtual void LineShown(const ShownLine& line) = 0;
};

// The roster has one watcher; this one hands each change on to the window
// and to the observer, either of which may be missing.
class CRosterTee : public IRosterWatcher {
public:
    void SetWindow(IRosterWatcher* window) { m_window = window; }
    void SetObserver(IRosterWatcher* observer) { m_observer = observer; }

    void MemberAdded(const MemberRecord& member) override {
        Each([&](IRosterWatcher& w) { w.MemberAdded(member); });
    }
    void MemberChanged(const MemberRecord& member) override {
        Each([&](IRosterWatcher& w) { w.MemberChanged(member); });
    }
    void MemberRemoved(const MemberKey& key) override {
        Each([&](IRosterWatcher& w) { w.MemberRemoved(key); });
    }
    void RosterCleared() override {
        Each([](IRosterWatcher& w) { w.RosterCleared(); });
    }

private:
    template <class F> void Each(F tell) {
        if (m_window)
            tell(*m_window);
        if (m_observer)
            tell(*m_observer);
    }

    IRosterWatcher* m_window = nullptr;
    IRosterWatcher* m_observer = nullptr;
};
