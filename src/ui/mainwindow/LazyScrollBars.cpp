#include "ui/mainwindow/LazyScrollBars.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>

namespace {

// A bar that, while told so, paints only a given part of itself after a
// change of its values, not the whole of itself.
class CPartlyPaintedBar : public QScrollBar {
public:
    using QScrollBar::QScrollBar;
    std::optional<QRegion> changedPart;
    // Whether this bar's style draws a handle alike all along its length,
    // as last found, and for what it was found: the size, the style and
    // the palette.
    struct Uniformity {
        QSize size;
        const QStyle* style = nullptr;
        qint64 palette = 0;
        bool alike = false;
    };
    std::optional<Uniformity> uniformity;

protected:
    void sliderChange(SliderChange change) override {
        if (changedPart)
            update(*changedPart);
        else
            QScrollBar::sliderChange(change);
    }
};

// The option the bar's style draws it from with these values.
QStyleOptionSlider BarOption(const QScrollBar& bar, int maximum, int page, int position) {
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
    return option;
}

// Where the bar would draw its handle with these values, as its style
// computes it.
QRect HandleRect(const QScrollBar& bar, int maximum, int page, int position) {
    const QStyleOptionSlider option = BarOption(bar, maximum, page, position);
    return bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider,
                                       &bar);
}

// The bar as its style draws it with these values, with `blank` left out.
QImage Drawn(const QScrollBar& bar, int maximum, int page, int position, const QRegion& blank) {
    QImage image(bar.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const QStyleOptionSlider option = BarOption(bar, maximum, page, position);
    bar.style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, &bar);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& rect : blank)
        painter.fillRect(rect, Qt::transparent);
    return image;
}

// About each end of a handle that moved while its sides stayed (a text
// that grows at the end moves one end only); empty where the sides moved.
QRegion MovedEnds(Qt::Orientation orientation, const QRect& was, const QRect& is) {
    // The style's edge and rounded corners reach this far from an end.
    constexpr int kEdge = 4;
    const bool vertical = orientation == Qt::Vertical;
    const auto along = [vertical](const QRect& r) {
        return vertical ? std::pair(r.top(), r.bottom()) : std::pair(r.left(), r.right());
    };
    const auto across = [vertical](const QRect& r) {
        return vertical ? std::pair(r.left(), r.right()) : std::pair(r.top(), r.bottom());
    };
    if (across(was) != across(is) || was.isEmpty() || is.isEmpty())
        return {};
    const auto [from, to] = across(was);
    QRegion ends;
    for (const auto& [a, b] : {std::pair(along(was).first, along(is).first),
                               std::pair(along(was).second, along(is).second)}) {
        if (a == b)
            continue;
        const int low = std::min(a, b) - kEdge;
        const int length = std::abs(a - b) + 2 * kEdge + 1;
        ends += vertical ? QRect(from - kEdge, low, to - from + 1 + 2 * kEdge, length)
                         : QRect(low, from - kEdge, length, to - from + 1 + 2 * kEdge);
    }
    return ends;
}

// What must be painted again for the handle to move from the bar's
// values to these. Where only an end moves and the style draws a handle
// alike all along its length, only about that end: a tall handle painted
// whole is a fill tall enough for Qt to hand it to a worker thread and
// wait for it. Whether the style does is found once for a size, a style
// and a palette, by drawing the bar both ways.
QRegion ChangedPart(CPartlyPaintedBar& bar, int maximum, int page, int position) {
    const QRect was = HandleRect(bar, bar.maximum(), bar.pageStep(), bar.sliderPosition());
    const QRect is = HandleRect(bar, maximum, page, position);
    // The style draws the handle's edge a pixel beyond its rectangle.
    QRegion whole(was.united(is).adjusted(-2, -2, 2, 2));
    QRegion ends = MovedEnds(bar.orientation(), was, is);
    if (ends.isEmpty())
        return whole;
    const CPartlyPaintedBar::Uniformity now{bar.size(), bar.style(), bar.palette().cacheKey()};
    const auto& known = bar.uniformity;
    if (!known || known->size != now.size || known->style != now.style ||
        known->palette != now.palette) {
        bar.uniformity = now;
        bar.uniformity->alike = Drawn(bar, bar.maximum(), bar.pageStep(), bar.sliderPosition(),
                                      ends) == Drawn(bar, maximum, page, position, ends);
    }
    return bar.uniformity->alike ? ends : whole;
}
} // namespace

CLazyScrollBars::CLazyScrollBars(QAbstractScrollArea* area, qint64 intervalMs,
                                 std::function<Ranges()> ranges)
    : m_area(area), m_ranges(std::move(ranges)), m_slackMs(intervalMs / 4),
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
    // A pass of their own would cost the loop a wake-up, a paint of the
    // window and a frame sent to the display, for a bar.
    m_throttle.RequestAlong(m_slackMs);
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
    if (partly && handleOnly)
        partly->changedPart = ChangedPart(*partly, maximum, page, value);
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
