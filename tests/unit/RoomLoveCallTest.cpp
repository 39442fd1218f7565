// The room move and the love call as the dialogs run them: what goes on the
// wire, and the order of line, datagram and title.
#include "AppFixture.h"
#include "ExpectedBytes.h"
#include "core/Commands.h"

namespace {

class RoomLoveCall : public AppFixture {
protected:
    // What had happened when the title changed: lines shown and datagrams sent.
    struct Moment {
        std::size_t lines, sent;
    };
    std::vector<Moment> atTitle, atSend;

    void WatchOrder() {
        window.onTitle = [this] {
            atTitle.push_back({window.display.appended.size(), net.sent.size()});
        };
        net.onSend = [this] {
            atSend.push_back({window.display.appended.size(), net.sent.size()});
        };
    }
};

TEST_F(RoomLoveCall, MovingTellsEveryRoomThenTitleAndPaneFollow) {
    GoOnline();
    AddMember("192.168.1.30", 29969, "hanako", 3);
    ForgetArrangement();
    app.MoveToRoom(0); // the room it is in: nothing at all
    EXPECT_TRUE(net.sent.empty());
    EXPECT_EQ(window.refreshes, 0);

    WatchOrder();
    app.MoveToRoom(3);
    ASSERT_EQ(net.sent.size(), 1u);
    EXPECT_TRUE(net.sent[0].toGroup);
    EXPECT_EQ(Hex(net.sent[0].bytes), Hex(ExpectedControl(CMD_ROOM_MOVE, 3, 0, "taro")));
    EXPECT_EQ(app.Presence().Room(), 3);
    ASSERT_EQ(atTitle.size(), 1u);
    EXPECT_EQ(atTitle[0].sent, 1u); // the title changes after the datagram
    EXPECT_NE(text::Cp932ToUtf8(window.title).find(text::Cp932ToUtf8(app.RoomNames()[3])),
              std::string::npos);
    EXPECT_EQ(window.refreshes, 1);
    EXPECT_TRUE(Lines().empty());
}

TEST_F(RoomLoveCall, SetAndReleaseInTheirOrder) {
    GoOnline();
    const MemberKey partner = AddMember("192.168.1.30", 30001, "hanako");
    ForgetArrangement();
    WatchOrder();

    ASSERT_TRUE(app.SetLoveCall(partner));
    ASSERT_EQ(net.sent.size(), 1u);
    EXPECT_EQ(net.sent[0].address, "192.168.1.30");
    EXPECT_EQ(net.sent[0].port, 30001);
    EXPECT_EQ(Hex(net.sent[0].bytes), Hex(ExpectedControl(CMD_LOVE_CALL, 0, 0, "taro")));
    EXPECT_FALSE(window.enabled[Command::RoomMove]);
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "<支配人> hanakoさんに対して、ラブコール状態になりました"}));
    // Datagram, then the title naming the partner, then the line.
    ASSERT_EQ(atTitle.size(), 1u);
    EXPECT_EQ(atTitle[0].sent, 1u);
    EXPECT_EQ(atTitle[0].lines, 0u);
    EXPECT_NE(window.title.find("hanako"), std::string::npos);

    // The release goes to the stored address and port.
    atTitle.clear();
    atSend.clear();
    net.Clear();
    window.display.appended.clear();
    app.ReleaseLoveCall();
    ASSERT_EQ(net.sent.size(), 1u);
    EXPECT_EQ(net.sent[0].address, "192.168.1.30");
    EXPECT_EQ(net.sent[0].port, 30001);
    EXPECT_EQ(Hex(net.sent[0].bytes), Hex(ExpectedControl(CMD_LOVE_CALL, 0, 1, "taro")));
    EXPECT_TRUE(window.enabled[Command::RoomMove]);
    EXPECT_FALSE(app.LoveCall().IsSet());
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "<支配人> hanakoさんに対しての、ラブコールが解除されました"}));
    // The line, then the datagram, then the title.
    ASSERT_EQ(atSend.size(), 1u);
    EXPECT_EQ(atSend[0].lines, 1u);
    ASSERT_EQ(atTitle.size(), 1u);
    EXPECT_EQ(atTitle[0].sent, 1u);
    EXPECT_EQ(window.title.find("hanako"), std::string::npos);
}

TEST_F(RoomLoveCall, AMemberWhoLeftCannotBeChosen) {
    GoOnline();
    const MemberKey partner = AddMember("192.168.1.30", 29969, "hanako");
    Quietly(
        [&] { DeliverTo(net, BuildControl(CMD_LEAVE, 0, 0, "hanako"), "192.168.1.30", 29969); });
    ForgetArrangement();
    EXPECT_FALSE(app.SetLoveCall(partner));
    EXPECT_TRUE(net.sent.empty());
    EXPECT_TRUE(Lines().empty());
    EXPECT_FALSE(app.LoveCall().IsSet());
    EXPECT_TRUE(window.enabled[Command::RoomMove]);
}

} // namespace
