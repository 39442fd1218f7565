#pragma once
// Who and where the user is to the others: the nickname, the current room
// and the away state. Going offline puts room and away back.

#include <cstdint>
#include <string>

class CPresence {
public:
    const std::string& Nickname() const { return m_nickname; }
    void SetNickname(std::string nickname) { m_nickname = std::move(nickname); }

    int Room() const { return m_room; }
    // The room as datagrams carry it.
    std::uint16_t WireRoom() const { return static_cast<std::uint16_t>(m_room); }
    void SetRoom(int room) { m_room = room; }

    bool IsAway() const { return m_away; }
    void SetAway(bool away) { m_away = away; }

    void Reset() {
        m_room = 0;
        m_away = false;
    }

private:
    std::string m_nickname;
    int m_room = 0;
    bool m_away = false;
};
