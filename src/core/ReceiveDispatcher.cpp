/*
 * Takes each received datagram from its header check to its effect on the roster, the transcript
 * and the answers sent back. OnDatagram sets aside what NormaliseHeader rejects, and Handle
 * switches on the command to one handler. The handlers share UpdateMember and UpdateIfRefreshing
 * for following the sender, MayAnswer for pacing answers per source address, and ReplyTo for
 * sending to where a datagram came from. The state lives in the parts reached through m, so the
 * order of steps in a handler decides what its later steps see.
 */
#include "core/ReceiveDispatcher.h"

#include "wire/Cp932.h"
#include "wire/Format.h"

#include <algorithm>
#include <cstring>

namespace {

// The notice is a datagram of its own kind: answering it with another
// notice is how two instances would lock each other into a loop.
bool IsLegacyNotice(const std::uint8_t* buffer, std::size_t length) {
    // Built once and compared byte for byte; the length test comes first, so memcmp stays inside
    // both buffers.
    static const Datagram notice = BuildLegacyNotice();
    return length == notice.size() && std::memcmp(buffer, notice.data(), length) == 0;
}

} // namespace

void CReceiveDispatcher::OnDatagram(std::uint8_t* buffer, std::size_t length,
                                    const DatagramSource& from) {
    if (!NormaliseHeader(buffer, length)) {
        OnForeign(buffer, length, from);
        return;
    }
    const PacketHeader header = ReadHeader(buffer, length);
    // Holds references to the local header and to `from`, so a handler may use it only during the
    // call.
    const Received r{buffer, length, header, from,
                     header.room == static_cast<std::uint16_t>(m.presence.Room())};
    m.traffic.CountReceived(header.command);
    if (length < kHeaderSize)
        m.traffic.CountShort();
    Handle(r);
    // After the handler, so that a join is noted for the member it made.
    m.roster.NoteHeard(from.address, from.port, header.command, m.traffic.Now());
}

void CReceiveDispatcher::Handle(const Received& r) {
    const PacketHeader& header = r.header;
    switch (header.command) {
    case CMD_JOIN:
        OnJoin(r, false);
        return;
    case CMD_JOIN_REPLY:
        OnJoin(r, true);
        return;
    case CMD_LEAVE:
        OnLeave(r);
        return;
    case CMD_PROFILE:
        UpdateMember(r);
        return;
    case CMD_ROOM_MOVE:
        OnRoomMove(r);
        return;
    case CMD_LOVE_CALL:
        OnLoveCall(r);
        return;
    case CMD_MESSAGE:
        OnMessage(r);
        return;
    case CMD_INFO_QUERY:
        OnInfoQuery(r);
        return;
    case CMD_INFO_REPLY:
        OnInfoReply(r);
        return;
    case CMD_ROSTER_QUERY:
        OnRosterQuery(r);
        return;
    case CMD_ROSTER_REPLY:
        OnRosterReply(r);
        return;
    case CMD_HANDOVER:
        OnHandover(r);
        return;
    default:
        // An unknown command has no effect of its own, yet it has been counted and its sender is
        // still noted as heard.
        return;
    }
}

void CReceiveDispatcher::OnForeign(const std::uint8_t* buffer, std::size_t length,
                                   const DatagramSource& from) {
    // The notice test comes first, so an incoming notice neither reaches the limiter nor counts as
    // a withheld answer.
    const bool answer = !IsLegacyNotice(buffer, length) &&
                        MayAnswer(m.notices, from, WithheldAnswer::ForeignNotice);
    m.traffic.CountForeign(answer);
    // A member of another version is still there: it is not asked whether
    // it is, nor dropped for its silence in this protocol.
    m.roster.NoteHeard(from.address, from.port, 0, m.traffic.Now());
    if (answer)
        ReplyTo(from, BuildLegacyNotice());
}

// The window follows the roster's changes on its own: updating the roster
// is all a handler does for the member list.
MemberUpdate CReceiveDispatcher::UpdateMember(const Received& r) {
    const MemberUpdate update =
        m.roster.AddOrUpdate(r.from.address, r.from.port, r.header.room, r.header.Name());
    if (IsRefused(update))
        m.traffic.CountRefusedMember(update == MemberUpdate::RefusedFull);
    return update;
}

// Messages, information and roster datagrams come through here; joins, profiles, room moves and
// love calls update the roster whatever the setting.
void CReceiveDispatcher::UpdateIfRefreshing(const Received& r) {
    if (m.settings.COMREFRESH == 1)
        UpdateMember(r);
}

void CReceiveDispatcher::OnJoin(const Received& r, bool isReply) {
    // A join the roster refuses (one host claiming more ports than any
    // real one has, or a full roster) is dropped unanswered, so a flood of
    // them costs a lookup each.
    const MemberUpdate update = UpdateMember(r);
    if (IsRefused(update))
        return;
    // A repeated join from a known member is answered again but not announced again.
    const bool isNew = update == MemberUpdate::Added;
    if (r.header.version < kPacketVersion)
        SendVersionNotice(r.from);
    m.proven.Record(r.from.address, r.header.Name());
    // Only a join is answered, never a join reply, so two instances meeting each other stop after
    // one exchange.
    if (!isReply) {
        ReplyTo(r.from,
                BuildControl(CMD_JOIN_REPLY, m.presence.WireRoom(), 0, m.presence.Nickname()));
        if (r.ownRoom && isNew)
            m.transcript.PrintSystemLine("%sさんが参加登録しました",
                                         std::string(r.header.Name()).c_str());
    }
}

void CReceiveDispatcher::OnLeave(const Received& r) {
    m.roster.Remove(r.from.address, r.from.port);
    // In room 0 the departures from every room are shown, in another room only its own.
    if (r.ownRoom || m.presence.Room() == 0) {
        m.transcript.PrintSystemLine("%sの%sさんが参加登録を抹消しました",
                                     m.actions.RoomNames()[r.header.room].c_str(),
                                     std::string(r.header.Name()).c_str());
        if (m.loveCall.IsPartner(r.from.address, r.from.port))
            m.actions.EndLoveCall(
                text::Sjis("ラブコールの相手が登録を抹消したため、ラブコール状態は解除されます"));
    }
}

void CReceiveDispatcher::OnRoomMove(const Received& r) {
    UpdateMember(r);
    // The room left is limited to 9 before it indexes the names: an arg of 12 counts as room 9.
    const std::uint16_t left = r.header.arg > 9 ? 9 : r.header.arg;
    const std::string name(r.header.Name());
    // Arrival is tested first, so a datagram that gives the user's room as both the new and the
    // left one reads as an arrival.
    if (r.ownRoom) {
        m.transcript.PrintSystemLine("%sさんが%sに入室しました", name.c_str(),
                                     m.actions.RoomNames()[r.header.room].c_str());
    } else if (left == m.presence.WireRoom()) {
        m.transcript.PrintSystemLine("%sさんが%sから退室しました", name.c_str(),
                                     m.actions.RoomNames()[left].c_str());
        if (m.loveCall.IsPartner(r.from.address, r.from.port))
            m.actions.EndLoveCall(
                text::Sjis("ラブコールの相手が退出したため、ラブコール状態は解除されます"));
    }
}

void CReceiveDispatcher::OnLoveCall(const Received& r) {
    UpdateMember(r);
    const std::string name(r.header.Name());
    // An arg other than 0 or 1 prints nothing, though the roster has already been updated.
    if (r.header.arg == 0)
        m.transcript.PrintLine("<支配人> %sさんが、あなたに対してラブコール状態になりました",
                               name.c_str());
    else if (r.header.arg == 1)
        m.transcript.PrintLine("<支配人> %sさんが、あなたに対してのラブコールを解除しました",
                               name.c_str());
}

void CReceiveDispatcher::OnMessage(const Received& r) {
    UpdateIfRefreshing(r);
    // During a love call only the partner's lines are shown, and those too only from the user's
    // room. A line that is not shown draws no away reply either.
    const bool shown =
        r.ownRoom && (!m.loveCall.IsSet() || m.loveCall.IsPartner(r.from.address, r.from.port));
    if (!shown)
        return;
    ShowMessage(r);
    // Only lines with arg 1, the ones shown in square brackets, draw the away reply.
    if (r.header.arg == 1 && m.presence.IsAway())
        SendAwayReply(r.from);
}

void CReceiveDispatcher::ShowMessage(const Received& r) {
    // Comes before the desktop offer at the end: it may bring the window back, and the offer then
    // judges the window as it is afterwards.
    m.residence.OnMessageShown(m.presence.IsAway(), m.actions.ProgramTitle());
    // The line "%s %s" of prefix and text, composed in place: neither part
    // can hold a NUL, and every chat line takes this path.
    char line[1199];
    std::size_t used = 0;
    // Copies what still fits into the 1,199 bytes: with 1,190 used, a 20-byte part gives 9 bytes
    // and later parts nothing. No NUL is added, so `used` alone carries the length.
    auto put = [&](std::string_view part) {
        const std::size_t n = std::min(part.size(), sizeof line - used);
        if (n != 0) // an empty text may come without any storage
            std::memcpy(line + used, part.data(), n);
        used += n;
    };
    const std::uint16_t arg = r.header.arg;
    if (m.settings.TIMEVIEW == 1) {
        put(LocalTimeStamp());
        put(" ");
    }
    // The name Aki and the text hi become "[Aki] hi" for arg 1, "#Aki# hi" for arg 2 and "(Aki)
    // hi" otherwise.
    put(arg == 1 ? "[" : arg == 2 ? "#" : "(");
    put(r.header.Name());
    put(arg == 1 ? "] " : arg == 2 ? "# " : ") ");
    put(TextAt(r.buffer, r.length, kTextOffset));
    m.transcript.PrintText(std::string_view(line, used));
    m.residence.OfferDesktopNotice(r.header.Name(), TextAt(r.buffer, r.length, kTextOffset));
}

// The roster may follow the sender even if the answer is withheld. While offline the limiter is
// not asked, so nothing is counted as withheld.
void CReceiveDispatcher::OnInfoQuery(const Received& r) {
    UpdateIfRefreshing(r);
    // 118 bytes out for as few as 6 in.
    if (!m.link.IsOnline() || !MayAnswer(m.personal, r.from, WithheldAnswer::InfoReply))
        return;
    ReplyTo(r.from,
            BuildInfoReply(m.presence.WireRoom(), m.presence.Nickname(),
                           m.loveCall.PartnerAddress(), m.presence.IsAway(), m.link.LoginName()));
}

void CReceiveDispatcher::OnInfoReply(const Received& r) {
    // The answer to the silent-member check is for the check, not the user.
    if (m.silent.TakeAnswer({r.from.address, r.from.port})) {
        UpdateIfRefreshing(r);
        return;
    }
    const InfoReplyBlock info = ReadInfoReply(r.buffer, r.length);
    const std::uint32_t own = m.link.HostAddress();
    // The partner is the replying host's own: 0 means it has none, and this host's address makes
    // it YOU. Zero is tested first, so it reads as NON whatever `own` holds.
    const char* love = info.partnerAddress == 0     ? "NON"
                       : info.partnerAddress == own ? "YOU"
                                                    : "OTHER";
    const char* breakText = info.away != 0 ? "ON" : "OFF";
    const std::uint16_t version = r.header.version;
    const char* versionText = version < kPacketVersion    ? "OLD"
                              : version == kPacketVersion ? "SAME"
                                                          : "NEW";
    const std::string login(info.loginName);
    m.transcript.PrintLine("<状態> NAME=%s(%s), IP=%s, LOVE=%s, BREAK=%s, ROOM=%d, VER=%s",
                           std::string(r.header.Name()).c_str(), login.c_str(), r.from.text, love,
                           breakText, static_cast<int>(r.header.room), versionText);
    UpdateIfRefreshing(r);
}

// The answer goes out before the update, so a sender the roster did not hold yet is missing from
// the list it gets. It is recorded as proven even when the answer is withheld.
void CReceiveDispatcher::OnRosterQuery(const Received& r) {
    // 30 bytes in, up to 2,046 out.
    if (MayAnswer(m.answers, r.from, WithheldAnswer::RosterReply))
        SendRosterReply(r.from.text, r.from.port);
    UpdateIfRefreshing(r);
    m.proven.Record(r.from.address, r.header.Name());
}

void CReceiveDispatcher::OnRosterReply(const Received& r) {
    // A rate comes back only when the sync counts this reply as its success; only then is the host
    // recorded as proven and handed to the re-sync as the one to ask.
    if (const std::optional<double> rate = m.sync.OnRosterReply()) {
        m.transcript.PrintLine("<支配人> %sとのシンクロに成功しました [シンクロ確率 : %3.3f(%%)]",
                               r.from.text, *rate);
        m.proven.Record(r.from.address, r.header.Name());
        m.resync.Found(r.from.address);
    }
    if (m.resync.OnRosterReply(r.from.address))
        m.actions.ResyncHealed();
    m.joins.Offer(ReadRosterAddresses(r.buffer, r.length));
    UpdateIfRefreshing(r);
}

void CReceiveDispatcher::OnHandover(const Received& r) {
    // Only a second instance on this very host may hand its start over.
    if (!m.link.IsOnline() || r.from.address != m.link.HostAddress())
        return;
    m.actions.RestoreFromTray();
    // The text is the address that is to get this roster; without one, the hand-over only brings
    // the window back.
    const std::string_view target = TextAt(r.buffer, r.length, kTextOffset);
    if (!target.empty())
        SendRosterReply(std::string(target), m.link.SendPort());
}

void CReceiveDispatcher::SendRosterReply(const std::string& address, std::uint16_t port) {
    if (!m.link.IsOnline())
        return;
    std::vector<std::uint32_t> members;
    MemberRecord member;
    // Ends at the member limit or at the first index the roster has no copy for. Members are keyed
    // by address and port, so a host present on two ports is put in twice.
    for (std::size_t i = 0; members.size() < kRosterMaxMembers && m.roster.GetCopy(i, member); ++i)
        members.push_back(member.address);
    m.link.SendToHost(BuildRosterReply(m.presence.WireRoom(), m.presence.Nickname(),
                                       m.link.HostAddress(), members),
                      port, address);
}

// One MayAnswer covers all three lines. Its limiter is also the roster reply's, so the two answers
// share one pace per host.
void CReceiveDispatcher::SendVersionNotice(const DatagramSource& to) {
    // Three messages, some 500 bytes, for a join of 30.
    if (!m.link.IsOnline() || !MayAnswer(m.answers, to, WithheldAnswer::VersionNotice))
        return;
    const std::string lines[] = {
        text::Sjis("バージョンが古くなっています。この版では動作に問題はありませんが、"),
        text::Sjis("最新版を入手することを強く推奨します"),
        text::Format(kHandoverBufferSize, "尚、最新版は %s で入手できます",
                     m.settings.VERSIONURL.c_str()),
    };
    for (const std::string& line : lines)
        ReplyTo(to, BuildMessage(m.presence.WireRoom(), 0, text::Sjis("闇の支配人"),
                                 text::CutBytes(line, kReplyMaxText)));
}

void CReceiveDispatcher::SendAwayReply(const DatagramSource& to) {
    // Up to 512 bytes for a line of 30.
    if (!MayAnswer(m.personal, to, WithheldAnswer::AwayReply))
        return;
    ReplyTo(to, BuildMessage(m.presence.WireRoom(), 0, m.presence.Nickname(),
                             text::CutBytes(m.settings.RESMESSAGE, kReplyMaxText)));
}

int CReceiveDispatcher::ReplyTo(const DatagramSource& to, const Datagram& datagram) {
    return m.link.SendToHost(datagram, to.port, to.text);
}

// A refusal is counted on the spot, so this is to be asked last, when nothing else would keep the
// answer from going out.
bool CReceiveDispatcher::MayAnswer(CAnswerLimiter& limiter, const DatagramSource& to,
                                   WithheldAnswer answer) {
    if (limiter.Allow(to.address))
        return true;
    m.traffic.CountWithheld(answer);
    return false;
}
