#pragma once
// Sending what the user typed: to everybody (or to the love-call partner
// while one is set), or to each selected member in turn, with the history
// and the echo line.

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

// What sending makes the application do beyond the parts it holds.
class ISendActions {
public:
    virtual ~ISendActions() = default;
    virtual void EndAway() = 0;
    virtual SendOutcome SendToEveryone(const Datagram& datagram, bool ownRoomOnly) = 0;
    virtual const std::string& ProgramTitle() const = 0;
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
