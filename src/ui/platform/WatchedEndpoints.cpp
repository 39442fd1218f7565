#include "ui/platform/WatchedEndpoints.h"

#include "net/ChatSocket.h"
#include "net/HostIdentity.h"
#include "net/NetlinkWatcher.h"

#include <QSocketNotifier>

namespace {

class CWatchedChatSocket : public CChatSocket {
public:
    using CChatSocket::CChatSocket;
    ~CWatchedChatSocket() override { delete m_notifier; }

    bool Open(ReceiveCallback callback) override {
        const bool receives = static_cast<bool>(callback);
        if (!CChatSocket::Open(std::move(callback)))
            return false;
        if (receives) {
            m_notifier = new QSocketNotifier(Descriptor(), QSocketNotifier::Read);
            QObject::connect(m_notifier, &QSocketNotifier::activated, [this] { OnReceive(); });
        }
        return true;
    }

private:
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace

std::unique_ptr<IEndpoint> CWatchedEndpointFactory::Make(std::uint16_t port,
                                                         const std::string& group) {
    return std::make_unique<CWatchedChatSocket>(port, group, m_interface);
}

std::uint32_t CWatchedEndpointFactory::CurrentOwnAddress(const std::string& group) const {
    return FindOwnAddress(group, m_interface);
}

struct CNetworkChangeWatcher::Parts {
    CNetlinkWatcher watcher;
    std::unique_ptr<QSocketNotifier> notifier;
};

CNetworkChangeWatcher::CNetworkChangeWatcher(std::function<void()> onChange)
    : m_parts(std::make_unique<Parts>()) {
    if (!m_parts->watcher.Open())
        return;
    m_parts->notifier =
        std::make_unique<QSocketNotifier>(m_parts->watcher.Descriptor(), QSocketNotifier::Read);
    QObject::connect(m_parts->notifier.get(), &QSocketNotifier::activated,
                     [this, onChange = std::move(onChange)] {
                         if (m_parts->watcher.Drain())
                             onChange();
                     });
}

CNetworkChangeWatcher::~CNetworkChangeWatcher() = default;
