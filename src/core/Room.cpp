/*
 * Carries a room change both ways: MoveTo stores the new room and sends it together with the one
 * left, and OnRoomMove reads the same two numbers from a peer to choose between an entry line, an
 * exit line and no line.
 */
#include "core/Room.h"

#include "core/Session.h"
#include "core/Title.h"

#include <algorithm>

CRoom::CRoom(const RoomParts& parts) : m(parts) {
    m.dispatcher.Register(CMD_ROOM_MOVE, [this](const Received& r) { OnRoomMove(r); });
}

void CRoom::MoveTo(int room) {
    if (room == m.presence.Room() || room < 0 || room >= kRoomCount)
        return;
    const int left = m.presence.Room();
    m.presence.SetRoom(room);
    // SetRoom has to come first: the header then names the new room and the argument the old one,
    // so a move from 0 to 1 sends room 1 with argument 0.
    m.session.SendToEveryone(BuildControl(CMD_ROOM_MOVE, m.presence.WireRoom(),
                                          static_cast<std::uint16_t>(left), m.presence.Nickname()),
                             false);
    m.events.StateChanged();
    m.events.MembersChanged();
}

void CRoom::OnRoomMove(const Received& r) {
    m.dispatcher.UpdateMember(r);
    // The room left, as a peer may send any number.
    const std::uint16_t left = std::min<std::uint16_t>(r.header.arg, kRoomCount - 1);
    const std::string name(r.header.Name());
    const std::array<std::string, kRoomCount>& rooms = RoomNames(m.settings.titleLanguage);
    if (r.ownRoom) {
        m.transcript.PrintSystemLine("%sさんが%sに入室しました", name.c_str(),
                                     rooms[r.header.room].c_str());
    } else if (left == m.presence.WireRoom()) {
        m.transcript.PrintSystemLine("%sさんが%sから退室しました", name.c_str(),
                                     rooms[left].c_str());
        m.loveCall.EndIfPartner(r.Key(), PartnerGone::MovedAway);
    }
}
