#include "ui/mainwindow/CMessageView.h"

#include "core/window/Find.h"
#include "ui/mainwindow/CMessageViewAccessible.h"
#include "ui/mainwindow/RowPainter.h"
#include "ui/platform/QtText.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

CMessageView::CMessageView(const CDisplayModel& display, QWidget* parent)
    : QAbstractScrollArea(parent), m_display(display), m_lines(display) {
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    horizontalScrollBar()->setSingleStep(20);
    m_lines.SetFont(font());
    m_frames.SpaceWholeRuns(kPageFrameMs, [this] {
        return m_shown.AllNew(Number(TopRow()), Number(LineCount() - 1), VisibleRows());
    });
    m_scrollBars.Update();
}

// ---- the lines ---------------------------------------------------------------

void CMessageView::Appended(DisplayPlace from) {
    m_lines.ChangedFrom(from.line);
    Printed();
    if (QAccessible::isActive())
        CMessageViewAccessible::Appended(this, from);
}

void CMessageView::TopRemoved(bool firstCut) {
    m_lines.TopRemoved(firstCut);
    // What is left of the first line is not what the screen shows, where
    // it shows it. In a flood the text is halved many times a second, far
    // above the view.
    if (firstCut)
        m_shown.Changed(m_display.FirstNumber());
    Printed();
    if (QAccessible::isActive())
        CMessageViewAccessible::TopRemoved(this);
}

void CMessageView::Replaced() {
    m_lines.Clear();
    m_widest = 0;
    // Nothing on screen is a line of the new text.
    m_shown.Forget();
    Printed();
    if (QAccessible::isActive())
        CMessageViewAccessible::Replaced(this);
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
    // Before the frame: bars that follow now are painted and sent with it.
    m_scrollBars.Follow();
    ShowPrintedLines();
}

void CMessageView::ShowPrintedLines() {
    const CShownRows::Frame frame =
        m_shown.Next(Number(TopRow()), Number(LineCount() - 1), VisibleRows());
    if (frame.whole) {
        viewport()->update();
        return;
    }
    // Right of every line that was and is on screen the view is empty: left
    // alone, it costs neither painting nor sending to the display.
    const int reach =
        RightEdge(m_lines.Widest(TopRow() + frame.firstRow, TopRow() + frame.lastRow));
    const int right = std::min(viewport()->width(), m_shown.Reach(reach));
    const int height = LineHeight();
    if (frame.shift > 0)
        viewport()->scroll(0, -frame.shift * height,
                           QRect(0, kMargin, right, VisibleRows() * height));
    // Painted now, in the turn that asked for the frame: a posted update
    // would cost the loop another turn for a row or two.
    const QRect rows(0, kMargin + frame.firstRow * height, right,
                     (frame.lastRow - frame.firstRow + 1) * height);
    // The scroll, and bars that followed, posted the window an update
    // request. The repaint paints and flushes everything of the window that
    // waits, the bared rows and any other widget's; left posted, the request
    // would wake the loop once more to find nothing to do. (A repaint of a
    // hidden or frozen widget, or of nothing, paints nothing: then the
    // request stays.)
    if (!rows.isEmpty() && viewport()->isVisible() && viewport()->updatesEnabled())
        QCoreApplication::removePostedEvents(window(), QEvent::UpdateRequest);
    viewport()->repaint(rows);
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

void CMessageView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.fillRect(event->rect(), palette().brush(QPalette::Base));
    const int height = LineHeight();
    const int top = TopRow();
    const bool whole = event->rect().contains(viewport()->rect());
    if (!whole && m_printedSinceFrame)
        // Part of the view drawn with lines the rest does not show yet.
        m_shown.Forget();
    const Place start = std::min(m_anchor, m_cursor);
    const Place end = std::max(m_anchor, m_cursor);
    CRowPainter rows(painter, m_lines, m_display, m_needle,
                     {palette().color(QPalette::Text), m_noticeColor,
                      palette().color(QPalette::HighlightedText),
                      palette().brush(QPalette::Highlight), fontMetrics().averageCharWidth()},
                     kMargin - horizontalScrollBar()->value(), height);
    const int first = std::max(0, top + (event->rect().top() - kMargin) / height);
    const int last = std::min(LineCount() - 1, top + (event->rect().bottom() - kMargin) / height);
    int widest = 0;
    for (int row = first; row <= last; ++row) {
        const std::int64_t number = Number(row);
        std::optional<CRowPainter::Selected> selected;
        if (HasSelection() && number >= start.line && number <= end.line) {
            selected.emplace();
            if (number == start.line)
                selected->from = start.column;
            if (number == end.line)
                selected->to = end.column;
        }
        widest = std::max(widest, rows.Paint(row, kMargin + (row - top) * height, selected));
    }
    m_lines.KeepNear(first, last);
    if (whole)
        m_shown.PaintedWhole(Number(top), Number(LineCount() - 1), RightEdge(widest));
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
        m_lines.SetFont(font());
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
        column = m_lines.Layout(row).lineAt(0).xToCursor(point.x() - kMargin +
                                                         horizontalScrollBar()->value());
    return {Number(row), column};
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
    return m_lines.Between(start.line, start.column, end.line, end.column);
}

void CMessageView::SelectAll() {
    m_anchor = {Number(0), 0};
    m_cursor = {Number(LineCount() - 1), static_cast<int>(m_lines.TextOf(LineCount() - 1).size())};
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
    const auto [from, to] =
        m_lines.WordAt(static_cast<int>(place.line - m_display.FirstNumber()), place.column);
    m_anchor = {place.line, from};
    m_cursor = {place.line, to};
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
