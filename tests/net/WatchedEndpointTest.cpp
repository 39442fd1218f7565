// The program's endpoint as the main loop drives it: its descriptor watched
// by a QSocketNotifier. Real sockets, so only inside the private network
// namespace of tests/net/run-endpoint.sh; anywhere else the tests skip.

#include "NetnsGuard.h"
#include "net/ChatSocket.h"
#include "ui/platform/WatchedEndpoints.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>
#include <string>

namespace {

// Long enough that only a broken endpoint ever reaches it.
constexpr int kGiveUpMs = 5000;

class WatchedEndpoint : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string refusal = NamespaceRefusal();
        if (!refusal.empty()) {
            GTEST_SKIP() << refusal;
        }
    }
};

// A flood queued at once is read a bounded share per notification: the
// notifier must report the descriptor again while data waits, and between
// two shares the loop gets its turn (here: a queued call, as a repaint or
// the signal watcher would be).
TEST_F(WatchedEndpoint, FloodArrivesWholeWithTheLoopTurningBetween) {
    constexpr int kCount = 1000;
    static_assert(kCount > 2 * CChatSocket::kMaxDatagramsPerReceive);
    CWatchedEndpointFactory factory;
    std::unique_ptr<IEndpoint> endpoint = factory.Make(30120, kGroupAddress);
    QEventLoop loop;
    int delivered = 0;
    int deliveredWhenTheLoopTurned = -1;
    ASSERT_TRUE(endpoint->Open([&](std::uint8_t*, std::size_t, const DatagramSource&) {
        if (++delivered == 1) {
            QMetaObject::invokeMethod(
                &loop, [&] { deliveredWhenTheLoopTurned = delivered; }, Qt::QueuedConnection);
        }
        if (delivered == kCount) {
            loop.quit();
        }
    }));
    std::string own;
    endpoint->GetHostAddressText(own);

    // Loopback queues each datagram within its send, so all of them wait
    // before the loop first looks at the descriptor.
    CChatSocket sender(0, kGroupAddress);
    ASSERT_TRUE(sender.Open(nullptr));
    for (int i = 0; i < kCount; ++i) {
        ASSERT_EQ(sender.SendToHost("flood", 5, 30120, own), 5) << "datagram " << i;
    }
    QTimer::singleShot(kGiveUpMs, &loop, &QEventLoop::quit);
    loop.exec();

    EXPECT_EQ(delivered, kCount);
    // -1: the loop did not turn until the last datagram had been read.
    EXPECT_GE(deliveredWhenTheLoopTurned, 1);
    EXPECT_LT(deliveredWhenTheLoopTurned, kCount);
}

// After a turn that took a burst, the socket is left alone for a short
// pause: what comes during it is read when the pause ends, and what comes
// after it is read as the socket is watched again. Nothing stays waiting.
TEST_F(WatchedEndpoint, LinesArriveDuringAndAfterThePauseThatFollowsABurst) {
    CWatchedEndpointFactory factory;
    std::unique_ptr<IEndpoint> endpoint = factory.Make(30122, kGroupAddress);
    QEventLoop loop;
    int delivered = 0;
    CChatSocket sender(0, kGroupAddress);
    ASSERT_TRUE(sender.Open(nullptr));
    std::string own;
    auto send = [&](int count) {
        for (int i = 0; i < count; ++i)
            sender.SendToHost("line", 4, 30122, own);
    };
    ASSERT_TRUE(endpoint->Open([&](std::uint8_t*, std::size_t, const DatagramSource&) {
        ++delivered;
        if (delivered == 1) // queued behind the burst the turn already took
            send(3);
        if (delivered == 6) // well after the longest pause
            QTimer::singleShot(CReceivePacing::kLongestPause * 3, &loop, [&] { send(1); });
        if (delivered == 7)
            loop.quit();
    }));
    endpoint->GetHostAddressText(own);
    send(3);
    QTimer::singleShot(kGiveUpMs, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(delivered, 7);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
