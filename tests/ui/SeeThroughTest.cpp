// The see-through hole as the user switches it with the tool bar button
// and the window changes size.
#include "WindowFixture.h"
#include "ui/mainwindow/CInputLine.h"
#include "ui/mainwindow/CMessagePane.h"

#include <QToolBar>

namespace {

class SeeThrough : public WindowFixture {
protected:
    void SetUp() override {
        Start();
        Dlg().resize(500, 400);
        QCoreApplication::processEvents();
    }

    void ClickButton() {
        QWidget* button =
            Dlg().ToolBarWidget()->widgetForAction(Dlg().Menus().ToolAction(Command::SeeThrough));
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    bool On() const {
        CMainWindow& dlg = host.window->Window();
        const bool checked = dlg.Menus().IsChecked(Command::SeeThrough);
        EXPECT_EQ(dlg.Menus().ToolAction(Command::SeeThrough)->isChecked(), checked)
            << "menu mark and pressed button disagree";
        EXPECT_EQ(!dlg.mask().isEmpty(), checked) << "mask and mark disagree";
        return checked;
    }

    // A point of the display, in the coordinates of the window's mask.
    QPoint OfDisplay(int x, int y) { return Dlg().DisplayWidget()->mapTo(&Dlg(), QPoint(x, y)); }

    // The hole is where the display's rectangle says, margins an eighth of
    // its width and a tenth of its height: the centre and the points just
    // inside the ellipse's top and left ends are cut out, the points just
    // outside them and the display's corners are not.
    void ExpectHoleOverTheDisplay() {
        const int w = Dlg().DisplayWidget()->width();
        const int h = Dlg().DisplayWidget()->height();
        const QRegion mask = Dlg().mask();
        EXPECT_FALSE(mask.contains(OfDisplay(w / 2, h / 2)));
        EXPECT_FALSE(mask.contains(OfDisplay(w / 2, h / 10 + 1)));
        EXPECT_TRUE(mask.contains(OfDisplay(w / 2, h / 10 - 1)));
        EXPECT_FALSE(mask.contains(OfDisplay(w / 8 + 1, h / 2)));
        EXPECT_TRUE(mask.contains(OfDisplay(w / 8 - 1, h / 2)));
        EXPECT_TRUE(mask.contains(OfDisplay(0, 0)));
        EXPECT_TRUE(mask.contains(OfDisplay(w - 1, h - 1)));
        // Menu bar, tool bar and input line stay whole.
        EXPECT_TRUE(mask.contains(QPoint(1, 1)));
        EXPECT_TRUE(mask.contains(Dlg().InputLine()->mapTo(&Dlg(), QPoint(2, 2))));
        EXPECT_EQ(mask.boundingRect(), Dlg().rect());
    }

    // Resizes the window so that the display gets the given height.
    void SetDisplayHeight(int height) {
        Dlg().resize(Dlg().width(), Dlg().height() + height - Dlg().DisplayWidget()->height());
        QCoreApplication::processEvents();
        ASSERT_EQ(Dlg().DisplayWidget()->height(), height);
    }
};

TEST_F(SeeThrough, ButtonCutsTheHoleAndTakesItAway) {
    ASSERT_FALSE(On());
    ClickButton();
    ASSERT_TRUE(On());
    ExpectHoleOverTheDisplay();
    ClickButton();
    EXPECT_FALSE(On());
}

TEST_F(SeeThrough, HoleFollowsASizeChangeOrEndsWhenTheDisplayIsTooSmall) {
    struct Case {
        int displayHeight;
        bool on;
    };
    for (const Case c : {Case{200, true}, Case{31, true}, Case{30, false}, Case{10, false}}) {
        SCOPED_TRACE(c.displayHeight);
        Dlg().resize(500, 400);
        if (!On())
            ClickButton();
        ASSERT_TRUE(On());
        SetDisplayHeight(c.displayHeight);
        ASSERT_EQ(On(), c.on);
        if (c.on)
            ExpectHoleOverTheDisplay();
    }
}

TEST_F(SeeThrough, ATooSmallDisplayRefusesTheHole) {
    SetDisplayHeight(30);
    ClickButton();
    EXPECT_FALSE(On());
}

TEST_F(SeeThrough, MinimizeAndRestoreKeepTheHole) {
    ClickButton();
    Dlg().showMinimized();
    QCoreApplication::processEvents();
    Dlg().showNormal();
    QCoreApplication::processEvents();
    ASSERT_TRUE(On());
    ExpectHoleOverTheDisplay();
}

} // namespace
