// The print path and the display rules without a widget: wrapping at
// ORIKAESI, the system prefix, the line bound, the byte capacity with its
// halving, the conversation log as bytes on disk, and reading text files.
#include "AppFixture.h"
#include "TempDir.h"
#include "Watchdog.h"
#include "core/ConversationLog.h"
#include "core/TextFileLoad.h"

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string S(const char* utf8) {
    return text::Utf8ToCp932(utf8);
}

// The shown lines as cp932, each without its CR LF.
std::vector<std::string> RawLines(const CFakeDisplayView& view) {
    std::vector<std::string> lines;
    for (const std::string& appended : view.appended)
        lines.push_back(appended.substr(0, appended.size() - 2));
    return lines;
}

class Display : public AppFixture {};

TEST_F(Display, WrapsAtOrikaesiWithoutSplittingDoubleByteCharacters) {
    const std::string a = S("あ");   // lead byte 0x82
    const std::string half = S("ｱ"); // single byte 0xB1: not a lead byte
    struct Case {
        int width;
        std::string line;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {160, std::string(160, 'x'), {std::string(160, 'x')}},
        {160, std::string(161, 'x'), {std::string(160, 'x'), "x"}},
        {30, std::string(29, 'x') + a + "yz", {std::string(29, 'x'), a + "yz"}},
        {30, std::string(28, 'x') + a + "yz", {std::string(28, 'x') + a, "yz"}},
        {30, a + std::string(28, 'x') + a, {a + std::string(28, 'x'), a}},
        {30, std::string(29, 'x') + half + a, {std::string(29, 'x') + half, a}},
        {30, "", {""}},
        {4, a + a + a + a + a, {a + a, a + a, a}},
        {5, a + a + a + a + a, {a + a, a + a, a}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " " << c.line.size());
        window.display.appended.clear();
        SetSetting(app, &CSettings::wrapWidth, c.width);
        app.Transcript().PrintText(c.line);
        EXPECT_EQ(RawLines(window.display), c.shown);
    }
}

// The wrap point found by scanning forward from the start of each piece,
// stepping over double-byte characters, for texts mixing bytes that can
// be lead bytes, trail bytes, both or neither.
TEST_F(Display, WrapPointsMatchAForwardScan) {
    auto forwardPieces = [](std::string_view line, std::size_t width) {
        std::vector<std::string> pieces;
        while (line.size() > width) {
            std::size_t length = width;
            for (std::size_t i = 0; i < width;) {
                if (text::IsLeadByte(static_cast<unsigned char>(line[i]))) {
                    if (i == width - 1)
                        length = width - 1;
                    i += 2;
                } else {
                    ++i;
                }
            }
            pieces.emplace_back(line.substr(0, length));
            line.remove_prefix(length);
        }
        pieces.emplace_back(line);
        return pieces;
    };
    const unsigned char alphabet[] = {0x41, 0x82, 0xA0, 0xE0, 0x9F, 0xFC, 0x40, 0xB1, 0x80, 0xFD};
    std::mt19937 random(12889);
    for (std::size_t width : {30u, 31u, 160u}) {
        SetSetting(app, &CSettings::wrapWidth, static_cast<int>(width));
        for (int round = 0; round < 500; ++round) {
            std::string line(random() % 400, '\0');
            for (char& c : line)
                c = static_cast<char>(alphabet[random() % sizeof alphabet]);
            window.display.appended.clear();
            app.Transcript().PrintText(line);
            ASSERT_EQ(RawLines(window.display), forwardPieces(line, width))
                << Hex({line.begin(), line.end()});
        }
    }
}

TEST_F(Display, WidthOutsideTheSettingsRangeStillEnds) {
    const std::string a = S("あ");
    for (int width : {0, -3, 1}) {
        SCOPED_TRACE(width);
        window.display.appended.clear();
        SetSetting(app, &CSettings::wrapWidth, width);
        app.Transcript().PrintText("ab" + a);
        EXPECT_EQ(RawLines(window.display), (std::vector<std::string>{"a", "b", a}));
    }
}

TEST_F(Display, FormattedLinesAreBoundedAndWrapped) {
    app.Transcript().PrintLine("%s", std::string(2000, 'x').c_str());
    std::vector<std::string> expected(7, std::string(160, 'x'));
    expected.push_back(std::string(1199 - 7 * 160, 'x'));
    EXPECT_EQ(RawLines(window.display), expected);
}

TEST_F(Display, SystemLinesArePrefixedBoundedAndHiddenOnRequest) {
    app.Transcript().PrintSystemLine("%sさんが参加登録しました", "%s%n");
    app.Transcript().PrintSystemLine("%s", std::string(300, 'n').c_str());
    const std::string prefix = S("<支配人> ");
    EXPECT_EQ(RawLines(window.display),
              (std::vector<std::string>{prefix + S("%s%nさんが参加登録しました"),
                                        prefix + std::string(127 - prefix.size(), 'n')}));

    window.display.appended.clear();
    SetSetting(app, &CSettings::hideSystemLines, 1);
    app.Transcript().PrintSystemLine("%sさんが参加登録しました", "hanako");
    app.Transcript().PrintLine("<支配人> 回線を切断しました");
    SetSetting(app, &CSettings::hideSystemLines, 2); // any value but 0 hides them
    app.Transcript().PrintSystemLine("%sさんが参加登録しました", "hanako");
    EXPECT_EQ(Lines(), std::vector<std::string>{"<支配人> 回線を切断しました"});
}

TEST_F(Display, LineBoundKeepsTwoThousandLines) {
    for (int i = 0; i < 2000; ++i)
        app.Transcript().PrintLine("%d", i);
    // 2,000 lines and the empty one after the last line break.
    EXPECT_EQ(app.Display().LineCount(), 2001u);
    EXPECT_TRUE(window.display.removals.empty());
    app.Transcript().PrintLine("next");
    EXPECT_EQ(app.Display().LineCount(), 2001u);
    ASSERT_EQ(window.display.removals.size(), 1u);
    EXPECT_FALSE(window.display.removals[0].firstCut);
    const std::string text = app.Display().Text();
    EXPECT_EQ(text.substr(0, 6), "1\r\n2\r\n");
    EXPECT_EQ(text.substr(text.size() - 12), "1999\r\nnext\r\n");
}

TEST_F(Display, CapacityHalvesTheTextOnceAndAppends) {
    // 97 characters and CR LF: 303 lines make 29,997 bytes.
    auto lineOf = [](int i) {
        std::string line = std::to_string(i);
        return line + std::string(97 - line.size(), '.');
    };
    std::string all;
    for (int i = 0; i < 303; ++i) {
        app.Transcript().PrintText(lineOf(i));
        all += lineOf(i) + "\r\n";
    }
    ASSERT_EQ(app.Display().Length(), 29997u);
    EXPECT_TRUE(window.display.removals.empty());
    const std::int64_t first = app.Display().FirstNumber();

    app.Transcript().PrintText(lineOf(303));
    // The older half goes at once, the cut inside line 151 leaves its tail
    // first; the lines after it keep their numbers.
    const std::string kept = all.substr(29997 / 2);
    ASSERT_EQ(window.display.removals.size(), 1u);
    EXPECT_TRUE(window.display.removals[0].firstCut);
    EXPECT_EQ(window.display.removals[0].first, first + 151);
    EXPECT_EQ(window.display.StaleLine(app.Display()), std::nullopt);
    EXPECT_EQ(kept.substr(0, 48), std::string(48, '.'));
    EXPECT_EQ(app.Display().Text(), kept + lineOf(303) + "\r\n");
    EXPECT_EQ(app.Display().Length(), kept.size() + 99);
    EXPECT_EQ(app.Display().LineCount(), 303u - 151u + 1u + 1u);
    EXPECT_EQ(window.display.appended.back(), lineOf(303) + "\r\n");
}

// Where the halving's cut falls: inside a line, on either byte of a line
// break, on either byte of a double-byte character. What stays must be
// what the widget shows: the same lines (only CR LF breaks a line there,
// a lone LF does not), the first one starting on a character, and the
// view told whether that line lost its start.
TEST(DisplayHalving, CutLeavesWholeCharactersAndTheWidgetsLines) {
    struct Case {
        const char* name;
        std::string before; // the text up to the cut
        std::string after;  // from the cut on
        const char* first;  // the first line that stays, UTF-8
        bool firstCut;
    };
    const std::string hi = S("日"); // 93 FA: its trail byte is in the lead byte range
    const Case cases[] = {
        {"inside an ascii line", "abc", "def\r\nnext\r\n", "def", true},
        {"on the CR of a line break", "abc", "\r\nnext\r\n", "", true},
        {"on the LF of a line break", "abc\r", "\nnext\r\n", "next", false},
        {"on a trail byte", hi + hi + hi.substr(0, 1), hi.substr(1) + hi + hi + "\r\n", "日日",
         true},
        {"on a lead byte after a trail byte like a lead", hi + hi, hi + hi + "\r\n", "日日", true},
        {"on a trail byte after a single-byte kana", S("ｱ") + hi.substr(0, 1),
         hi.substr(1) + S("本語\r\n"), "本語", true},
        {"on the trail byte opening a line", "x\r\n" + hi.substr(0, 1), hi.substr(1) + hi + "\r\n",
         "日", true},
        {"on the CR after a stray lead byte", "ab\x82", "\r\nnext\r\n", "next", false},
        {"on the LF after a stray lead byte", "ab\x82\r", "\nnext\r\n", "next", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Padding puts the cut, half of the text, exactly between the two.
        const std::string before = std::string(40, '-') + "\r\n" + c.before;
        const std::string text =
            before + c.after + std::string(before.size() - c.after.size(), 'z');
        CFakeDisplayView view;
        CDisplayModel model(&view);
        model.Replace(text);
        ASSERT_EQ(text.size() / 2, before.size());
        ASSERT_TRUE(model.AppendText(std::string(CDisplayModel::kCapacity + 1 - text.size(), 'y')));

        ASSERT_EQ(view.removals.size(), 1u);
        EXPECT_EQ(view.removals[0].firstCut, c.firstCut);
        EXPECT_EQ(view.StaleLine(model), std::nullopt);
        const std::string shown = model.Text();
        std::size_t breaks = 0;
        for (std::size_t at = shown.find("\r\n"); at != std::string::npos;
             at = shown.find("\r\n", at + 2))
            ++breaks;
        EXPECT_EQ(model.LineCount(), breaks + 1);
        const std::size_t firstBreak = shown.find("\r\n");
        EXPECT_EQ(text::Cp932ToUtf8(shown.substr(0, firstBreak)), c.first);
        // Dropping the first line drops exactly that line in both.
        model.RemoveFirstLine();
        EXPECT_EQ(model.LineCount(), breaks);
        // Not EXPECT_EQ: a failure would print some 30,000 bytes.
        EXPECT_TRUE(model.Text() == shown.substr(firstBreak + 2))
            << Hex({shown.begin(), shown.begin() + 16});
        EXPECT_EQ(view.StaleLine(model), std::nullopt);
    }
}

TEST_F(Display, TextLargerThanTheCapacityIsNotShown) {
    app.Transcript().PrintText("kept");
    EXPECT_FALSE(app.Display().AppendText(std::string(CDisplayModel::kCapacity + 1, 'x')));
    EXPECT_EQ(app.Display().Text(), "kept\r\n");
    EXPECT_TRUE(app.Display().AppendText(std::string(CDisplayModel::kCapacity, 'x')));
    EXPECT_EQ(app.Display().Length(), 3u + CDisplayModel::kCapacity);
}

TEST_F(Display, LineBreaksSplitAcrossAppendsStillCount) {
    app.Display().Replace("a\r");
    app.Display().AppendText("\nb");
    EXPECT_EQ(app.Display().LineCount(), 2u);
    app.Display().RemoveFirstLine();
    EXPECT_EQ(app.Display().Text(), "b");
}

// Whatever changes the lines, a view that keeps what it made of each line
// under the line's number is told of every line it made something of that
// is no longer what it was: the line bound, halvings, text that continues
// a line, a new text, the user's own text.
TEST_F(Display, AViewIsToldOfEveryChangedLine) {
    auto print = [&](int count, const std::string& text) {
        for (int i = 0; i < count; ++i)
            app.Transcript().PrintText(text + std::to_string(i));
    };
    const struct {
        const char* what;
        std::function<void()> act;
    } steps[] = {
        {"prints past the line bound", [&] { print(2100, "line "); }},
        {"a text without a last line break", [&] { app.Display().AppendText("no end"); }},
        {"a notice continuing it", [&] { app.Transcript().PrintLine("<支配人> notice"); }},
        {"prints past the capacity", [&] { print(400, std::string(150, 'x')); }},
        {"a file appended past the capacity",
         [&] { app.Display().AppendText(std::string(20001, 'f') + "\r\n"); }},
        {"a new text", [&] { app.Display().Replace("a\r\nb"); }},
        {"its last line continued", [&] { app.Display().AppendText("c\r\nd"); }},
        {"the user's own text, then a print",
         [&] {
             app.Display().Reset("user\r\ntext", {LineOrigin::Notice});
             print(1, "after");
         }},
        {"the only line dropped, then a print",
         [&] {
             app.Display().Reset("only");
             app.Display().RemoveFirstLine();
             print(1, "next");
         }},
        {"cleared, then a print",
         [&] {
             app.Display().Clear();
             print(1, "again");
         }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(window.display.StaleLine(app.Display()), std::nullopt);
    }
}

class Log : public AppFixture {
protected:
    TempDir dir;
    void UseLog(const fs::path& path) {
        SetSetting(app, &CSettings::keepLog, 1);
        SetSetting(app, &CSettings::logPath, text::Utf8ToCp932(path.string()));
    }
};

TEST_F(Log, LinesAreAppendedAsCp932WithCrLf) {
    const fs::path file = dir.path / "chat.log";
    WriteBytes(file, "earlier\r\n");
    UseLog(file);
    SetSetting(app, &CSettings::wrapWidth, 30);
    app.Transcript().PrintLine("(%s) %s", S("たろう").c_str(), S("こんにちは").c_str());
    app.Transcript().PrintLine("%s", "");
    app.Transcript().PrintText(std::string(31, 'w'));
    EXPECT_EQ(ReadBytes(file), "earlier\r\n" + S("(たろう) こんにちは") + "\r\n\r\n" +
                                   std::string(30, 'w') + "\r\nw\r\n");
}

TEST_F(Log, OnlyFlagOneWithANameLogs) {
    const fs::path file = dir.path / "chat.log";
    SetSetting(app, &CSettings::logPath, file.string());
    for (int flag : {0, 2, -1}) {
        SetSetting(app, &CSettings::keepLog, flag);
        app.Transcript().PrintLine("x");
    }
    SetSetting(app, &CSettings::keepLog, 1);
    SetSetting(app, &CSettings::logPath, std::string());
    app.Transcript().PrintLine("x");
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(Lines().size(), 4u);
}

TEST_F(Log, MissingDirectoryLogsNothingUntilItExists) {
    const fs::path file = dir.path / "later" / "chat.log";
    UseLog(file);
    app.Transcript().PrintLine("lost");
    EXPECT_FALSE(fs::exists(file));
    fs::create_directory(dir.path / "later");
    app.Transcript().PrintLine("kept");
    EXPECT_EQ(ReadBytes(file), "kept\r\n");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"lost", "kept"}));
}

// The log stays open between lines, yet lines go to the file the path
// names: a changed path at the next line, a log moved away, deleted or
// replaced once a fifth of a second has passed.
TEST_F(Log, LinesFollowTheFileThePathNames) {
    const fs::path file = dir.path / "chat.log";
    const fs::path other = dir.path / "other.log";
    const auto later = [this] { now += std::chrono::milliseconds(200); };
    UseLog(file);
    app.Transcript().PrintLine("one");
    fs::rename(file, dir.path / "chat.log.1");
    app.Transcript().PrintLine("soon after the move");
    later();
    app.Transcript().PrintLine("two");
    fs::remove(file);
    later();
    app.Transcript().PrintLine("three");
    fs::remove(file);
    WriteBytes(file, "replaced\r\n");
    later();
    app.Transcript().PrintLine("four");
    UseLog(other);
    app.Transcript().PrintLine("five");
    UseLog(file);
    app.Transcript().PrintLine("six");
    EXPECT_EQ(ReadBytes(dir.path / "chat.log.1"), "one\r\nsoon after the move\r\n");
    EXPECT_EQ(ReadBytes(file), "replaced\r\nfour\r\nsix\r\n");
    EXPECT_EQ(ReadBytes(other), "five\r\n");
}

// Whoever can write the log's folder may put a link where the log was;
// the peers' text must not follow it into a file of the user's.
TEST_F(Log, ALinkPutInTheLogsPlaceIsNotFollowed) {
    const fs::path file = dir.path / "chat.log";
    const fs::path victim = dir.path / "victim";
    WriteBytes(victim, "precious\r\n");
    const auto later = [this] { now += std::chrono::milliseconds(200); };
    UseLog(file);
    app.Transcript().PrintLine("one");
    fs::remove(file);
    fs::create_symlink(victim, file);
    later();
    app.Transcript().PrintLine("lost");
    fs::remove(file);
    later();
    app.Transcript().PrintLine("two");
    EXPECT_EQ(ReadBytes(victim), "precious\r\n");
    EXPECT_EQ(ReadBytes(file), "two\r\n");
    EXPECT_FALSE(fs::is_symlink(file));
}

// A link the user chose as the log's path is followed, also to a new file
// after the one it leads to was moved away; a link changed afterwards is
// not, until it is the user's again.
TEST_F(Log, TheUsersOwnLinkKeepsWorking) {
    const fs::path link = dir.path / "chat.log";
    const fs::path real = dir.path / "real.log";
    const fs::path victim = dir.path / "victim";
    WriteBytes(victim, "precious\r\n");
    fs::create_symlink("real.log", link);
    const auto later = [this] { now += std::chrono::milliseconds(200); };
    UseLog(link);
    app.Transcript().PrintLine("one");
    fs::rename(real, dir.path / "real.log.1");
    later();
    app.Transcript().PrintLine("two");
    fs::remove(link);
    fs::create_symlink(victim, link);
    later();
    app.Transcript().PrintLine("lost");
    fs::remove(link);
    fs::create_symlink("real.log", link);
    later();
    app.Transcript().PrintLine("three");
    EXPECT_EQ(ReadBytes(dir.path / "real.log.1"), "one\r\n");
    EXPECT_EQ(ReadBytes(real), "two\r\nthree\r\n");
    EXPECT_EQ(ReadBytes(victim), "precious\r\n");
}

// The lines of the datagrams an endpoint read at once reach the log in one
// write when the batch ends; with an endpoint that reports no batches, each
// line is written as it comes.
TEST_F(Log, TheLinesOfABatchAreWrittenWhenItEnds) {
    const fs::path file = dir.path / "chat.log";
    UseLog(file);
    for (const bool batches : {false, true}) {
        SCOPED_TRACE(batches ? "in batches" : "one at a time");
        fs::remove(file);
        now += std::chrono::milliseconds(200); // the log looks for its file again
        net.batches = batches;
        GoOnline();
        Deliver(BuildMessage(0, 0, "hanako", "one"));
        Deliver(BuildMessage(0, 0, "hanako", "two"));
        const std::string both = "(hanako) one\r\n(hanako) two\r\n";
        if (batches) {
            EXPECT_FALSE(fs::exists(file)) << "written before the batch ended";
            ASSERT_TRUE(net.batchEnd);
            net.batchEnd();
        }
        EXPECT_EQ(ReadBytes(file), both);
        // A line of the user's own, outside any batch, is written at once.
        app.Transcript().PrintLine("own");
        EXPECT_EQ(ReadBytes(file), both + "own\r\n");
        app.GoOffline();
    }
}

// A held line keeps the path it was logged for: a path changed during the
// hold takes the lines after the change.
TEST_F(Log, HeldLinesGoToThePathTheyWereLoggedFor) {
    const fs::path file = dir.path / "chat.log";
    const fs::path other = dir.path / "other.log";
    UseLog(file);
    app.Transcript().HoldLog();
    app.Transcript().PrintLine("one");
    UseLog(other);
    app.Transcript().PrintLine("two");
    app.Transcript().ReleaseLog();
    EXPECT_EQ(ReadBytes(file), "one\r\n");
    EXPECT_EQ(ReadBytes(other), "two\r\n");
}

TEST_F(Log, SystemLinesHiddenAreNotLogged) {
    const fs::path file = dir.path / "chat.log";
    UseLog(file);
    SetSetting(app, &CSettings::hideSystemLines, 1);
    app.Transcript().PrintSystemLine("%sさんが参加登録しました", "hanako");
    app.Transcript().PrintLine("shown");
    EXPECT_EQ(ReadBytes(file), "shown\r\n");
}

TEST_F(Log, ClearingTheDisplayLeavesTheLog) {
    const fs::path file = dir.path / "chat.log";
    UseLog(file);
    app.Transcript().PrintLine("one");
    app.Display().Clear();
    EXPECT_EQ(app.Display().Text(), "");
    EXPECT_EQ(window.display.replaced, std::vector<std::string>{""});
    app.Transcript().PrintLine("two");
    EXPECT_EQ(ReadBytes(file), "one\r\ntwo\r\n");
    EXPECT_EQ(app.Display().Text(), "two\r\n");
}

TEST_F(Log, JapaneseLogPathNamesTheFileTheUserChose) {
    const fs::path folder = dir.path / "ログ";
    fs::create_directory(folder);
    UseLog(folder / "会話.txt");
    app.Transcript().PrintLine("x");
    EXPECT_EQ(ReadBytes(folder / "会話.txt"), "x\r\n");
}

// A log path that names no regular file is skipped like one that cannot be
// opened: above all, a FIFO without a reader must not hold the program in
// its open (the welcome line is logged before the main loop runs).
TEST_F(Log, OnlyARegularFileIsWrittenAndNothingBlocks) {
    const fs::path unread = dir.path / "unread-fifo";
    const fs::path read = dir.path / "read-fifo";
    const fs::path folder = dir.path / "folder";
    ASSERT_EQ(mkfifo(unread.c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(read.c_str(), 0600), 0);
    fs::create_directory(folder);
    const int reader = open(read.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const struct {
        const char* name;
        fs::path path;
    } cases[] = {
        {"a FIFO nobody reads", unread},
        {"a FIFO somebody reads", read},
        {"a directory", folder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CConversationLog log;
        EXPECT_FALSE(log.Append(text::Utf8ToCp932(c.path.string()), "direct"));
        UseLog(c.path);
        app.Transcript().PrintLine("shown");
    }
    char received[64];
    EXPECT_LE(::read(reader, received, sizeof received), 0) << "the FIFO was written to";
    close(reader);
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_EQ(Lines(), std::vector<std::string>(3, "shown"));
}

class TextFile : public ::testing::Test {
protected:
    TempDir dir;
    std::optional<std::string> Load(const std::string& bytes, std::size_t capacity = 30000) {
        const fs::path file = dir.path / "in.txt";
        WriteBytes(file, bytes);
        return ReadTextForDisplay(file.string(), capacity);
    }
};

TEST_F(TextFile, LineEndsAndLongLines) {
    const std::string x8190(8190, 'x'), x8191(8191, 'x');
    struct Case {
        const char* name;
        std::string file;
        std::string shown;
    };
    const Case cases[] = {
        {"crlf and lf", "a\r\nb\nc\r\n", "a\r\nb\r\nc\r\n"},
        {"last line without line feed", "a\nlast", "a\r\nlast\r\n"},
        {"lone carriage return stays", "a\rb\n", "a\rb\r\n"},
        {"carriage return ending the file stays", "a\r", "a\r\r\n"},
        {"empty lines", "\n\r\n", "\r\n\r\n"},
        {"empty file", "", ""},
        {"cp932 kept as bytes", S("日本語\r\n"), S("日本語\r\n")},
        {"8190 and crlf fit one piece", x8190 + "\r\n", x8190 + "\r\n"},
        {"8191 fill the piece, the line feed ends an empty one", x8191 + "\n", x8191 + "\r\n\r\n"},
        {"8191 and crlf", x8191 + "\r\n", x8191 + "\r\n\r\n"},
        {"8192 become two lines", x8191 + "y\n", x8191 + "\r\ny\r\n"},
        {"carriage return at the piece end without line feed", x8190 + "\rz",
         x8190 + "\r\r\nz\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto shown = Load(c.file);
        ASSERT_TRUE(shown);
        EXPECT_EQ(*shown, c.shown);
    }
}

TEST_F(TextFile, SizeAboveCapacityOrMissingFileFails) {
    EXPECT_TRUE(Load(std::string(99, 'x') + "\n", 100));
    EXPECT_FALSE(Load(std::string(100, 'x') + "\n", 100));
    EXPECT_FALSE(ReadTextForDisplay((dir.path / "missing.txt").string(), 100));
    EXPECT_FALSE(ReadTextForDisplay(dir.path.string(), 100));
}

// A FIFO named on the command line or dropped onto the display would hold
// the program in its open; a device would be read without end.
TEST_F(TextFile, AFifoOrADeviceIsNotReadAndNothingWaits) {
    const fs::path fifo = dir.path / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const fs::path& path : {fifo, fs::path("/dev/zero")}) {
        SCOPED_TRACE(path.string());
        CWatchdog watchdog("loading " + path.string());
        EXPECT_FALSE(ReadTextForDisplay(path.string(), 30000));
    }
}

} // namespace
