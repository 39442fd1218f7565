#include "ui/mainwindow/CMessageView.h"

#include "core/window/Find.h"
#include "core/window/WindowText.h"
#include "ui/mainwindow/CMessageViewAccessible.h"
#include "ui/platform/QtText.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QRegion>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace {
// The room around the text, as an edit field leaves it.
constexpr int kMargin = 4;
// Lines above and below the view whose texts and layouts are kept for
// scrolling.
constexpr int kKeptRows = 100;
// Behind every match of the find bar's text; black text reads on it
// whatever the display's colours.
const QColor kMatchColor(255, 225, 80);

// A line as the view shows it.
QString ShownText(std::string_view line) {
    return ToQt(window::NormaliseLineBreaks(line));
}
} // namespace

CMessageView::CMessageView(const CDisplayModel& display, QWidget* parent)
    : QAbstractScrollArea(parent), m_display(display) {
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    horizontalScrollBar()->setSingleStep(20);
    TakeFont();
    m_scrollBars.Update();
}

void CMessageView::TakeFont() {
    // Kerning and ligatures are cosmetic in the scripts cp932 holds, and the
    // shaping that applies them costs half of a line's layout; text that
    // needs shaping to be legible is shaped still.
    m_layoutFont = font();
    m_layoutFont.setStyleStrategy(QFont::PreferNoShaping);
}

// ---- the lines ---------------------------------------------------------------

void CMessageView::Appended(DisplayPlace from) {
    // The line that was last may have grown; the lines after it are new.
    m_made.erase(m_made.lower_bound(from.line), m_made.end());
    Printed();
    if (QAccessible::isActive())
        CMessageViewAccessible::Appended(this, from);
}

void CMessageView::TopRemoved(bool firstCut) {
    m_made.erase(m_made.begin(), m_made.lower_bound(m_display.FirstNumber()));
    if (firstCut) {
        m_made.erase(m_display.FirstNumber());
        // The first line may be on screen: it is not what the screen shows.
        m_shown.known = false;
    }
    Printed();
    if (QAccessible::isActive())
        CMessageViewAccessible::TopRemoved(this);
}

void CMessageView::Replaced() {
    m_made.clear();
    m_widest = 0;
    // Nothing on screen is a line of the new text.
    m_shown.known = false;
    Printed();
    if (QAccessible::isActive())
        CMessageViewAccessible::Replaced(this);
}

CMessageView::Made& CMessageView::MadeFor(int row) const {
    auto [made, added] = m_made.try_emplace(Number(row));
    if (added)
        made->second.text = ShownText(m_display.Line(static_cast<std::size_t>(row)));
    return made->second;
}

const QString& CMessageView::Text(int row) const {
    return MadeFor(row).text;
}

QString CMessageView::TextOf(int row) const {
    if (const auto made = m_made.find(Number(row)); made != m_made.end())
        return made->second.text;
    return ShownText(m_display.Line(static_cast<std::size_t>(row)));
}

void CMessageView::SetNoticeColor(const QColor& color) {
    m_noticeColor = color;
    viewport()->update();
}

// ---- finding ----------------------------------------------------------------

void CMessageView::SetHighlight(const QString& needle) {
    m_needle = FromQt(needle);
    viewport()->update();
}

bool CMessageView::FindNext(bool forward) {
    const std::int64_t first = m_display.FirstNumber();
    std::optional<window::FoundAt> from;
    if (HasSelection()) {
        const Place start = std::min(m_anchor, m_cursor);
        const Place end = std::max(m_anchor, m_cursor);
        if (start.line >= first)
            from = window::FoundAt{
                static_cast<std::size_t>(start.line - first),
                {start.column, end.line == start.line ? end.column - start.column : 0}};
    }
    const std::optional<window::FoundAt> found =
        window::FindNext(m_display, m_needle, from, forward);
    if (!found)
        return false;
    const int row = static_cast<int>(found->line);
    m_anchor = {Number(row), found->match.column};
    m_cursor = {Number(row), found->match.column + found->match.length};
    // The match a few rows from the top rather than at the very edge, and
    // its start inside the width.
    m_scrollBars.Update();
    QScrollBar* vertical = verticalScrollBar();
    if (row < TopRow() || row >= TopRow() + VisibleRows())
        vertical->setValue(std::max(0, row - VisibleRows() / 3));
    const int x = ColumnX(row, found->match.column);
    const int toX = ColumnX(row, found->match.column + found->match.length);
    QScrollBar* horizontal = horizontalScrollBar();
    if (toX + 2 * kMargin > horizontal->value() + viewport()->width() || x < horizontal->value()) {
        horizontal->setMaximum(std::max(horizontal->maximum(), toX + 2 * kMargin));
        horizontal->setValue(std::max(0, x - viewport()->width() / 3));
    }
    viewport()->update();
    return true;
}

// ---- frames ------------------------------------------------------------------

void CMessageView::Printed() {
    // A print moves to the end and drops the selection, as the caret of an
    // edit field that the text is appended at would.
    ClearSelection();
    m_followEnd = true;
    m_printedSinceFrame = true;
    // A line after a quiet spell is drawn on the next turn of the event
    // loop; while lines keep coming, one frame takes all that came since
    // the last one.
    m_frames.Request();
}

void CMessageView::Flush() {
    if (!m_printedSinceFrame)
        return;
    m_printedSinceFrame = false;
    m_frames.Ran();
    ShowPrintedLines();
    m_scrollBars.Follow();
}

void CMessageView::ShowPrintedLines() {
    const std::int64_t top = Number(TopRow());
    const std::int64_t last = Number(LineCount() - 1);
    const int rows = VisibleRows();
    // What the screen shows moves by whole rows; only the rows from the line
    // that was last then (it may have grown) to the end are new.
    const std::int64_t shift = top - m_shown.top;
    if (!m_shown.known || shift < 0 || shift >= rows || m_shown.last < top) {
        viewport()->update();
    } else {
        const int height = LineHeight();
        const QRect rowsArea(0, kMargin, viewport()->width(), rows * height);
        if (shift > 0)
            viewport()->scroll(0, static_cast<int>(-shift) * height, rowsArea);
        // Rows below the last line are empty, before and after.
        const int changedRow = static_cast<int>(m_shown.last - top);
        const int lastRow = static_cast<int>(std::min<std::int64_t>(last - top, rows - 1));
        // Painted now, in the turn that asked for the frame: a posted update
        // would cost the loop another turn for a row or two.
        viewport()->repaint(QRect(0, kMargin + changedRow * height, viewport()->width(),
                                  (lastRow - changedRow + 1) * height));
    }
    m_shown = {true, top, last};
}

CLazyScrollBars::Ranges CMessageView::ScrollRanges() const {
    const int rows = VisibleRows();
    const int width = viewport()->width();
    return {std::max(0, LineCount() - rows), std::max(1, rows), m_followEnd,
            std::max(0, m_widest + 2 * kMargin - width), std::max(1, width)};
}

int CMessageView::TopRow() const {
    if (m_followEnd)
        return std::max(0, LineCount() - VisibleRows());
    return std::min(verticalScrollBar()->value(), std::max(0, LineCount() - 1));
}

int CMessageView::LineHeight() const {
    return std::max(1, fontMetrics().height());
}

int CMessageView::VisibleRows() const {
    return std::max(1, (viewport()->height() - kMargin) / LineHeight());
}

QTextLayout& CMessageView::Layout(int row) const {
    Made& made = MadeFor(row);
    if (!made.layout) {
        made.layout = std::make_unique<QTextLayout>(made.text, m_layoutFont);
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        made.layout->setTextOption(option);
        made.layout->setCacheEnabled(true);
        made.layout->beginLayout();
        made.layout->createLine();
        made.layout->endLayout();
    }
    return *made.layout;
}

void CMessageView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.fillRect(event->rect(), palette().brush(QPalette::Base));
    const int height = LineHeight();
    const int top = TopRow();
    if (event->rect().contains(viewport()->rect()))
        m_shown = {true, Number(top), Number(LineCount() - 1)};
    else if (m_printedSinceFrame)
        // Part of the view drawn with lines the rest does not show yet: the
        // next frame cannot move what is there.
        m_shown.known = false;
    const int left = kMargin - horizontalScrollBar()->value();
    const Place start = std::min(m_anchor, m_cursor);
    const Place end = std::max(m_anchor, m_cursor);
    const QColor text = palette().color(QPalette::Text);
    const QColor highlighted = palette().color(QPalette::HighlightedText);
    const int first = std::max(0, top + (event->rect().top() - kMargin) / height);
    const int last = std::min(LineCount() - 1, top + (event->rect().bottom() - kMargin) / height);
    int widest = m_widest;
    for (int row = first; row <= last; ++row) {
        const int y = kMargin + (row - top) * height;
        QTextLayout& layout = Layout(row);
        const int width = static_cast<int>(std::ceil(layout.lineAt(0).naturalTextWidth()));
        widest = std::max(widest, width);
        const std::int64_t number = Number(row);
        QRegion matches;
        if (!m_needle.empty())
            for (const window::FindMatch& m :
                 window::FindInLine(m_display.Line(static_cast<std::size_t>(row)), m_needle)) {
                const int from = ColumnX(row, m.column);
                const int to = ColumnX(row, m.column + m.length);
                matches += QRect(left + from, y, to - from, height);
            }
        for (const QRect& match : matches)
            painter.fillRect(match, kMatchColor);
        QRect selected;
        if (HasSelection() && number >= start.line && number <= end.line) {
            const int from = number == start.line ? ColumnX(row, start.column) : 0;
            // A selected line break shows as a little room after the line.
            const int to = number == end.line ? ColumnX(row, end.column)
                                              : width + fontMetrics().averageCharWidth();
            selected = QRect(left + from, y, to - from, height);
            painter.fillRect(selected, palette().brush(QPalette::Highlight));
        }
        const bool notice = m_display.Origin(static_cast<std::size_t>(row)) == LineOrigin::Notice;
        painter.setPen(notice ? m_noticeColor : text);
        layout.draw(&painter, QPointF(left, y));
        if (!matches.isEmpty()) {
            painter.save();
            painter.setClipRegion(matches);
            painter.setPen(Qt::black);
            layout.draw(&painter, QPointF(left, y));
            painter.restore();
        }
        if (!selected.isEmpty()) {
            painter.save();
            painter.setClipRect(selected);
            painter.setPen(highlighted);
            layout.draw(&painter, QPointF(left, y));
            painter.restore();
        }
    }
    // Lines far out of view give back what was made of them; the view stays
    // cheap to keep however long the display grows.
    m_made.erase(m_made.begin(), m_made.lower_bound(Number(first - kKeptRows)));
    m_made.erase(m_made.upper_bound(Number(last + kKeptRows)), m_made.end());
    if (widest > m_widest) {
        // The scroll range grows once the wider line has been drawn.
        m_widest = widest;
        m_scrollBars.FollowSoon();
    }
}

void CMessageView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    m_scrollBars.Update();
}

void CMessageView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        TakeFont();
        for (auto& [number, made] : m_made)
            made.layout.reset();
        m_widest = 0;
        m_scrollBars.Update();
        viewport()->update();
    }
}

void CMessageView::scrollContentsBy(int dx, int) {
    const QScrollBar* vertical = verticalScrollBar();
    const bool followed = m_followEnd;
    const bool atEnd = vertical->value() == vertical->maximum();
    // Bars taking new ranges leave the view where it is; only the user's
    // moves decide whether it follows the end.
    if (!m_scrollBars.Applying())
        m_followEnd = atEnd;
    // While the view follows the end, its rows come from the line count, not
    // from the bar: the bar catching up with lines already on screen changes
    // nothing there.
    if (dx != 0 || !followed || !atEnd)
        viewport()->update();
}

// ---- selection ---------------------------------------------------------------

CMessageView::Place CMessageView::PlaceAt(QPoint point) const {
    const int row = std::clamp(TopRow() + (point.y() - kMargin) / LineHeight(), 0, LineCount() - 1);
    int column = 0;
    if (!m_display.Line(static_cast<std::size_t>(row)).empty())
        column =
            Layout(row).lineAt(0).xToCursor(point.x() - kMargin + horizontalScrollBar()->value());
    return {Number(row), column};
}

int CMessageView::ColumnX(int row, int column) const {
    if (column <= 0 || m_display.Line(static_cast<std::size_t>(row)).empty())
        return 0;
    return static_cast<int>(
        Layout(row).lineAt(0).cursorToX(std::min(column, static_cast<int>(Text(row).size()))));
}

QRect CMessageView::CharacterBox(int row, int column) const {
    const int left = kMargin - horizontalScrollBar()->value();
    const int from = ColumnX(row, column);
    const int to = ColumnX(row, column + 1);
    return {left + from, kMargin + (row - TopRow()) * LineHeight(), std::max(1, to - from),
            LineHeight()};
}

void CMessageView::ClearSelection() {
    if (HasSelection())
        viewport()->update();
    m_anchor = m_cursor = Place{};
    m_selecting = false;
}

QString CMessageView::SelectedText() const {
    if (!HasSelection())
        return {};
    const Place start = std::min(m_anchor, m_cursor);
    const Place end = std::max(m_anchor, m_cursor);
    const std::int64_t first = m_display.FirstNumber();
    QStringList parts;
    for (std::int64_t number = std::max(start.line, first);
         number <= end.line && number - first < LineCount(); ++number) {
        const QString text = TextOf(static_cast<int>(number - first));
        const int from = number == start.line ? start.column : 0;
        const int to = number == end.line ? end.column : static_cast<int>(text.size());
        parts << text.mid(from, to - from);
    }
    return parts.join(u'\n');
}

void CMessageView::SelectAll() {
    m_anchor = {Number(0), 0};
    m_cursor = {Number(LineCount() - 1), static_cast<int>(TextOf(LineCount() - 1).size())};
    viewport()->update();
}

void CMessageView::Copy() const {
    if (HasSelection())
        QApplication::clipboard()->setText(SelectedText());
}

void CMessageView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    m_scrollBars.CatchUp(); // dragging past an edge scrolls with the bar
    const Place place = PlaceAt(event->position().toPoint());
    m_cursor = place;
    if (!(event->modifiers() & Qt::ShiftModifier))
        m_anchor = place;
    m_selecting = true;
    viewport()->update();
}

void CMessageView::mouseMoveEvent(QMouseEvent* event) {
    if (!m_selecting || !(event->buttons() & Qt::LeftButton))
        return;
    QPoint point = event->position().toPoint();
    // Dragging past the top or the bottom scrolls on.
    QScrollBar* vertical = verticalScrollBar();
    if (point.y() < 0)
        vertical->setValue(vertical->value() - 1);
    else if (point.y() > viewport()->height())
        vertical->setValue(vertical->value() + 1);
    m_cursor = PlaceAt(point);
    viewport()->update();
}

void CMessageView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    m_selecting = false;
    QClipboard* clipboard = QApplication::clipboard();
    if (HasSelection() && clipboard->supportsSelection())
        clipboard->setText(SelectedText(), QClipboard::Selection);
}

void CMessageView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    // A double click selects the word under the pointer.
    const Place place = PlaceAt(event->position().toPoint());
    const QString& text = Text(static_cast<int>(place.line - m_display.FirstNumber()));
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
    words.setPosition(place.column);
    const int end = words.isAtBoundary() && place.column < text.size()
                        ? static_cast<int>(words.toNextBoundary())
                        : static_cast<int>(place.column);
    words.setPosition(end);
    const auto startAt = words.toPreviousBoundary();
    m_anchor = {place.line, startAt < 0 ? 0 : static_cast<int>(startAt)};
    m_cursor = {place.line, end < 0 ? static_cast<int>(text.size()) : end};
    viewport()->update();
}

void CMessageView::wheelEvent(QWheelEvent* event) {
    m_scrollBars.CatchUp();
    QAbstractScrollArea::wheelEvent(event);
}

void CMessageView::keyPressEvent(QKeyEvent* event) {
    m_scrollBars.CatchUp();
    QScrollBar* vertical = verticalScrollBar();
    QScrollBar* horizontal = horizontalScrollBar();
    if (event->matches(QKeySequence::Copy)) {
        Copy();
    } else if (event->matches(QKeySequence::SelectAll)) {
        SelectAll();
    } else if (event->matches(QKeySequence::MoveToStartOfDocument)) {
        vertical->setValue(vertical->minimum());
    } else if (event->matches(QKeySequence::MoveToEndOfDocument)) {
        vertical->setValue(vertical->maximum());
    } else if (event->matches(QKeySequence::MoveToStartOfLine)) {
        horizontal->setValue(horizontal->minimum());
    } else if (event->matches(QKeySequence::MoveToEndOfLine)) {
        horizontal->setValue(horizontal->maximum());
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter in the display is the display's: passed on, it would send
        // the input line.
    } else {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void CMessageView::contextMenuEvent(QContextMenuEvent* event) {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* copy = menu->addAction(Tr("コピー(&C)"), this, &CMessageView::Copy);
    copy->setEnabled(HasSelection());
    menu->addSeparator();
    menu->addAction(Tr("すべて選択(&A)"), this, &CMessageView::SelectAll);
    menu->popup(event->globalPos());
}

// ---- dropped files -----------------------------------------------------------

void CMessageView::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMessageView::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMessageView::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty())
        return;
    event->acceptProposedAction();
    emit fileDropped(urls.first().toLocalFile());
}
