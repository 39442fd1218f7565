// The room move, love call, sync address and version dialogs and the
// diagnostics window, opened from
// their commands and driven with the mouse and the keyboard; what they send
// is checked byte for byte.
#include "ExpectedBytes.h"
#include "WindowFixture.h"
#include "core/SyncLists.h"
#include "ui/dialogs/CAboutDlg.h"
#include "ui/dialogs/CDiagnosticsWindow.h"
#include "ui/dialogs/CLoveCallDlg.h"
#include "ui/dialogs/CRoomDlg.h"
#include "ui/dialogs/CSyncDlg.h"
#include "ui/mainwindow/CMemberPane.h"
#include "ui/platform/QtText.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>

namespace {

// Takes the first push button whose text matches exactly. Buttons that share a text, like the two
// 削除 of the sync dialog, can't be told apart this way, so the tests take those by position. A
// missing text records a failure and gives null; the test itself goes on.
QPushButton* Button(QWidget& dialog, const char* text) {
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == QString::fromUtf8(text))
            return button;
    ADD_FAILURE() << "no button " << text;
    return nullptr;
}

// The list boxes in table order.
QListWidget* List(QWidget& dialog, int n = 0) {
    // value() gives null for an index past the end, where at() would assert.
    return dialog.findChildren<QListWidget*>().value(n);
}

// Reads the display text through the model, so the same helper serves a dialog's list box and the
// main window's member pane.
QStringList Lines(const QAbstractItemView* list) {
    QStringList lines;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        lines << list->model()->index(row, 0).data().toString();
    return lines;
}

// The click goes to the viewport because that is the widget of an item view that takes mouse
// events, and visualItemRect() answers in its coordinates. The row must exist. As with a real
// click, the list also takes the focus, which the tests of the default button rely on.
void ClickRow(QListWidget* list, int row) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(row)).center());
}

void Click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton);
}

// Replaces what the field holds: without Ctrl+A and Delete the keys would be added to the earlier
// text. An empty text therefore just clears the field. The focus is set first, since the button
// drawn as the default depends on where it is. Latin-1 is enough for the addresses typed here.
void Type(QLineEdit* edit, const char* text) {
    edit->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, QString::fromLatin1(text));
}

QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Base of the dialog tests. The using declaration keeps the inherited Run(Command) reachable: the
// template of the same name below would otherwise hide it, and the version box test needs both.
class Dialogs : public WindowFixture {
protected:
    using WindowFixture::Run;
    // Opens the dialog of the command as the menu does and drives it while it
    // runs; the drive must end it.
    template <class T> void Run(Command command, const std::function<void(T&)>& drive) {
        // Counts the dialogs of the expected type that were driven. The count is what shows that
        // the command opened its dialog at all: without it, a command that opened nothing would
        // skip the whole drive, checks included, and pass.
        int driven = 0;
        modals.dialogAnswer = [&](QWidget* open) {
            auto* dialog = qobject_cast<T*>(open);
            // Inside the lambda an ASSERT leaves just the lambda. A dialog of the wrong type is
            // thus not counted, and the check of the count after the command fails too.
            ASSERT_TRUE(dialog) << open->metaObject()->className();
            ++driven;
            drive(*dialog);
            // A drive can leave its dialog open by forgetting the closing click or by a failed
            // ASSERT that ends it early. Closing it here lets the command return, so the test
            // fails instead of hanging.
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the dialog is still open";
                dialog->close();
            }
        };
        Dlg().Menus().MenuAction(command)->trigger();
        // The hook holds references to this call's locals and to the drive, so it must not outlive
        // the call.
        modals.dialogAnswer = nullptr;
        EXPECT_EQ(driven, 1);
    }

    // Two members in the own room 0 (hanako, shiro) and two in room 3 (jiro, saburo), added
    // interleaved so that a list which ignored the room would show. Clearing the net at the end
    // drops what was sent so far, so that the tests count from zero.
    void StartWithMembers() {
        Start();
        AddMember("hanako", inet_addr("192.168.1.30"));
        AddMember("jiro", inet_addr("192.168.1.31"), 3);
        AddMember("saburo", inet_addr("192.168.1.32"), 3);
        AddMember("shiro", inet_addr("192.168.1.33"));
        net.Clear();
    }

    QString Title() const { return host.window->Window().windowTitle(); }

    // The display's lines as UTF-8, without their line ends. The text is split while still in
    // CP932, which is sound because no byte of a two-byte character there is a CR or LF. A final
    // line end adds no empty line: "a\r\nb\r\n" gives "a" and "b".
    std::vector<std::string> Shown() const {
        std::vector<std::string> lines;
        const std::string text = app->Display().Text();
        for (std::size_t start = 0; start < text.size();) {
            // For a last line without a line end this is npos; the length passed to substr is then
            // far too large and gets cut to what is left.
            const std::size_t end = text.find("\r\n", start);
            lines.push_back(text::Cp932ToUtf8(text.substr(start, end - start)));
            // npos needs its own branch: npos + 2 wraps round to 1, and the loop would start over
            // near the front for ever.
            start = end == std::string::npos ? text.size() : end + 2;
        }
        return lines;
    }
};

// ---- room move --------------------------------------------------------------

TEST_F(Dialogs, RoomDialogLooksIntoRoomsWithoutMoving) {
    StartWithMembers();
    // Kept to compare with at the end: looking into other rooms must leave the window's title
    // alone.
    const QString title = Title();
    Run<CRoomDlg>(Command::RoomMove, [&](CRoomDlg& dialog) {
        auto* rooms = dialog.findChild<QComboBox*>();
        ASSERT_EQ(rooms->count(), 10);
        EXPECT_EQ(rooms->currentIndex(), 0);
        EXPECT_EQ(Lines(List(dialog)), (QStringList{"hanako", "shiro"}));
        rooms->setFocus(Qt::TabFocusReason);
        // Each Down moves the box by one room and refills the list at once, without OK: from 0 to
        // the empty room 1 here, then by two more to room 3.
        QTest::keyClick(rooms, Qt::Key_Down);
        EXPECT_TRUE(Lines(List(dialog)).isEmpty()); // nobody in room 1
        QTest::keyClick(rooms, Qt::Key_Down);
        QTest::keyClick(rooms, Qt::Key_Down);
        EXPECT_EQ(Lines(List(dialog)), (QStringList{"jiro", "saburo"}));
        // Heard while open: the list stays as it was filled.
        AddMember("goro", inet_addr("192.168.1.34"), 3);
        EXPECT_EQ(Lines(List(dialog)), (QStringList{"jiro", "saburo"}));
        Click(Button(dialog, "取り消し"));
    });
    EXPECT_EQ(app->Presence().Room(), 0);
    EXPECT_TRUE(net.sent.empty());
    EXPECT_EQ(Title(), title);
}

TEST_F(Dialogs, RoomDialogMovesWithOkAndNotToTheSameRoom) {
    StartWithMembers();
    const QString title = Title();
    // The box still stands at the own room 0, so 移動 has nowhere to go: no packet, and the title
    // stays.
    Run<CRoomDlg>(Command::RoomMove, [&](CRoomDlg& dialog) { Click(Button(dialog, "移動")); });
    EXPECT_TRUE(net.sent.empty());
    EXPECT_EQ(Title(), title);

    Run<CRoomDlg>(Command::RoomMove, [&](CRoomDlg& dialog) {
        auto* rooms = dialog.findChild<QComboBox*>();
        rooms->setFocus(Qt::TabFocusReason);
        // From room 0, three steps down select room 3.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(rooms, Qt::Key_Down);
        QTest::keyClick(rooms, Qt::Key_Return); // 移動 is the default button
    });
    // One packet for the whole move, sent to the group and not to single members. The bytes are
    // compared as hex text so that a failure prints something readable.
    ASSERT_EQ(net.sent.size(), 1u);
    EXPECT_TRUE(net.sent[0].toGroup);
    EXPECT_EQ(Hex(net.sent[0].bytes), Hex(ExpectedControl(CMD_ROOM_MOVE, 3, 0, "taro")));
    EXPECT_TRUE(Title().contains(ToQt(app->RoomNames()[3]))) << Title().toStdString();
    // The main window follows the move: its member pane now lists the people of room 3 in place of
    // hanako and shiro.
    EXPECT_EQ(Lines(Dlg().MemberPane()), (QStringList{"jiro", "saburo"}));
}

TEST_F(Dialogs, RoomNamesFollowTheTitleMode) {
    // Stored before Start(), so the window comes up with this mode and the dialog has its names
    // from the beginning.
    Set("TITLEMODE", 1);
    Start();
    Run<CRoomDlg>(Command::RoomMove, [&](CRoomDlg& dialog) {
        QStringList names;
        auto* rooms = dialog.findChild<QComboBox*>();
        for (int i = 0; i < rooms->count(); ++i)
            names << rooms->itemText(i);
        EXPECT_EQ(names, (QStringList{"Square", "Room-A", "Room-B", "Room-C", "Room-D", "Room-E",
                                      "Room-F", "Plaza-A", "Plaza-B", "Plaza-C"}));
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    EXPECT_TRUE(net.sent.empty());
}

// ---- love call ----------------------------------------------------------------

TEST_F(Dialogs, LoveCallSetThenReleasedThroughTheDialog) {
    StartWithMembers();
    Run<CLoveCallDlg>(Command::LoveCall, [&](CLoveCallDlg& dialog) {
        EXPECT_EQ(Lines(List(dialog)), (QStringList{"hanako", "shiro"})); // the own room only
        ClickRow(List(dialog), 1);
        Click(Button(dialog, "決定"));
    });
    ASSERT_EQ(net.sent.size(), 1u);
    EXPECT_EQ(net.sent[0].address, "192.168.1.33");
    EXPECT_EQ(net.sent[0].port, kDefaultPort);
    EXPECT_EQ(Hex(net.sent[0].bytes), Hex(ExpectedControl(CMD_LOVE_CALL, 0, 0, "taro")));
    EXPECT_TRUE(Title().contains("shiro"));
    EXPECT_EQ(Shown().back(), "<支配人> shiroさんに対して、ラブコール状態になりました");
    // While the love call stands the room can't be changed, neither from the menu nor from the
    // tool bar. These are two separate actions, so both are checked, here and after the release.
    EXPECT_FALSE(Dlg().Menus().MenuAction(Command::RoomMove)->isEnabled());
    EXPECT_FALSE(Dlg().Menus().ToolAction(Command::RoomMove)->isEnabled());

    // Drops the packet that set the love call, so the count below covers the release alone.
    net.Clear();
    Run<CLoveCallDlg>(Command::LoveCall, [&](CLoveCallDlg& dialog) {
        // With a love call set, the same command opens the dialog in its other form: the list is
        // disabled and the buttons are exactly 解除 and やめた, in that order.
        EXPECT_FALSE(List(dialog)->isEnabled());
        QStringList buttons;
        for (const QPushButton* button : dialog.findChildren<QPushButton*>())
            buttons << button->text();
        EXPECT_EQ(buttons, (QStringList{U("解除"), U("やめた")}));
        Click(Button(dialog, "解除"));
    });
    ASSERT_EQ(net.sent.size(), 1u);
    EXPECT_EQ(net.sent[0].address, "192.168.1.33");
    // The release goes to the same partner with the same command; it differs from the setting
    // packet in the third argument, 1 instead of 0.
    EXPECT_EQ(Hex(net.sent[0].bytes), Hex(ExpectedControl(CMD_LOVE_CALL, 0, 1, "taro")));
    EXPECT_FALSE(Title().contains("shiro"));
    EXPECT_EQ(Shown().back(), "<支配人> shiroさんに対しての、ラブコールが解除されました");
    EXPECT_TRUE(Dlg().Menus().MenuAction(Command::RoomMove)->isEnabled());
    EXPECT_TRUE(Dlg().Menus().ToolAction(Command::RoomMove)->isEnabled());
}

TEST_F(Dialogs, LoveCallSetsNothingWithoutAPartner) {
    struct Case {
        const char* what;
        bool select, partnerLeaves;
        const char* button;
    };
    const Case cases[] = {
        {"the selection taken away", false, false, "決定"},
        {"the partner left while the dialog was open", true, true, "決定"},
        {"cancelled", true, false, "やめた"},
    };
    // Each case has a window of its own, started and torn down inside the loop. After the last
    // case the test framework calls TearDown() once more, so the fixture's TearDown() has to stand
    // being called twice in a row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartWithMembers();
        const std::string shown = app->Display().Text();
        Run<CLoveCallDlg>(Command::LoveCall, [&](CLoveCallDlg& dialog) {
            if (c.select) {
                ClickRow(List(dialog), 0);
            } else { // a Ctrl+click on the selected line leaves none selected
                QListWidget* list = List(dialog);
                QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                                  list->visualItemRect(list->item(0)).center());
                EXPECT_TRUE(list->selectedItems().isEmpty());
            }
            if (c.partnerLeaves) {
                // The leave arrives while the dialog runs. Its list still shows two names and
                // hanako stays selected, but no member stands behind that line any more, so 決定
                // must set nothing.
                Deliver(BuildControl(CMD_LEAVE, 0, 0, "hanako"), "192.168.1.30");
                EXPECT_EQ(List(dialog)->count(), 2); // not refreshed
            }
            // Cleared right before the button, so that whatever is found in the net afterwards was
            // sent by the button.
            net.Clear();
            Click(Button(dialog, c.button));
        });
        EXPECT_FALSE(app->LoveCall().IsSet());
        EXPECT_TRUE(net.sent.empty());
        EXPECT_TRUE(Dlg().Menus().MenuAction(Command::RoomMove)->isEnabled());
        // A leave may write a line of its own to the display, so the text is compared just for the
        // cases where everybody stays.
        if (!c.partnerLeaves) {
            EXPECT_EQ(app->Display().Text(), shown);
        }
        TearDown();
    }
}

// The line that looks selected when the dialog opens is the one 決定
// takes, by a click or by Enter, and a key that puts the caret on a line
// selects it, also where the caret cannot move (Down in a list of one).
TEST_F(Dialogs, LoveCallTakesTheFirstLineAsItIsShownSelected) {
    struct Case {
        const char* what;
        bool oneMember;
        Qt::Key key; // Qt::Key_unknown: click 決定
    };
    const Case cases[] = {
        {"決定 clicked", false, Qt::Key_unknown},
        {"Enter", false, Qt::Key_Return},
        {"Down then Enter in a list of one", true, Qt::Key_Down},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start();
        AddMember("hanako", inet_addr("192.168.1.30"));
        if (!c.oneMember)
            AddMember("shiro", inet_addr("192.168.1.33"));
        net.Clear();
        Run<CLoveCallDlg>(Command::LoveCall, [&](CLoveCallDlg& dialog) {
            QListWidget* list = List(dialog);
            // Selection and caret are separate things in a list. Both must be on the first line
            // from the start, or the line that looks chosen and the one taken could differ.
            ASSERT_EQ(list->selectedItems().size(), 1);
            EXPECT_EQ(list->selectedItems().front(), list->item(0));
            EXPECT_EQ(list->currentRow(), 0);
            if (c.key == Qt::Key_unknown) {
                Click(Button(dialog, "決定"));
                // Leaves the drive, not the test: the click has ended the dialog, and the keys
                // below are for the other cases.
                return;
            }
            list->setFocus(Qt::TabFocusReason);
            if (c.key == Qt::Key_Down) { // from no selection, the caret on the one line
                QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                                  list->visualItemRect(list->item(0)).center());
                ASSERT_TRUE(list->selectedItems().isEmpty());
                // The caret is on the single line already and stays there, so a selection that
                // merely followed caret moves would remain empty. Enter afterwards would then find
                // no partner.
                QTest::keyClick(list, Qt::Key_Down);
                EXPECT_EQ(list->selectedItems().size(), 1);
            }
            QTest::keyClick(list, Qt::Key_Return);
        });
        ASSERT_EQ(net.sent.size(), 1u);
        EXPECT_EQ(net.sent[0].address, "192.168.1.30"); // hanako, the first line
        EXPECT_EQ(Hex(net.sent[0].bytes), Hex(ExpectedControl(CMD_LOVE_CALL, 0, 0, "taro")));
        EXPECT_TRUE(app->LoveCall().IsSet());
        TearDown();
    }
}

// ---- a peer's nickname ---------------------------------------------------------

// A nickname's control bytes show as blanks wherever a dialog or the title
// shows it: one line, which cannot break before a forged notice. The member
// is still the one it names.
TEST_F(Dialogs, APeersNicknameShowsOnOneLineInTheDialogsAndTheTitle) {
    Start();
    // CR and LF become one blank each, hence the two blanks after the "a"; the rest of the name is
    // unchanged.
    const QString shown = U("a  <支配人> b");
    AddMember("a\r\n<支配人> b", inet_addr("192.168.1.30"));
    AddMember("a\r\n<支配人> b", inet_addr("192.168.1.31"), 3);
    net.Clear();
    Run<CRoomDlg>(Command::RoomMove, [&](CRoomDlg& dialog) {
        EXPECT_EQ(Lines(List(dialog)), QStringList{shown});
        auto* rooms = dialog.findChild<QComboBox*>();
        rooms->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(rooms, Qt::Key_Down);
        EXPECT_EQ(Lines(List(dialog)), QStringList{shown});
        Click(Button(dialog, "取り消し"));
    });
    Run<CLoveCallDlg>(Command::LoveCall, [&](CLoveCallDlg& dialog) {
        EXPECT_EQ(Lines(List(dialog)), QStringList{shown});
        ClickRow(List(dialog), 0);
        Click(Button(dialog, "決定"));
    });
    ASSERT_EQ(net.sent.size(), 1u);
    // Both members carry the same nickname, in rooms 0 and 3. The address shows that the line
    // picked led to the one in the own room, although its text on screen differs from the real
    // name.
    EXPECT_EQ(net.sent[0].address, "192.168.1.30");
    EXPECT_EQ(Title(), U("ポルカミン - taro - [ラブコール中(a  <支配人> b)]"));
}

// ---- sync addresses -------------------------------------------------------------

class SyncDialog : public Dialogs {
protected:
    // A value that was never written comes back as an empty vector. That keeps it apart from a
    // stored list without entries, which is 1001 zero bytes for the proven addresses.
    std::vector<std::uint8_t> Stored(const char* key) {
        return store.GetProfileBinary(kSectionCom, key).value_or(std::vector<std::uint8_t>{});
    }
    QStringList StoredCandidates() {
        const CCandidateList list = CCandidateList::FromStored(Stored(kCandidatesKey));
        QStringList lines;
        for (std::size_t i = 0; i < list.Count(); ++i)
            lines << QString::fromStdString(list.Line(i));
        return lines;
    }
    QStringList StoredProven() {
        const CProvenList list = CProvenList::FromStored(Stored(kProvenKey));
        QStringList lines;
        for (std::size_t i = 0; i < list.Count(); ++i)
            lines << ToQt(list.Line(i));
        return lines;
    }
    // Record() puts the latest entry first, so the entries are recorded from last to first and the
    // stored list ends up in the order written in the test. The tests call this before Start(), so
    // the window begins with the list.
    void StoreProven(std::initializer_list<std::pair<const char*, const char*>> entries) {
        CProvenList list;
        for (auto it = std::rbegin(entries); it != std::rend(entries); ++it)
            list.Record(inet_addr(it->first), it->second);
        store.WriteProfileBinary(kSectionCom, kProvenKey, list.ToStored());
    }
    // Hands the drive the address field and both lists, told apart by their place in the dialog:
    // the proven list is 0, the candidates 1. The push buttons that are taken by index count
    // likewise: 0 adds the typed address, 1 the selected proven one, 2 deletes from the proven
    // list, 3 from the candidates.
    void RunSync(const std::function<void(CSyncDlg&, QLineEdit*, QListWidget* proven,
                                          QListWidget* candidates)>& drive) {
        Run<CSyncDlg>(Command::SyncAddresses, [&](CSyncDlg& dialog) {
            drive(dialog, dialog.findChild<QLineEdit*>(), List(dialog, 0), List(dialog, 1));
        });
    }
};

TEST_F(SyncDialog, TypedAddressesAreAddedFirstOrRefusedSilently) {
    Start();
    RunSync([&](CSyncDlg& dialog, QLineEdit* typed, QListWidget*, QListWidget* candidates) {
        EXPECT_EQ(typed->maxLength(), 15);
        struct Step {
            const char* typed;
            QStringList after;
        };
        const Step steps[] = {
            {"192.168.1", {"192.168.0.1"}},
            {"0x0A.1", {"10.0.0.1", "192.168.0.1"}},
            {"010.1.1.1", {"8.1.1.1", "10.0.0.1", "192.168.0.1"}},
            {"192.168.0.1", {"8.1.1.1", "10.0.0.1", "192.168.0.1"}}, // not moved up
            {"255.255.255.255", {"8.1.1.1", "10.0.0.1", "192.168.0.1"}},
            {"0.0.0.0", {"8.1.1.1", "10.0.0.1", "192.168.0.1"}},
            {"", {"8.1.1.1", "10.0.0.1", "192.168.0.1"}},
            {"host", {"8.1.1.1", "10.0.0.1", "192.168.0.1"}},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.typed);
            Type(typed, step.typed);
            Click(Button(dialog, "追加 ->"));
            EXPECT_EQ(Lines(candidates), step.after);
            EXPECT_EQ(typed->text(), QString::fromLatin1(step.typed)); // the text stays
        }
        Click(Button(dialog, "設定"));
    });
    EXPECT_EQ(StoredCandidates(), (QStringList{"8.1.1.1", "10.0.0.1", "192.168.0.1"}));
    EXPECT_EQ(Stored(kCandidatesKey).size(), 201u);
    // OK writes both lists, also the proven one that nobody touched: without entries it is stored
    // as zero bytes, not left out.
    EXPECT_EQ(Stored(kProvenKey), std::vector<std::uint8_t>(1001, 0));
}

// Enter does what the button drawn as the default says: in the address
// field that is the "追加 ->" beside it, so a typed address is never lost;
// elsewhere it is "設定".
TEST_F(SyncDialog, EnterPressesTheButtonDrawnAsTheDefault) {
    Start();
    RunSync([&](CSyncDlg& dialog, QLineEdit* typed, QListWidget*, QListWidget* candidates) {
        QPushButton* add = dialog.findChildren<QPushButton*>().value(0);
        QPushButton* ok = Button(dialog, "設定");
        Type(typed, "10.9.9.9");
        // Type() has put the focus into the field, and that alone moves the default from 設定 to the
        // add button.
        EXPECT_TRUE(add->isDefault());
        EXPECT_FALSE(ok->isDefault());
        QTest::keyClick(typed, Qt::Key_Return);
        // Enter added the address and did not end the dialog. This must hold before going on,
        // since the rest works on the open dialog.
        ASSERT_TRUE(dialog.isVisible());
        EXPECT_EQ(Lines(candidates), (QStringList{"10.9.9.9"}));
        EXPECT_EQ(typed->text(), QStringLiteral("10.9.9.9"));
        // Typed but never added. With the focus in the list, Enter presses 設定, so this address
        // must be missing from what is stored.
        Type(typed, "10.9.9.8");
        ClickRow(candidates, 0); // the focus leaves the field
        EXPECT_TRUE(ok->isDefault());
        EXPECT_FALSE(add->isDefault());
        QTest::keyClick(candidates, Qt::Key_Return);
    });
    EXPECT_EQ(StoredCandidates(), (QStringList{"10.9.9.9"}));
}

TEST_F(SyncDialog, ProvenAddressesBecomeCandidatesAndArePruned) {
    StoreProven({{"192.168.5.7", "hanako"}, {"10.1.2.3", "jiro"}, {"10.1.2.4", "shiro"}});
    Start();
    RunSync([&](CSyncDlg& dialog, QLineEdit*, QListWidget* proven, QListWidget* candidates) {
        EXPECT_EQ(Lines(proven),
                  (QStringList{"192.168.5.7 (hanako)", "10.1.2.3 (jiro)", "10.1.2.4 (shiro)"}));
        QPushButton* addProven = dialog.findChildren<QPushButton*>().value(1);
        Click(addProven); // nothing selected: nothing
        EXPECT_TRUE(Lines(candidates).isEmpty());
        ClickRow(proven, 1);
        Click(addProven);
        ClickRow(proven, 0);
        Click(addProven);
        Click(addProven); // a duplicate
        EXPECT_EQ(Lines(candidates), (QStringList{"192.168.5.7", "10.1.2.3"}));
        ClickRow(proven, 2);
        Click(dialog.findChildren<QPushButton*>().value(2)); // 削除 below the proven list
        ClickRow(candidates, 0);
        Click(dialog.findChildren<QPushButton*>().value(3)); // 削除 below the candidates
        Click(Button(dialog, "設定"));
    });
    EXPECT_EQ(StoredProven(), (QStringList{"192.168.5.7 (hanako)", "10.1.2.3 (jiro)"}));
    EXPECT_EQ(StoredCandidates(), (QStringList{"10.1.2.3"}));

    // After 全削除 and one addition exactly that one is left, also reopened.
    RunSync([&](CSyncDlg& dialog, QLineEdit* typed, QListWidget*, QListWidget* candidates) {
        Click(Button(dialog, "全削除"));
        EXPECT_TRUE(Lines(candidates).isEmpty());
        Type(typed, "10.0.0.7");
        Click(Button(dialog, "追加 ->"));
        Click(Button(dialog, "設定"));
    });
    RunSync([&](CSyncDlg& dialog, QLineEdit*, QListWidget*, QListWidget* candidates) {
        EXPECT_EQ(Lines(candidates), (QStringList{"10.0.0.7"}));
        Click(Button(dialog, "ｷｬﾝｾﾙ"));
    });
}

// The name a peer was heard with shows on its address's one line.
TEST_F(SyncDialog, AProvenAddressShowsItsPeersNameOnOneLine) {
    StoreProven({});
    Start();
    // Hearing the member while online puts its address and name into the proven list, which starts
    // empty here, before the dialog opens.
    AddMember("a\r\n\x1b[2J", inet_addr("192.168.1.30"));
    RunSync([&](CSyncDlg& dialog, QLineEdit*, QListWidget* proven, QListWidget*) {
        // CR, LF and the escape byte turn into one blank each, so three blanks stand before the
        // "[2J" that is left of the sequence.
        EXPECT_EQ(Lines(proven), (QStringList{"192.168.1.30 (a   [2J)"}));
        Click(Button(dialog, "ｷｬﾝｾﾙ"));
    });
}

TEST_F(SyncDialog, FiftyCandidatesTakeNoMoreUntilOneIsDeleted) {
    CCandidateList full;
    for (int i = 50; i >= 1; --i)
        full.Add(htonl(0x0A000000u + static_cast<std::uint32_t>(i)));
    store.WriteProfileBinary(kSectionCom, kCandidatesKey, full.ToStored());
    StoreProven({{"192.168.5.7", "hanako"}});
    Start();
    RunSync([&](CSyncDlg& dialog, QLineEdit* typed, QListWidget* proven, QListWidget* candidates) {
        ASSERT_EQ(candidates->count(), 50);
        Type(typed, "192.168.9.9");
        Click(Button(dialog, "追加 ->"));
        ClickRow(proven, 0);
        Click(dialog.findChildren<QPushButton*>().value(1));
        // Both ways of adding were tried, typed and from the proven list. The full list refuses
        // the new address and does not push out an old one.
        EXPECT_EQ(candidates->count(), 50);
        EXPECT_EQ(candidates->item(0)->text(), "10.0.0.1");
        ClickRow(candidates, 49);
        Click(dialog.findChildren<QPushButton*>().value(3)); // 削除 below the candidates
        Click(Button(dialog, "追加 ->"));
        EXPECT_EQ(candidates->count(), 50);
        EXPECT_EQ(candidates->item(0)->text(), "192.168.9.9");
        Click(Button(dialog, "ｷｬﾝｾﾙ"));
    });
}

// OK writes the copy loaded on opening, so a participant first heard while
// the dialog is open is lost from the stored list; Cancel writes nothing.
TEST_F(SyncDialog, HeardWhileOpenIsKeptOnlyByCancel) {
    struct Case {
        const char* button;
        QStringList proven;
    };
    const Case cases[] = {
        {"設定", {"192.168.5.7 (hanako)"}},
        {"ｷｬﾝｾﾙ", {"192.168.1.40 (goro)", "192.168.5.7 (hanako)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Written anew for each case, because the case before may have left another list in the
        // store.
        StoreProven({{"192.168.5.7", "hanako"}});
        Start();
        RunSync([&](CSyncDlg& dialog, QLineEdit*, QListWidget* proven, QListWidget*) {
            AddMember("goro", inet_addr("192.168.1.40"));
            // The store takes goro in at once, while the open dialog keeps the single line it was
            // filled with. 設定 then writes that one entry over the two.
            EXPECT_EQ(StoredProven().size(), 2);
            EXPECT_EQ(proven->count(), 1);
            Click(Button(dialog, c.button));
        });
        EXPECT_EQ(StoredProven(), c.proven);
        TearDown();
    }
}

// ---- version box --------------------------------------------------------------

TEST_F(Dialogs, VersionBoxShowsTheOwnAddressOnlineAndOpensOnce) {
    Start();
    Run<CAboutDlg>(Command::About, [&](CAboutDlg& dialog) {
        EXPECT_EQ(dialog.AddressText(), "192.168.1.20");
        EXPECT_EQ(dialog.windowTitle(), U("バージョン情報"));
        QStringList texts;
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            texts << label->text();
        EXPECT_TRUE(texts.contains(U("ポルカミン　for Win32")));
        EXPECT_TRUE(texts.contains("Version 3.25b"));
        // The tray menu reaches the command while the box is open.
        Run(Command::About);
        // The command given while the box is open must not put a second box on top; the count of
        // dialogs seen, checked after the box has closed, confirms it.
        EXPECT_EQ(QApplication::activeModalWidget(), &dialog);
        Click(Button(dialog, "了解"));
    });
    EXPECT_EQ(modals.seen.size(), 1u);

    // Disconnecting is answered with OK ahead of time, and Settle() lets it run to its end. The
    // second half needs the program offline, which is why that is asserted before the box opens
    // again.
    modals.boxAnswer = QMessageBox::Ok;
    Run(Command::Disconnect);
    Settle();
    ASSERT_FALSE(app->IsOnline());
    modals.seen.clear();
    Run<CAboutDlg>(Command::About, [&](CAboutDlg& dialog) {
        // Offline there is no own address to show, so the text is empty and not the last known
        // one.
        EXPECT_EQ(dialog.AddressText(), "");
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
}

// ---- diagnostics window ---------------------------------------------------------

// Lets the event loop run until the window's text holds `part`, or gives up.
bool ShowsSoon(const CDiagnosticsWindow& window, const QString& part) {
    QElapsedTimer waited;
    waited.start();
    // Waiting through qWait() keeps the event loop turning, without which the window could not
    // refresh itself. The text is read once more after the loop, so one that appears during the
    // last wait still counts.
    while (!window.Text().contains(part) && waited.elapsed() < 5000)
        QTest::qWait(20);
    return window.Text().contains(part);
}

TEST_F(Dialogs, DiagnosticsWindowStaysBesideTheMainWindowAndFollowsTheTraffic) {
    Start();
    Dlg().Menus().MenuAction(Command::Diagnostics)->trigger();
    // The window is a child of the main window, so looking among its children both finds it and
    // counts how many were made.
    auto windows = Dlg().findChildren<CDiagnosticsWindow*>();
    ASSERT_EQ(windows.size(), 1);
    CDiagnosticsWindow& window = *windows.front();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), U("通信状態"));
    // No modal dialog is active: the trigger has returned with the window open, so this test works
    // on it directly and not through Run<T>().
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(window.Text().startsWith(U("状態: オンライン\n")));
    EXPECT_TRUE(window.Text().contains(U("メンバー: 0人")));

    // Refreshed while open, from what arrives meanwhile.
    AddMember("hana", inet_addr("192.168.1.30"));
    Deliver(BuildMessage(0, 0, "hana", "hi"), "192.168.1.30");
    EXPECT_TRUE(ShowsSoon(window, U("メンバー: 1人")));
    // No second wait is made: the message was delivered before the wait for the member count, so
    // the refreshed text is expected to hold both. The pattern asks for 1 and 0 in the MESSAGE(64)
    // row and leaves the width of the columns open.
    EXPECT_TRUE(window.Text().contains(QRegularExpression("\\nMESSAGE\\(64\\) +1 +0\\n")))
        << window.Text().toStdString();

    // Closed and asked for again: the same window, shown afresh.
    window.close();
    // Closing must hide the window and not delete it: the reference taken above is used again here
    // and after the second trigger.
    EXPECT_FALSE(window.isVisible());
    Dlg().Menus().MenuAction(Command::Diagnostics)->trigger();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(Dlg().findChildren<CDiagnosticsWindow*>().size(), 1);
}

} // namespace
