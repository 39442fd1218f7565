// A dialog built from its table: the rectangles come from the font's base
// units, Tab walks the table's order, and Enter and Esc end it as a user
// expects of a dialog with or without a default button.
#include "ui/dialogs/DialogTemplate.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr DialogControl kWithDefault[] = {
    {DialogControl::kNoId, ControlKind::Label, "名前：", 7, 7, 40, 10},
    {10, ControlKind::Edit, "abc", 50, 7, 80, 13},
    {11, ControlKind::ListBox, nullptr, 7, 24, 60, 40},
    {12, ControlKind::RadioButton, "甲", 80, 24, 40, 10, DialogControl::GroupStart},
    {13, ControlKind::RadioButton, "乙", 80, 36, 40, 10},
    {14, ControlKind::RadioButton, "丙", 80, 48, 40, 10, DialogControl::GroupStart},
    {15, ControlKind::RadioButton, "丁", 80, 60, 40, 10},
    {1, ControlKind::PushButton, "OK", 20, 80, 40, 16, DialogControl::DefaultButton},
    {2, ControlKind::PushButton, "取消", 70, 80, 40, 16},
};
constexpr DialogTemplate kDefaultDialog{"試験", 140, 100, "ＭＳ Ｐゴシック", 9, kWithDefault};

constexpr DialogControl kNoDefault[] = {
    {10, ControlKind::Edit, nullptr, 7, 7, 80, 13},
    {20, ControlKind::PushButton, "追加", 90, 7, 30, 14},
    {1, ControlKind::PushButton, "設定", 20, 80, 40, 16},
    {2, ControlKind::PushButton, "取消", 70, 80, 40, 16},
};
constexpr DialogTemplate kNoDefaultDialog{"試験", 140, 100, "ＭＳ Ｐゴシック", 9, kNoDefault};

struct Built {
    std::unique_ptr<QDialog> dialog = std::make_unique<QDialog>();
    std::unique_ptr<CDialogBuilder> builder;
    int accepted = 0;
    int rejected = 0;

    explicit Built(const DialogTemplate& dialogTemplate) {
        builder = std::make_unique<CDialogBuilder>(dialogTemplate, dialog.get());
        QObject::connect(dialog.get(), &QDialog::accepted, [this] { ++accepted; });
        QObject::connect(dialog.get(), &QDialog::rejected, [this] { ++rejected; });
        dialog->show();
        dialog->activateWindow();
        QCoreApplication::processEvents();
    }
};

// The id of the one button drawn as the default, 0 for none, -1 for several.
int DrawnDefault(const Built& built) {
    int drawn = 0;
    for (const QPushButton* button : built.dialog->findChildren<QPushButton*>()) {
        if (!button->isDefault())
            continue;
        for (int id : {1, 2, 20})
            if (built.builder->Find(id) == button)
                drawn = drawn == 0 ? id : -1;
    }
    return drawn;
}

} // namespace

TEST(DialogTemplate, RectanglesAndSizeComeFromTheFontsBaseUnits) {
    Built built(kDefaultDialog);
    const DialogUnits& units = built.builder->Units();
    ASSERT_GT(units.BaseX(), 3);
    ASSERT_GT(units.BaseY(), 10);
    EXPECT_EQ(built.dialog->size(), QSize(units.ToPixelsX(140), units.ToPixelsY(100)));
    EXPECT_EQ(built.dialog->windowTitle(), QString::fromUtf8("試験"));
    for (const DialogControl& c : kWithDefault) {
        if (c.id == DialogControl::kNoId)
            continue;
        SCOPED_TRACE(c.id);
        QWidget* widget = built.builder->Find(c.id);
        ASSERT_TRUE(widget);
        EXPECT_EQ(widget->geometry(), QRect(units.ToPixelsX(c.x), units.ToPixelsY(c.y),
                                            units.ToPixelsX(c.width), units.ToPixelsY(c.height)));
    }
    // Asked for as the wrong kind, a control is not there.
    EXPECT_TRUE(built.builder->Control<QLineEdit>(10));
    EXPECT_FALSE(built.builder->Control<QListWidget>(10));
    EXPECT_FALSE(built.builder->Control<QLineEdit>(99));
}

TEST(DialogTemplate, TabWalksTheTableOrder) {
    Built built(kDefaultDialog);
    CDialogBuilder& b = *built.builder;
    b.Control<QRadioButton>(12)->setChecked(true);
    b.Control<QRadioButton>(14)->setChecked(true);
    b.Find(10)->setFocus(Qt::OtherFocusReason);
    std::vector<int> order;
    for (int step = 0; step < 7; ++step) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_TRUE(focused);
        int id = 0;
        for (int candidate : {10, 11, 12, 13, 14, 15, 1, 2})
            if (b.Find(candidate) == focused)
                id = candidate;
        order.push_back(id);
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    // The label takes no focus; each radio group is one stop, at its checked
    // button; after the last button the walk starts again.
    EXPECT_EQ(order, (std::vector<int>{10, 11, 12, 14, 1, 2, 10}));
}

TEST(DialogTemplate, RadioGroupsAreExclusiveOnlyAmongThemselves) {
    Built built(kDefaultDialog);
    CDialogBuilder& b = *built.builder;
    for (int id : {13, 14, 12})
        QTest::mouseClick(b.Find(id), Qt::LeftButton);
    EXPECT_TRUE(b.Control<QRadioButton>(12)->isChecked());
    EXPECT_FALSE(b.Control<QRadioButton>(13)->isChecked());
    EXPECT_TRUE(b.Control<QRadioButton>(14)->isChecked());
    EXPECT_EQ(b.RadioGroup(12)->checkedId(), 12);
    EXPECT_EQ(b.RadioGroup(14)->checkedId(), 14);
    EXPECT_FALSE(b.RadioGroup(13));
}

TEST(DialogTemplate, EnterEscAndTheButtonsEndTheDialog) {
    struct Case {
        const char* what;
        const DialogTemplate* dialog;
        int focusId;
        Qt::Key key; // Qt::Key_unknown: click the button focusId instead
        int accepted, rejected;
        int drawnDefault; // the button drawn as the default before the key, 0 for none
    };
    const Case cases[] = {
        {"Enter in the edit presses the default button", &kDefaultDialog, 10, Qt::Key_Return, 1, 0,
         1},
        {"Enter on the focused Cancel presses Cancel", &kDefaultDialog, 2, Qt::Key_Return, 0, 1, 2},
        {"Esc is Cancel", &kDefaultDialog, 10, Qt::Key_Escape, 0, 1, 1},
        {"OK clicked", &kDefaultDialog, 1, Qt::Key_unknown, 1, 0, 0},
        {"Cancel clicked", &kDefaultDialog, 2, Qt::Key_unknown, 0, 1, 0},
        {"without a default, Enter in the edit is OK", &kNoDefaultDialog, 10, Qt::Key_Return, 1, 0,
         1},
        {"without a default, Enter on a focused button presses it", &kNoDefaultDialog, 20,
         Qt::Key_Return, 0, 0, 20},
        {"without a default, Esc is Cancel", &kNoDefaultDialog, 10, Qt::Key_Escape, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Built built(*c.dialog);
        QWidget* target = built.builder->Find(c.focusId);
        int pressed = 0;
        if (auto* button = qobject_cast<QPushButton*>(target))
            QObject::connect(button, &QPushButton::clicked, [&] { ++pressed; });
        if (c.key == Qt::Key_unknown) {
            QTest::mouseClick(target, Qt::LeftButton);
        } else {
            target->setFocus(Qt::TabFocusReason);
            // What Enter would press is what looks pressable.
            EXPECT_EQ(DrawnDefault(built), c.drawnDefault);
            QTest::keyClick(target, c.key);
        }
        EXPECT_EQ(built.accepted, c.accepted);
        EXPECT_EQ(built.rejected, c.rejected);
        if (c.focusId == 20) {
            EXPECT_EQ(pressed, 1);
        }
    }
}

// A field bound to a button: Enter in it presses that button, which is
// drawn as the default while the field has the focus; elsewhere the
// dialog's own default is back, drawn and pressed.
TEST(DialogTemplate, EnterInABoundFieldPressesItsButton) {
    Built built(kNoDefaultDialog);
    built.builder->EnterPresses(10, 20);
    int added = 0;
    QObject::connect(built.builder->Control<QPushButton>(20), &QPushButton::clicked,
                     [&] { ++added; });
    struct Step {
        const char* what;
        int focusId;
        int drawnDefault;
        int added, accepted;
    };
    const Step steps[] = {
        {"in the field", 10, 20, 1, 0},
        {"on Cancel", 2, 2, 1, 0}, // looked at only: Enter there would cancel
        {"back in the field", 10, 20, 2, 0},
        {"on the bound button", 20, 20, 3, 0},
        {"on OK", 1, 1, 3, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        QWidget* target = built.builder->Find(step.focusId);
        target->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(DrawnDefault(built), step.drawnDefault);
        if (step.focusId == 2)
            continue;
        QTest::keyClick(target, Qt::Key_Return);
        EXPECT_EQ(added, step.added);
        EXPECT_EQ(built.accepted, step.accepted);
    }
    EXPECT_EQ(built.rejected, 0);
}

TEST(DialogTemplate, APageGetsTheTemplateSizeAsItsMinimum) {
    QWidget page;
    const CDialogBuilder builder(kNoDefaultDialog, &page);
    const QSize size(builder.Units().ToPixelsX(140), builder.Units().ToPixelsY(100));
    EXPECT_EQ(page.minimumSize(), size);
    EXPECT_EQ(page.size(), size);
}
