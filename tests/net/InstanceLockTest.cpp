// The lock that tells a running instance, and the reason an endpoint gives
// when its port is taken. They open sockets, so they run only inside the
// private network namespace that tests/net/run-endpoint.sh makes.

#include "net/InstanceLock.h"

#include "NetnsGuard.h"
#include "net/ChatSocket.h"

#include <csignal>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sched.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr std::uint16_t kPort = 30101;

class InstanceLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string refusal = NamespaceRefusal();
        if (!refusal.empty()) {
            GTEST_SKIP() << refusal;
        }
    }
};

// Runs `child` in a forked process and answers its exit status, or -1 when
// it did not exit by itself.
template <class F> int InChild(F child) {
    const pid_t pid = fork();
    if (pid == 0) {
        _exit(child());
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

int ClaimCode(CInstanceLock::Claim claim) {
    return static_cast<int>(claim);
}

TEST_F(InstanceLockTest, OneHolderPerUserAndPortForAsLongAsItLives) {
    EXPECT_EQ(InstanceLockName(1000, 29969), "velto/1000/29969");
    {
        CInstanceLock first;
        ASSERT_EQ(first.Take(kPort), CInstanceLock::Claim::Held);
        EXPECT_EQ(first.Take(kPort), CInstanceLock::Claim::Held); // still its own
        CInstanceLock second;
        EXPECT_EQ(second.Take(kPort), CInstanceLock::Claim::HeldElsewhere);
        CInstanceLock otherPort;
        EXPECT_EQ(otherPort.Take(kPort + 1), CInstanceLock::Claim::Held);
        // Another process sees it held.
        EXPECT_EQ(InChild([] { return ClaimCode(CInstanceLock().Take(kPort)); }),
                  ClaimCode(CInstanceLock::Claim::HeldElsewhere));
    }
    CInstanceLock after;
    EXPECT_EQ(after.Take(kPort), CInstanceLock::Claim::Held);
}

TEST_F(InstanceLockTest, AKilledHolderLeavesNothingBehind) {
    int ready[2] = {-1, -1};
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        CInstanceLock lock;
        const char held = lock.Take(kPort) == CInstanceLock::Claim::Held ? 'y' : 'n';
        if (write(ready[1], &held, 1) != 1) {
            _exit(1);
        }
        pause();
        _exit(0);
    }
    close(ready[1]);
    char held = 0;
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    close(ready[0]);
    EXPECT_EQ(held, 'y');
    EXPECT_EQ(CInstanceLock().Take(kPort), CInstanceLock::Claim::HeldElsewhere);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    EXPECT_EQ(CInstanceLock().Take(kPort), CInstanceLock::Claim::Held);
}

// Each namespace has a port of its own, and so a lock of its own: instances
// in two namespaces both run.
TEST_F(InstanceLockTest, AnotherNetworkNamespaceHasItsOwn) {
    CInstanceLock here;
    ASSERT_EQ(here.Take(kPort), CInstanceLock::Claim::Held);
    const int code = InChild([] {
        if (unshare(CLONE_NEWNET) != 0) {
            return 100;
        }
        return ClaimCode(CInstanceLock().Take(kPort));
    });
    if (code == 100) {
        GTEST_SKIP() << "a new network namespace needs root";
    }
    EXPECT_EQ(code, ClaimCode(CInstanceLock::Claim::Held));
}

TEST_F(InstanceLockTest, AnEndpointOnAHeldPortSaysSo) {
    const int holder = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(holder, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(kPort);
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    // Address reuse on the holder's side changes nothing: the endpoint binds
    // without it.
    const int reuse = 1;
    ASSERT_EQ(setsockopt(holder, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse), 0);
    ASSERT_EQ(bind(holder, reinterpret_cast<const sockaddr*>(&local), sizeof local), 0);
    CChatSocket held(kPort, "224.0.0.199");
    EXPECT_FALSE(held.Open(nullptr));
    EXPECT_EQ(held.Failure(), OpenFailure::PortInUse);
    close(holder);
    CChatSocket freed(kPort, "224.0.0.199");
    EXPECT_TRUE(freed.Open(nullptr));
    EXPECT_EQ(freed.Failure(), OpenFailure::None);
}

} // namespace
