#pragma once
// The room: the user's move to another room, told to everybody, and the
// peers' moves, shown when they enter the own room or leave it. The room
// goes back to the first with the end of the session.

#include "core/CoreEvents.h"
#include "core/LoveCall.h"
#include "core/Presence.h"
#include "core/ReceiveDispatcher.h"
#include "core/SessionPart.h"
#include "core/Settings.h"
#include "core/Transcript.h"

class CSession;

struct RoomParts {
    const CSettings& settings;
    CPresence& presence;
    CSession& session;
    CLoveCall& loveCall;
    CTranscript& transcript;
    CReceiveDispatcher& dispatcher;
    ICoreEvents& events;
};

class CRoom : public ISessionPart {
public:
    explicit CRoom(const RoomParts& parts);

    // The user's move: the others are told, the title and member list
    // follow. The own room, or one that does not exist, changes nothing.
    void MoveTo(int room);

    void OnSessionEnd() override { m.presence.SetRoom(0); }

private:
    void OnRoomMove(const Received& r);

    RoomParts m;
};
