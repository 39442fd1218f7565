// The sync search driven by timer ticks, the roster reply it waits for,
// the joins to listed hosts, and the proven-address list.
#include "AppFixture.h"
#include "core/Commands.h"

#include <cstring>
#include <functional>
#include <set>

namespace {

// A connected user "taro" whose sync is switched on. Time passes only when a test fires a timer,
// so each step of the search can be looked at by itself.
class Sync : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        // Reach and sync choice are set before GoOnline, because going online is what starts the
        // search timer. The address to sync with is not needed until the first tick, so the tests
        // can still set it afterwards.
        SetSetting(app, &CSettings::reach, 1);
        SetSetting(app, &CSettings::syncChoice, 1);
        // The send port comes first: probes and joins go to 30001, while this host receives on
        // 29969. The two differ so that a datagram to the wrong one is noticed.
        app.UsePorts(30001, 29969);
        GoOnline();
    }

    // The result of Fire is dropped, so ticking a timer that has already stopped is no failure
    // here.
    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i)
            scheduler.Fire(kSyncTimer);
    }

    // Checks each datagram as it collects the addresses: anything but a roster query to the send
    // port fails the test. A test that also causes joins has to clear the network before calling
    // this.
    std::vector<std::string> ProbedAddresses() const {
        std::vector<std::string> out;
        for (const SentDatagram& d : net.sent) {
            EXPECT_EQ(Hex(d.bytes), Hex(BuildControl(CMD_ROSTER_QUERY, 0, 0, "taro")));
            EXPECT_EQ(d.port, 30001);
            out.push_back(d.address);
        }
        return out;
    }
};

TEST_F(Sync, WithoutFuzzyOneProbeThenFailure) {
    SetSetting(app, &CSettings::syncAddress, "10.1.2.3");
    ASSERT_EQ(scheduler.Interval(kSyncTimer), 200);
    Tick();
    EXPECT_TRUE(app.SyncSearchRunning());
    EXPECT_EQ(ProbedAddresses(), std::vector<std::string>{"10.1.2.3"});
    // No reply came between the ticks, and without the fuzzy search there is no second candidate,
    // so this tick reports the failure and stops the timer.
    Tick();
    EXPECT_EQ(ProbedAddresses().size(), 1u);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"<支配人> 10.1.2.3とのシンクロを開始します",
                                                 "<支配人> 10.1.2.3とのシンクロに失敗しました"}));
    EXPECT_EQ(scheduler.Interval(kSyncTimer), 0);
    EXPECT_FALSE(app.SyncSearchRunning());
}

TEST_F(Sync, FuzzyWalkTriesEveryLastNumberNearestFirst) {
    SetSetting(app, &CSettings::syncAddress, "10.1.2.3");
    SetSetting(app, &CSettings::fuzzySync, 1);
    Tick(254);
    const std::vector<std::string> probed = ProbedAddresses();
    ASSERT_EQ(probed.size(), 254u);
    const std::vector<std::string> first(probed.begin(), probed.begin() + 8);
    // The walk takes turns above and below the start: 3, 4, 2, 5, 1, 6. The next one below would
    // be 0, which is no host number, so from there it only climbs, to 254.
    EXPECT_EQ(first, (std::vector<std::string>{"10.1.2.3", "10.1.2.4", "10.1.2.2", "10.1.2.5",
                                               "10.1.2.1", "10.1.2.6", "10.1.2.7", "10.1.2.8"}));
    EXPECT_EQ(probed.back(), "10.1.2.254");
    std::set<std::string> distinct(probed.begin(), probed.end());
    // As many different addresses as probes: none is tried twice, and 1 to 254 are all covered.
    EXPECT_EQ(distinct.size(), 254u);
    EXPECT_EQ(Lines().size(), 1u);

    // The failure takes a tick of its own, which leaves the last candidate as long to answer as
    // the others had.
    Tick();
    EXPECT_EQ(ProbedAddresses().size(), 254u);
    EXPECT_EQ(Lines().back(), "<支配人> 10.1.2.3とのシンクロに失敗しました");
    EXPECT_EQ(Lines().size(), 2u);
    EXPECT_EQ(scheduler.Interval(kSyncTimer), 0);
}

TEST_F(Sync, FuzzyWalkFromTheTopSkipsUpwardCandidates) {
    SetSetting(app, &CSettings::syncAddress, "10.1.2.254");
    SetSetting(app, &CSettings::fuzzySync, 1);
    Tick(3);
    // The number above 254 would be 255. It is passed over within the tick, so three ticks still
    // send three probes.
    EXPECT_EQ(ProbedAddresses(),
              (std::vector<std::string>{"10.1.2.254", "10.1.2.253", "10.1.2.252"}));
}

TEST_F(Sync, SuccessRateByProbesSent) {
    struct Case {
        int probes;
        const char* rate;
    };
    // The rate falls by one part in 254 for each probe after the first. Two probes give 253 / 254
    // = 99.606 and ten give 245 / 254 = 96.457.
    for (const Case& c : {Case{1, "100.000"}, Case{2, "99.606"}, Case{10, "96.457"}}) {
        SCOPED_TRACE(c.probes);
        // Going offline and online again starts a new search, so the count of probes begins at
        // zero in each row.
        app.GoOffline();
        GoOnline();
        window.display.appended.clear();
        SetSetting(app, &CSettings::syncAddress, "10.1.2.3");
        SetSetting(app, &CSettings::fuzzySync, 1);
        Tick(c.probes);
        EXPECT_EQ(ProbedAddresses().size(), static_cast<std::size_t>(c.probes));
        Deliver(BuildRosterReply(0, "hanako", inet_addr("10.1.2.7"), {}), "10.1.2.7");
        ASSERT_EQ(Lines().size(), 2u);
        EXPECT_EQ(Lines()[1],
                  std::string("<支配人> 10.1.2.7とのシンクロに成功しました [シンクロ確率 : ") +
                      c.rate + "(%)]");
        // The reply may have caused joins; they are dropped so that the tick can be seen to send
        // nothing.
        net.Clear();
        Tick(); // the search ends quietly
        EXPECT_TRUE(net.sent.empty());
        EXPECT_EQ(Lines().size(), 2u);
        EXPECT_EQ(scheduler.Interval(kSyncTimer), 0);
    }
}

TEST_F(Sync, BadAddressEndsTheSearchWithoutALine) {
    // Nothing, an address with text behind it, the broadcast address and a host name: each is
    // refused by the first tick, which also stops the timer.
    for (const char* address : {"", "10.1.2.3x", "255.255.255.255", "host"}) {
        SCOPED_TRACE(address);
        SetSetting(app, &CSettings::syncAddress, address);
        app.GoOffline();
        GoOnline(); // the search starts again
        Tick();
        EXPECT_TRUE(net.sent.empty());
        EXPECT_EQ(scheduler.Interval(kSyncTimer), 0);
        EXPECT_FALSE(app.SyncSearchRunning());
    }
    EXPECT_TRUE(Lines().empty());
}

TEST_F(Sync, OfflineTicksDoNothing) {
    SetSetting(app, &CSettings::syncAddress, "10.1.2.3");
    // One tick first, so that going offline interrupts a search that is really under way.
    Tick();
    app.GoOffline();
    window.display.appended.clear();
    net.Clear();
    EXPECT_FALSE(scheduler.Fire(kSyncTimer)); // going offline stopped it
    EXPECT_TRUE(net.sent.empty());
    EXPECT_TRUE(Lines().empty());
    EXPECT_FALSE(app.SyncSearchRunning());
}

TEST_F(Sync, CooldownTickEnablesReloadAndUserInfo) {
    app.RequestUserInfo();
    // Asserted before the timer fires, since otherwise commands that had been enabled all along
    // would pass the test.
    ASSERT_FALSE(window.enabled[Command::Reload]);
    ASSERT_FALSE(window.enabled[Command::UserInfo]);
    scheduler.Fire(kCooldownTimer);
    EXPECT_EQ(scheduler.Interval(kCooldownTimer), 0);
    EXPECT_TRUE(window.enabled[Command::Reload]);
    EXPECT_TRUE(window.enabled[Command::UserInfo]);
}

// A rejoin the program makes by itself (a new address, the address back
// after it was away, another interface) does what going online does: the
// members beyond the routers learn the new address from a sync, whether the
// last search succeeded long ago or is still walking.
TEST_F(Sync, AnAutomaticRejoinSyncsAgain) {
    SetSetting(app, &CSettings::syncAddress, "10.1.2.3");
    SetSetting(app, &CSettings::fuzzySync, 1);
    const std::uint32_t joined = net.hostAddress;
    // A network event alone changes nothing yet: the application looks at the address when the
    // settle timer fires, so both steps are needed. The lambda returns nothing, as ASSERT_TRUE
    // requires.
    auto settle = [&](std::uint32_t address) {
        net.hostAddress = address;
        app.OnNetworkEvent();
        ASSERT_TRUE(scheduler.Fire("network-settle"));
    };
    struct Case {
        const char* label;
        bool succeededBefore;
        std::function<void()> rejoin;
    };
    const Case cases[] = {
        {"new address", true, [&] { settle(inet_addr("192.168.1.77")); }},
        {"away and back", true,
         [&] {
             // Address 0 stands for having none. The same address coming back afterwards must
             // count as a rejoin, although it equals the one used before.
             settle(0);
             settle(joined);
         }},
        {"still searching", false, [&] { settle(inet_addr("192.168.1.78")); }},
        {"interface chosen", true,
         [&] {
             CSettings page = app.Settings();
             // Picks whichever of the two names is not in use, so the confirmed page differs from
             // the current settings.
             page.interfaceChoice = page.interfaceChoice == "eth1" ? "eth2" : "eth1";
             app.ConfirmSettingsPage(SettingsPage::Communication, page);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        app.GoOffline();
        // An earlier row may have left another address behind; each row begins from the first one.
        net.hostAddress = joined;
        GoOnline();
        Tick(3);
        if (c.succeededBefore) {
            Deliver(BuildRosterReply(0, "hanako", inet_addr("10.1.2.4"), {}), "10.1.2.4");
            Tick(); // the search ends
            ASSERT_EQ(scheduler.Interval(kSyncTimer), 0);
        }
        c.rejoin();
        ASSERT_TRUE(app.IsOnline());
        EXPECT_EQ(scheduler.Interval(kSyncTimer), 200);
        window.display.appended.clear();
        net.Clear();
        Tick(2);
        // From the first candidate again.
        EXPECT_EQ(ProbedAddresses(), (std::vector<std::string>{"10.1.2.3", "10.1.2.4"}));
        EXPECT_EQ(Lines(), std::vector<std::string>{"<支配人> 10.1.2.3とのシンクロを開始します"});
    }
}

// The members known before an address change heard this host at the old
// address, and a sync joins only the hosts its reply names that are not
// known yet: each known one needs a join from the new address, or it keeps
// sending to the old one.
TEST_F(Sync, ANewAddressIsJoinedToEveryKnownMember) {
    SetSetting(app, &CSettings::syncAddress, "10.1.2.3");
    AddMember("10.1.2.3", 30001, "hanako");
    AddMember("10.9.0.5", 30001, "jiro");
    net.hostAddress = inet_addr("192.168.1.77");
    app.OnNetworkEvent();
    ASSERT_TRUE(scheduler.Fire("network-settle"));
    Tick();
    // The reply names only members already in the roster, so a sync on its own would join neither
    // of them.
    Deliver(BuildRosterReply(0, "hanako", inet_addr("10.1.2.3"), {inet_addr("10.9.0.5")}),
            "10.1.2.3", 30001);
    // The command is the 16-bit value in bytes 4 and 5, low byte first. Joins to the group are
    // left out, because the question is who was reached directly; a set is enough, as neither
    // order nor repetition matters.
    std::set<std::string> joined;
    for (const SentDatagram& d : net.sent)
        if (!d.toGroup && (d.bytes[4] | d.bytes[5] << 8) == CMD_JOIN)
            joined.insert(d.address);
    EXPECT_EQ(joined, (std::set<std::string>{"10.1.2.3", "10.9.0.5"}));
}

TEST_F(Sync, RosterReplyListsOwnAddressThenRosterOrderUpTo502) {
    MoveTo(3);
    Quietly([&] {
        for (int i = 0; i < 503; ++i) {
            in_addr a{htonl(0x0A000000u + static_cast<std::uint32_t>(i))};
            Join(net, "m", inet_ntoa(a), 5000, 0);
        }
    });
    Deliver(BuildControl(CMD_ROSTER_QUERY, 0, 0, "x"), "10.0.0.5", 30001);
    ASSERT_EQ(net.sent.size(), 1u);
    const Datagram& d = net.sent[0].bytes;
    EXPECT_EQ(net.sent[0].address, "10.0.0.5");
    EXPECT_EQ(net.sent[0].port, 30001);
    // 34 bytes and 503 addresses of 4 bytes. The count stands at offset 28 and the addresses
    // follow from offset 32, this host's own in slot 0.
    ASSERT_EQ(d.size(), 4u * 503u + 34u);
    EXPECT_EQ(d[28] | d[29] << 8, 503);
    std::uint32_t address;
    std::memcpy(&address, &d[32], 4);
    EXPECT_EQ(address, net.hostAddress);
    std::memcpy(&address, &d[36], 4);
    EXPECT_EQ(address, htonl(0x0A000000u));
    std::memcpy(&address, &d[32 + 4 * 502], 4);
    // Slot 502 is the last and holds the member with index 501, as the own address takes up one
    // slot. The member with index 502 is left out.
    EXPECT_EQ(address, htonl(0x0A000000u + 501u));
    EXPECT_EQ(d[6], 3);
}

TEST_F(Sync, NoJoinGoesToThisHostsOwnPort) {
    // With the send and receive ports equal, a join to this host's own address would come back to
    // itself. Addresses of the whole 127 block lead there as well, not just 127.0.0.1.
    app.UsePorts(29969, 29969);
    app.GoOffline();
    GoOnline();
    const std::vector<std::uint32_t> listed = {net.hostAddress, inet_addr("127.0.0.1"),
                                               inet_addr("127.1.2.3"), inet_addr("10.0.0.3")};
    Deliver(BuildRosterReply(0, "x", inet_addr("10.0.0.7"), listed), "10.0.0.7");
    ASSERT_EQ(net.sent.size(), 2u);
    EXPECT_EQ(net.sent[0].address, "10.0.0.7");
    EXPECT_EQ(net.sent[1].address, "10.0.0.3");
}

TEST_F(Sync, JoinsGoToListedAddressesNotInTheRosterOnAnyPort) {
    // The member is known on port 7777, while joins would go to 30001. The address alone decides,
    // so it gets no second join on the other port.
    AddMember("10.0.0.2", 7777, "known");
    Deliver(
        BuildRosterReply(0, "x", net.hostAddress, {inet_addr("10.0.0.2"), inet_addr("10.0.0.3")}),
        "10.0.0.7");
    // The own address is not in the roster, yet gets no join on any port.
    ASSERT_EQ(net.sent.size(), 1u);
    EXPECT_EQ(net.sent[0].address, "10.0.0.3");
    EXPECT_EQ(net.sent[0].port, 30001);
    EXPECT_EQ(Hex(net.sent[0].bytes), Hex(BuildControl(CMD_JOIN, 0, 0, "taro")));
}

// A roster reply can come from anybody; what it lists is joined only where
// it can stand for one member.
TEST_F(Sync, RosterReplyJoinsOnlyAddressesThatCanBeMembers) {
    net.ownAddresses = {net.hostAddress, inet_addr("10.9.0.1")};
    net.broadcastAddresses = {inet_addr("192.168.1.255"), inet_addr("10.9.255.255")};
    app.GoOffline();
    GoOnline();
    struct Case {
        const char* address;
        bool joined;
    };
    const Case cases[] = {
        {"10.0.0.3", true},         {"224.0.0.199", false},     // the chat's own group
        {"224.0.0.1", false},       {"239.255.255.255", false}, // the top of 224/4
        {"223.255.255.254", true},                              // just below it
        {"255.255.255.255", false}, {"192.168.1.255", false},   // the broadcast of the own segment
        {"10.9.255.255", false},                                // and of another own interface's
        {"10.0.0.255", true}, // a .255 of a segment this host cannot judge
        {"0.0.0.0", false},         {"127.0.0.1", false},
        {"127.1.2.3", false},       {"192.168.1.20", false}, // this host
        {"10.9.0.1", false},                                 // and its other interface
        {"172.16.5.4", true},
    };
    std::vector<std::uint32_t> listed;
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        listed.push_back(inet_addr(c.address));
        if (c.joined)
            expected.push_back(c.address);
    }
    // The replying host names itself first, as every reply does.
    Deliver(BuildRosterReply(0, "x", inet_addr("10.0.0.7"), listed), "10.0.0.7");
    std::vector<std::string> joined;
    // The first joins leave with the reply itself and later ones with timer ticks. Hence the sent
    // datagrams are read once before the timer is fired, and the loop ends when the timer is no
    // longer running.
    do {
        for (const SentDatagram& d : net.sent) {
            EXPECT_EQ(Hex(d.bytes), Hex(BuildControl(CMD_JOIN, 0, 0, "taro")));
            joined.push_back(d.address);
        }
        net.Clear();
    } while (scheduler.Fire(kRosterJoinsTimer));
    expected.insert(expected.begin(), "10.0.0.7");
    EXPECT_EQ(joined, expected);
}

// A reply as large as a datagram can be: 2,040 addresses, all the group.
TEST_F(Sync, ReplyOfGroupAddressesSendsNothing) {
    // Built as a valid reply with one address and then stretched, so that the header stays correct
    // and only the count and the slots are filled in by hand.
    Datagram reply = BuildRosterReply(0, "x", inet_addr("224.0.0.199"), {});
    reply.resize(kReceiveBufferSize);
    const std::uint32_t count = (kReceiveBufferSize - 32) / 4;
    ASSERT_EQ(count, 2040u);
    // The count is stored low byte first: 2040 is 0x07F8, so the bytes are F8, 07, 0, 0.
    for (int i = 0; i < 4; ++i)
        reply[28 + i] = static_cast<std::uint8_t>(count >> (8 * i));
    const std::uint32_t group = inet_addr("224.0.0.199");
    for (std::size_t slot = 0; slot < count; ++slot)
        std::memcpy(&reply[32 + 4 * slot], &group, 4);
    Deliver(reply, "10.0.0.7");
    EXPECT_TRUE(net.sent.empty());
    // A timer that does not fire shows that nothing was queued, not merely that nothing has been
    // sent so far.
    EXPECT_FALSE(scheduler.Fire(kRosterJoinsTimer));
}

TEST_F(Sync, EachListedAddressGetsOneJoinPerReply) {
    const std::vector<std::uint32_t> hundred(100, inet_addr("10.0.0.3"));
    std::vector<std::uint32_t> mixed;
    for (int i = 0; i < 10; ++i) {
        mixed.push_back(inet_addr("10.0.0.4"));
        mixed.push_back(inet_addr("10.0.0.5"));
    }
    struct Case {
        const char* label;
        std::vector<std::uint32_t> listed;
        std::vector<std::string> joined;
    };
    const Case cases[] = {
        {"one address a hundred times", hundred, {"10.0.0.3"}},
        {"two addresses taking turns", mixed, {"10.0.0.4", "10.0.0.5"}},
        // Nobody answered the joins: the next reply tries them again.
        {"the same reply later", hundred, {"10.0.0.3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each reply's joins go out in a tick of their own.
        while (scheduler.Fire(kRosterJoinsTimer))
            ;
        net.Clear();
        // The first is the replying host's own address.
        Deliver(BuildRosterReply(0, "x", c.listed.front(), {c.listed.begin() + 1, c.listed.end()}),
                "10.0.0.9");
        while (scheduler.Fire(kRosterJoinsTimer))
            ;
        std::vector<std::string> joined;
        for (const SentDatagram& d : net.sent)
            joined.push_back(d.address);
        EXPECT_EQ(joined, c.joined);
    }
}

// The joins leave a few per tick of the pacing timer. What is waiting is
// not queued twice, and a host that answered meanwhile is not joined.
TEST_F(Sync, JoinsFromRepliesGoAFewPerTick) {
    auto address = [](int i) { return htonl(0x0A000100u + static_cast<std::uint32_t>(i)); };
    std::vector<std::uint32_t> first;
    for (int i = 1; i <= 12; ++i)
        first.push_back(address(i));
    // The first address comes twice, once as the replying host's own and once in the list, yet 12
    // joins are queued and not 13.
    Deliver(BuildRosterReply(0, "x", address(1), first), "10.0.1.1");
    std::vector<std::vector<std::string>> ticks;
    auto take = [&] {
        std::vector<std::string> sent;
        for (const SentDatagram& d : net.sent)
            sent.push_back(d.address);
        net.Clear();
        ticks.push_back(sent);
    };
    // Taken before the timer has fired: the first five joins leave as soon as the reply arrives,
    // and the timer paces the other seven.
    take();
    EXPECT_EQ(scheduler.Interval(kRosterJoinsTimer), 20);
    // Another reply names the waiting ones again, and one more.
    std::vector<std::uint32_t> second(first.begin() + 5, first.end());
    second.push_back(address(13));
    Deliver(BuildRosterReply(0, "y", address(6), second), "10.0.1.6");
    take();
    // 10.0.1.9 answers before its turn.
    Quietly([&] { DeliverTo(net, BuildControl(CMD_JOIN_REPLY, 0, 0, "i"), "10.0.1.9", 30001); });
    while (scheduler.Fire(kRosterJoinsTimer))
        take();
    const std::vector<std::vector<std::string>> expected = {
        {"10.0.1.1", "10.0.1.2", "10.0.1.3", "10.0.1.4", "10.0.1.5"},
        {},
        {"10.0.1.6", "10.0.1.7", "10.0.1.8", "10.0.1.10", "10.0.1.11"},
        {"10.0.1.12", "10.0.1.13"},
        {}, // a whole tick without joins,
        {}, // after which the timer stops
    };
    EXPECT_EQ(ticks, expected);
    EXPECT_EQ(scheduler.Interval(kRosterJoinsTimer), 0);
}

// The reply of a segment as large as a reply can list: every member is
// joined, at the pace, and enters the roster as it answers.
TEST_F(Sync, AFullReplyIsJoinedWithinItsTicks) {
    std::vector<std::uint32_t> members;
    for (std::uint32_t i = 0; i < kRosterMaxMembers; ++i)
        members.push_back(htonl(0x0A010000u + i));
    // The replying host lies outside the block of listed members, so it adds one join: 503 in all.
    Deliver(BuildRosterReply(0, "far", inet_addr("10.2.0.1"), members), "10.2.0.1");
    std::set<std::string> joined;
    int ticks = 0;
    do {
        EXPECT_LE(net.sent.size(), 5u);
        for (const SentDatagram& d : net.sent) {
            joined.insert(d.address);
            // Each join is answered before the next tick, so the roster grows while other joins
            // are still waiting.
            DeliverTo(net, BuildControl(CMD_JOIN_REPLY, 0, 0, "m"), d.address.c_str(), 30001);
        }
        net.Clear();
        ++ticks;
    } while (scheduler.Fire(kRosterJoinsTimer));
    EXPECT_EQ(joined.size(), kRosterMaxMembers + 1);
    EXPECT_EQ(app.Roster().GetCount(), kRosterMaxMembers + 1);
    // 503 joins make 100 batches of five and one of three. The first batch needs no tick but is
    // counted as one pass, so 101 + 1 + 1 = 103.
    EXPECT_EQ(ticks, 103); // 503 joins at five a tick, a quiet tick, the stop
}

TEST_F(Sync, GoingOfflineDropsWaitingJoins) {
    std::vector<std::uint32_t> listed;
    for (std::uint32_t i = 1; i <= 12; ++i)
        listed.push_back(htonl(0x0A000100u + i));
    Deliver(BuildRosterReply(0, "x", listed[0], listed), "10.0.1.1");
    // Five of the twelve have left and seven wait, so there is something to drop.
    ASSERT_EQ(net.sent.size(), 5u);
    app.GoOffline();
    GoOnline();
    // Joins kept across the reconnection would go out here, for a reply that belongs to the
    // earlier session.
    EXPECT_FALSE(scheduler.Fire(kRosterJoinsTimer));
    EXPECT_TRUE(net.sent.empty());
}

// COMPERFLIST: 50 slots of address and nickname, newest first.
class ProvenAddresses : public ::testing::Test {
protected:
    CMemoryProfileStore store;
    // The book is given the store, so the store is declared first: members are built in the order
    // of their declaration and destroyed in reverse.
    CProvenAddressBook book{store};

    static std::vector<std::uint8_t> ListOf(std::initializer_list<const char*> addresses) {
        std::vector<std::uint8_t> list(1001, 0);
        std::size_t slot = 0;
        for (const char* address : addresses) {
            const std::uint32_t a = inet_addr(address);
            std::memcpy(&list[slot * 20], &a, 4);
            std::snprintf(reinterpret_cast<char*>(&list[slot * 20 + 4]), 16, "n%zu", slot);
            ++slot;
        }
        return list;
    }
    std::vector<std::uint8_t> Stored() {
        return store.GetProfileBinary(kSectionCom, "COMPERFLIST")
            .value_or(std::vector<std::uint8_t>{});
    }
    // Needs a stored list that reaches as far as the slot asked for: for a missing key Stored
    // gives an empty vector, which has no slot to read.
    std::string AddressIn(std::size_t slot) {
        const std::vector<std::uint8_t> list = Stored();
        in_addr a;
        std::memcpy(&a.s_addr, &list[slot * 20], 4);
        return inet_ntoa(a);
    }
    std::string NameIn(std::size_t slot) {
        const std::vector<std::uint8_t> list = Stored();
        // The conversion to std::string copies up to the closing zero byte before the local list
        // is destroyed.
        return reinterpret_cast<const char*>(&list[slot * 20 + 4]);
    }
};

TEST_F(ProvenAddresses, NothingIsRecordedBeforeTheListExists) {
    // Recording does not create the list. Until something else has stored COMPERFLIST, a proven
    // address is dropped without a write.
    book.Record(inet_addr("10.0.0.1"), "a");
    EXPECT_FALSE(store.Has(kSectionCom, "COMPERFLIST"));
    EXPECT_EQ(store.writes, 0);
}

TEST_F(ProvenAddresses, NewAddressGoesFirstAKnownOneMovesUp) {
    store.WriteProfileBinary(kSectionCom, "COMPERFLIST",
                             ListOf({"10.0.0.1", "10.0.0.2", "10.0.0.3"}));
    book.Record(inet_addr("10.0.0.3"), "c");
    EXPECT_EQ(Stored().size(), 1001u);
    EXPECT_EQ(AddressIn(0), "10.0.0.3");
    EXPECT_EQ(NameIn(0), "c");
    EXPECT_EQ(AddressIn(1), "10.0.0.1");
    EXPECT_EQ(AddressIn(2), "10.0.0.2");
    EXPECT_EQ(AddressIn(3), "0.0.0.0");

    book.Record(inet_addr("10.0.0.9"), "sixteen-bytes-xx");
    EXPECT_EQ(AddressIn(0), "10.0.0.9");
    // 16 bytes do not fit in the 16-byte field together with the closing zero, so the last one is
    // cut off.
    EXPECT_EQ(NameIn(0), "sixteen-bytes-x");
    EXPECT_EQ(AddressIn(3), "10.0.0.2");
}

TEST_F(ProvenAddresses, FirstSlotIsNotRewritten) {
    store.WriteProfileBinary(kSectionCom, "COMPERFLIST", ListOf({"10.0.0.1"}));
    const int writes = store.writes;
    // An address already in front ends the call without a write. The new nickname is therefore not
    // taken over either, and n0 stays.
    book.Record(inet_addr("10.0.0.1"), "renamed");
    EXPECT_EQ(store.writes, writes);
    EXPECT_EQ(NameIn(0), "n0");
}

TEST_F(ProvenAddresses, FullListDropsItsLastSlot) {
    std::vector<std::uint8_t> full(1001, 0);
    for (std::size_t slot = 0; slot < 50; ++slot) {
        const std::uint32_t a = htonl(0x0A000001u + static_cast<std::uint32_t>(slot));
        std::memcpy(&full[slot * 20], &a, 4);
    }
    store.WriteProfileBinary(kSectionCom, "COMPERFLIST", full);
    // All 50 slots are taken, so the shift to make room pushes out the last one while the stored
    // size stays at 1001.
    book.Record(inet_addr("10.9.9.9"), "new");
    const std::vector<std::uint8_t> list = Stored();
    ASSERT_EQ(list.size(), 1001u);
    EXPECT_EQ(AddressIn(0), "10.9.9.9");
    EXPECT_EQ(AddressIn(1), "10.0.0.1");
    EXPECT_EQ(AddressIn(49), "10.0.0.49"); // 10.0.0.50 fell out

    // A known address in the last slot moves up without losing anything.
    book.Record(inet_addr("10.0.0.49"), "again");
    EXPECT_EQ(AddressIn(0), "10.0.0.49");
    EXPECT_EQ(AddressIn(1), "10.9.9.9");
    EXPECT_EQ(AddressIn(49), "10.0.0.48");
}

TEST_F(ProvenAddresses, StaleSlotsAfterTheFirstEmptyOneAreNotSearched) {
    std::vector<std::uint8_t> list = ListOf({"10.0.0.1", "0.0.0.0", "10.0.0.3"});
    store.WriteProfileBinary(kSectionCom, "COMPERFLIST", list);
    book.Record(inet_addr("10.0.0.3"), "c");
    EXPECT_EQ(AddressIn(0), "10.0.0.3");
    EXPECT_EQ(AddressIn(1), "10.0.0.1");
    // The empty slot that ended the list at index 1 has moved to index 2, so the list still ends
    // right behind its two entries.
    EXPECT_EQ(AddressIn(2), "0.0.0.0");
}

} // namespace
