/*
 * Turns network events and retries into calls of one callback, and words the lines that tell of
 * the wait. OnEvent starts the settling timer; AwaitJoin records the cause and chooses whether the
 * retry timer runs too. Both timers end in the same callback, whose owner can ask NeedsRejoin and
 * WaitingFor what to do. Reset clears the timers and both remembered states.
 */
#include "core/NetworkChange.h"

#include "wire/Cp932.h"

namespace {

constexpr std::size_t kLineBound = 256;

} // namespace

CNetworkChange::CNetworkChange(IScheduler& scheduler, std::function<void()> onSettled)
    : m_timer(scheduler.CreateTimer("network-settle",
                                    [this] {
                                        // Stopped before the callback, not after it: in the retry
                                        // timer below, an AwaitJoin made from the callback would
                                        // otherwise have its fresh start cancelled.
                                        m_timer->Stop();
                                        m_onSettled();
                                    })),
      m_retry(scheduler.CreateTimer("join-retry",
                                    [this] {
                                        m_retry->Stop();
                                        m_onSettled();
                                    })),
      m_onSettled(std::move(onSettled)) {}

void CNetworkChange::OnEvent() {
    // Events at 0, 400 and 900 ms lead to one callback, at about 1900 ms.
    m_timer->Start(kSettleMilliseconds);
}

void CNetworkChange::Reset() {
    m_timer->Stop();
    m_retry->Stop();
    m_away = false;
    m_waitingFor = OpenFailure::None;
}

void CNetworkChange::AwaitJoin(OpenFailure cause) {
    // None would read as not waiting in WaitingToJoin, so an unnamed cause is kept as Other.
    m_waitingFor = cause == OpenFailure::None ? OpenFailure::Other : cause;
    // An address or a route that comes is an event; a port let go is not.
    const bool announced =
        m_waitingFor == OpenFailure::NoAddress || m_waitingFor == OpenFailure::NoGroupRoute;
    if (announced)
        m_retry->Stop();
    else
        m_retry->Start(kRetryMilliseconds);
}

bool CNetworkChange::NeedsRejoin(std::uint32_t joinedAddress, std::uint32_t currentAddress) {
    if (currentAddress == 0) {
        // Joined with address A, a look that finds 0 answers false; the next that finds A again
        // answers true, and so do later ones until Reset.
        m_away = true;
        return false;
    }
    return currentAddress != joinedAddress || m_away;
}

std::string JoinWaitLine(OpenFailure cause, const std::string& interfaceChoice,
                         std::uint16_t receivePort) {
    switch (cause) {
    case OpenFailure::NoAddress:
        if (!interfaceChoice.empty())
            return text::Format(
                kLineBound,
                "<支配人> ｲﾝﾀｰﾌｪｰｽ「%s」にｱﾄﾞﾚｽがありません。使えるようになりしだい参加します",
                interfaceChoice.c_str());
        return text::Sjis("<支配人> このﾊﾟｿｺﾝにはﾈｯﾄﾜｰｸのｱﾄﾞﾚｽがありません。"
                          "ｱﾄﾞﾚｽが付きしだい参加します");
    case OpenFailure::PortInUse:
        return text::Format(kLineBound,
                            "<支配人> 受信ﾎﾟｰﾄ%uは他のﾌﾟﾛｸﾞﾗﾑが使用中です。空きしだい参加します",
                            static_cast<unsigned>(receivePort));
    // The default line below serves None and Other, so the function has an answer for each cause.
    case OpenFailure::NoGroupRoute:
        return text::Format(
            kLineBound, "<支配人> ﾏﾙﾁｷｬｽﾄｸﾞﾙｰﾌﾟ%sへの経路がありません。経路ができしだい参加します",
            kGroupAddress);
    case OpenFailure::None:
    case OpenFailure::Other:
        break;
    }
    return text::Sjis("<支配人> 回線を接続できませんでした。接続できるようになりしだい参加します");
}

std::string JoinedLine(OpenFailure cause) {
    switch (cause) {
    case OpenFailure::PortInUse:
        return text::Sjis("<支配人> 受信ﾎﾟｰﾄが空きました。参加します");
    case OpenFailure::NoAddress:
    case OpenFailure::NoGroupRoute:
        return text::Sjis("<支配人> ネットワークの変化を検出しました。参加します");
    case OpenFailure::None:
    case OpenFailure::Other:
        break;
    }
    return text::Sjis("<支配人> 回線を接続しました");
}
