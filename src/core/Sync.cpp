// Linking with a remote segment: the roster reply, the joins to the hosts
// it lists, and the timed search that probes a remote address.
#include "core/ChatApp.h"
#include "core/Commands.h"
#include "wire/Address.h"

#include <arpa/inet.h>

namespace {

constexpr int kWalkCandidates = 254;

// Offsets 0, +1, -1, +2, -2, ... from the sync address's last number.
int WalkOffset(int step) {
    const int magnitude = (step + 1) / 2;
    return step % 2 == 1 ? magnitude : -magnitude;
}

} // namespace

void CChatApp::SendRosterReply(const std::string& address, std::uint16_t port) {
    if (!endpoint)
        return;
    std::vector<std::uint32_t> members;
    MemberRecord member;
    for (std::size_t i = 0; members.size() < kRosterMaxMembers && roster.GetCopy(i, member); ++i)
        members.push_back(member.address);
    const Datagram reply = BuildRosterReply(static_cast<std::uint16_t>(room), nickname,
                                            endpoint->GetHostAddress(), members);
    endpoint->SendToHost(reply.data(), reply.size(), port, address);
}

void CChatApp::JoinListedAddresses(const std::vector<std::uint32_t>& addresses) {
    if (!endpoint)
        return;
    const Datagram join = BuildControl(CMD_JOIN, static_cast<std::uint16_t>(room), 0, nickname);
    for (std::uint32_t address : addresses)
        if (!roster.HasAddress(address))
            endpoint->SendToHost(join.data(), join.size(), sendPort, DottedAddress(address));
}

void CChatApp::OnTimer(int id) {
    if (!mainWindow)
        return;
    if (id == TIMER_COOLDOWN) {
        mainWindow->StopTimer(TIMER_COOLDOWN);
        mainWindow->EnableCommand(Command::Reload, true);
        mainWindow->EnableCommand(Command::UserInfo, true);
        return;
    }
    if (id != TIMER_SYNC || online == 0)
        return;

    auto stop = [this] {
        mainWindow->StopTimer(TIMER_SYNC);
        syncFinished = 1;
    };
    in_addr target{};
    if (COMADDR.empty() || inet_aton(COMADDR.c_str(), &target) == 0 ||
        target.s_addr == INADDR_NONE) {
        stop();
        return;
    }
    if (walkIndex == 0) {
        syncFinished = 0;
        PrintLine("<支配人> %sとのシンクロを開始します", COMADDR.c_str());
    } else if (probesSent >= kWalkCandidates) {
        PrintLine("<支配人> %sとのシンクロに失敗しました", COMADDR.c_str());
    }
    if (syncFinished == 1 || probesSent >= kWalkCandidates) {
        stop();
        return;
    }
    if (walkIndex != 0 && COMFUZZY == 0) {
        PrintLine("<支配人> %sとのシンクロに失敗しました", COMADDR.c_str());
        stop();
        return;
    }
    const std::uint32_t hostOrder = ntohl(target.s_addr);
    const int last = static_cast<int>(hostOrder & 0xFF);
    int candidate = last + WalkOffset(walkIndex);
    while (candidate <= 0 || candidate >= 255) {
        ++walkIndex;
        candidate = last + WalkOffset(walkIndex);
        if (walkIndex > 2 * 255) { // no candidate is left at all
            stop();
            return;
        }
    }
    const std::uint32_t probeAddress =
        htonl((hostOrder & 0xFFFFFF00u) | static_cast<std::uint32_t>(candidate));
    if (endpoint) {
        const Datagram probe =
            BuildControl(CMD_ROSTER_QUERY, static_cast<std::uint16_t>(room), 0, nickname);
        endpoint->SendToHost(probe.data(), probe.size(), sendPort, DottedAddress(probeAddress));
    }
    ++walkIndex;
    ++probesSent;
}
