/*
 * Sends the roster query beyond the routers and hands the addresses in each reply to m_joins. Two
 * scheduler callbacks send it: OnTick probes the candidates of the search, OnResyncDue asks one
 * host again while no search runs. Replies to both arrive in OnRosterReply, where the search is
 * offered a reply before the re-sync. A host found by the search is remembered in m_resync, and
 * ResyncAddress then prefers it to the address in the settings.
 */
#include "core/Sync.h"

#include "wire/Address.h"

#include <arpa/inet.h>

// The initializers after `m` read `m.scheduler` and `m.link`, so `m` must stay the first member
// declared. The callbacks capture `this`: the object has to stay where it was built.
CSync::CSync(const SyncParts& parts)
    : m(parts), m_search(m.scheduler, [this] { OnTick(); }),
      m_resync(
          m.scheduler, [this] { OnResyncDue(); },
          [this] {
              m.transcript.PrintLine("<支配人> %sとのシンクロが途切れました",
                                     ResyncAddress().c_str());
          }),
      m_joins(m.scheduler, m.link, m.roster, m.presence) {
    m.dispatcher.Register(CMD_ROSTER_QUERY, [this](const Received& r) { OnRosterQuery(r); });
    m.dispatcher.Register(CMD_ROSTER_REPLY, [this](const Received& r) { OnRosterReply(r); });
}

bool CSync::SyncsByAddress() const {
    return m.settings.reach == Reach::BeyondRouters && m.settings.syncChoice == SyncChoice::Address;
}

Datagram CSync::RosterQuery() const {
    return BuildControl(CMD_ROSTER_QUERY, m.presence.WireRoom(), 0, m.presence.Nickname());
}

// The re-sync starts whatever the sync choice is, because OnResyncDue checks the choice at each
// period; a change made during the session thus counts without another join.
void CSync::OnJoin() {
    m_search.Reset();
    if (SyncsByAddress())
        m_search.Start();
    m_resync.Start(m.settings.resyncSeconds);
}

void CSync::OnSessionEnd() {
    m_search.Reset();
    m_resync.Reset();
    m_joins.Clear();
}

void CSync::OnTick() {
    // A search restarted by the settings while offline ends at once.
    if (!m.link.IsOnline()) {
        m_search.Reset();
        return;
    }
    const std::string& address = m.settings.syncAddress;
    const SyncStep step = m_search.Tick(address, m.settings.fuzzySync != OnOff::Off);
    if (step.announceStart)
        m.transcript.PrintLine("<支配人> %sとのシンクロを開始します", address.c_str());
    if (step.announceFailure)
        m.transcript.PrintLine("<支配人> %sとのシンクロに失敗しました", address.c_str());
    if (step.probe)
        m.link.SendToHost(RosterQuery(), m.link.SendPort(), DottedAddress(*step.probe));
}

void CSync::OnResyncDue() {
    if (!m.link.IsOnline() || !SyncsByAddress() || m_search.Running())
        return;
    in_addr target{};
    const std::string address = ResyncAddress();
    if (address.empty() || inet_aton(address.c_str(), &target) == 0 || target.s_addr == INADDR_NONE)
        return;
    m.link.SendToHost(RosterQuery(), m.link.SendPort(), address);
    // Reached only after a query went out: a period skipped above is not reported as a question.
    m_resync.Sent(target.s_addr);
}

std::string CSync::ResyncAddress() const {
    // The fuzzy walk may have found a neighbour while the address itself
    // is not there at all.
    const std::uint32_t found = m_resync.FoundAddress();
    return found != 0 ? DottedAddress(found) : m.settings.syncAddress;
}

void CSync::SendRosterReply(const std::string& address, std::uint16_t port) {
    if (!m.link.IsOnline())
        return;
    std::vector<std::uint32_t> members;
    MemberRecord member;
    // The own address is passed separately below and does not count toward this limit.
    for (std::size_t i = 0; members.size() < kRosterMaxMembers && m.roster.GetCopy(i, member); ++i)
        members.push_back(member.address);
    m.link.SendToHost(BuildRosterReply(m.presence.WireRoom(), m.presence.Nickname(),
                                       m.link.HostAddress(), members),
                      port, address);
}

void CSync::OnRosterQuery(const Received& r) {
    // 30 bytes in, up to 2,046 out.
    if (m.dispatcher.MayAnswer(r.from, WithheldAnswer::RosterReply))
        SendRosterReply(r.from.text, r.from.port);
    // Runs even when the reply was withheld: a query still shows that its sender is there.
    m.dispatcher.UpdateIfRefreshing(r);
    m.proven.Record(r.from.address, r.header.Name());
}

void CSync::OnRosterReply(const Received& r) {
    if (const std::optional<double> rate = m_search.OnRosterReply()) {
        m.transcript.PrintLine("<支配人> %sとのシンクロに成功しました [シンクロ確率 : %3.3f(%%)]",
                               r.from.text, *rate);
        m.proven.Record(r.from.address, r.header.Name());
        m_resync.Found(r.from.address);
    }
    if (m_resync.OnRosterReply(r.from.address))
        m.transcript.PrintLine("<支配人> %sとのシンクロが回復しました", ResyncAddress().c_str());
    // Outside both conditions, so a reply that ended no search still brings its addresses.
    m_joins.Offer(ReadRosterAddresses(r.buffer, r.length));
    m.dispatcher.UpdateIfRefreshing(r);
}
