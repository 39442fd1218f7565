#pragma once
// Sending what the user typed: to everybody (or to the love-call partner
// while one is set), or to each selected member in turn, with the history
// and the echo line.

#include "core/ChatObserver.h"
#include "core/InputHistory.h"
#include "core/Link.h"
#include "core/LoveCall.h"
#include "core/MainWindow.h"
#include "core/MemberList.h"
#include "core/Presence.h"
#include "core/Settings.h"
#include "core/Transcript.h"

#include <optional>
#include <string>
#include <vector>

// What sending makes the application do beyond the parts it holds.
class ISendActions {
public:
    virtual ~ISendActions() = default;
    virtual void EndAway() = 0;
    virtual SendOutcome SendToEveryone(const Datagram& datagram, bool ownRoomOnly) = 0;
    virtual const std::string& ProgramTitle() const = 0;
    // The user's own line was sent and shown.
    virtual void LineShown(const ShownLine& line) { static_cast<void>(line); }
};

// Why a line handed over from outside the window was not sent.
enum class LineRefusal {
    None,          // sent
    Empty,         // nothing to send
    TooLong,       // more than CSender::kMessageLimit bytes
    Offline,       // nobody could hear it
    UnknownMember, // no member of that nickname in the own room
};

struct LineOutcome {
    LineRefusal refusal = LineRefusal::None;
    std::string member; // the nickname not found (UnknownMember)
};

struct SendParts {
    const CSettings& settings;
    const CMemberList& roster;
    CLink& link;
    const CPresence& presence;
    const CLoveCall& loveCall;
    CInputHistory& history;
    CTranscript& transcript;
    ISendActions& actions;
};

class CSender {
public:
    static constexpr std::size_t kMessageLimit = 1024;
    static constexpr std::size_t kMaxSelected = 30;

    explicit CSender(const SendParts& parts) : m(parts) {}
    void Attach(IMainWindow* window) { m_window = window; }

    // The text of the input line to everybody, then the edit field emptied.
    void SendToAll();
    // The text to each selected member by unicast, at most 30, stopping at
    // the first that has left the roster; then the edit field emptied.
    void SendToSelected();
    // Enter, by NOENTER.
    void EnterAction();
    // A line from outside the window (a script): to the room (or the
    // love-call partner) when `to` is empty, else to every member of the
    // own room that bears one of the nicknames, at most 30. The checks, the
    // history and the echo line are the input line's; the edit field is
    // left alone. Nothing is sent unless every nickname names a member.
    LineOutcome SendLine(const std::string& message, const std::vector<std::string>& to);

private:
    // One person, or everybody when empty.
    using Addressee = std::optional<LoveCallPartner>;
    // The text as typed, or nothing when it is empty or too long (the user
    // is told once).
    std::optional<std::string> TakeInputText();
    void SendText(const std::string& message, const Addressee& to);

    SendParts m;
    IMainWindow* m_window = nullptr;
};
