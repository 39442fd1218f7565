#include "ui/platform/WatchedEndpoints.h"

#include "net/ChatSocket.h"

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
    return std::make_unique<CWatchedChatSocket>(port, group);
}
