/*
 * Opens one endpoint, keeps it as the sign of being online, and routes the sends through it.
 * SendToEveryone goes to SendToGroup or SendToMember, SendToMember goes on to SendToHost, and both
 * SendToHost and SendToGroup pass their result through Counted, so a datagram is counted once per
 * send. HandOver stands apart: it works with a short-lived endpoint of its own, needs no open link
 * and leaves the traffic counters alone.
 */
#include "core/Link.h"

#include "wire/Address.h"

#include <arpa/inet.h>

bool CLink::Open(ReceiveCallback onDatagram, BatchEndCallback onBatchEnd) {
    if (m_endpoint)
        return false;
    // The endpoint stays local until it has opened, so a failure leaves the link offline and
    // m_batches as it was.
    std::unique_ptr<IEndpoint> made = m_endpoints.Make(m_receivePort, kGroupAddress);
    if (!made) {
        m_lastFailure = OpenFailure::Other;
        return false;
    }
    if (!made->Open(std::move(onDatagram))) {
        m_lastFailure = made->Failure();
        return false;
    }
    m_lastFailure = OpenFailure::None;
    // Without a callback the endpoint is not asked, and m_batches becomes false.
    m_batches = onBatchEnd && made->SetBatchEndCallback(std::move(onBatchEnd));
    m_endpoint = std::move(made);
    m_joinedAddress = m_endpoint->GetHostAddress();
    return true;
}

SendOutcome CLink::SendToEveryone(const Datagram& datagram, bool wideRange,
                                  const CMemberList& roster, const int* room) {
    SendOutcome outcome;
    auto count = [&outcome](int result) { ++(result < 0 ? outcome.failed : outcome.sent); };
    if (!m_endpoint)
        return outcome;
    if (!wideRange) {
        count(SendToGroup(datagram));
        return outcome;
    }
    MemberRecord member;
    // With two members in the given room and one of their sends returning -1, the outcome is sent
    // 1, failed 1. An empty roster gives 0 and 0, which AllFailed does not report.
    for (std::size_t i = 0; roster.GetCopy(i, member); ++i) {
        if (room && member.room != static_cast<std::uint32_t>(*room))
            continue;
        count(SendToMember(datagram, member.Key()));
    }
    return outcome;
}

int CLink::SendToHost(const Datagram& datagram, std::uint16_t port, std::string_view address) {
    if (!m_endpoint)
        return -1;
    return Counted(datagram,
                   m_endpoint->SendToHost(datagram.data(), datagram.size(), port, address));
}

int CLink::SendToMember(const Datagram& datagram, const MemberKey& member) {
    return SendToHost(datagram, static_cast<std::uint16_t>(member.port),
                      DottedAddress(member.address));
}

int CLink::SendToGroup(const Datagram& datagram) {
    if (!m_endpoint)
        return -1;
    return Counted(datagram, m_endpoint->SendToGroup(datagram.data(), datagram.size(), 0));
}

int CLink::Counted(const Datagram& datagram, int result) {
    if (m_traffic)
        m_traffic->CountSent(datagram, result < 0);
    return result;
}

bool CLink::HandOver(const std::string& address) {
    // The receive port belongs to the instance being called, so this endpoint is made with port 0;
    // it is destroyed on return.
    std::unique_ptr<IEndpoint> temporary = m_endpoints.Make(0, kGroupAddress);
    if (!temporary || !temporary->Open(nullptr))
        return false;
    std::string ownAddress;
    temporary->GetHostAddressText(ownAddress);
    const Datagram handover = BuildHandover(address);
    temporary->SendToHost(handover.data(), handover.size(), m_receivePort, ownAddress);
    return true;
}

std::uint32_t CLink::HostAddress() const {
    return m_endpoint ? m_endpoint->GetHostAddress() : 0;
}

std::string CLink::HostAddressText() const {
    std::string text;
    if (m_endpoint)
        m_endpoint->GetHostAddressText(text);
    return text;
}

std::string CLink::LoginName() const {
    std::string name;
    if (m_endpoint)
        m_endpoint->GetLoginName(name);
    return name;
}

bool CLink::IsOwnAddress(std::uint32_t address) const {
    // Every address of 127/8 reaches this host, whatever the interfaces say.
    const bool loopback = (ntohl(address) >> 24) == 127;
    return loopback || (m_endpoint && m_endpoint->IsOwnAddress(address));
}

bool CLink::IsBroadcastAddress(std::uint32_t address) const {
    return address == htonl(INADDR_BROADCAST) ||
           (m_endpoint && m_endpoint->IsBroadcastAddress(address));
}

EndpointStatus CLink::Status() const {
    return m_endpoint ? m_endpoint->Status() : EndpointStatus{};
}
