#include "core/NetworkChange.h"

CNetworkChange::CNetworkChange(IScheduler& scheduler, std::function<void()> onSettled)
    : m_timer(scheduler.CreateTimer("network-settle",
                                    [this] {
                                        m_timer->Stop();
                                        m_onSettled();
                                    })),
      m_onSettled(std::move(onSettled)) {}

void CNetworkChange::OnEvent() {
    m_timer->Start(kSettleMilliseconds);
}

void CNetworkChange::Reset() {
    m_timer->Stop();
    m_away = false;
    m_waitingToJoin = false;
}

bool CNetworkChange::NeedsRejoin(std::uint32_t joinedAddress, std::uint32_t currentAddress) {
    if (currentAddress == 0) {
        m_away = true;
        return false;
    }
    return currentAddress != joinedAddress || m_away;
}
