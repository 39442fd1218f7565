// The scroll bars of a growing text as the user meets them: spared the
// values that would not change their look, shown those that would, and
// brought up to date before a click, the wheel or a key acts on them.
#include "ui/mainwindow/LazyScrollBars.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QRegion>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A view whose text's extent the test sets; it notes for each move of its
// text whether the bars taking new ranges made it.
class CGrowingView : public QAbstractScrollArea {
public:
    CLazyScrollBars::Ranges ranges;
    CLazyScrollBars bars{this, 20, [this] { return ranges; }};
    std::vector<bool> movesByTheBars;

protected:
    void scrollContentsBy(int, int) override { movesByTheBars.push_back(bars.Applying()); }
};

class LazyScrollBars : public ::testing::Test {
protected:
    void SetUp() override {
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        view.resize(300, 200);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        // A long text at its end: the handle has its least length there.
        view.ranges = {100000, 10, true, 0, 300};
        view.bars.Update();
        ASSERT_EQ(Bar()->value(), 100000);
    }
    QScrollBar* Bar() { return view.verticalScrollBar(); }
    // Lines came; the follow's turn passes.
    void Grow(int lines) {
        view.ranges.verticalMaximum += lines;
        view.bars.Follow();
        QTest::qWait(100);
    }
    // Where the vertical bar draws a part of itself, with the values it holds.
    QRect Part(QStyle::SubControl part) {
        QStyleOptionSlider option;
        option.initFrom(Bar());
        option.orientation = Qt::Vertical;
        option.maximum = Bar()->maximum();
        option.pageStep = Bar()->pageStep();
        option.sliderPosition = option.sliderValue = Bar()->value();
        return Bar()->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, Bar());
    }
    QPoint UpArrow() { return Part(QStyle::SC_ScrollBarSubLine).center(); }

    CGrowingView view;
};

TEST_F(LazyScrollBars, ASparedBarCatchesUpBeforeTheUserActsOnIt) {
    const struct {
        const char* what;
        std::function<void()> act;
        int linesUp;
    } cases[] = {
        {"its arrow clicked", [&] { QTest::mouseClick(Bar(), Qt::LeftButton, {}, UpArrow()); }, 1},
        {"the wheel over it",
         [&] {
             QWheelEvent wheel(QPointF(5, 50), Bar()->mapToGlobal(QPointF(5, 50)), {},
                               QPoint(0, 120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
             QApplication::sendEvent(Bar(), &wheel);
         },
         QApplication::wheelScrollLines()},
        {"Up pressed on it", [&] { QTest::keyClick(Bar(), Qt::Key_Up); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = Bar()->maximum();
        view.ranges.toEnd = true;
        view.bars.Update(); // back at the end
        Grow(5);
        ASSERT_EQ(Bar()->maximum(), before) << "a bar that looks the same was drawn again";
        c.act();
        EXPECT_EQ(Bar()->maximum(), before + 5);
        EXPECT_EQ(Bar()->value(), before + 5 - c.linesUp);
        ASSERT_FALSE(view.movesByTheBars.empty());
        EXPECT_FALSE(view.movesByTheBars.back()) << "the user's move passed for the bars'";
    }
}

TEST_F(LazyScrollBars, WhatWouldLookDifferentIsShownWithTheNextTurn) {
    // A text of two pages: the handle is half the bar, then a third.
    view.ranges.verticalMaximum = 100;
    view.ranges.verticalPage = 100;
    view.bars.Update();
    view.movesByTheBars.clear();
    Grow(100);
    EXPECT_EQ(Bar()->maximum(), 200);
    EXPECT_EQ(Bar()->value(), 200) << "the end is not followed";
    ASSERT_FALSE(view.movesByTheBars.empty());
    EXPECT_TRUE(view.movesByTheBars.back()) << "the bars' move passed for the user's";

    // A line wider than the view: the horizontal bar gets a range.
    view.ranges.horizontalMaximum = 50;
    view.bars.Follow();
    QTest::qWait(100);
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), 50);

    // Away from the end the text stays where the user left it.
    QTest::mouseClick(Bar(), Qt::LeftButton, {}, UpArrow());
    ASSERT_EQ(Bar()->value(), 199);
    view.ranges.toEnd = false;
    Grow(100);
    EXPECT_EQ(Bar()->maximum(), 300);
    EXPECT_EQ(Bar()->value(), 199);
}

// Where only the handle moves, the bars paint the handle's old and new
// places; the rest stays as drawn, and all of it then looks as bars
// painted anew.
TEST_F(LazyScrollBars, AMovingHandleRepaintsOnlyWhereItWasAndIs) {
    struct CPaints : QObject {
        QRegion vertical;
        QRegion horizontal;
        QScrollBar* bar = nullptr;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Paint)
                (watched == bar ? vertical : horizontal) +=
                    static_cast<QPaintEvent*>(event)->region();
            return false;
        }
    } paints;
    paints.bar = Bar();
    // Three pages: the handle is a third of the bar, and a few lines move it.
    view.ranges.verticalMaximum = 200;
    view.ranges.verticalPage = 100;
    view.bars.Update();
    QTest::qWait(50);
    Bar()->installEventFilter(&paints);
    view.horizontalScrollBar()->installEventFilter(&paints);
    Grow(20);
    Bar()->removeEventFilter(&paints);
    view.horizontalScrollBar()->removeEventFilter(&paints);
    ASSERT_EQ(Bar()->maximum(), 220);
    ASSERT_FALSE(paints.vertical.isEmpty()) << "the moved handle is not drawn";
    EXPECT_LT(paints.vertical.boundingRect().height(), Bar()->height() / 2)
        << "the whole bar was painted again";
    // At the end only the handle's far end moves: the rows along it look
    // as they did.
    EXPECT_LT(paints.vertical.boundingRect().height(), Part(QStyle::SC_ScrollBarSlider).height())
        << "the whole handle was painted again";
    EXPECT_TRUE(paints.horizontal.isEmpty()) << "the unchanged bar was painted again";
    for (QScrollBar* bar : {Bar(), view.horizontalScrollBar()}) {
        const QPoint origin = bar->mapTo(&view, QPoint(0, 0));
        const QImage onScreen =
            view.screen()
                ->grabWindow(view.winId(), origin.x(), origin.y(), bar->width(), bar->height())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(onScreen, bar->grab().toImage().convertToFormat(QImage::Format_RGB32));
    }
}

// A style that draws a handle differently along its length (here a grip
// at its middle) gets the whole handle painted again: what the screen
// shows is still what the bar draws.
TEST_F(LazyScrollBars, AHandleNotAlikeAlongItsLengthIsPaintedWhole) {
    class CGripStyle : public QProxyStyle {
    public:
        using QProxyStyle::QProxyStyle;
        void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                QPainter* painter, const QWidget* widget) const override {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            if (control != CC_ScrollBar)
                return;
            const QRect handle = subControlRect(control, option, SC_ScrollBarSlider, widget);
            painter->fillRect(QRect(handle.left(), handle.center().y(), handle.width(), 2),
                              Qt::red);
        }
    };
    CGripStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
    Bar()->setStyle(&style);
    view.ranges.verticalMaximum = 200;
    view.ranges.verticalPage = 100;
    view.bars.Update();
    QTest::qWait(50);
    for (int i = 0; i < 3; ++i) {
        Grow(20);
        const QPoint origin = Bar()->mapTo(&view, QPoint(0, 0));
        const QImage onScreen =
            view.screen()
                ->grabWindow(view.winId(), origin.x(), origin.y(), Bar()->width(), Bar()->height())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(onScreen, Bar()->grab().toImage().convertToFormat(QImage::Format_RGB32));
    }
    Bar()->setStyle(nullptr);
}

} // namespace
