// Each page of the settings sheet as a user drives it: its enabling rules,
// the controls that are more than a field (sliders, lists, the sound
// test), and what its OK stores.
#include "SettingsSheetFixture.h"
#include "core/SettingsPages.h"
#include "core/SyncLists.h"
#include "resources/SettingsTemplates.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSlider>

using namespace page_ids;

namespace {

using SettingsSheet = SettingsSheetFixture;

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
    EXPECT_EQ(app->Settings().stayInTray, OnOff::On);
    EXPECT_EQ(app->Settings().restoreOnMessage, OnOff::Off);
    EXPECT_EQ(app->Settings().ownNickname, OnOff::Off); // checked, but no nickname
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
    EXPECT_EQ(app->Settings().desktopNotices, OnOff::Off);
    EXPECT_EQ(store.GetProfileInt(kSectionConf, "DESKTOPNOTIFY", -1), 0);
    app->SetDesktopNotifier(nullptr);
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
    EXPECT_EQ(app->Settings().foreColor, 0);

    Open(1);
    store.written.clear();
    PressOk();
    EXPECT_EQ(store.GetProfileInt(kSectionConf, "OPENMODE", 0), -1);
    // The display's font is recorded, with no size chosen.
    EXPECT_FALSE(FaceNameOf(app->Settings().logFont).empty());
    EXPECT_EQ(Written().back(), "Velto_Conf/LFLOGF");
    EXPECT_EQ(app->Settings().fontSize, "");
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
    EXPECT_EQ(app->Settings().reach, Reach::BeyondRouters);
    EXPECT_EQ(app->Settings().syncChoice, SyncChoice::Address);
    EXPECT_EQ(app->Settings().syncAddress, "10.0.0.1");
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
    EXPECT_EQ(app->Settings().interfaceChoice, "");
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
    EXPECT_EQ(app->Settings().soundTiming, SoundTiming::StillOutOfSight);
    EXPECT_EQ(app->Settings().soundChoice, SoundChoice::Beep);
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
    EXPECT_EQ(app->Settings().keepLog, OnOff::Off);
    EXPECT_EQ(app->Settings().enterSends, EnterSends::SelectedOrEverybody);
}

} // namespace
