// Going online and offline, the title, the send to everybody, and the
// hand-over to an instance that already holds the receive port.
#include "core/ChatApp.h"
#include "core/Commands.h"
#include "wire/Address.h"
#include "wire/Cp932.h"

// Opens and closes the endpoint that carries the chat, and keeps the window's commands and title
// in step with it. GoOnline opens the endpoint, sets online and announces nickname and room to the
// group; GoOffline sends the leave first, then drops the endpoint and resets the session state.
// SendToEveryone reaches the others through the group or one by one, as COMLIMIT chooses. HandOver
// uses a temporary endpoint of its own. There may be no window, so mainWindow is tested before it
// is used.
void CChatApp::SetOnlineCommandStates(bool isOnline) {
    if (!mainWindow)
        return;
    mainWindow->EnableCommand(Command::Connect, !isOnline);
    for (Command command : {Command::Disconnect, Command::UserInfo, Command::Reload,
                            Command::RoomMove, Command::LoveCall, Command::Away})
        mainWindow->EnableCommand(command, isOnline);
    // The away mark is cleared in both directions: going online starts without it too.
    mainWindow->CheckCommand(Command::Away, false);
    mainWindow->PressButton(Command::Away, false);
}

// Gives null both when no endpoint was made and when it would not open; one that failed to open is
// destroyed on return.
std::unique_ptr<IEndpoint> CChatApp::OpenReceivingEndpoint() {
    std::unique_ptr<IEndpoint> made = m_endpoints.Make(receivePort, kGroupAddress);
    const bool opened = made && made->Open([this](std::uint8_t* buffer, std::size_t length,
                                                  const DatagramSource& source) {
        OnDatagram(buffer, length, source);
    });
    return opened ? std::move(made) : nullptr;
}

bool CChatApp::GoOnline() {
    // False also means already online, not just a failed opening; the running session is left as
    // it is.
    if (endpoint)
        return false;
    std::unique_ptr<IEndpoint> opened = OpenReceivingEndpoint();
    if (!opened) {
        online = 0;
        UpdateTitle();
        return false;
    }
    endpoint = std::move(opened);
    online = 1;
    if (COMLIMIT == 1 && COMCOMP == 1 && mainWindow)
        mainWindow->StartTimer(TIMER_SYNC, 200);
    // The login name has to be in place before the title and the join below, which both carry
    // nickname.
    if (NAMEFLAG == 0)
        endpoint->GetLoginName(nickname);
    SetOnlineCommandStates(true);
    UpdateTitle();
    const Datagram join = BuildControl(CMD_JOIN, static_cast<std::uint16_t>(room), 0, nickname);
    endpoint->SendToGroup(join.data(), join.size(), 0);
    return true;
}

void CChatApp::GoOffline() {
    if (endpoint && online == 1) {
        // Built and sent before anything is reset: the leave carries the present room, and
        // SendToEveryone sends nothing once online is 0 or the endpoint is gone.
        const Datagram leave =
            BuildControl(CMD_LEAVE, static_cast<std::uint16_t>(room), 0, nickname);
        SendToEveryone(leave, false);
        endpoint.reset();
        online = 0;
        loveCall = 0;
        partnerAddress = 0;
        partnerPort = 0;
        room = 0;
        away = 0;
        syncFinished = 1;
        walkIndex = 0;
        probesSent = 0;
        if (mainWindow) {
            mainWindow->StopTimer(TIMER_SYNC);
            mainWindow->StopTimer(TIMER_COOLDOWN);
        }
    }
    // Runs even when there was no session to end, so commands and title show the offline state
    // after every call.
    SetOnlineCommandStates(false);
    UpdateTitle();
}

int CChatApp::SendToEveryone(const Datagram& datagram, bool ownRoomOnly) {
    if (online == 0 || !endpoint)
        return 0;
    // A group datagram cannot leave members out, so ownRoomOnly has an effect just in the loop
    // below, where each member is sent to by itself.
    if (COMLIMIT == 0)
        return endpoint->SendToGroup(datagram.data(), datagram.size(), 0);
    int result = 0;
    MemberRecord member;
    for (std::size_t i = 0; roster.GetCopy(i, member); ++i) {
        if (ownRoomOnly && member.room != static_cast<std::uint32_t>(room))
            continue;
        result = endpoint->SendToHost(datagram.data(), datagram.size(),
                                      static_cast<std::uint16_t>(member.port),
                                      DottedAddress(member.address));
    }
    return result;
}

void CChatApp::UpdateTitle() {
    if (!mainWindow)
        return;
    ChooseTitleMode();
    const bool english = TITLEMODE == 1;
    constexpr std::size_t kTitleBound = 256;
    std::string title;
    if (online == 0) {
        title = english ? text::Format(kTitleBound, "%s - [Off Line]", ProgramTitle().c_str())
                        : text::Format(kTitleBound, "%s - [ｵﾌﾗｲﾝ]", ProgramTitle().c_str());
    } else if (loveCall != 0) {
        title = english
                    ? text::Format(kTitleBound, "%s - %s - [Love Call(%s)]", ProgramTitle().c_str(),
                                   nickname.c_str(), partnerName.c_str())
                    : text::Format(kTitleBound, "%s - %s - [ラブコール中(%s)]",
                                   ProgramTitle().c_str(), nickname.c_str(), partnerName.c_str());
    } else {
        // A room outside 0 to kRoomCount - 1 would index past the names: -1 or kRoomCount shows
        // the name of room 0 instead, and room itself is unchanged.
        const int shownRoom = room >= 0 && room < kRoomCount ? room : 0;
        title = text::Format(kTitleBound, "%s - %s - [%s]", ProgramTitle().c_str(),
                             nickname.c_str(), RoomNames()[shownRoom].c_str());
    }
    // Added after the mode is chosen, so it can follow any of the three titles.
    if (away == 1)
        title += english ? text::Sjis(" - Break Out") : text::Sjis(" - 離席中");
    mainWindow->SetTitle(title);
}

bool CChatApp::HandOver(const std::string& textArgument) {
    // Made with port 0 instead of receivePort, since that port is held by the instance being
    // addressed.
    std::unique_ptr<IEndpoint> temporary = m_endpoints.Make(0, kGroupAddress);
    // No receive handler is given: this endpoint just sends, and it is destroyed when the function
    // returns.
    if (!temporary || !temporary->Open(nullptr))
        return false;
    std::string ownAddress;
    temporary->GetHostAddressText(ownAddress);
    const Datagram handover = BuildHandover(textArgument);
    // Goes to this host's own address at receivePort, where the running instance listens.
    temporary->SendToHost(handover.data(), handover.size(), receivePort, ownAddress);
    return true;
}
