// The receive path: every datagram from another participant is checked,
// normalised and acted on here, one early branch per command.
#include "core/ChatApp.h"
#include "core/Commands.h"
#include "wire/Cp932.h"

#include <algorithm>
#include <cstring>

namespace {

// Address and port must both match, so another instance on the partner's host does not pass for
// the partner. Without a love call nobody is the partner.
bool IsPartner(const CChatApp& app, const DatagramSource& from) {
    return app.loveCall != 0 && app.partnerAddress == from.address && app.partnerPort == from.port;
}

} // namespace

// The header is normalised before anything is read from it; a datagram that fails gets the legacy
// notice and touches neither roster nor display. The lambdas below let each command choose how
// much it updates: update changes the roster, refresh redraws the list, and updateIfRefreshing
// does both only when COMREFRESH is 1.
void CChatApp::OnDatagram(std::uint8_t* buffer, std::size_t length, const DatagramSource& from) {
    if (!NormaliseHeader(buffer, length)) {
        SendLegacyNotice(from);
        return;
    }
    const PacketHeader header = ReadHeader(buffer, length);
    const std::string_view name = header.Name();
    const std::uint16_t senderRoom = header.room;
    // For a room move the header carries the room entered, and arg the one left.
    const bool ownRoom = senderRoom == static_cast<std::uint16_t>(room);

    auto update = [&] { return roster.AddOrUpdate(from.address, from.port, senderRoom, name); };
    auto refresh = [&] {
        if (mainWindow)
            mainWindow->RefreshMemberList();
    };
    auto updateIfRefreshing = [&] {
        if (COMREFRESH == 1) {
            update();
            refresh();
        }
    };
    const std::string nameText(name);

    switch (header.command) {
    case CMD_JOIN: {
        if (header.version < kPacketVersion)
            SendVersionNotice(from);
        // The result tells a new member from a known one: a repeated JOIN is still answered, but
        // prints no second line.
        const bool isNew = update();
        RecordProvenAddress(from.address, name);
        if (endpoint) {
            const Datagram reply =
                BuildControl(CMD_JOIN_REPLY, static_cast<std::uint16_t>(room), 0, nickname);
            endpoint->SendToHost(reply.data(), reply.size(), from.port, from.text);
        }
        if (ownRoom && isNew)
            PrintSystemLine("%sさんが参加登録しました", nameText.c_str());
        refresh();
        return;
    }
    // Handled like a JOIN but sends no reply of its own, or two participants would go on answering
    // each other.
    case CMD_JOIN_REPLY:
        if (header.version < kPacketVersion)
            SendVersionNotice(from);
        update();
        RecordProvenAddress(from.address, name);
        refresh();
        return;
    case CMD_LEAVE:
        roster.Remove(from.address, from.port);
        // A user in room 0 is told of departures from every room, others only of those from their
        // own.
        if (ownRoom || room == 0) {
            PrintSystemLine("%sの%sさんが参加登録を抹消しました", RoomNames()[senderRoom].c_str(),
                            nameText.c_str());
            if (IsPartner(*this, from))
                ReleaseLoveCall(text::Sjis(
                    "ラブコールの相手が登録を抹消したため、ラブコール状態は解除されます"));
        }
        refresh();
        return;
    case CMD_PROFILE:
        update();
        refresh();
        return;
    case CMD_ROOM_MOVE: {
        update();
        // Limits the number before it is used as an index: an arg of 12 is taken as room 9.
        const std::uint16_t left = header.arg > 9 ? 9 : header.arg;
        if (ownRoom) {
            PrintSystemLine("%sさんが%sに入室しました", nameText.c_str(),
                            RoomNames()[senderRoom].c_str());
        } else if (left == static_cast<std::uint16_t>(room)) {
            PrintSystemLine("%sさんが%sから退室しました", nameText.c_str(),
                            RoomNames()[left].c_str());
            // The partner has just left the user's room, which ends the love call.
            if (IsPartner(*this, from))
                ReleaseLoveCall(
                    text::Sjis("ラブコールの相手が退出したため、ラブコール状態は解除されます"));
        }
        refresh();
        return;
    }
    case CMD_LOVE_CALL:
        update();
        // Arg 0 announces a love call and 1 its end; other values print nothing, though the sender
        // is still entered in the roster.
        if (header.arg == 0)
            PrintLine("<支配人> %sさんが、あなたに対してラブコール状態になりました",
                      nameText.c_str());
        else if (header.arg == 1)
            PrintLine("<支配人> %sさんが、あなたに対してのラブコールを解除しました",
                      nameText.c_str());
        if (COMREFRESH == 1)
            refresh();
        return;
    case CMD_MESSAGE:
        updateIfRefreshing();
        // Messages from other rooms are dropped, and during a love call so are those from anyone
        // but the partner. The sender has already been entered in the roster by then, if
        // COMREFRESH is 1.
        if (!ownRoom || (loveCall != 0 && !IsPartner(*this, from)))
            return;
        ShowReceivedMessage(header, TextAt(buffer, length, kTextOffset));
        // Only a message with arg 1 draws the away text, and only after it passed the filter
        // above.
        if (header.arg == 1 && away == 1)
            SendAwayReply(from);
        return;
    // Answered for a sender in any room; the reply tells the user's room, partner address and away
    // state.
    case CMD_INFO_QUERY:
        updateIfRefreshing();
        if (endpoint) {
            std::string login;
            endpoint->GetLoginName(login);
            const Datagram reply = BuildInfoReply(static_cast<std::uint16_t>(room), nickname,
                                                  partnerAddress, away == 1, login);
            endpoint->SendToHost(reply.data(), reply.size(), from.port, from.text);
        }
        return;
    case CMD_INFO_REPLY: {
        const InfoReplyBlock info = ReadInfoReply(buffer, length);
        const std::uint32_t own = endpoint ? endpoint->GetHostAddress() : 0;
        // The test for 0 must come first: without an endpoint own is 0 too, and a peer without a
        // partner would show as YOU.
        const char* love = info.partnerAddress == 0     ? "NON"
                           : info.partnerAddress == own ? "YOU"
                                                        : "OTHER";
        const char* breakText = info.away != 0 ? "ON" : "OFF";
        const char* version = header.version < kPacketVersion    ? "OLD"
                              : header.version == kPacketVersion ? "SAME"
                                                                 : "NEW";
        const std::string login(info.loginName);
        PrintLine("<状態> NAME=%s(%s), IP=%s, LOVE=%s, BREAK=%s, ROOM=%d, VER=%s", nameText.c_str(),
                  login.c_str(), from.text, love, breakText, static_cast<int>(senderRoom), version);
        updateIfRefreshing();
        return;
    }
    case CMD_ROSTER_QUERY:
        SendRosterReply(from.text, from.port);
        updateIfRefreshing();
        RecordProvenAddress(from.address, name);
        return;
    case CMD_ROSTER_REPLY:
        // Only the first reply prints the success line, because the flag is set right after; later
        // replies still have their listed addresses joined.
        if (syncFinished == 0) {
            // With 128 probes sent, (255 - 128) * 100 / 254 prints as 50.000; with 1 it is
            // 100.000.
            const double rate = (255.0 - probesSent) * 100.0 / 254.0;
            PrintLine("<支配人> %sとのシンクロに成功しました [シンクロ確率 : %3.3f(%%)]", from.text,
                      rate);
            RecordProvenAddress(from.address, name);
        }
        syncFinished = 1;
        JoinListedAddresses(ReadRosterAddresses(buffer, length));
        updateIfRefreshing();
        return;
    case CMD_HANDOVER: {
        // Only a second instance on this very host may hand its start over.
        if (!endpoint || from.address != endpoint->GetHostAddress())
            return;
        RestoreFromTray();
        const std::string_view target = TextAt(buffer, length, kTextOffset);
        // Without a target the handover only brings the window back. The roster reply goes to the
        // configured send port, not to the port the datagram came from.
        if (!target.empty())
            SendRosterReply(std::string(target), sendPort);
        return;
    }
    default:
        return;
    }
}

// Notifies first, so a window that is to be restored is back before the line is printed.
void CChatApp::ShowReceivedMessage(const PacketHeader& header, std::string_view message) {
    NotifyMessage();
    // The line "%s %s" of prefix and text, composed in place: neither part
    // can hold a NUL, and every chat line takes this path.
    char line[1199];
    std::size_t used = 0;
    auto put = [&](std::string_view part) {
        // Copies only what still fits: with 1190 bytes used, a part of 20 gives 9, and every later
        // part gives 0.
        const std::size_t n = std::min(part.size(), sizeof line - used);
        if (n != 0) // an empty text may come without any storage
            std::memcpy(line + used, part.data(), n);
        used += n;
    };
    if (TIMEVIEW == 1) {
        put(LocalTimeStamp());
        put(" ");
    }
    // Arg picks the brackets around the name: 1 gives [ ], 2 gives # #, anything else ( ). The
    // closing choice below must match.
    put(header.arg == 1 ? "[" : header.arg == 2 ? "#" : "(");
    put(header.Name());
    put(header.arg == 1 ? "] " : header.arg == 2 ? "# " : ") ");
    put(message);
    PrintText(std::string_view(line, used));
}

void CChatApp::NotifyMessage() {
    if (!mainWindow)
        return;
    auto minimizedOrHidden = [this] {
        return mainWindow->IsMinimized() || !mainWindow->IsVisible();
    };
    // RINGFLAG 3 sounds for every message, 2 only when the window is out of sight. This must run
    // before the restore below, which would bring the window into sight and silence 2.
    if (away == 0 && RINGFLAG != 0) {
        if (RINGFLAG == 3 || (RINGFLAG == 2 && minimizedOrHidden()))
            PlayNotifySound();
    }
    // A window hidden in the tray is left there when EXFUKUGEN is not 0.
    if (away == 0 && FUKUGEN == 1 && (hiddenInTray == 0 || EXFUKUGEN == 0))
        RestoreFromTray();
    // Asked again after the possible restore: the unread icon, and the sound for RINGFLAG 1, are
    // for a window that is still out of sight.
    if (minimizedOrHidden()) {
        mainWindow->SetTrayIcon(TrayOp::Modify, TrayPicture::Unread,
                                text::Sjis("未読のﾒｯｾｰｼﾞがあります"));
        if (away == 0 && RINGFLAG == 1)
            PlayNotifySound();
    }
}

void CChatApp::RestoreFromTray() {
    if (!mainWindow)
        return;
    mainWindow->ShowNormal();
    mainWindow->BringToForeground();
    hiddenInTray = 0;
    // Replaces the unread picture, as the user now has the window in front.
    mainWindow->SetTrayIcon(TrayOp::Modify, TrayPicture::Normal, ProgramTitle());
}

// Ends the love call on this side only; nothing is sent. Without a window the menu change and the
// box are skipped, but the state is still cleared.
void CChatApp::ReleaseLoveCall(const std::string& reason) {
    if (mainWindow) {
        mainWindow->EnableCommand(Command::RoomMove, true);
        mainWindow->MessageBox(reason, ProgramTitle(), BoxIcon::Warning, BoxButtons::Ok);
    }
    loveCall = 0;
    partnerAddress = 0;
    partnerName.clear();
    // Comes last, once the love call fields are cleared.
    UpdateTitle();
}

void CChatApp::PlayNotifySound() {
    if (!m_sound)
        return;
    // Stops a sound still playing, so that messages in quick succession do not wait for one
    // another.
    m_sound->Stop();
    if (RING != 0)
        m_sound->Beep();
    else
        m_sound->PlayWave(WAVEFILE);
}

// Goes back to the port the datagram came from, not to the configured send port.
void CChatApp::SendLegacyNotice(const DatagramSource& to) {
    if (!endpoint)
        return;
    const Datagram notice = BuildLegacyNotice();
    endpoint->SendToHost(notice.data(), notice.size(), to.port, to.text);
}

void CChatApp::SendVersionNotice(const DatagramSource& to) {
    if (!endpoint)
        return;
    const std::string lines[] = {
        text::Sjis("バージョンが古くなっています。この版では動作に問題はありませんが、"),
        text::Sjis("最新版を入手することを強く推奨します"),
        text::Format(kHandoverBufferSize, "尚、最新版は %s で入手できます", VERSIONURL.c_str()),
    };
    // Each line travels as a message of its own, cut to the reply limit, under a fixed name
    // instead of the user's nickname.
    for (const std::string& line : lines) {
        const Datagram message =
            BuildMessage(static_cast<std::uint16_t>(room), 0, text::Sjis("闇の支配人"),
                         text::CutBytes(line, kReplyMaxText));
        endpoint->SendToHost(message.data(), message.size(), to.port, to.text);
    }
}

void CChatApp::SendAwayReply(const DatagramSource& to) {
    if (!endpoint)
        return;
    // The user's away text may be longer than a reply can carry, so it is cut to kReplyMaxText
    // bytes.
    const Datagram reply = BuildMessage(static_cast<std::uint16_t>(room), 0, nickname,
                                        text::CutBytes(RESMESSAGE, kReplyMaxText));
    endpoint->SendToHost(reply.data(), reply.size(), to.port, to.text);
}
