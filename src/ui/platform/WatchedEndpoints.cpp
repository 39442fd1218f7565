/*
 * Ties two kinds of socket to Qt's event loop through QSocketNotifier: chat sockets made by the
 * factory, and a netlink socket that tells of network changes. A readable chat socket runs one
 * receive turn, whose result decides whether the notifier stays on or a timer takes the next turn.
 * Both notifiers call back on the thread whose loop serves them, so the objects belong to that
 * thread.
 */
#include "ui/platform/WatchedEndpoints.h"

#include "net/ChatSocket.h"
#include "net/HostIdentity.h"
#include "net/NetlinkWatcher.h"

#include <QSocketNotifier>
#include <QTimer>

namespace {

class CWatchedChatSocket : public CChatSocket {
public:
    using CChatSocket::CChatSocket;

    bool Open(ReceiveCallback callback) override {
        // Tested before the move, after which the callback may be empty.
        const bool receives = static_cast<bool>(callback);
        if (!CChatSocket::Open(std::move(callback)))
            return false;
        if (receives) {
            m_notifier = std::make_unique<QSocketNotifier>(Descriptor(), QSocketNotifier::Read);
            QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { Turn(); });
            m_pause.setSingleShot(true);
            QObject::connect(&m_pause, &QTimer::timeout, [this] { Turn(); });
        }
        return true;
    }

private:
    void Turn() {
        const ReceiveTurn turn = OnReceive();
        // Waiting datagrams would make the notifier fire on every turn of the loop, so a pause has
        // to silence it. The timer then calls Turn, which either pauses again or switches the
        // notifier back on.
        if (const auto pause = CReceivePacing::PauseAfter(turn)) {
            m_notifier->setEnabled(false);
            // Rounded up so that the timer never cuts a pause short: 1.2 ms becomes 2 ms.
            m_pause.start(std::chrono::ceil<std::chrono::milliseconds>(*pause));
        } else if (!m_notifier->isEnabled()) {
            m_notifier->setEnabled(true);
        }
    }

    std::unique_ptr<QSocketNotifier> m_notifier;
    QTimer m_pause; // while it runs, the notifier is off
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
    // Declared after the watcher and so destroyed before it: the notifier is gone before the
    // object whose descriptor it watches.
    std::unique_ptr<QSocketNotifier> notifier;
};

CNetworkChangeWatcher::CNetworkChangeWatcher(std::function<void()> onChange)
    : m_parts(std::make_unique<Parts>()) {
    // Without an open watcher no notifier is made, and onChange is never called.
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

// Defaulted here because deleting Parts through the unique_ptr needs its complete type.
CNetworkChangeWatcher::~CNetworkChangeWatcher() = default;
