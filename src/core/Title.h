#pragma once
// The program's title and room names in the language chosen, and the window caption
// composed from the state it shows.

#include "core/Settings.h"
#include "wire/Packet.h"

#include <array>
#include <string>

const std::string& ProgramTitle(TitleLanguage language);
const std::array<std::string, kRoomCount>& RoomNames(TitleLanguage language);

struct TitleState {
    TitleLanguage language = TitleLanguage::Japanese;
    bool online = false;
    std::string nickname;
    int room = 0;
    const std::string* partnerName = nullptr; // set while a love call lasts
    bool away = false;
};

std::string ComposeTitle(const TitleState& state);
