// The find bar as the user drives it: Ctrl+F, typing, Enter and
// Shift+Enter, Esc; and the matches marked in the painted display.
#include "WindowFixture.h"
#include "ui/mainwindow/CFindBar.h"
#include "ui/mainwindow/CInputLine.h"
#include "ui/mainwindow/CMessagePane.h"
#include "ui/mainwindow/CMessageView.h"

#include <QLineEdit>
#include <QTest>

namespace {

// The tests send key events to the input line, the find bar and the message view, then check the
// selected text, the window's state or the painted pixels. SetUp delivers three messages as if
// from another user, and both tests search these. Selection shows which match is current, while
// MarkedPixels shows whether matches are highlighted at all.
class FindBar : public WindowFixture {
protected:
    void SetUp() override {
        // Set before Start so that the window comes up with it; the first test relies on Esc
        // minimizing the window once the bar is closed.
        Set("ESCMODE", 0);
        Start();
        // "hello" matches the first and third lines in different case, so the selected text tells
        // which one was hit. "here" matches inside "there" and in the second line.
        for (const char* text : {"Hello there", "nothing here", "HELLO again"})
            Deliver(BuildMessage(0, 0, "hanako", text::Utf8ToCp932(text)), "192.168.1.30");
        Pane()->Flush();
    }

    CMessagePane* Pane() { return Dlg().DisplayWidget(); }
    CFindBar* Bar() { return Pane()->FindBar(); }
    QString Selected() { return Pane()->View()->SelectedText(); }

    // Pixels of the display painted in the colour that marks matches.
    int MarkedPixels() {
        // grab() renders the viewport at once, so the count doesn't depend on a repaint still
        // waiting in the event loop.
        const QImage image = Pane()->View()->viewport()->grab().toImage();
        int marked = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                marked += image.pixelColor(x, y) == QColor(255, 225, 80);
        return marked;
    }
};

TEST_F(FindBar, CtrlFTypeEnterShiftEnterThenEscClosesBeforeMinimizing) {
    QLineEdit* input = Dlg().InputLine()->lineEdit();
    QTest::keyClicks(input, "draft");
    QTest::keyClick(input, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(Bar()->isVisible());
    EXPECT_TRUE(Bar()->Edit()->hasFocus());

    QTest::keyClicks(Bar()->Edit(), "hello");
    struct Step {
        Qt::KeyboardModifiers modifiers;
        const char* selected;
    } const steps[] = {
        {Qt::NoModifier, "Hello"},
        {Qt::NoModifier, "HELLO"},
        {Qt::NoModifier, "Hello"}, // round past the end
        {Qt::ShiftModifier, "HELLO"},
    };
    // The selection goes from the first line to the third, wraps to the first, then Shift+Enter
    // wraps backwards to the third.
    for (const Step& s : steps) {
        QTest::keyClick(Bar()->Edit(), Qt::Key_Return, s.modifiers);
        EXPECT_EQ(Selected(), QString::fromUtf8(s.selected));
    }
    EXPECT_TRUE(SentWith(CMD_MESSAGE).empty()) << "Enter in the find bar sent the input line";
    EXPECT_EQ(input->text(), "draft");

    QTest::keyClick(Bar()->Edit(), Qt::Key_Escape);
    EXPECT_FALSE(Bar()->isVisible());
    EXPECT_FALSE(Dlg().isMinimized()) << "Esc did its own work while the bar was open";
    QTest::keyClick(Pane()->View(), Qt::Key_Escape);
    EXPECT_TRUE(Dlg().isMinimized());
}

TEST_F(FindBar, MatchesAreMarkedWhileTheBarIsOpen) {
    EXPECT_EQ(MarkedPixels(), 0);
    QTest::keyClick(Dlg().InputLine()->lineEdit(), Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(Bar()->Edit(), "here");
    // The number of pixels depends on the font, so it is kept for comparison instead of being
    // written down.
    const int two = MarkedPixels();
    EXPECT_GT(two, 0);
    QTest::keyClicks(Bar()->Edit(), "x");
    EXPECT_EQ(MarkedPixels(), 0) << "nothing matches \"herex\"";
    QTest::keyClick(Bar()->Edit(), Qt::Key_Backspace);
    EXPECT_EQ(MarkedPixels(), two);
    QTest::keyClick(Bar()->Edit(), Qt::Key_Escape);
    EXPECT_EQ(MarkedPixels(), 0);
}

} // namespace
