#include "ui/mainwindow/LazyScrollBars.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>

namespace {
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
    m_applying = true;
    bar->setRange(bar->minimum(), maximum);
    bar->setPageStep(page);
    if (toEnd)
        bar->setValue(maximum);
    m_applying = false;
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
