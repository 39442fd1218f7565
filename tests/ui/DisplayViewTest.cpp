// The display as the user reads it: selecting with the mouse, copying,
// and the hand-over between the painted view and the editable widget.
#include "WindowFixture.h"
#include "core/ColorTable.h"
#include "ui/mainwindow/CMessageEdit.h"
#include "ui/mainwindow/CMessagePane.h"
#include "ui/mainwindow/CMessageView.h"
#include "ui/platform/QtColor.h"
#include "ui/platform/QtText.h"

#include <QAbstractEventDispatcher>
#include <QClipboard>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QWheelEvent>
#include <functional>
#include <optional>

namespace {

class DisplayView : public WindowFixture {
protected:
    void SetUp() override {
        Start();
        Run(Command::ClearDisplay); // the welcome line goes
        app->Transcript().PrintLine("alpha beta");
        app->Transcript().PrintLine("%s", text::Sjis("日本語の行").c_str());
        app->Transcript().PrintLine("gamma");
        Display()->Flush();
        Settle();
    }
    CMessagePane* Display() { return Dlg().DisplayWidget(); }
    // The middle of the left edge of a text row (0 is the first line shown).
    QPoint Row(int row, int x = 4) {
        const int height = QFontMetrics(Display()->font()).height();
        return {x, 4 + row * height + height / 2};
    }
    void Drag(QPoint from, QPoint to) {
        QWidget* viewport = Display()->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        QTest::mouseMove(viewport, to);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
    }
    QString Clipboard() { return QApplication::clipboard()->text(); }
};

TEST_F(DisplayView, DragSelectsAndCtrlCCopiesAcrossLines) {
    QApplication::clipboard()->clear();
    // From the start of the first line to beyond the end of the second.
    Drag(Row(0, 1), Row(1, Display()->viewport()->width() - 5));
    ASSERT_TRUE(Display()->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(), QStringLiteral("alpha beta\n日本語の行"));

    // Part of one line, dragged backwards.
    const int width = QFontMetrics(Display()->font()).horizontalAdvance(QStringLiteral("alpha "));
    Drag(Row(0, 4 + width + 1), Row(0, 1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(), QStringLiteral("alpha "));
}

TEST_F(DisplayView, APrintDropsTheSelection) {
    Drag(Row(0, 1), Row(2, 30));
    app->Transcript().PrintLine("delta");
    Display()->Flush();
    QApplication::clipboard()->setText(QStringLiteral("unchanged"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(), QStringLiteral("unchanged"));
}

TEST_F(DisplayView, ItsMenuCopiesWhatIsSelected) {
    Drag(Row(2, 1), Row(2, Display()->viewport()->width() - 5));
    modals.menuChoice = QStringLiteral("コピー(&C)");
    QContextMenuEvent event(QContextMenuEvent::Mouse, Row(2),
                            Display()->viewport()->mapToGlobal(Row(2)));
    QApplication::sendEvent(Display()->viewport(), &event);
    Settle();
    ASSERT_EQ(modals.seen.size(), 1u);
    EXPECT_EQ(modals.seen[0].items, (QStringList{QStringLiteral("コピー(&C)"), QStringLiteral("-"),
                                                 QStringLiteral("すべて選択(&A)")}));
    EXPECT_EQ(Clipboard(), QStringLiteral("gamma"));
}

// Editing hands the text to the editable widget and back: nothing is lost
// either way, and what the user typed reaches the display rules.
TEST_F(DisplayView, EditingRoundTripKeepsTheText) {
    const std::string before = app->Display().Text();
    Run(Command::EditPermit);
    ASSERT_FALSE(Display()->isReadOnly());
    ASSERT_NE(Display()->EditView(), nullptr);
    EXPECT_EQ(Display()->EditView()->Cp932Text(), before);
    Display()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), "epsilon");
    EXPECT_EQ(app->Display().Text(), before + "epsilon");
    app->Transcript().PrintLine(" zeta"); // a print while editing
    Run(Command::EditPermit);
    ASSERT_TRUE(Display()->isReadOnly());
    EXPECT_EQ(app->Display().Text(), before + "epsilon zeta\r\n");
    // The painted view shows the text as it is now, not as it drew it.
    Display()->Flush();
    modals.menuChoice = QStringLiteral("すべて選択(&A)");
    QContextMenuEvent event(QContextMenuEvent::Mouse, Row(0),
                            Display()->viewport()->mapToGlobal(Row(0)));
    QApplication::sendEvent(Display()->viewport(), &event);
    Settle();
    QTest::keyClick(Display()->View(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(), QStringLiteral("alpha beta\n日本語の行\ngamma\nepsilon zeta\n"));
}

// While lines stream in, the scroll bar is spared the values that would not
// change its look; whatever the user then does with it starts from where
// the text really is, not from where the bar was last drawn.
TEST_F(DisplayView, ScrollingDuringAStreamStartsFromTheEnd) {
    CMessageView* view = Display()->View();
    QScrollBar* bar = view->verticalScrollBar();
    auto stream = [&](int lines) {
        for (int i = 0; i < lines; ++i)
            app->Transcript().PrintLine("line %d", i);
        QTest::qWait(300); // the frame's turn; the bars are left behind
    };
    auto lineUpArrow = [&] {
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = Qt::Vertical;
        option.maximum = bar->maximum();
        option.pageStep = bar->pageStep();
        option.sliderPosition = option.sliderValue = bar->value();
        return bar->style()
            ->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSubLine, bar)
            .center();
    };
    const struct {
        const char* what;
        std::function<void()> act;
        int linesUp;
    } cases[] = {
        {"the bar's arrow clicked",
         [&] { QTest::mouseClick(bar, Qt::LeftButton, {}, lineUpArrow()); }, 1},
        {"the wheel over the text",
         [&] {
             QWheelEvent wheel(QPointF(20, 20), view->viewport()->mapToGlobal(QPointF(20, 20)), {},
                               QPoint(0, 120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
             QApplication::sendEvent(view->viewport(), &wheel);
         },
         QApplication::wheelScrollLines()},
        {"Page Up in the text", [&] { QTest::keyClick(view, Qt::Key_PageUp); }, bar->pageStep()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        stream(1000);
        QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier); // back at the end
        stream(200);
        c.act();
        const int end = static_cast<int>(app->Display().LineCount()) - bar->pageStep();
        EXPECT_EQ(bar->maximum(), end);
        EXPECT_EQ(bar->value(), end - c.linesUp);
    }
}

// What one paint of the view covered, in rows of text.
class PaintedRows : public QObject {
public:
    explicit PaintedRows(QWidget* viewport) { viewport->installEventFilter(this); }
    std::vector<QRect> paints;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            paints.push_back(static_cast<QPaintEvent*>(event)->rect());
        return false;
    }
};

// What the screen shows of the view is what a paint of the whole view
// draws: no row was left behind by painting only some.
void ExpectScreenShowsAWholePaint(QWidget* viewport) {
    const QPoint origin = viewport->mapTo(viewport->window(), QPoint(0, 0));
    const QImage onScreen = viewport->screen()
                                ->grabWindow(viewport->window()->winId(), origin.x(), origin.y(),
                                             viewport->width(), viewport->height())
                                .toImage()
                                .convertToFormat(QImage::Format_RGB32);
    const QImage wholePaint = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(onScreen, wholePaint);
}

// People chat a line at a time: a line after a full page moves what is on
// screen up and paints only the rows that are new, and what the screen then
// shows is what a paint of the whole view draws.
TEST_F(DisplayView, ALineAtATimePaintsItsRowsOnly) {
    CMessageView* view = Display()->View();
    QWidget* viewport = view->viewport();
    auto print = [&](int i) {
        app->Transcript().PrintLine("%s %d", text::Sjis("会話の行").c_str(), i);
        view->Flush();
        Settle();
    };
    for (int i = 0; i < 100; ++i)
        app->Transcript().PrintLine("page %d", i);
    view->Flush();
    Settle();
    PaintedRows painted(viewport);
    const int height = QFontMetrics(view->font()).height();
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        painted.paints.clear();
        print(i);
        ASSERT_FALSE(painted.paints.empty()) << "the new line is not drawn";
        int rows = 0;
        for (const QRect& paint : painted.paints)
            rows += (paint.height() + height - 1) / height;
        // The row the line was printed into and the one after it.
        EXPECT_LE(rows, 2);
    }
    // The scroll bar catches up with the lines later; the text on screen is
    // already where the bar then says.
    painted.paints.clear();
    QTest::qWait(1100);
    EXPECT_TRUE(painted.paints.empty()) << "the bar's turn repainted the text";
    ExpectScreenShowsAWholePaint(viewport);
}

// Lines that come faster than frames: a frame after several lines moves
// what is on screen up by their rows and paints only those, while they are
// fewer than a page; a page and more paints every row. Right of the text,
// where the view stays empty, nothing is painted. Either way the screen
// then shows what a paint of the whole view draws.
TEST_F(DisplayView, AFrameOfSeveralLinesPaintsTheirRowsOnly) {
    CMessageView* view = Display()->View();
    QWidget* viewport = view->viewport();
    for (int i = 0; i < 100; ++i)
        app->Transcript().PrintLine("page %d", i);
    view->Flush();
    Settle();
    const int height = QFontMetrics(view->font()).height();
    const int page = (viewport->height() - 4) / height;
    ASSERT_GE(page, 6);
    // The longest line printed, with room for its glyphs and the margin.
    const QFontMetrics metrics(view->font());
    const int reach = 4 + metrics.horizontalAdvance(QStringLiteral("流れる行 99")) + 2 * height;
    ASSERT_LT(reach, viewport->width() / 2);
    PaintedRows painted(viewport);
    int printed = 0;
    // Lines a frame takes, and at most how many rows it paints: the line
    // that was last (it may have grown) and the new ones; a page and more
    // is the whole view.
    const struct {
        int lines;
        int rows;
    } cases[] = {{2, 3}, {5, 6}, {page - 1, page}, {page + 3, page + 1}, {3, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        painted.paints.clear();
        for (int i = 0; i < c.lines; ++i)
            app->Transcript().PrintLine("%s %d", text::Sjis("流れる行").c_str(), printed++);
        view->Flush();
        Settle();
        ASSERT_FALSE(painted.paints.empty()) << "the new lines are not drawn";
        int rows = 0;
        for (const QRect& paint : painted.paints) {
            rows += (paint.height() + height - 1) / height;
            EXPECT_LT(paint.right(), reach);
        }
        EXPECT_LE(rows, c.rows);
    }
    ExpectScreenShowsAWholePaint(viewport);
}

// In a flood the text is halved many times a second, and the halving
// cuts into the line it leaves first, far above the view: the frame after
// it still paints only as far right as the lines reach, as any frame of a
// page of lines does, and the screen shows what a whole paint draws.
TEST_F(DisplayView, AHalvingAboveTheViewLeavesTheFrameNarrow) {
    CMessageView* view = Display()->View();
    QWidget* viewport = view->viewport();
    // Long lines: the text's bytes bound it before its count of lines does.
    const std::string text = text::Sjis("半分にされる長めの行、その番号は");
    int printed = 0;
    auto print = [&](int lines) {
        for (int i = 0; i < lines; ++i)
            app->Transcript().PrintLine("%s %d", text.c_str(), printed++);
    };
    print(600);
    view->Flush();
    Settle();
    const QFontMetrics metrics(view->font());
    const int reach = 4 + metrics.horizontalAdvance(Tr("半分にされる長めの行、その番号は 999")) +
                      2 * metrics.height();
    ASSERT_LT(reach, viewport->width());
    PaintedRows painted(viewport);
    const std::int64_t first = app->Display().FirstNumber();
    print(400);
    ASSERT_GT(app->Display().FirstNumber(), first) << "the text was not halved";
    ASSERT_NE(app->Display().Line(0).substr(0, text.size()), text) << "no line was cut";
    view->Flush();
    Settle();
    ASSERT_FALSE(painted.paints.empty()) << "the new lines are not drawn";
    for (const QRect& paint : painted.paints)
        EXPECT_LT(paint.right(), reach);
    ExpectScreenShowsAWholePaint(viewport);
}

// What the window is asked to do later: its posted update requests.
class UpdateRequests : public QObject {
public:
    explicit UpdateRequests(QWidget* window) { window->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::UpdateRequest)
            ++count;
        return false;
    }
};

// A line that comes alone is on screen by the end of the event loop's pass
// that brought it, and leaves the loop nothing to do after: no pass of its
// own for the frame, none for the rows the blit bared.
TEST_F(DisplayView, ALineAloneIsDrawnInThePassThatBroughtIt) {
    CMessageView* view = Display()->View();
    QWidget* viewport = view->viewport();
    // A full page of lines wider than the one to come, and a quiet spell.
    for (int i = 0; i < 100; ++i)
        app->Transcript().PrintLine("a line of a page that is wider than the next %d", i);
    view->Flush();
    QTest::qWait(1100);
    // The input line's caret would ask for updates of its own.
    const int flashTime = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);
    PaintedRows painted(viewport);
    UpdateRequests requests(view->window());
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    std::optional<bool> drawnBeforeTheLoopWaits;
    QEventLoop loop;
    QTimer::singleShot(0, [&] {
        // As a datagram's turn prints it.
        app->Transcript().PrintLine("%s", text::Sjis("会話の行").c_str());
        QObject::connect(
            dispatcher, &QAbstractEventDispatcher::aboutToBlock, &loop,
            [&] {
                drawnBeforeTheLoopWaits = !painted.paints.empty();
                // What the pass left posted for the window (the frame sent
                // its own request as it painted) is handed over now.
                requests.count = 0;
                QCoreApplication::sendPostedEvents(view->window(), QEvent::UpdateRequest);
                loop.quit();
            },
            Qt::SingleShotConnection);
    });
    loop.exec();
    ASSERT_TRUE(drawnBeforeTheLoopWaits.has_value());
    EXPECT_TRUE(*drawnBeforeTheLoopWaits) << "the frame waited for a pass of its own";
    EXPECT_EQ(painted.paints.size(), 1U);
    EXPECT_EQ(requests.count, 0) << "a pass was left to the blit's update request";
    QApplication::setCursorFlashTime(flashTime);
}

// Bars that follow the text take the line's frame along: they are drawn
// and sent with the line, not in a pass of their own.
TEST_F(DisplayView, BarsThatFollowAreDrawnWithTheLinesFrame) {
    CMessageView* view = Display()->View();
    QScrollBar* bar = view->verticalScrollBar();
    for (int i = 0; i < 100; ++i)
        app->Transcript().PrintLine("a line of a page %d", i);
    view->Flush();
    // The input line's caret would ask for updates of its own.
    const int flashTime = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);
    // Longer than the bars wait between follows.
    QTest::qWait(1100);
    const int maximum = bar->maximum();
    PaintedRows barPaints(bar);
    UpdateRequests windowPaints(view->window());

    std::optional<int> passes;
    bool barDrawn = false;
    QEventLoop loop;
    QTimer::singleShot(0, [&] {
        app->Transcript().PrintLine("%s", text::Sjis("会話の行").c_str());
        QObject::connect(
            QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop,
            [&] {
                passes = windowPaints.count;
                barDrawn = !barPaints.paints.empty();
                loop.quit();
            },
            Qt::SingleShotConnection);
    });
    loop.exec();
    QApplication::setCursorFlashTime(flashTime);
    ASSERT_TRUE(passes.has_value());
    EXPECT_EQ(bar->maximum(), maximum + 1);
    EXPECT_TRUE(barDrawn) << "the bar was not drawn before the loop waits";
    EXPECT_EQ(*passes, 1) << "the bar took a paint of the window of its own";
}

class DisplayColors : public WindowFixture {};

// The text widget is made only when editing is first allowed; it must still
// show the colours chosen before, as the painted view does.
TEST_F(DisplayColors, TheEditableDisplayKeepsTheChosenColours) {
    Set("LFFORE", 4);
    Set("LFBACK", 9);
    Start();
    const QColor text = ColorFromRef(ColorTable[4]);
    const QColor background = ColorFromRef(ColorTable[9]);
    ASSERT_NE(text, background);
    CMessagePane* display = Dlg().DisplayWidget();
    EXPECT_EQ(display->View()->palette().color(QPalette::Text), text);
    EXPECT_EQ(display->View()->palette().color(QPalette::Base), background);
    Run(Command::EditPermit);
    ASSERT_FALSE(display->isReadOnly());
    auto* edit = qobject_cast<CMessageEdit*>(display->viewport()->parentWidget());
    ASSERT_NE(edit, nullptr);
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        EXPECT_EQ(edit->palette().color(group, QPalette::Text), text);
        EXPECT_EQ(edit->palette().color(group, QPalette::Base), background);
    }
    EXPECT_EQ(edit->font(), display->font());
}

} // namespace
