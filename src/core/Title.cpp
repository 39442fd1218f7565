/*
 * Chooses the program's title and room names by language and composes the caption from them.
 * ComposeTitle takes the first form that fits, offline, then love call, then room, and adds the
 * away mark to whichever it built.
 */
#include "core/Title.h"

#include "core/ShownText.h"
#include "wire/Cp932.h"
#include "wire/Format.h"

const std::string& ProgramTitle(TitleLanguage language) {
    // Asked for every shown message: looked up once.
    static const std::string& english = text::Sjis("Velto for Win32");
    static const std::string& japanese = text::Sjis("ポルカミン");
    return language == TitleLanguage::English ? english : japanese;
}

const std::array<std::string, kRoomCount>& RoomNames(TitleLanguage language) {
    return language == TitleLanguage::English ? RoomNamesEnglish() : RoomNamesJapanese();
}

std::string ComposeTitle(const TitleState& s) {
    const bool english = s.language == TitleLanguage::English;
    // Points into the static string ProgramTitle returns, so it stays valid for the whole
    // composition.
    const char* program = ProgramTitle(s.language).c_str();
    constexpr std::size_t kTitleBound = 256;
    std::string title;
    if (!s.online) {
        title = english ? text::Format(kTitleBound, "%s - [Off Line]", program)
                        : text::Format(kTitleBound, "%s - [ｵﾌﾗｲﾝ]", program);
    } else if (s.partnerName) {
        // The partner's name is a peer's; the own nickname is the user's.
        const std::string shown = ShownField(*s.partnerName);
        // shown must stay a named local: partner points into its bytes until Format has run.
        const char* partner = shown.c_str();
        title = english ? text::Format(kTitleBound, "%s - %s - [Love Call(%s)]", program,
                                       s.nickname.c_str(), partner)
                        : text::Format(kTitleBound, "%s - %s - [ラブコール中(%s)]", program,
                                       s.nickname.c_str(), partner);
    } else {
        // A room outside 0 to kRoomCount - 1 shows as room 0, so the index below stays in bounds.
        const int shownRoom = s.room >= 0 && s.room < kRoomCount ? s.room : 0;
        title = text::Format(kTitleBound, "%s - %s - [%s]", program, s.nickname.c_str(),
                             RoomNames(s.language)[shownRoom].c_str());
    }
    // Added after Format, so kTitleBound does not limit this part.
    if (s.away)
        title += english ? text::Sjis(" - Break Out") : text::Sjis(" - 離席中");
    return title;
}
