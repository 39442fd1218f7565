#pragma once
// Away: set and ended by the user, ended by the user's own line, answered
// with the away message to a line sent to the user alone, and over with
// the session.

#include "core/CoreEvents.h"
#include "core/Presence.h"
#include "core/ReceiveDispatcher.h"
#include "core/SessionPart.h"
#include "core/Settings.h"

struct AwayParts {
    const CSettings& settings;
    CPresence& presence;
    CReceiveDispatcher& dispatcher;
    ICoreEvents& events;
};

class CAway : public ISessionPart {
public:
    explicit CAway(const AwayParts& parts) : m(parts) {}

    bool IsAway() const { return m.presence.IsAway(); }
    void Set(bool away);
    void Toggle() { Set(!IsAway()); }
    // A line came to the user alone: while away, the away message answers.
    void OnPersonalLine(const DatagramSource& from);

    void OnSessionEnd() override { m.presence.SetAway(false); }

private:
    AwayParts m;
};
