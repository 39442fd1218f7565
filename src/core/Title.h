#pragma once
// The program's title and room names by TITLEMODE, and the window caption
// composed from the state it shows.

#include "wire/Packet.h"

#include <array>
#include <string>

const std::string& ProgramTitle(int titleMode);
const std::array<std::string, kRoomCount>& RoomNames(int titleMode);

struct TitleState {
    int titleMode = 0;
    bool online = false;
    std::string nickname;
    int room = 0;
    const std::string* partnerName = nullptr; // set while a love call lasts
    bool away = false;
};

std::string ComposeTitle(const TitleState& state);
