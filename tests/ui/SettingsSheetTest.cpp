// The settings sheet and its pages driven as a user drives them: clicks on
// tabs, boxes and buttons, keys typed into the fields.
#include "WindowFixture.h"
#include "core/SettingsPages.h"
#include "core/SyncLists.h"
#include "resources/SettingsTemplates.h"
#include "ui/mainwindow/CMessagePane.h"
#include "ui/settings/CPropPage.h"
#include "ui/settings/CPropSheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>

using namespace page_ids;

namespace {

class SettingsSheet : public WindowFixture {
protected:
    std::unique_ptr<CPropSheet> sheet;

    void TearDown() override {
        sheet.reset(); // before the window that owns it
        WindowFixture::TearDown();
    }

    void Open(int page = 0) {
        sheet = std::make_unique<CPropSheet>(*app, Dlg().DisplayWidget()->font(), page, &Dlg());
        sheet->show();
        QCoreApplication::processEvents();
    }
    CPropPage* Page(int index) { return sheet->Page(index); }
    template <class T> T* On(int page, int id) { return Page(page)->Control<T>(id); }

    void Click(QWidget* widget, QPoint at = {}) {
        QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
        QCoreApplication::processEvents();
    }
    // A check box or radio button is clicked on its box, as a user does.
    void ClickBox(QAbstractButton* button) { Click(button, QPoint(6, button->height() / 2)); }
    void ClickTab(int index) {
        QTabBar* bar = sheet->Tabs()->tabBar();
        Click(bar, bar->tabRect(index).center());
    }
    QPushButton* Button(const char* text) {
        for (QPushButton* b : sheet->findChildren<QPushButton*>())
            if (b->text() == QString::fromUtf8(text))
                return b;
        return nullptr;
    }
    void PressOk() { Click(Button("OK")); }
    void PressCancel() { Click(Button("キャンセル")); }

    // Replaces the field's text by typing, as a user would.
    void Retype(QLineEdit* edit, const QString& text) {
        Click(edit);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Backspace);
        for (QChar c : text)
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), {});
        QCoreApplication::processEvents();
    }
    std::vector<std::string> Written() const { return store.written; }
};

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
    for (auto keys : {GeneralPageKeys(), OtherPageKeys()})
        for (const char* key : keys)
            expected.push_back(std::string(kSectionConf) + "/" + key);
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

TEST_F(SettingsSheet, GeneralPageEnablingFollowsItsBoxes) {
    Start();
    Open();
    auto* restore = On<QCheckBox>(0, kGeneralRestore);
    auto* noTray = On<QCheckBox>(0, kGeneralNoTrayRestore);
    auto* useNick = On<QCheckBox>(0, kGeneralUseNickname);
    auto* nick = On<QLineEdit>(0, kGeneralNickname);
    EXPECT_TRUE(noTray->isEnabled());
    EXPECT_FALSE(nick->isEnabled()); // NAMEFLAG 0
    ClickBox(noTray);
    ClickBox(restore);
    EXPECT_FALSE(noTray->isEnabled());
    EXPECT_TRUE(noTray->isChecked()); // grey, but its mark stays and is stored
    ClickBox(useNick);
    EXPECT_TRUE(nick->isEnabled());

    // With a failing field the click shows the message and the enabling
    // stays as it was.
    Retype(On<QLineEdit>(0, kGeneralHistory), QStringLiteral("5"));
    ClickBox(useNick);
    Settle();
    EXPECT_TRUE(nick->isEnabled());
    EXPECT_EQ(modals.seen.size(), 1u);
    Retype(On<QLineEdit>(0, kGeneralHistory), QStringLiteral("30"));
    PressOk();
    EXPECT_EQ(app->Settings().EXFUKUGEN, 1);
    EXPECT_EQ(app->Settings().FUKUGEN, 0);
    EXPECT_EQ(app->Settings().NAMEFLAG, 0); // checked, but no nickname
}

// The Sound page's desktop notification box: greyed while no notification
// service is there (the choice kept as it was), and with one, a click turns
// the notifications off.
TEST_F(SettingsSheet, DesktopNotificationBoxFollowsTheService) {
    class CNotifier : public IDesktopNotifier {
    public:
        bool Available() const override { return true; }
        void Show(const std::string&, const std::string&) override {}
    } notifier;
    Start();
    Open(3);
    auto* box = On<QCheckBox>(3, kSoundDesktop);
    EXPECT_TRUE(box->isChecked());
    EXPECT_FALSE(box->isEnabled());
    PressOk();
    EXPECT_EQ(store.GetProfileInt(kSectionConf, "DESKTOPNOTIFY", -1), 1);

    app->SetDesktopNotifier(&notifier);
    Open(3);
    box = On<QCheckBox>(3, kSoundDesktop);
    ASSERT_TRUE(box->isEnabled());
    ClickBox(box);
    PressOk();
    EXPECT_EQ(app->Settings().DESKTOPNOTIFY, 0);
    EXPECT_EQ(store.GetProfileInt(kSectionConf, "DESKTOPNOTIFY", -1), 0);
    app->SetDesktopNotifier(nullptr);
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
    EXPECT_EQ(app->Settings().NAMESTR, "abcdefghijklmno");
    EXPECT_EQ(app->Presence().Nickname(), "abcdefghijklmno");
}

TEST_F(SettingsSheet, ScreenPageSliderColoursThePreviewAndCancelKeepsTheSettings) {
    store.WriteProfileInt(kSectionConf, "OPENMODE", 7);
    Start();
    Open(1);
    auto* text = On<QSlider>(1, kScreenTextSlider);
    auto* preview = On<QPlainTextEdit>(1, kScreenPreview);
    EXPECT_EQ(preview->toPlainText(), QString::fromUtf8("文字"));
    Click(text, QPoint(2, text->height() / 2)); // the focus, at the thumb
    QTest::keyClick(text, Qt::Key_Right);
    QTest::keyClick(text, Qt::Key_Right);
    EXPECT_EQ(text->value(), 2);
    EXPECT_EQ(preview->palette().color(QPalette::Text), QColor(255, 0, 0));
    // A start mode outside the group checks no button.
    for (int id : {1011, 1012, 1013})
        EXPECT_FALSE(On<QRadioButton>(1, id)->isChecked());
    PressCancel();
    EXPECT_EQ(app->Settings().LFFORE, 0);

    Open(1);
    store.written.clear();
    PressOk();
    EXPECT_EQ(store.GetProfileInt(kSectionConf, "OPENMODE", 0), -1);
    // The display's font is recorded, with no size chosen.
    EXPECT_FALSE(FaceNameOf(app->Settings().LFLOGF).empty());
    EXPECT_EQ(Written().back(), "Velto_Conf/LFLOGF");
    EXPECT_EQ(app->Settings().LFSIZE, "");
}

TEST_F(SettingsSheet, CommunicationPageGreysTheSyncGroupAndStoresTheChosenCandidate) {
    CCandidateList candidates;
    candidates.Add(inet_addr("10.0.0.2"));
    candidates.Add(inet_addr("10.0.0.1"));
    store.WriteProfileBinary(kSectionCom, kCandidatesKey, candidates.ToStored());
    store.WriteProfileBinary(kSectionCom, kProvenKey, CProvenList().ToStored());
    store.WriteProfileString(kSectionCom, "COMADDR", "10.0.0.2");
    Start();
    Open(2);
    auto* choice = On<QComboBox>(2, kComAddress);
    ASSERT_EQ(choice->count(), 2);
    EXPECT_EQ(choice->itemText(0), QStringLiteral("10.0.0.1"));
    EXPECT_EQ(choice->currentText(), QStringLiteral("10.0.0.2"));
    for (int id : {kComSync, kComSyncAddress, kComAddress, kComSyncSetup, kComFuzzy})
        EXPECT_FALSE(Page(2)->Control<QWidget>(id)->isEnabled()) << id;
    ClickBox(On<QRadioButton>(2, kComReachWide));
    EXPECT_TRUE(On<QRadioButton>(2, kComSync)->isEnabled());
    EXPECT_FALSE(choice->isEnabled()); // no sync chosen
    ClickBox(On<QRadioButton>(2, kComSyncAddress));
    EXPECT_TRUE(choice->isEnabled());
    EXPECT_TRUE(On<QPushButton>(2, kComSyncSetup)->isEnabled());
    Click(choice);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    PressOk();
    EXPECT_EQ(app->Settings().COMLIMIT, 1);
    EXPECT_EQ(app->Settings().COMCOMP, 1);
    EXPECT_EQ(app->Settings().COMADDR, "10.0.0.1");
    EXPECT_EQ(scheduler.Interval(kSyncTimer), 200); // the search begins again
}

TEST_F(SettingsSheet, InterfaceChoiceKeepsAnAbsentInterfaceAndStoresAutomaticAsEmpty) {
    store.WriteProfileString(kSectionCom, "COMIF", "vlt-away");
    Start();
    Open(2);
    auto* choice = On<QComboBox>(2, kComInterface);
    ASSERT_GE(choice->count(), 2);
    EXPECT_EQ(choice->itemText(0), QString::fromUtf8("自動"));
    // Not on this host, yet still the choice: opening the sheet changes nothing.
    EXPECT_EQ(choice->currentText(), QStringLiteral("vlt-away"));
    Click(choice);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    PressOk();
    EXPECT_EQ(app->Settings().COMIF, "");
    EXPECT_EQ(store.GetProfileString(kSectionCom, "COMIF", "-"), "");
}

TEST_F(SettingsSheet, SoundPageGreysWhatANeverTimingCannotUse) {
    Start();
    Open(3);
    const std::initializer_list<int> group = {kSoundChoice, kSoundSystem, kSoundWave, kSoundBrowse,
                                              kSoundTest};
    for (int id : group)
        EXPECT_FALSE(Page(3)->Control<QWidget>(id)->isEnabled()) << id;
    ClickBox(On<QRadioButton>(3, 1017)); // the second button, whatever its number
    for (int id : group)
        EXPECT_TRUE(Page(3)->Control<QWidget>(id)->isEnabled()) << id;
    ClickBox(On<QRadioButton>(3, kSoundSystem));
    EXPECT_FALSE(On<QLineEdit>(3, kSoundWave)->isEnabled());
    EXPECT_TRUE(On<QPushButton>(3, kSoundTest)->isEnabled());
    PressOk();
    EXPECT_EQ(app->Settings().RINGFLAG, 1);
    EXPECT_EQ(app->Settings().RING, 1);
}

// A stored path longer than the field holds is refused when the page is
// left, not when it is entered (the sheet may not even be on screen yet),
// and the greying is done all the same. Leaving by Ctrl+Tab keeps the
// focus on the field, as a click on a tab does.
TEST_F(SettingsSheet, SoundPageChecksAnOverlongPathOnLeavingOnly) {
    struct Case {
        const char* what;
        int timing;
        int startPage;
        bool pathUsable; // enabled, so the focus can go to it
    };
    const Case cases[] = {
        {"opened on the page, never sounding", 0, 3, false},
        {"entered by its tab, sounding", 1, 0, true},
    };
    const std::string path = "/" + std::string(299, 'w') + ".wav";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        modals.seen.clear();
        store.WriteProfileString(kSectionConf, "WAVEFILE", path);
        Set("RINGFLAG", c.timing);
        Start();
        Open(c.startPage);
        if (c.startPage != 3)
            ClickTab(3);
        Settle();
        EXPECT_TRUE(modals.seen.empty());
        ASSERT_EQ(sheet->Tabs()->currentIndex(), 3);
        auto* wave = On<QLineEdit>(3, kSoundWave);
        EXPECT_EQ(wave->isEnabled(), c.pathUsable);
        EXPECT_EQ(On<QPushButton>(3, kSoundTest)->isEnabled(), c.pathUsable);

        ClickTab(4);
        Settle();
        ASSERT_EQ(modals.seen.size(), 1u);
        EXPECT_EQ(modals.seen[0].text, QString::fromUtf8("256 文字以内で入力してください。"));
        EXPECT_EQ(sheet->Tabs()->currentIndex(), 3);
        if (c.pathUsable) {
            EXPECT_EQ(sheet->focusWidget(), wave);
            modals.seen.clear();
            QTest::keyClick(wave, Qt::Key_Tab, Qt::ControlModifier);
            Settle();
            EXPECT_EQ(modals.seen.size(), 1u);
            EXPECT_EQ(sheet->Tabs()->currentIndex(), 3);
            EXPECT_EQ(sheet->focusWidget(), wave);
            // Shortened, the page is left forward and entered back.
            Retype(wave, QStringLiteral("/a.wav"));
            QTest::keyClick(wave, Qt::Key_Tab, Qt::ControlModifier);
            EXPECT_EQ(sheet->Tabs()->currentIndex(), 4);
            QTest::keyClick(sheet->focusWidget(), Qt::Key_Backtab,
                            Qt::ControlModifier | Qt::ShiftModifier);
            EXPECT_EQ(sheet->Tabs()->currentIndex(), 3);
            EXPECT_EQ(modals.seen.size(), 1u);
        }
        PressCancel();
        TearDown();
    }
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
            c.page == 0 ? app->Settings().NAMESTR : app->Settings().RESMESSAGE;
        EXPECT_EQ(stored, text::Utf8ToCp932("ab〜ｱ漢"));
        TearDown();
    }
}

TEST_F(SettingsSheet, OtherPageLogNeedsAFileAndTheBrowserProposesItsName) {
    Start();
    Open(4);
    auto* log = On<QCheckBox>(4, kOtherLog);
    EXPECT_FALSE(On<QLineEdit>(4, kOtherLogName)->isEnabled());
    ClickBox(log);
    EXPECT_TRUE(On<QLineEdit>(4, kOtherLogName)->isEnabled());
    Click(On<QPushButton>(4, kOtherBrowse)); // cancelled by the answerer
    Settle();
    ASSERT_FALSE(modals.seen.empty());
    EXPECT_EQ(modals.seen.back().kind, QStringLiteral("file"));
    EXPECT_TRUE(modals.seen.back().text.endsWith(QStringLiteral("/Velto.log")));
    EXPECT_EQ(On<QLineEdit>(4, kOtherLogName)->text(), QString());
    ClickBox(On<QRadioButton>(4, 1012));
    PressOk();
    EXPECT_EQ(app->Settings().LOGFLAG, 0);
    EXPECT_EQ(app->Settings().NOENTER, 2);
}

} // namespace
