#include "ui/mainwindow/LazyScrollBars.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>
#include <optional>

namespace {

// A bar that, while told so, paints only a given part of itself after a
// change of its values, not the whole of itself.
class CPartlyPaintedBar : public QScrollBar {
public:
    using QScrollBar::QScrollBar;
    std::optional<QRect> changedPart;

protected:
    void sliderChange(SliderChange change) override {
        if (changedPart)
            update(*changedPart);
        else
            QScrollBar::sliderChange(change);
    }
};
// Where the bar would draw its handle with these values, as its style
// computes it.
QRect HandleRect(const QScrollBar& bar, int maximum, int page, int position) {
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.subControls = QStyle::SC_All;
    option.orientation = bar.orientation();
    option.minimum = bar.minimum();
    option.maximum = maximum;
    option.sliderPosition = option.sliderValue = position;
    option.singleStep = bar.singleStep();
    option.pageStep = page;
    option.upsideDown = bar.invertedAppearance();
    return bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider,
                                       &bar);
}
} // namespace

CLazyScrollBars::CLazyScrollBars(QAbstractScrollArea* area, qint64 intervalMs,
                                 std::function<Ranges()> ranges)
    : m_area(area), m_ranges(std::move(ranges)),
      m_throttle(this, intervalMs, [this] { Apply(true); }) {
    area->setVerticalScrollBar(new CPartlyPaintedBar(Qt::Vertical));
    area->setHorizontalScrollBar(new CPartlyPaintedBar(Qt::Horizontal));
    area->verticalScrollBar()->installEventFilter(this);
    area->horizontalScrollBar()->installEventFilter(this);
}

void CLazyScrollBars::Update() {
    m_throttle.Ran();
    m_behind = false;
    Apply(false);
}

void CLazyScrollBars::Follow() {
    // Until the follow runs, the bars hold older values.
    m_behind = true;
    m_throttle.Request();
}

void CLazyScrollBars::FollowSoon() {
    QMetaObject::invokeMethod(
        this, [this] { Apply(true); }, Qt::QueuedConnection);
}

void CLazyScrollBars::CatchUp() {
    if (m_behind)
        Update();
}

void CLazyScrollBars::Apply(bool onlyIfSeen) {
    const Ranges ranges = m_ranges();
    Set(m_area->verticalScrollBar(), ranges.verticalMaximum, ranges.verticalPage, ranges.toEnd,
        onlyIfSeen);
    Set(m_area->horizontalScrollBar(), ranges.horizontalMaximum, ranges.horizontalPage, false,
        onlyIfSeen);
}

void CLazyScrollBars::Set(QScrollBar* bar, int maximum, int page, bool toEnd, bool onlyIfSeen) {
    const int value = toEnd ? maximum : std::min(bar->value(), maximum);
    if (bar->maximum() == maximum && bar->pageStep() == page && bar->value() == value)
        return;
    if (onlyIfSeen && (bar->maximum() > bar->minimum()) == (maximum > bar->minimum()) &&
        HandleRect(*bar, bar->maximum(), bar->pageStep(), bar->sliderPosition()) ==
            HandleRect(*bar, maximum, page, value)) {
        m_behind = true;
        return;
    }
    // A bar repaints whole at each change of its values, and a new range
    // makes the area lay out its bars again, which repaints both: a whole
    // bar's fills are tall enough for Qt to hand them to a worker thread and
    // wait for it, once a second while lines stream. Where the range grows
    // and the arrows look as they did, only the handle's old and new places
    // are painted, and the area, whose bars stay where they are, is not
    // told of the range (a range that shrinks may move the value, which
    // the area must hear of).
    const int minimum = bar->minimum();
    const bool handleOnly = maximum >= bar->maximum() &&
                            (bar->value() > minimum) == (value > minimum) &&
                            (bar->value() < bar->maximum()) == (value < maximum) &&
                            (bar->maximum() > minimum) == (maximum > minimum);
    auto* partly = dynamic_cast<CPartlyPaintedBar*>(bar);
    // The style draws the handle's edge a pixel beyond its rectangle.
    if (partly && handleOnly)
        partly->changedPart =
            HandleRect(*bar, bar->maximum(), bar->pageStep(), bar->sliderPosition())
                .united(HandleRect(*bar, maximum, page, value))
                .adjusted(-2, -2, 2, 2);
    m_applying = true;
    {
        const QSignalBlocker quiet(partly && handleOnly ? bar : nullptr);
        bar->setRange(minimum, maximum);
        bar->setPageStep(page);
    }
    if (toEnd)
        bar->setValue(maximum);
    m_applying = false;
    if (partly)
        partly->changedPart.reset();
}

bool CLazyScrollBars::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::ContextMenu:
        if (watched == m_area->verticalScrollBar() || watched == m_area->horizontalScrollBar())
            CatchUp();
        break;
    default:
        break;
    }
    return false;
}
