// The sync search driven by timer ticks, the roster reply it waits for,
// the joins to listed hosts, and the proven-address list.
#include "AppFixture.h"
#include "core/Commands.h"

#include <cstring>
#include <set>

namespace {

class Sync : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        SetSetting(app, &CSettings::COMLIMIT, 1);
        SetSetting(app, &CSettings::COMCOMP, 1);
        app.UsePorts(30001, 29969);
        GoOnline();
    }

    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i)
            scheduler.Fire(kSyncTimer);
    }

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
    SetSetting(app, &CSettings::COMADDR, "10.1.2.3");
    ASSERT_EQ(scheduler.Interval(kSyncTimer), 200);
    Tick();
    EXPECT_TRUE(app.SyncSearchRunning());
    EXPECT_EQ(ProbedAddresses(), std::vector<std::string>{"10.1.2.3"});
    Tick();
    EXPECT_EQ(ProbedAddresses().size(), 1u);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"<支配人> 10.1.2.3とのシンクロを開始します",
                                                 "<支配人> 10.1.2.3とのシンクロに失敗しました"}));
    EXPECT_EQ(scheduler.Interval(kSyncTimer), 0);
    EXPECT_FALSE(app.SyncSearchRunning());
}

TEST_F(Sync, FuzzyWalkTriesEveryLastNumberNearestFirst) {
    SetSetting(app, &CSettings::COMADDR, "10.1.2.3");
    SetSetting(app, &CSettings::COMFUZZY, 1);
    Tick(254);
    const std::vector<std::string> probed = ProbedAddresses();
    ASSERT_EQ(probed.size(), 254u);
    const std::vector<std::string> first(probed.begin(), probed.begin() + 8);
    EXPECT_EQ(first, (std::vector<std::string>{"10.1.2.3", "10.1.2.4", "10.1.2.2", "10.1.2.5",
                                               "10.1.2.1", "10.1.2.6", "10.1.2.7", "10.1.2.8"}));
    EXPECT_EQ(probed.back(), "10.1.2.254");
    std::set<std::string> distinct(probed.begin(), probed.end());
    EXPECT_EQ(distinct.size(), 254u);
    EXPECT_EQ(Lines().size(), 1u);

    Tick();
    EXPECT_EQ(ProbedAddresses().size(), 254u);
    EXPECT_EQ(Lines().back(), "<支配人> 10.1.2.3とのシンクロに失敗しました");
    EXPECT_EQ(Lines().size(), 2u);
    EXPECT_EQ(scheduler.Interval(kSyncTimer), 0);
}

TEST_F(Sync, FuzzyWalkFromTheTopSkipsUpwardCandidates) {
    SetSetting(app, &CSettings::COMADDR, "10.1.2.254");
    SetSetting(app, &CSettings::COMFUZZY, 1);
    Tick(3);
    EXPECT_EQ(ProbedAddresses(),
              (std::vector<std::string>{"10.1.2.254", "10.1.2.253", "10.1.2.252"}));
}

TEST_F(Sync, SuccessRateByProbesSent) {
    struct Case {
        int probes;
        const char* rate;
    };
    for (const Case& c : {Case{1, "100.000"}, Case{2, "99.606"}, Case{10, "96.457"}}) {
        SCOPED_TRACE(c.probes);
        app.GoOffline();
        GoOnline();
        window.display.appended.clear();
        SetSetting(app, &CSettings::COMADDR, "10.1.2.3");
        SetSetting(app, &CSettings::COMFUZZY, 1);
        Tick(c.probes);
        EXPECT_EQ(ProbedAddresses().size(), static_cast<std::size_t>(c.probes));
        Deliver(BuildRosterReply(0, "hanako", inet_addr("10.1.2.7"), {}), "10.1.2.7");
        ASSERT_EQ(Lines().size(), 2u);
        EXPECT_EQ(Lines()[1],
                  std::string("<支配人> 10.1.2.7とのシンクロに成功しました [シンクロ確率 : ") +
                      c.rate + "(%)]");
        net.Clear();
        Tick(); // the search ends quietly
        EXPECT_TRUE(net.sent.empty());
        EXPECT_EQ(Lines().size(), 2u);
        EXPECT_EQ(scheduler.Interval(kSyncTimer), 0);
    }
}

TEST_F(Sync, BadAddressEndsTheSearchWithoutALine) {
    for (const char* address : {"", "10.1.2.3x", "255.255.255.255", "host"}) {
        SCOPED_TRACE(address);
        SetSetting(app, &CSettings::COMADDR, address);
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
    SetSetting(app, &CSettings::COMADDR, "10.1.2.3");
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
    ASSERT_FALSE(window.enabled[Command::Reload]);
    ASSERT_FALSE(window.enabled[Command::UserInfo]);
    scheduler.Fire(kCooldownTimer);
    EXPECT_EQ(scheduler.Interval(kCooldownTimer), 0);
    EXPECT_TRUE(window.enabled[Command::Reload]);
    EXPECT_TRUE(window.enabled[Command::UserInfo]);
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
    ASSERT_EQ(d.size(), 4u * 503u + 34u);
    EXPECT_EQ(d[28] | d[29] << 8, 503);
    std::uint32_t address;
    std::memcpy(&address, &d[32], 4);
    EXPECT_EQ(address, net.hostAddress);
    std::memcpy(&address, &d[36], 4);
    EXPECT_EQ(address, htonl(0x0A000000u));
    std::memcpy(&address, &d[32 + 4 * 502], 4);
    EXPECT_EQ(address, htonl(0x0A000000u + 501u));
    EXPECT_EQ(d[6], 3);
}

TEST_F(Sync, NoJoinGoesToThisHostsOwnPort) {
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
    AddMember("10.0.0.2", 7777, "known");
    Deliver(
        BuildRosterReply(0, "x", net.hostAddress, {inet_addr("10.0.0.2"), inet_addr("10.0.0.3")}),
        "10.0.0.7");
    ASSERT_EQ(net.sent.size(), 2u);
    EXPECT_EQ(net.sent[0].address, "192.168.1.20"); // the own address is not in the roster
    EXPECT_EQ(net.sent[1].address, "10.0.0.3");
    for (const SentDatagram& d : net.sent) {
        EXPECT_EQ(d.port, 30001);
        EXPECT_EQ(Hex(d.bytes), Hex(BuildControl(CMD_JOIN, 0, 0, "taro")));
    }
}

// COMPERFLIST: 50 slots of address and nickname, newest first.
class ProvenAddresses : public ::testing::Test {
protected:
    CMemoryProfileStore store;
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
    std::string AddressIn(std::size_t slot) {
        const std::vector<std::uint8_t> list = Stored();
        in_addr a;
        std::memcpy(&a.s_addr, &list[slot * 20], 4);
        return inet_ntoa(a);
    }
    std::string NameIn(std::size_t slot) {
        const std::vector<std::uint8_t> list = Stored();
        return reinterpret_cast<const char*>(&list[slot * 20 + 4]);
    }
};

TEST_F(ProvenAddresses, NothingIsRecordedBeforeTheListExists) {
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
    EXPECT_EQ(NameIn(0), "sixteen-bytes-x");
    EXPECT_EQ(AddressIn(3), "10.0.0.2");
}

TEST_F(ProvenAddresses, FirstSlotIsNotRewritten) {
    store.WriteProfileBinary(kSectionCom, "COMPERFLIST", ListOf({"10.0.0.1"}));
    const int writes = store.writes;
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
    EXPECT_EQ(AddressIn(2), "0.0.0.0");
}

} // namespace
