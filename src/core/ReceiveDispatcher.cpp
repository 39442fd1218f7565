#include "core/ReceiveDispatcher.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace {

// The notice to a foreign protocol once in a while; the larger answers of
// the protocol itself a few times a second, which any real peer's questions
// stay well within.
constexpr CAnswerLimiter::Pace kNoticePace{1, std::chrono::seconds(5)};
constexpr CAnswerLimiter::Pace kAnswerPace{4, std::chrono::milliseconds(250)};
// The information reply and the away reply answer people: an instance's
// status query asks each member once and then waits out its ten-second
// cooldown, and a line to an away user is typed. Eight at once covers
// several instances of one host asking together, or a few lines pasted in
// a row; four a second after that is more than anyone types, and keeps
// what a forged source can draw to four datagrams (2 KB at most) a second.
constexpr CAnswerLimiter::Pace kPersonalPace{8, std::chrono::milliseconds(250)};

// The notice is a datagram of its own kind: answering it with another
// notice is how two instances would lock each other into a loop.
bool IsLegacyNotice(const std::uint8_t* buffer, std::size_t length) {
    static const Datagram notice = BuildLegacyNotice();
    return length == notice.size() && std::memcmp(buffer, notice.data(), length) == 0;
}

} // namespace

CReceiveDispatcher::CReceiveDispatcher(ReceiveParts parts)
    : m(std::move(parts)), m_notices(m.clock, kNoticePace), m_answers(m.clock, kAnswerPace),
      m_personal(m.clock, kPersonalPace) {}

void CReceiveDispatcher::Register(std::uint16_t command, Handler handler) {
    assert(std::none_of(m_routes.begin(), m_routes.end(),
                        [command](const Route& each) { return each.command == command; }));
    m_routes.push_back({command, std::move(handler)});
}

void CReceiveDispatcher::OnDatagram(std::uint8_t* buffer, std::size_t length,
                                    const DatagramSource& from) {
    if (!NormaliseHeader(buffer, length)) {
        OnForeign(buffer, length, from);
        return;
    }
    const PacketHeader header = ReadHeader(buffer, length);
    const Received r{buffer, length, header, from,
                     header.room == static_cast<std::uint16_t>(m.presence.Room())};
    m.traffic.CountReceived(header.command);
    if (length < kHeaderSize)
        m.traffic.CountShort();
    const auto route = std::find_if(m_routes.begin(), m_routes.end(), [&](const Route& each) {
        return each.command == header.command;
    });
    if (route != m_routes.end())
        route->handler(r);
    // After the handler, so that a join is noted for the member it made.
    m.roster.NoteHeard(from.address, from.port, header.command, m.traffic.Now());
}

void CReceiveDispatcher::OnForeign(const std::uint8_t* buffer, std::size_t length,
                                   const DatagramSource& from) {
    const bool answer =
        !IsLegacyNotice(buffer, length) && MayAnswer(from, WithheldAnswer::ForeignNotice);
    m.traffic.CountForeign(answer);
    // A member of another version is still there: it is not asked whether
    // it is, nor dropped for its silence in this protocol.
    m.roster.NoteHeard(from.address, from.port, 0, m.traffic.Now());
    if (answer)
        ReplyTo(from, BuildLegacyNotice());
}

MemberUpdate CReceiveDispatcher::UpdateMember(const Received& r) {
    const MemberUpdate update =
        m.roster.AddOrUpdate(r.from.address, r.from.port, r.header.room, r.header.Name());
    if (IsRefused(update))
        m.traffic.CountRefusedMember(update == MemberUpdate::RefusedFull);
    return update;
}

void CReceiveDispatcher::UpdateIfRefreshing(const Received& r) {
    if (m.settings.refreshRoster == OnOff::On)
        UpdateMember(r);
}

CAnswerLimiter& CReceiveDispatcher::LimiterOf(WithheldAnswer answer) {
    switch (answer) {
    case WithheldAnswer::ForeignNotice:
        return m_notices;
    case WithheldAnswer::RosterReply:
    case WithheldAnswer::VersionNotice:
        return m_answers;
    case WithheldAnswer::InfoReply:
    case WithheldAnswer::AwayReply:
        break;
    }
    return m_personal;
}

bool CReceiveDispatcher::MayAnswer(const DatagramSource& to, WithheldAnswer answer) {
    if (LimiterOf(answer).Allow(to.address))
        return true;
    m.traffic.CountWithheld(answer);
    return false;
}

int CReceiveDispatcher::ReplyTo(const DatagramSource& to, const Datagram& datagram) {
    return m.link.SendToHost(datagram, to.port, to.text);
}
