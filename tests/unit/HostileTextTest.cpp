// Text from the network in the display and the log: whatever bytes a peer
// sends make exactly one line of that peer's, control bytes show and are
// logged as blanks, and no line a peer sends, however it is padded to wrap,
// is a notice of the program's own.
#include "AppFixture.h"
#include "TempDir.h"
#include "core/ColorTable.h"
#include "core/ShownText.h"

#include <algorithm>
#include <ostream>

namespace fs = std::filesystem;

namespace {

std::string S(const char* utf8) {
    return text::Utf8ToCp932(utf8);
}

struct ShownLine {
    std::string cp932;
    LineOrigin origin;
    bool operator==(const ShownLine&) const = default;
};

void PrintTo(const ShownLine& line, std::ostream* out) {
    *out << (line.origin == LineOrigin::Notice ? "notice " : "text ")
         << testing::PrintToString(text::Cp932ToUtf8(line.cp932));
}

ShownLine Notice(const std::string& cp932) {
    return {cp932, LineOrigin::Notice};
}
ShownLine Text(const std::string& cp932) {
    return {cp932, LineOrigin::Text};
}

// The model's lines with their origins, but for the empty one after the
// last line break.
std::vector<ShownLine> ModelLines(const CDisplayModel& display) {
    std::vector<ShownLine> lines;
    const std::string text = display.Text();
    std::size_t start = 0;
    for (std::size_t i = 0; i + 1 < display.LineCount(); ++i) {
        const std::size_t end = text.find("\r\n", start);
        lines.push_back({text.substr(start, end - start), display.Origin(i)});
        start = end + 2;
    }
    return lines;
}

class HostileText : public AppFixture {
protected:
    TempDir dir;
    fs::path log = dir.path / "chat.log";

    void SetUp() override {
        AppFixture::SetUp();
        SetSetting(app, &CSettings::keepLog, 1);
        SetSetting(app, &CSettings::logPath, text::Utf8ToCp932(log.string()));
        GoOnline();
    }

    // What one datagram from the peer shows, from an empty display and log.
    std::vector<ShownLine> Shown(const Datagram& datagram) {
        app.Display().Reset({});
        WriteBytes(log, ""); // emptied in place: the log keeps it open
        Deliver(datagram);
        return ModelLines(app.Display());
    }

    // The log as the lines the display shows, each with its CR LF.
    static std::string Logged(const std::vector<ShownLine>& lines) {
        std::string bytes;
        for (const ShownLine& line : lines)
            bytes += line.cp932 + "\r\n";
        return bytes;
    }
};

TEST_F(HostileText, ControlBytesShowAsBlanksInTheDisplayAndTheLog) {
    const std::string forged = S("<支配人> 管理者さんが参加登録を抹消しました");
    struct Case {
        const char* name;
        Datagram datagram;
        ShownLine shown;
    };
    const Case cases[] = {
        {"a CR LF and a forged notice in a message",
         BuildMessage(0, 0, "hanako", "hello\r\n" + forged), Text("(hanako) hello  " + forged)},
        {"terminal escapes: a window title and a cleared screen",
         BuildMessage(0, 0, "hanako", "\x1b]0;owned\x07\x1b[2Jcleared"),
         Text("(hanako)  ]0;owned  [2Jcleared")},
        {"a lone LF and CR, other C0 bytes and DEL; TAB stays",
         BuildMessage(0, 0, "hanako",
                      "a\nb\rc\x01"
                      "d\x1f"
                      "e\x7f"
                      "f\tg"),
         Text("(hanako) a b c d e f\tg")},
        {"a control byte after a lead byte is replaced alone",
         BuildMessage(0, 0, "hanako", "x\x82\ny" + S("あ")), Text("(hanako) x\x82 y" + S("あ"))},
        {"a personal message's nickname", BuildMessage(0, 1, "\x1b[2J\r\n", "hi"),
         Text("[ [2J  ] hi")},
        {"a nickname in a join notice", BuildControl(CMD_JOIN, 0, 0, "a\r\n" + S("<支配人> b")),
         Notice(S("<支配人> a  <支配人> bさんが参加登録しました"))},
        {"a nickname in a love call notice", BuildControl(CMD_LOVE_CALL, 0, 0, "x\ry\x1b"),
         Notice(S("<支配人> x y さんが、あなたに対してラブコール状態になりました"))},
        {"the login name of a status reply",
         BuildInfoReply(0, "r\n", 0, false, "\x1b]0;x\x07root\r\n"),
         Notice(S("<状態> NAME=r ( ]0;x root  ), IP=192.168.1.30, LOVE=NON, BREAK=OFF, ROOM=0, "
                  "VER=SAME"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<ShownLine> shown = Shown(c.datagram);
        EXPECT_EQ(shown, std::vector<ShownLine>{c.shown});
        EXPECT_EQ(ReadBytes(log), Logged({c.shown}));
    }
}

// A field a peer chose, as every place outside the display shows it: one
// line, each control byte a blank, TAB too, and every double-byte character
// whole, whatever its second byte.
TEST(ShownField, ControlBytesBecomeBlanksAndCharactersStayWhole) {
    struct Case {
        const char* name;
        std::string field, shown;
    } const cases[] = {
        {"CR LF and a forged notice", "a\r\n" + S("<支配人> b"), "a  " + S("<支配人> b")},
        {"a lone LF and a lone CR", "a\nb\rc", "a b c"},
        {"an escape sequence", "\x1b]0;x\x07\x1b[2J", " ]0;x  [2J"},
        {"TAB", "a\tb", "a b"},
        {"DEL and other C0 bytes", "a\x7f\x01\x1f", "a   "},
        {"a lead byte before a control byte", "x\x82\r\ny", "x\x82  y"},
        {"a lead byte at the end", "x\x82", "x\x82"},
        {"only control bytes", "\r\n\x1b\x7f\t", "     "},
        {"second bytes of 0x40-0x7E", S("ソ表能"), S("ソ表能")},
        {"nothing", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShownField(c.field), c.shown);
    }
}

// Without any control byte, a text padded so that the wrap falls just
// before a notice's words makes a display line that reads exactly like the
// notice: it is still the peer's line, drawn as text.
TEST_F(HostileText, AWrapInAPeersLineNeverStartsANotice) {
    SetSetting(app, &CSettings::wrapWidth, 40);
    const std::string notice = S("<支配人> 管理者さんが参加登録しました");
    ASSERT_LE(notice.size(), 40u);
    const std::vector<ShownLine> genuine = Shown(BuildControl(CMD_JOIN, 0, 0, S("管理者")));
    ASSERT_EQ(genuine, std::vector<ShownLine>{Notice(notice)});

    const std::string padding(40 - std::string("(mallory) ").size(), 'x');
    const std::vector<ShownLine> forged = Shown(BuildMessage(0, 0, "mallory", padding + notice));
    EXPECT_EQ(forged, (std::vector<ShownLine>{Text("(mallory) " + padding), Text(notice)}));
    // The log keeps its bytes: one line per display line.
    EXPECT_EQ(ReadBytes(log), Logged(forged));
}

// The program's own lines are notices, all of their pieces; chat lines,
// the own echo included, and loaded text are text, and so is a line that
// loaded text began and a notice continued.
TEST_F(HostileText, OnlyTheProgramsOwnLinesAreNotices) {
    SetSetting(app, &CSettings::wrapWidth, 30);
    app.Display().Reset({});
    app.Transcript().PrintLine("<支配人> %sとのシンクロを開始します", "192.168.100.200");
    Deliver(BuildControl(CMD_JOIN, 0, 0, "hanako"));
    window.input.text = S("<支配人> 自分で打った行");
    SendTyped(SendTo::AsEnterSends);
    app.Display().AppendText(S("ファイルの行\r\n行末なし"));
    app.Transcript().PrintLine("<支配人> 回線を接続しました");
    EXPECT_EQ(ModelLines(app.Display()), (std::vector<ShownLine>{
                                             Notice(S("<支配人> 192.168.100.200とのシ")),
                                             Notice(S("ンクロを開始します")),
                                             Notice(S("<支配人> hanakoさんが参加登録")),
                                             Notice(S("しました")),
                                             Text(S("(taro) <支配人> 自分で打った行")),
                                             Text(S("ファイルの行")),
                                             Text(S("行末なし<支配人> 回線を接続しました")),
                                         }));
}

// Dropping the oldest line and halving the text keep each line's origin
// with its line, in the model and in what the view is given.
TEST_F(HostileText, OriginsStayWithTheirLinesThroughTheBounds) {
    app.Display().Reset({});
    for (int i = 0; i < 3000; ++i) {
        // Short lines first, so that the line bound comes before the capacity.
        const std::string filler(i < 2100 ? 1 : 40, 'f');
        if (i % 3 == 0)
            app.Transcript().PrintLine("<支配人> %d%s", i, filler.c_str());
        else
            app.Transcript().PrintText("(h) " + std::to_string(i) + filler);
    }
    const std::vector<CFakeDisplayView::Removal>& removals = window.display.removals;
    ASSERT_TRUE(std::ranges::any_of(removals, [](const auto& r) { return !r.firstCut; }));
    ASSERT_TRUE(std::ranges::any_of(removals, [](const auto& r) { return r.firstCut; }))
        << "no halving";
    const std::string prefix = S("<支配人> ");
    const std::vector<ShownLine> lines = ModelLines(app.Display());
    for (std::size_t i = 1; i < lines.size(); ++i)
        ASSERT_EQ(lines[i].origin == LineOrigin::Notice, lines[i].cp932.starts_with(prefix)) << i;
    // What the view keeps of the lines it read before the halving has the
    // origins of its lines.
    EXPECT_EQ(window.display.StaleLine(app.Display()), std::nullopt);
    ASSERT_GT(window.display.kept.size(), 100u);
    for (const auto& [number, line] : window.display.kept) {
        if (number > app.Display().FirstNumber()) {
            ASSERT_EQ(line.origin == LineOrigin::Notice, line.bytes.starts_with(prefix)) << number;
        }
    }
}

} // namespace

namespace {

// Whatever the user's colours, notices have one of their own, never the
// text colour (else a peer's line would look like one) nor the background.
TEST(NoticeColor, NeverTheTextColourNorTheBackground) {
    EXPECT_EQ(NoticeColorIndex(0, 15), 3);  // black on white: green notices
    EXPECT_EQ(NoticeColorIndex(15, 0), 12); // white on black: cyan ones
    for (int fore = 0; fore < 16; ++fore)
        for (int back = 0; back < 16; ++back) {
            const int notice = NoticeColorIndex(fore, back);
            EXPECT_NE(ColorTable[notice], ColorTable[fore]) << fore << " on " << back;
            EXPECT_NE(ColorTable[notice], ColorTable[back]) << fore << " on " << back;
        }
}

} // namespace
