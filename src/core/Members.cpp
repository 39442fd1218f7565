/*
 * Acts on the user's roster commands and on the membership datagrams of other participants. The
 * constructor registers the handlers with the dispatcher; they update the roster and send answers
 * through it, and print what the user should see to the transcript. A silence check queries
 * members and has those it gives up on dropped, so OnInfoReply must tell its answers from those
 * the user asked for. The cooldown started by a reload or query runs until it expires or the
 * session ends.
 */
#include "core/Members.h"

#include "core/Session.h"
#include "core/Title.h"
#include "wire/Cp932.h"
#include "wire/Format.h"

CMembers::CMembers(const MembersParts& parts)
    : m(parts), m_cooldown(m.scheduler.CreateTimer("reload cooldown",
                                                   [this] {
                                                       // The timer is stopped before StateChanged, so that
                                                       // whoever reacts to the event finds it no longer
                                                       // running.
                                                       m_cooldown->Stop();
                                                       m.events.StateChanged();
                                                   })),
      m_silent(m.scheduler, SilentParts{m.settings, m.roster, [this] { return m.traffic.Now(); },
                                        [this](const MemberKey& key) {
                                            // The silence check sends the same query as the user's
                                            // command, so both kinds of answer arrive at
                                            // OnInfoReply.
                                            m.link.SendToMember(Query(CMD_INFO_QUERY), key);
                                        },
                                        [this](const MemberKey& key) { DropSilent(key); }}) {
    CReceiveDispatcher& d = m.dispatcher;
    d.Register(CMD_JOIN, [this](const Received& r) { OnJoinOf(r, false); });
    d.Register(CMD_JOIN_REPLY, [this](const Received& r) { OnJoinOf(r, true); });
    d.Register(CMD_LEAVE, [this](const Received& r) { OnLeave(r); });
    d.Register(CMD_PROFILE, [this](const Received& r) { m.dispatcher.UpdateMember(r); });
    d.Register(CMD_INFO_QUERY, [this](const Received& r) { OnInfoQuery(r); });
    d.Register(CMD_INFO_REPLY, [this](const Received& r) { OnInfoReply(r); });
}

Datagram CMembers::Query(std::uint16_t command) const {
    return BuildControl(command, m.presence.WireRoom(), 0, m.presence.Nickname());
}

// ---- the user's commands ----------------------------------------------------

void CMembers::StartCooldown() {
    m_cooldown->Start(kCooldownMilliseconds);
    m.events.StateChanged();
}

void CMembers::Reload() {
    const Datagram query = Query(CMD_ROSTER_QUERY);
    // Only a send for which AllFailed() holds leads to reinitialising. The query built above is
    // then sent once more, and this method leaves the roster and the cooldown as they are.
    if (m.session.SendToEveryone(query, false).AllFailed()) {
        m.transcript.PrintLine(
            "<支配人> ユーザ情報のリロードで異常を検出しました。再初期化を行います");
        if (!m.session.Reinitialise()) {
            m.transcript.PrintLine("<支配人> 再初期化に失敗しました");
            return;
        }
        m.session.SendToEveryone(query, false);
        m.transcript.PrintLine("<支配人> 通信環境の再初期化が完了しました");
        return;
    }
    // Emptied only after the query has gone out, so a failed send does not cost the user the
    // current list.
    m.roster.RemoveAll(); // the window hears of it and empties its list
    StartCooldown();
}

void CMembers::RequestUserInfo() {
    // The answers are the user's to see, and each member asked by the
    // silence check got the user's question too.
    m_silent.Forget();
    m.session.SendToEveryone(Query(CMD_INFO_QUERY), false);
    StartCooldown();
}

// Stops both timed activities without raising StateChanged, unlike an expiry of the cooldown.
void CMembers::OnSessionEnd() {
    m_silent.Stop();
    m_cooldown->Stop();
}

void CMembers::DropSilent(const MemberKey& key) {
    const MemberRecord* member = m.roster.Find(key);
    if (!member)
        return;
    // The name is copied, and the room tested, before Remove frees the record; the message that
    // needs both is printed afterwards.
    const std::string name(member->Name());
    // With the own room at 0, departures from every room are reported; otherwise only those from
    // the own room.
    const bool told = member->room == m.presence.WireRoom() || m.presence.Room() == 0;
    m.roster.Remove(key.address, key.port);
    if (told)
        m.transcript.PrintSystemLine("%sさんの応答がないため一覧から外しました", name.c_str());
    // Runs whatever `told` says, so a partner listed in another room is covered too.
    m.loveCall.EndIfPartner(key, PartnerGone::Silent);
}

// ---- what the others send -----------------------------------------------------

void CMembers::OnJoinOf(const Received& r, bool isReply) {
    // A join the roster refuses (one host claiming more ports than any
    // real one has, or a full roster) is dropped unanswered, so a flood of
    // them costs a lookup each.
    const MemberUpdate update = m.dispatcher.UpdateMember(r);
    if (IsRefused(update))
        return;
    const bool isNew = update == MemberUpdate::Added;
    if (r.header.version < kPacketVersion)
        SendVersionNotice(r.from);
    m.proven.Record(r.from.address, r.header.Name());
    // A reply is not answered in turn, or two instances would go on replying to each other. The
    // announcement is for newcomers, so a repeated join from a known member gets its reply but
    // prints nothing.
    if (!isReply) {
        m.dispatcher.ReplyTo(r.from, Query(CMD_JOIN_REPLY));
        if (r.ownRoom && isNew)
            m.transcript.PrintSystemLine("%sさんが参加登録しました",
                                         std::string(r.header.Name()).c_str());
    }
}

void CMembers::OnLeave(const Received& r) {
    m.roster.Remove(r.from.address, r.from.port);
    if (r.ownRoom || m.presence.Room() == 0) {
        // The name comes from the datagram, so it is still at hand after Remove, and also when the
        // sender was not in the roster.
        m.transcript.PrintSystemLine("%sの%sさんが参加登録を抹消しました",
                                     RoomNames(m.settings.titleLanguage)[r.header.room].c_str(),
                                     std::string(r.header.Name()).c_str());
        m.loveCall.EndIfPartner(r.Key(), PartnerGone::Left);
    }
}

void CMembers::OnInfoQuery(const Received& r) {
    // Done before the tests below, so a query that goes unanswered has still been offered to the
    // roster.
    m.dispatcher.UpdateIfRefreshing(r);
    // 118 bytes out for as few as 6 in.
    if (!m.link.IsOnline() || !m.dispatcher.MayAnswer(r.from, WithheldAnswer::InfoReply))
        return;
    m.dispatcher.ReplyTo(r.from, BuildInfoReply(m.presence.WireRoom(), m.presence.Nickname(),
                                                m.loveCall.PartnerAddress(), m.presence.IsAway(),
                                                m.link.LoginName()));
}

// An answer claimed by the silence check refreshes the member and prints nothing. RequestUserInfo
// calls Forget before asking, so that replies to the user's own question fall through to the
// status line.
void CMembers::OnInfoReply(const Received& r) {
    // The answer to the silent-member check is for the check, not the user.
    if (m_silent.TakeAnswer(r.Key())) {
        m.dispatcher.UpdateIfRefreshing(r);
        return;
    }
    const InfoReplyBlock info = ReadInfoReply(r.buffer, r.length);
    const std::uint32_t own = m.link.HostAddress();
    // The partner address is tested for 0 first, so "NON" wins even if the own address is 0 as
    // well. Otherwise a partner address equal to the own one reads "YOU", and a different one
    // reads "OTHER".
    const char* love = info.partnerAddress == 0     ? "NON"
                       : info.partnerAddress == own ? "YOU"
                                                    : "OTHER";
    const char* breakText = info.away != 0 ? "ON" : "OFF";
    const std::uint16_t version = r.header.version;
    // The sender's version is measured against this program's: kPacketVersion - 1 reads "OLD",
    // kPacketVersion + 1 reads "NEW".
    const char* versionText = version < kPacketVersion    ? "OLD"
                              : version == kPacketVersion ? "SAME"
                                                          : "NEW";
    const std::string login(info.loginName);
    m.transcript.PrintLine("<状態> NAME=%s(%s), IP=%s, LOVE=%s, BREAK=%s, ROOM=%d, VER=%s",
                           std::string(r.header.Name()).c_str(), login.c_str(), r.from.text, love,
                           breakText, static_cast<int>(r.header.room), versionText);
    m.dispatcher.UpdateIfRefreshing(r);
}

// One MayAnswer call covers all three messages, and it is not consulted while offline because
// IsOnline is tested first.
void CMembers::SendVersionNotice(const DatagramSource& to) {
    // Three messages, some 500 bytes, for a join of 30.
    if (!m.link.IsOnline() || !m.dispatcher.MayAnswer(to, WithheldAnswer::VersionNotice))
        return;
    const std::string lines[] = {
        text::Sjis("バージョンが古くなっています。この版では動作に問題はありませんが、"),
        text::Sjis("最新版を入手することを強く推奨します"),
        text::Format(kHandoverBufferSize, "尚、最新版は %s で入手できます",
                     m.settings.versionUrl.c_str()),
    };
    // Each line travels as a message of its own, cut to kReplyMaxText bytes, so a long versionUrl
    // can shorten the last line but not the other two.
    for (const std::string& line : lines)
        m.dispatcher.ReplyTo(to, BuildMessage(m.presence.WireRoom(), 0, text::Sjis("闇の支配人"),
                                              text::CutBytes(line, kReplyMaxText)));
}
