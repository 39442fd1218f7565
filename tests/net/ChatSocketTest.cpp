// Real-socket tests of the endpoint. They open UDP sockets and send
// multicast, so they run only inside the private network namespace that
// tests/net/run-endpoint.sh makes; anywhere else every test skips.

#include "net/ChatSocket.h"

#include "NetnsGuard.h"
#include "net/SocketStatus.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <linux/sock_diag.h>
#include <net/if.h>
#include <netinet/in.h>
#include <numeric>
#include <poll.h>
#include <pwd.h>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Long enough that only a broken endpoint ever reaches it.
constexpr int kGiveUpMs = 5000;

class ChatSocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string refusal = NamespaceRefusal();
        if (!refusal.empty()) {
            GTEST_SKIP() << refusal;
        }
    }
};

struct Received {
    std::string payload;
    DatagramSource source;
};

// Collects what an endpoint hands to its callback.
struct Inbox {
    std::vector<Received> items;

    ReceiveCallback Callback() {
        return [this](std::uint8_t* buffer, std::size_t length, const DatagramSource& source) {
            items.push_back({std::string(reinterpret_cast<const char*>(buffer), length), source});
        };
    }
    bool Has(std::string_view payload) const {
        for (const Received& r : items) {
            if (r.payload == payload) {
                return true;
            }
        }
        return false;
    }
    const Received* Find(std::string_view payload) const {
        for (const Received& r : items) {
            if (r.payload == payload) {
                return &r;
            }
        }
        return nullptr;
    }
};

bool WaitReadable(int fd, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, timeoutMs) == 1 && (p.revents & POLLIN) != 0;
}

// Lets the endpoint read as its host's main loop would, until done() holds
// or nothing more arrives.
bool PumpUntil(CChatSocket& socket, const std::function<bool()>& done) {
    while (!done()) {
        if (!WaitReadable(socket.Descriptor(), kGiveUpMs)) {
            return false;
        }
        socket.OnReceive();
    }
    return true;
}

std::uint16_t BoundPort(int fd) {
    sockaddr_in local{};
    socklen_t length = sizeof local;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0) {
        return 0;
    }
    return ntohs(local.sin_port);
}

std::string OwnText(const CChatSocket& socket) {
    std::string text;
    socket.GetHostAddressText(text);
    return text;
}

int Send(CChatSocket& from, std::string_view payload, std::uint16_t port, const std::string& to) {
    return from.SendToHost(payload.data(), payload.size(), port, to);
}

// Bytes the kernel holds in the socket's receive queue.
std::uint32_t QueuedBytes(int fd) {
    std::uint32_t info[SK_MEMINFO_VARS] = {};
    socklen_t length = sizeof info;
    if (getsockopt(fd, SOL_SOCKET, SO_MEMINFO, info, &length) != 0) {
        return 0;
    }
    return info[SK_MEMINFO_RMEM_ALLOC];
}

TEST_F(ChatSocketTest, RefusesToSendUnlessOpened) {
    constexpr std::uint16_t kPort = 30101;
    Inbox inbox;
    CChatSocket holder(kPort, kGroupAddress);
    ASSERT_TRUE(holder.Open(inbox.Callback()));
    const std::string own = OwnText(holder);

    CChatSocket neverOpened(kPort, kGroupAddress);
    CChatSocket portTaken(kPort, kGroupAddress);
    // Address reuse comes only after the bind, so the port is still exclusive.
    EXPECT_FALSE(portTaken.Open(nullptr));

    struct Case {
        const char* name;
        CChatSocket& socket;
    } cases[] = {{"never opened", neverOpened}, {"open failed", portTaken}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.socket.GetHostAddress(), 0u);
        EXPECT_EQ(c.socket.SendToGroup("silent", 6, 0), -1);
        EXPECT_EQ(Send(c.socket, "silent", kPort, own), -1);
        EXPECT_EQ(Send(c.socket, "silent", 0, "127.0.0.1"), -1);
        EXPECT_FALSE(c.socket.IsOwnAddress(inet_addr("127.0.0.1")));
        EXPECT_FALSE(c.socket.IsOwnAddress(holder.GetHostAddress()));
    }

    // Whatever a refused send might have put out would queue ahead of this.
    CChatSocket other(0, kGroupAddress);
    ASSERT_TRUE(other.Open(nullptr));
    ASSERT_EQ(Send(other, "marker", kPort, own), 6);
    ASSERT_TRUE(PumpUntil(holder, [&] { return inbox.Has("marker"); }));
    EXPECT_FALSE(inbox.Has("silent"));
}

TEST_F(ChatSocketTest, OpensOnlyOnce) {
    constexpr std::uint16_t kPort = 30102;
    Inbox first, second;
    CChatSocket socket(kPort, kGroupAddress);
    ASSERT_TRUE(socket.Open(first.Callback()));
    const int fd = socket.Descriptor();
    const std::uint32_t address = socket.GetHostAddress();
    ASSERT_GE(fd, 0);
    ASSERT_NE(address, 0u);

    EXPECT_FALSE(socket.Open(second.Callback()));
    EXPECT_EQ(socket.Descriptor(), fd);
    EXPECT_EQ(socket.GetHostAddress(), address);

    // Still bound and receiving; the callback of the later call is the one kept.
    CChatSocket other(0, kGroupAddress);
    ASSERT_TRUE(other.Open(nullptr));
    ASSERT_EQ(Send(other, "still open", kPort, OwnText(socket)), 10);
    ASSERT_TRUE(PumpUntil(socket, [&] { return second.Has("still open"); }));
    EXPECT_TRUE(first.items.empty());
}

TEST_F(ChatSocketTest, DropsOwnEchoButNotOtherEndpointsOfThisHost) {
    constexpr std::uint16_t kPort = 30103;
    Inbox inbox;
    CChatSocket socket(kPort, kGroupAddress);
    ASSERT_TRUE(socket.Open(inbox.Callback()));
    const std::string own = OwnText(socket);
    ASSERT_NE(own.rfind("127.", 0), 0u) << "the own address must not be loopback: " << own;

    // A second program's endpoint on the group port would be refused, so the
    // other sender is a hand-over style endpoint on a system-chosen port.
    CChatSocket other(0, kGroupAddress);
    ASSERT_TRUE(other.Open(nullptr));
    const std::uint16_t otherPort = BoundPort(other.Descriptor());
    ASSERT_NE(otherPort, 0);

    struct Case {
        const char* payload;
        std::function<int(const std::string&)> sendFromOther;
    } cases[] = {
        {"to group",
         [&](const std::string& p) { return other.SendToGroup(p.data(), p.size(), kPort); }},
        {"to host", [&](const std::string& p) { return Send(other, p, kPort, own); }},
    };
    std::uint64_t echoes = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        inbox.items.clear();
        ASSERT_EQ(socket.SendToGroup("echo", 4, 0), 4);
        ASSERT_EQ(Send(socket, "echo", 0, own), 4);
        const std::string payload = c.payload;
        ASSERT_EQ(c.sendFromOther(payload), static_cast<int>(payload.size()));

        ASSERT_TRUE(PumpUntil(socket, [&] { return inbox.Has(payload); }));
        EXPECT_FALSE(inbox.Has("echo"));
        // Both echoes were queued before the payload, so both were read.
        echoes += 2;
        EXPECT_EQ(socket.Status().ownEchoDropped, echoes);
        const Received* r = inbox.Find(payload);
        EXPECT_EQ(r->source.address, socket.GetHostAddress());
        EXPECT_EQ(r->source.port, otherPort);
        EXPECT_EQ(std::string_view(r->source.text), own);
    }
}

TEST_F(ChatSocketTest, StatusTellsOptionsAndProbeSeesWhetherThePortIsHeld) {
    constexpr std::uint16_t kPort = 30109;
    CChatSocket socket(kPort, kGroupAddress);
    ASSERT_TRUE(socket.Open(nullptr));
    ASSERT_EQ(socket.SendToGroup("x", 1, 0), 1);
    const EndpointStatus status = socket.Status();
    EXPECT_EQ(status.ownAddress, OwnText(socket));
    EXPECT_EQ(status.addressSource, AddressSource::RouteToGroup);
    EXPECT_FALSE(status.interfaceName.empty());
    EXPECT_EQ(status.group, kGroupAddress);
    EXPECT_TRUE(status.joined);
    EXPECT_EQ(status.port, kPort);
    EXPECT_EQ(status.multicastLoop, 1);
    EXPECT_EQ(status.multicastTtl, kMulticastTtl);

    const EndpointStatus held = ProbeEndpoint(kPort, kGroupAddress);
    EXPECT_EQ(held.portBusy, 1);
    EXPECT_EQ(held.ownAddress, status.ownAddress);
    EXPECT_EQ(held.interfaceName, status.interfaceName);
    EXPECT_FALSE(held.joined);
    EXPECT_EQ(ProbeEndpoint(kPort + 1, kGroupAddress).portBusy, 0);
}

TEST_F(ChatSocketTest, NeverDeliversEmptyDatagrams) {
    constexpr std::uint16_t kPort = 30104;
    Inbox inbox;
    CChatSocket socket(kPort, kGroupAddress);
    ASSERT_TRUE(socket.Open(inbox.Callback()));
    CChatSocket other(0, kGroupAddress);
    ASSERT_TRUE(other.Open(nullptr));
    const std::string own = OwnText(socket);

    ASSERT_EQ(Send(other, "", kPort, own), 0);
    ASSERT_EQ(other.SendToGroup("", 0, kPort), 0);
    ASSERT_EQ(Send(other, "marker", kPort, own), 6);
    ASSERT_TRUE(PumpUntil(socket, [&] { return inbox.Has("marker"); }));
    for (const Received& r : inbox.items) {
        EXPECT_EQ(r.payload, "marker");
    }
}

TEST_F(ChatSocketTest, SendToHostTakesAddressesAndNames) {
    constexpr std::uint16_t kPort = 30105;
    Inbox inbox;
    CChatSocket socket(kPort, kGroupAddress);
    ASSERT_TRUE(socket.Open(inbox.Callback()));
    CChatSocket other(0, kGroupAddress);
    ASSERT_TRUE(other.Open(nullptr));
    const std::string own = OwnText(socket);

    struct Case {
        std::string address;
        const char* expectedSource; // nullptr: the send must be refused
    } cases[] = {
        {own, own.c_str()},                // how the hand-over reaches this host
        {"127.0.0.1", "127.0.0.1"},        // dotted, not the own address
        {"localhost", "127.0.0.1"},        // a name: its first address
        {"no-such-host.invalid", nullptr}, // a name nobody knows
        {"300.1.2.3", nullptr},            // looks dotted, is no address
        {"", nullptr},                     // an empty address argument
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("address \"" + c.address + "\"");
        const std::string payload = "to " + c.address;
        const int sent = Send(other, payload, kPort, c.address);
        if (c.expectedSource == nullptr) {
            EXPECT_EQ(sent, -1);
            continue;
        }
        ASSERT_EQ(sent, static_cast<int>(payload.size()));
        ASSERT_TRUE(PumpUntil(socket, [&] { return inbox.Has(payload); }));
        EXPECT_STREQ(inbox.Find(payload)->source.text, c.expectedSource);
    }
}

TEST_F(ChatSocketTest, LoginNameIsShortUserNameOrOwnAddress) {
    CChatSocket socket(30106, kGroupAddress);
    ASSERT_TRUE(socket.Open(nullptr));
    std::string login;
    socket.GetLoginName(login);
    EXPECT_EQ(login, FindLoginName(socket.GetHostAddress()));

    const passwd* user = getpwuid(geteuid());
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(login, LoginNameForWire(user->pw_name));
    EXPECT_LE(login.size(), 15u);

    // A user without a name falls back to the own address.
    if (geteuid() != 0) {
        GTEST_SKIP() << "taking on a nameless user id needs root";
    }
    uid_t nameless = 4000000;
    while (getpwuid(nameless) != nullptr) {
        ++nameless;
    }
    ASSERT_EQ(seteuid(nameless), 0) << std::strerror(errno);
    const std::string fallback = FindLoginName(inet_addr("192.168.1.20"));
    ASSERT_EQ(seteuid(0), 0) << std::strerror(errno);
    EXPECT_EQ(fallback, "192.168.1.20");
}

// Sends count datagrams "000000", "000001", ... from `from` to the socket
// and waits until all of them are in its receive queue.
void QueueNumbered(CChatSocket& socket, CChatSocket& from, std::uint16_t port, int count) {
    const std::string own = OwnText(socket);
    // Equal-sized datagrams occupy equal room in the queue; the first one
    // tells how much, so the test knows when all of them are waiting.
    const std::uint32_t before = QueuedBytes(socket.Descriptor());
    char payload[12];
    std::snprintf(payload, sizeof payload, "%06d", 0);
    ASSERT_EQ(Send(from, payload, port, own), 6);
    ASSERT_TRUE(WaitReadable(socket.Descriptor(), kGiveUpMs));
    const std::uint32_t each = QueuedBytes(socket.Descriptor()) - before;
    ASSERT_GT(each, 0u);
    for (int i = 1; i < count; ++i) {
        std::snprintf(payload, sizeof payload, "%06d", i);
        ASSERT_EQ(Send(from, payload, port, own), 6) << "datagram " << i;
    }
    const std::uint32_t full = before + each * count;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGiveUpMs);
    while (QueuedBytes(socket.Descriptor()) < full && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(QueuedBytes(socket.Descriptor()), full)
        << "the receive queue never held all " << count << " datagrams (too small a buffer?)";
}

// One notification reads at most the bound, so a flood cannot hold the main
// loop; the calls that follow take the rest, every datagram once.
TEST_F(ChatSocketTest, EachReceiveReadsAtMostTheBound) {
    constexpr int kBound = CChatSocket::kMaxDatagramsPerReceive;
    std::uint16_t port = 30106; // each count on a port of its own: 30107 and on
    for (int count : {kBound + 10, 2 * kBound, 1000}) {
        SCOPED_TRACE(testing::Message() << count << " queued");
        std::vector<int> order;
        ++port;
        CChatSocket socket(port, kGroupAddress);
        ASSERT_TRUE(
            socket.Open([&](std::uint8_t* buffer, std::size_t length, const DatagramSource&) {
                order.push_back(
                    std::atoi(std::string(reinterpret_cast<char*>(buffer), length).c_str()));
            }));
        int batchEnds = 0;
        ASSERT_TRUE(socket.SetBatchEndCallback([&] { ++batchEnds; }));
        CChatSocket other(0, kGroupAddress);
        ASSERT_TRUE(other.Open(nullptr));
        ASSERT_NO_FATAL_FAILURE(QueueNumbered(socket, other, port, count));

        std::vector<std::size_t> perCall;
        std::vector<bool> drained;
        while (order.size() < static_cast<std::size_t>(count) && perCall.size() <= 1000u) {
            const std::size_t before = order.size();
            const ReceiveTurn turn = socket.OnReceive();
            perCall.push_back(order.size() - before);
            EXPECT_EQ(turn.datagrams, static_cast<int>(perCall.back()));
            EXPECT_FALSE(turn.answered);
            drained.push_back(turn.drained);
        }
        std::vector<std::size_t> expectedPerCall;
        std::vector<bool> expectedDrained;
        for (int left = count; left > 0; left -= kBound) {
            expectedPerCall.push_back(static_cast<std::size_t>(std::min(left, kBound)));
            // A turn that stopped at the bound cannot know whether more waits.
            expectedDrained.push_back(left < kBound);
        }
        EXPECT_EQ(perCall, expectedPerCall);
        EXPECT_EQ(drained, expectedDrained);
        EXPECT_EQ(batchEnds, static_cast<int>(perCall.size())) << "one batch end per read";
        // Every datagram once; loopback keeps their order, UDP does not promise it.
        std::sort(order.begin(), order.end());
        std::vector<int> expected(count);
        std::iota(expected.begin(), expected.end(), 0);
        EXPECT_EQ(order, expected);
        char probe;
        EXPECT_EQ(recv(socket.Descriptor(), &probe, 1, MSG_PEEK | MSG_DONTWAIT), -1);
        EXPECT_EQ(errno, EAGAIN);
        // A call with nothing waiting returns at once and delivers nothing.
        const ReceiveTurn idle = socket.OnReceive();
        EXPECT_EQ(order.size(), static_cast<std::size_t>(count));
        EXPECT_EQ(idle.datagrams, 0);
        EXPECT_EQ(batchEnds, static_cast<int>(perCall.size())) << "nothing read, no batch";
        EXPECT_TRUE(idle.drained);
        EXPECT_FALSE(CReceivePacing::PauseAfter(idle)) << "an idle socket is watched, not paused";
    }
}

// A turn that answered a peer is followed by no pause: the peer may be
// waiting for the answer before it sends the next query. One that only
// took lines is.
TEST_F(ChatSocketTest, ATurnThatAnsweredIsNotPaused) {
    for (const bool answer : {true, false}) {
        SCOPED_TRACE(answer ? "answering" : "only taking");
        const std::uint16_t port = answer ? 30120 : 30121;
        CChatSocket socket(port, kGroupAddress);
        ASSERT_TRUE(
            socket.Open([&](std::uint8_t* buffer, std::size_t length, const DatagramSource& from) {
                if (answer)
                    socket.SendToHost(buffer, length, from.port, from.text);
            }));
        CChatSocket other(0, kGroupAddress);
        ASSERT_TRUE(other.Open(nullptr));
        ASSERT_NO_FATAL_FAILURE(QueueNumbered(socket, other, port, 3));
        const ReceiveTurn turn = socket.OnReceive();
        EXPECT_EQ(turn.datagrams, 3);
        EXPECT_TRUE(turn.drained);
        EXPECT_EQ(turn.answered, answer);
        EXPECT_EQ(CReceivePacing::PauseAfter(turn).has_value(), !answer);
    }
}

// A plain socket of this host bound beside the endpoint, as any local user
// can once the endpoint has set address reuse.
class LocalSender {
public:
    LocalSender(const std::string& address, std::uint16_t port)
        : m_fd(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
        const int reuse = 1;
        setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_port = htons(port);
        local.sin_addr.s_addr = inet_addr(address.c_str());
        m_bound = bind(m_fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0;
    }
    ~LocalSender() { close(m_fd); }
    LocalSender(const LocalSender&) = delete;
    LocalSender& operator=(const LocalSender&) = delete;

    bool Bound() const { return m_bound; }
    std::uint16_t Port() const { return BoundPort(m_fd); }
    bool SendTo(std::string_view payload, const std::string& address, std::uint16_t port) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = inet_addr(address.c_str());
        return sendto(m_fd, payload.data(), payload.size(), 0,
                      reinterpret_cast<const sockaddr*>(&to),
                      sizeof to) == static_cast<ssize_t>(payload.size());
    }

private:
    int m_fd;
    bool m_bound = false;
};

// Whatever comes from one of this host's addresses on the own port is the
// own echo, or someone posing as it: answering it would make the program
// talk to itself. From any other port it is a real sender.
TEST_F(ChatSocketTest, DropsWhatComesFromAnyOwnAddressOnTheOwnPort) {
    const char* second = std::getenv("VELTO_SECOND_ADDRESS");
    if (second == nullptr) {
        GTEST_SKIP() << "VELTO_SECOND_ADDRESS is not set: run-endpoint.sh puts a second "
                        "address on loopback and names it there";
    }
    constexpr std::uint16_t kPort = 30110;
    Inbox inbox;
    CChatSocket socket(kPort, kGroupAddress);
    ASSERT_TRUE(socket.Open(inbox.Callback()));
    const std::string own = OwnText(socket);
    ASSERT_NE(own, second);

    for (const std::string& source : {std::string("127.0.0.1"), std::string(second), own}) {
        SCOPED_TRACE("from " + source);
        inbox.items.clear();
        // To an address the sender is not bound to, or the kernel would hand
        // the datagram back to the sender as the closer match.
        const std::string to = source == own ? "127.0.0.1" : own;
        LocalSender onOwnPort(source, kPort);
        ASSERT_TRUE(onOwnPort.Bound()) << std::strerror(errno);
        ASSERT_TRUE(onOwnPort.SendTo("posing", to, kPort));
        LocalSender elsewhere(source, 0);
        ASSERT_TRUE(elsewhere.Bound()) << std::strerror(errno);
        ASSERT_TRUE(elsewhere.SendTo("real", to, kPort));

        ASSERT_TRUE(PumpUntil(socket, [&] { return inbox.Has("real"); }));
        EXPECT_FALSE(inbox.Has("posing"));
        EXPECT_STREQ(inbox.Find("real")->source.text, source.c_str());
        EXPECT_EQ(inbox.Find("real")->source.port, elsewhere.Port());
    }
}

TEST_F(ChatSocketTest, OwnAddressesAreEveryInterfaceAddressAndLoopback) {
    const char* second = std::getenv("VELTO_SECOND_ADDRESS");
    if (second == nullptr) {
        GTEST_SKIP() << "VELTO_SECOND_ADDRESS is not set: run-endpoint.sh puts a second "
                        "address on loopback and names it there";
    }
    CChatSocket socket(30111, kGroupAddress);
    ASSERT_TRUE(socket.Open(nullptr));
    struct Case {
        std::string address;
        bool own;
    } cases[] = {
        {OwnText(socket), true}, {second, true},          {"127.0.0.1", true},
        {"127.3.2.1", true}, // the whole loopback range is this host
        {"0.0.0.0", true},   // a send to it reaches this host
        {"10.77.9.250", false},  {"192.168.1.20", false}, {"224.0.0.199", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(socket.IsOwnAddress(inet_addr(c.address.c_str())), c.own);
    }
}

} // namespace
