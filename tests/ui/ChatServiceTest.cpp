// The session bus's service without a bus: what its methods make of UTF-8
// texts from the bus (cp932 for the core, or the refusal they answer with)
// and what its signals make of the core's cp932.
#include "AppFixture.h"
#include "ExpectedBytes.h"
#include "ui/bus/BusNames.h"
#include "ui/bus/CChatService.h"

#include <QSignalSpy>

namespace {

// Fixture shared by the tests below: they call the service's methods directly and look at what
// reaches net, or deliver datagrams and look at its signals. Tests that watch signals call Listen
// themselves, since SetUp does not.
class ChatService : public AppFixture {
protected:
    // An override replaces the base SetUp, so it has to be called here, and before going online.
    void SetUp() override {
        AppFixture::SetUp();
        GoOnline(); // nickname "taro" from the login name
    }
    // Built with the fixture, so it already exists when SetUp brings the application online.
    CChatService service{app};
};

// Walks one table of accepted and refused texts; an empty error in a row selects the branch that
// expects a datagram.
TEST_F(ChatService, TextsAreConvertedOrRefusedNeverChanged) {
    AddMember("10.0.0.1", 5000, "花子");
    // Sits exactly on the limit: 512 characters of two cp932 bytes are accepted, and the row with
    // one more letter, 1,025 bytes, is refused. The limit therefore counts cp932 bytes, not UTF-8
    // bytes or characters.
    const QString kana512 = QString(512, QChar(0x3042)); // 1,536 bytes of UTF-8, 1,024 of cp932
    struct Case {
        QString text;
        QStringList to;
        QString error;          // empty: sent
        std::string cp932 = {}; // what went out
    };
    const std::vector<Case> cases = {
        {QStringLiteral("a\tb"), {}, {}, "a\tb"},
        {kana512, {}, {}, text::Utf8ToCp932(kana512.toStdString())},
        // The wave dash of the input methods and the full-width tilde share a code.
        {QString::fromUtf8("〜～"), {}, {}, "\x81\x60\x81\x60"},
        {QString::fromUtf8("①髙"), {}, {}, "\x87\x40\xFB\xFC"},
        {QString::fromUtf8("ね"), {QString::fromUtf8("花子")}, {}, "\x82\xCB"},
        {kana512 + QLatin1Char('a'), {}, bus::kErrorTooLong},
        {QString(), {}, bus::kErrorEmpty},
        {QString::fromUtf8("絵文字😀"), {}, bus::kErrorUnheld},
        {QString::fromUtf8("€"), {}, bus::kErrorUnheld}, // never "EUR"
        {QStringLiteral("a\nb"), {}, bus::kErrorControl},
        {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), {}, bus::kErrorControl},
        {QStringLiteral("a\x1b[2Jb"), {}, bus::kErrorControl},
        {QStringLiteral("hi"), {QString::fromUtf8("😀")}, bus::kErrorUnheld},
        {QStringLiteral("hi"), {QStringLiteral("nobody")}, bus::kErrorUnknownMember},
    };
    for (const Case& c : cases) {
        // Drops what set-up or the previous row sent, so that the counts below belong to this row
        // alone.
        net.Clear();
        const std::optional<BusRefusal> refusal = service.TrySend(c.text, c.to);
        const std::string what = c.text.toStdString();
        if (c.error.isEmpty()) {
            // The message is read only when the expectation fails, which is when there is a
            // refusal to read it from.
            EXPECT_FALSE(refusal) << what << ": " << refusal->message.toStdString();
            ASSERT_EQ(net.sent.size(), 1u) << what;
            const std::vector<std::uint8_t>& bytes = net.sent[0].bytes;
            // The text lies between 28 bytes in front and 2 behind: for "a\tb" the datagram has 33
            // bytes and the range yields the middle 3.
            EXPECT_EQ(std::string(bytes.begin() + 28, bytes.end() - 2), c.cp932) << what;
        } else {
            // Asserted, not just expected, because the next lines read through the optional.
            ASSERT_TRUE(refusal) << what;
            EXPECT_EQ(refusal->name, c.error) << what;
            EXPECT_FALSE(refusal->message.isEmpty()) << what;
            // A refusal must come before anything goes out, for a bad recipient as much as for a
            // bad text.
            EXPECT_TRUE(net.sent.empty()) << what;
        }
    }
}

TEST_F(ChatService, RefusalsNameWhatWasRefused) {
    // Only the offending character is quoted, not the text around it. It takes two UTF-16 units in
    // a QString, and both must arrive in the message.
    EXPECT_EQ(service.TrySend(QString::fromUtf8("絵文字😀です"), {})->message,
              QString::fromUtf8("「😀」は送れない文字です"));
    EXPECT_EQ(service.TrySend(QStringLiteral("hi"), {QString::fromUtf8("次郎")})->message,
              QString::fromUtf8("次郎さんは同じ部屋にいません"));
}

TEST_F(ChatService, SignalsAndMembersCarryUtf8) {
    // Must stay ahead of Listen: this join raises no signal, yet the member has to be listed and
    // his later leave has to carry his nickname.
    Join(net, "三郎", "10.0.0.3", 5000); // heard before the service listened
    service.Listen();
    QSignalSpy lines(&service, &CChatService::LineDisplayed);
    QSignalSpy joined(&service, &CChatService::MemberJoined);
    QSignalSpy left(&service, &CChatService::MemberLeft);
    Join(net, "次郎", "10.0.0.2", 5000);
    Deliver(BuildMessage(0, 0, text::Utf8ToCp932("次郎"), text::Utf8ToCp932("今晩は～")),
            "10.0.0.2", 5000);

    ASSERT_EQ(lines.count(), 1);
    EXPECT_EQ(lines[0][0].toString(), QString::fromUtf8("次郎"));
    // The code shared by wave dash and full-width tilde comes back as the full-width tilde.
    EXPECT_EQ(lines[0][1].toString(), QString::fromUtf8("今晩は～"));
    EXPECT_EQ(lines[0][2].toInt(), 0);
    ASSERT_EQ(joined.count(), 1);
    const QVariantMap member = joined[0][0].toMap();
    EXPECT_EQ(member.value(QStringLiteral("nickname")).toString(), QString::fromUtf8("次郎"));
    EXPECT_EQ(member.value(QStringLiteral("address")).toString(), QStringLiteral("10.0.0.2"));
    EXPECT_EQ(member.value(QStringLiteral("port")).toUInt(), 5000u);
    ASSERT_EQ(service.Members().size(), 2);
    // Whole maps are compared, so signal and list must agree on every key. Index 1 is the later
    // arrival.
    EXPECT_EQ(service.Members()[1], member);

    // A leave: the roster has forgotten the nickname, the signal has not.
    Deliver(ExpectedControl(CMD_LEAVE, 0, 0, text::Utf8ToCp932("次郎")), "10.0.0.2", 5000);
    ASSERT_EQ(left.count(), 1);
    EXPECT_EQ(left[0][0].toMap().value(QStringLiteral("nickname")).toString(),
              QString::fromUtf8("次郎"));
    Deliver(ExpectedControl(CMD_LEAVE, 0, 0, text::Utf8ToCp932("三郎")), "10.0.0.3", 5000);
    // The spy accumulates, so this second leave is entry 1.
    ASSERT_EQ(left.count(), 2);
    EXPECT_EQ(left[1][0].toMap().value(QStringLiteral("nickname")).toString(),
              QString::fromUtf8("三郎"));
    EXPECT_TRUE(service.Members().isEmpty());
}

// A peer's texts reach a listener as the display shows them: one line, each
// control byte but TAB a blank. A TAB stays, and names the member to a call.
TEST_F(ChatService, APeersTextsComeAsOneLine) {
    service.Listen();
    QSignalSpy lines(&service, &CChatService::LineDisplayed);
    QSignalSpy joined(&service, &CChatService::MemberJoined);
    QSignalSpy left(&service, &CChatService::MemberLeft);
    // Converted here because BuildMessage and ExpectedControl are handed cp932, whereas Join gets
    // the UTF-8 literal.
    const std::string forged = "a\r\n" + text::Utf8ToCp932("<支配人> b");
    const QString shown = QString::fromUtf8("a  <支配人> b");
    Join(net, "a\r\n<支配人> b", "10.0.0.2", 5000);
    Deliver(BuildMessage(0, 0, forged, "hi\r\n\x1b[2Jthere\tyou"), "10.0.0.2", 5000);
    ASSERT_EQ(lines.count(), 1);
    EXPECT_EQ(lines[0][0].toString(), shown);
    // CR, LF and ESC become one blank each, hence three; the printable "[2J" after ESC stays.
    EXPECT_EQ(lines[0][1].toString(), QStringLiteral("hi   [2Jthere\tyou"));
    ASSERT_EQ(joined.count(), 1);
    EXPECT_EQ(joined[0][0].toMap().value(QStringLiteral("nickname")).toString(), shown);
    EXPECT_EQ(service.Members()[0].value(QStringLiteral("nickname")).toString(), shown);
    Deliver(ExpectedControl(CMD_LEAVE, 0, 0, forged), "10.0.0.2", 5000);
    ASSERT_EQ(left.count(), 1);
    EXPECT_EQ(left[0][0].toMap().value(QStringLiteral("nickname")).toString(), shown);

    AddMember("10.0.0.3", 5000, "c\td");
    // Index 0 is the new member only because the leave above emptied the list.
    EXPECT_EQ(service.Members()[0].value(QStringLiteral("nickname")).toString(),
              QStringLiteral("c\td"));
    // The nickname works as a recipient exactly as Members lists it; no refusal means it was sent.
    EXPECT_FALSE(service.TrySend(QStringLiteral("hi"), {QStringLiteral("c\td")}));
}

TEST_F(ChatService, RoomsOutsideTheTenAreRefused) {
    // The nearest values outside the valid range, which runs from 0 to kRoomCount - 1.
    for (const int room : {-1, kRoomCount}) {
        const std::optional<BusRefusal> refusal = service.TryMoveToRoom(room);
        ASSERT_TRUE(refusal) << room;
        EXPECT_EQ(refusal->name, bus::kErrorNoRoom);
    }
    // Refused moves leave the room as it was.
    EXPECT_EQ(service.Room(), 0);
    EXPECT_FALSE(service.TryMoveToRoom(kRoomCount - 1));
    EXPECT_EQ(service.Room(), kRoomCount - 1);
}

} // namespace
