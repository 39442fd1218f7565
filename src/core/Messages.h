#pragma once
// The conversation's lines: what the user typed, sent to everybody (or to
// the love-call partner while one is set) or to each selected member in
// turn, with the history and the echo line; and the peers' lines, shown
// with what a shown message does to the window, and answered while away.

#include "core/Away.h"
#include "core/CoreEvents.h"
#include "core/InputHistory.h"
#include "core/Link.h"
#include "core/LoveCall.h"
#include "core/MainWindow.h"
#include "core/MemberList.h"
#include "core/Presence.h"
#include "core/ReceiveDispatcher.h"
#include "core/Residence.h"
#include "core/Settings.h"
#include "core/Transcript.h"

#include <optional>
#include <string>
#include <vector>

class CSession;

// Whom a typed line goes to.
enum class SendTo {
    Everybody,   // the send-to-all command
    Selected,    // the send-to-selected command
    AsEnterSends // Enter, as enterSends chooses
};

struct Recipients {
    SendTo to = SendTo::Everybody;
    // The member list's selection in list order, at most kMaxSelected; a
    // member may have left the roster since.
    std::vector<MemberKey> selected;
};

// What the window does with its input line after a send.
enum class AfterSend { KeepInput, ClearInput };

// Why a line handed over from outside the window was not sent.
enum class LineRefusal {
    None,          // sent
    Empty,         // nothing to send
    TooLong,       // more than CMessages::kMessageLimit bytes
    Offline,       // nobody could hear it
    UnknownMember, // no member of that nickname in the own room
};

struct LineOutcome {
    LineRefusal refusal = LineRefusal::None;
    std::string member; // the nickname not found (UnknownMember)
};

struct MessagesParts {
    const CSettings& settings;
    const CMemberList& roster;
    CLink& link;
    const CPresence& presence;
    const CLoveCall& loveCall;
    CAway& away;
    CInputHistory& history;
    CTranscript& transcript;
    CResidence& residence;
    CSession& session;
    CReceiveDispatcher& dispatcher;
    ICoreEvents& events;
};

class CMessages {
public:
    static constexpr std::size_t kMessageLimit = 1024;
    static constexpr std::size_t kMaxSelected = 30;

    explicit CMessages(const MessagesParts& parts);
    // The window whose history list follows the history.
    void Attach(IMainWindow* window) { m_window = window; }

    // The typed text to its recipients. An empty text sends nothing, one
    // over 1,024 bytes is refused with a notice; to the selection it goes
    // by unicast to each member in turn, stopping at the first that has
    // left the roster. The input line is kept only when there was nobody
    // to send to.
    AfterSend Send(const std::string& text, const Recipients& recipients);
    // A line from outside the window (a script): to the room (or the
    // love-call partner) when `to` is empty, else to every member of the
    // own room that bears one of the nicknames, at most kMaxSelected; then
    // as Send sends it, with the history and the echo line, while the input
    // line is left alone. Refused, with nothing sent or shown and no
    // notice (the caller tells it), when empty, too long, offline, or
    // unless every nickname names a member.
    LineOutcome SendLine(const std::string& message, const std::vector<std::string>& to);

private:
    // One person, or everybody when empty.
    using Addressee = std::optional<LoveCallPartner>;
    AfterSend SendToAll(const std::string& text);
    AfterSend SendToSelected(const std::string& text, const std::vector<MemberKey>& selected);
    // The text as typed, or nothing when it is empty or too long (the user
    // is told once).
    bool Acceptable(const std::string& text);
    void SendText(const std::string& message, const Addressee& to);
    // The members of the own room named, in roster order, each once and at
    // most kMaxSelected; the first nickname no member bears when one is
    // missing.
    std::optional<std::string> Named(const std::vector<std::string>& names,
                                     std::vector<MemberKey>& keys) const;
    void OnMessage(const Received& r);
    void Show(const Received& r);

    MessagesParts m;
    IMainWindow* m_window = nullptr;
};
