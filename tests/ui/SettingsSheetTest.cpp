// The settings sheet as a user drives it: its tabs, the checks on leaving a
// page and on OK, what OK writes, the fields' byte limits and characters,
// and a round trip through the menu.
#include "SettingsSheetFixture.h"
#include "core/SettingsTable.h"
#include "resources/SettingsTemplates.h"
#include "ui/mainwindow/CMemberPane.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>

using namespace page_ids;

namespace {

using SettingsSheet = SettingsSheetFixture;

TEST_F(SettingsSheet, OpensWithTheFivePagesInTabOrder) {
    Start();
    Open();
    QStringList tabs;
    for (int i = 0; i < sheet->Tabs()->count(); ++i)
        tabs << sheet->Tabs()->tabText(i);
    EXPECT_EQ(tabs.join(' '), QString::fromUtf8("一般設定 画面環境 通信環境 発音機能 その他"));
    EXPECT_EQ(sheet->windowTitle(), QString::fromUtf8("ポルカミンの設定"));
}

TEST_F(SettingsSheet, OkWritesOnlyThePagesThatWereShown) {
    Start();
    Open(3); // the sound page, as the sheet left last
    EXPECT_EQ(sheet->Tabs()->currentIndex(), 3);
    store.written.clear();
    PressOk();
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(Written(),
              (std::vector<std::string>{"Velto_Conf/RINGFLAG", "Velto_Conf/RING",
                                        "Velto_Conf/WAVEFILE", "Velto_Conf/DESKTOPNOTIFY"}));

    Open(0);
    ClickTab(4);
    EXPECT_EQ(sheet->ActivePage(), 4);
    store.written.clear();
    PressOk();
    std::vector<std::string> expected;
    for (SettingsPage page : {SettingsPage::General, SettingsPage::Other})
        for (const SettingKey* k : PageKeys(page))
            expected.push_back(std::string(k->section) + "/" + k->key);
    EXPECT_EQ(Written(), expected);
}

TEST_F(SettingsSheet, AFailedCheckKeepsThePageWithTheFocusOnTheField) {
    Start();
    Open();
    auto* history = On<QLineEdit>(0, kGeneralHistory);
    struct Case {
        const char* typed;
        const char* message;
    } cases[] = {
        {"5", "10 から 100 までの整数を入力してください。"},
        {"", "正の整数を入力してください。"},
        {"-5", "正の整数を入力してください。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Retype(history, QString::fromUtf8(c.typed));
        modals.seen.clear();
        ClickTab(1);
        Settle();
        ASSERT_EQ(modals.seen.size(), 1u);
        EXPECT_EQ(modals.seen[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(sheet->Tabs()->currentIndex(), 0);
        EXPECT_EQ(sheet->focusWidget(), history);
        modals.seen.clear();
        store.written.clear();
        PressOk();
        Settle();
        EXPECT_EQ(modals.seen.size(), 1u);
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_TRUE(Written().empty());
    }
    Retype(history, QStringLiteral("100"));
    ClickTab(1);
    EXPECT_EQ(sheet->Tabs()->currentIndex(), 1);
}

TEST_F(SettingsSheet, TypingStopsAtFifteenBytes) {
    store.WriteProfileInt(kSectionConf, "NAMEFLAG", 1);
    Start();
    Open();
    auto* nick = On<QLineEdit>(0, kGeneralNickname);
    Retype(nick, QString::fromUtf8("あいうえおかきく"));
    EXPECT_EQ(nick->text(), QString::fromUtf8("あいうえおかき"));
    QTest::sendKeyEvent(QTest::Click, nick, Qt::Key_unknown, QStringLiteral("x"), {});
    EXPECT_EQ(nick->text(), QString::fromUtf8("あいうえおかきx"));
    Retype(nick, QStringLiteral("abcdefghijklmnopq"));
    EXPECT_EQ(nick->text(), QStringLiteral("abcdefghijklmno"));
    PressOk();
    EXPECT_EQ(app->Settings().nickname, "abcdefghijklmno");
    EXPECT_EQ(app->Presence().Nickname(), "abcdefghijklmno");
}

// The warning on narrowing the reach to the segment is wide enough for its
// text in the font it is shown in: no character is left alone on a line,
// at any size of the font (Qt's box alone leaves "す" alone at some).
TEST_F(SettingsSheet, NarrowingWarningShowsItsTextWhole) {
    struct FontKept {
        QFont font = QApplication::font();
        ~FontKept() { QApplication::setFont(font); }
    } kept;
    for (int pixels = 9; pixels <= 30; ++pixels) {
        SCOPED_TRACE(pixels);
        QFont font = kept.font;
        font.setPixelSize(pixels);
        QApplication::setFont(font);
        modals.seen.clear();
        Set("COMLIMIT", 1, kSectionCom);
        Start();
        Open(2);
        ClickBox(On<QRadioButton>(2, kComReach));
        PressOk();
        Settle();
        ASSERT_EQ(modals.seen.size(), 1u);
        const CModalAnswerer::Seen& box = modals.seen[0];
        ASSERT_EQ(box.text, QString::fromUtf8("通信環境の設定変更により、"
                                              "これよりセグメント内での通信のみ可能となります"));
        ASSERT_FALSE(box.lines.isEmpty());
        EXPECT_EQ(box.lines.join(QString()), box.text);
        EXPECT_GT(box.lines.back().size(), 1) << box.lines.join(u'|').toStdString();
        TearDown();
    }
}

// A text with characters that cp932 cannot hold is refused where it was
// typed, with the character selected, rather than stored changed ("€"
// would become "EUR"); nothing is written or announced.
TEST_F(SettingsSheet, TextsWithCharactersCp932CannotHoldAreRefused) {
    struct Case {
        const char* what;
        int page, field;
    };
    const Case cases[] = {
        {"nickname", 0, kGeneralNickname},
        {"away reply", 4, kOtherReply},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        modals.seen.clear();
        Set("NAMEFLAG", 1);
        Start();
        const std::string nickname = app->Presence().Nickname();
        Open(c.page);
        auto* edit = On<QLineEdit>(c.page, c.field);
        const QString typed = QString::fromUtf8("ab€é");
        Retype(edit, typed);
        store.written.clear();
        net.Clear();
        PressOk();
        Settle();
        ASSERT_EQ(modals.seen.size(), 1u);
        EXPECT_EQ(modals.seen[0].text, QString::fromUtf8("使用できない文字が含まれています。"));
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(edit->text(), typed);
        EXPECT_EQ(edit->selectedText(), QString::fromUtf8("€"));
        EXPECT_EQ(sheet->focusWidget(), edit);
        EXPECT_TRUE(Written().empty());
        EXPECT_TRUE(net.sent.empty());
        EXPECT_EQ(app->Presence().Nickname(), nickname);

        // Characters cp932 holds, full-width and the wave dash among them,
        // go through as typed.
        Retype(edit, QString::fromUtf8("ab〜ｱ漢"));
        PressOk();
        EXPECT_FALSE(sheet->isVisible());
        const std::string stored =
            c.page == 0 ? app->Settings().nickname : app->Settings().awayMessage;
        EXPECT_EQ(stored, text::Utf8ToCp932("ab〜ｱ漢"));
        TearDown();
    }
}

// The sheet as a user reaches it, from the menu with the keyboard; a value
// changed on two pages and OK: both are stored and take effect at once (the
// title and the others have the new nickname, the member list is gone), and
// the next sheet opens where this one was left.
TEST_F(SettingsSheet, ARoundTripThroughTheMenuStoresAndApplies) {
    Start();
    ASSERT_TRUE(Dlg().MemberPane()->isVisible());
    modals.dialogAnswer = [this](QWidget* open) {
        fromMenu = qobject_cast<CSettingsDialog*>(open);
        ASSERT_TRUE(fromMenu);
        EXPECT_EQ(fromMenu->Tabs()->currentIndex(), 0);
        ClickBox(On<QCheckBox>(0, kGeneralUseNickname));
        Retype(On<QLineEdit>(0, kGeneralNickname), QString::fromUtf8("じろう"));
        QTest::keyClick(fromMenu->focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(fromMenu->Tabs()->currentIndex(), 1);
        ClickBox(On<QCheckBox>(1, kScreenMemberList));
        PressOk();
    };
    QTest::keyClick(&Dlg(), Qt::Key_P, Qt::AltModifier); // 設定(&P)
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    QTest::keyClick(menu, Qt::Key_P); // プロパティ(&P)..., modal until OK
    Settle();
    fromMenu = nullptr;
    ASSERT_EQ(modals.seen.size(), 1u);
    EXPECT_EQ(modals.seen[0].title, QString::fromUtf8("ポルカミンの設定"));

    const std::string nickname = text::Utf8ToCp932("じろう");
    EXPECT_EQ(store.GetProfileInt(kSectionConf, "NAMEFLAG", -1), 1);
    EXPECT_EQ(store.GetProfileString(kSectionConf, "NAMESTR", ""), nickname);
    EXPECT_EQ(store.GetProfileInt(kSectionConf, "MEMBERVIEW", -1), 0);
    EXPECT_FALSE(Dlg().MemberPane()->isVisible());
    EXPECT_TRUE(Dlg().windowTitle().contains(QString::fromUtf8("じろう")))
        << Dlg().windowTitle().toStdString();
    const std::vector<SentDatagram> profiles = SentWith(CMD_PROFILE);
    ASSERT_EQ(profiles.size(), 1u);
    EXPECT_EQ(profiles[0].bytes, BuildControl(CMD_PROFILE, 0, 0, nickname));
    EXPECT_FALSE(app->SettingsSheet().IsOpen());
    EXPECT_EQ(app->SettingsSheet().LastPage(), 1);
}

} // namespace
