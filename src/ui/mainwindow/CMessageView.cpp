#include "ui/mainwindow/CMessageView.h"

#include "core/window/Find.h"
#include "core/window/WindowText.h"
#include "ui/platform/QtText.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QRegion>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>

namespace {
// The room around the text, as an edit field leaves it.
constexpr int kMargin = 4;
// Lines above and below the view whose layouts are kept for scrolling.
constexpr int kKeptRows = 100;
// Behind every match of the find bar's text; black text reads on it
// whatever the display's colours.
const QColor kMatchColor(255, 225, 80);
} // namespace

CMessageView::CMessageView(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->installEventFilter(this);
    horizontalScrollBar()->installEventFilter(this);
    TakeFont();
    UpdateGeometry();
}

void CMessageView::TakeFont() {
    // Kerning and ligatures are cosmetic in the scripts cp932 holds, and the
    // shaping that applies them costs half of a line's layout; text that
    // needs shaping to be legible is shaped still.
    m_layoutFont = font();
    m_layoutFont.setStyleStrategy(QFont::PreferNoShaping);
}

// ---- the lines ---------------------------------------------------------------

void CMessageView::Append(std::string_view cp932, LineOrigin origin) {
    m_lines.back().origin = origin;
    AddLines(cp932);
    Printed();
}

void CMessageView::AddLines(std::string_view cp932) {
    const std::string shown = window::NormaliseLineBreaks(cp932);
    std::string_view rest = shown;
    for (bool first = true;; first = false) {
        const std::size_t lineBreak = rest.find("\r\n");
        const std::string_view part = rest.substr(0, lineBreak);
        if (first) {
            if (!part.empty()) {
                Line& last = m_lines.back();
                last.bytes += part;
                last.text.reset();
                last.layout.reset();
            }
        } else {
            m_lines.push_back(Line{std::string(part), LineOrigin::Text, std::nullopt, nullptr});
        }
        if (lineBreak == std::string_view::npos)
            return;
        rest.remove_prefix(lineBreak + 2);
    }
}

const QString& CMessageView::Text(const Line& line) const {
    if (!line.text)
        line.text = ToQt(line.bytes);
    return *line.text;
}

void CMessageView::RemoveFirstLine() {
    if (m_lines.size() > 1) {
        m_lines.pop_front();
        ++m_firstLine;
    } else {
        m_lines.front() = Line{};
    }
    Printed();
}

void CMessageView::Replace(std::string_view cp932, const std::vector<LineOrigin>& origins) {
    m_firstLine += static_cast<long long>(m_lines.size());
    m_lines.assign(1, Line{});
    AddLines(cp932);
    for (std::size_t i = 0; i < origins.size() && i < m_lines.size(); ++i)
        m_lines[i].origin = origins[i];
    m_widest = 0;
    Printed();
}

std::string CMessageView::Cp932Text() const {
    std::string text;
    for (const Line& line : m_lines) {
        if (&line != &m_lines.front())
            text += "\r\n";
        text += line.bytes;
    }
    return text;
}

std::vector<LineOrigin> CMessageView::Origins() const {
    std::vector<LineOrigin> origins;
    origins.reserve(m_lines.size());
    for (const Line& line : m_lines)
        origins.push_back(line.origin);
    return origins;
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
    std::vector<std::string> lines;
    lines.reserve(m_lines.size());
    for (const Line& line : m_lines)
        lines.push_back(line.bytes);
    std::optional<window::FoundAt> from;
    if (HasSelection()) {
        const Place start = std::min(m_anchor, m_cursor);
        const Place end = std::max(m_anchor, m_cursor);
        if (start.line >= m_firstLine)
            from = window::FoundAt{
                static_cast<std::size_t>(start.line - m_firstLine),
                {start.column, end.line == start.line ? end.column - start.column : 0}};
    }
    const std::optional<window::FoundAt> found = window::FindNext(lines, m_needle, from, forward);
    if (!found)
        return false;
    const long long number = m_firstLine + static_cast<long long>(found->line);
    m_anchor = {number, found->match.column};
    m_cursor = {number, found->match.column + found->match.length};
    // The match a few rows from the top rather than at the very edge, and
    // its start inside the width.
    const int row = static_cast<int>(found->line);
    UpdateScrollBars();
    QScrollBar* vertical = verticalScrollBar();
    if (row < TopRow() || row >= TopRow() + VisibleRows())
        vertical->setValue(std::max(0, row - VisibleRows() / 3));
    const Line& line = m_lines[found->line];
    const int x = ColumnX(line, found->match.column);
    const int toX = ColumnX(line, found->match.column + found->match.length);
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
    // The bars follow later; until then they hold older values.
    m_scrollBarsBehind = true;
    m_scrollBars.Request();
}

void CMessageView::ShowPrintedLines() {
    const long long top = m_firstLine + TopRow();
    const long long last = m_firstLine + LineCount() - 1;
    const int rows = VisibleRows();
    // What the screen shows moves by whole rows; only the rows from the line
    // that was last then (it may have grown) to the end are new.
    const long long shift = top - m_shown.top;
    if (!m_shown.known || shift < 0 || shift >= rows || m_shown.last < top) {
        viewport()->update();
    } else {
        const int height = LineHeight();
        const QRect rowsArea(0, kMargin, viewport()->width(), rows * height);
        if (shift > 0)
            viewport()->scroll(0, static_cast<int>(-shift) * height, rowsArea);
        // Rows below the last line are empty, before and after.
        const int changedRow = static_cast<int>(m_shown.last - top);
        const int lastRow = static_cast<int>(std::min<long long>(last - top, rows - 1));
        viewport()->update(QRect(0, kMargin + changedRow * height, viewport()->width(),
                                 (lastRow - changedRow + 1) * height));
    }
    m_shown = {true, top, last};
}

void CMessageView::UpdateGeometry() {
    m_scrollBars.Ran();
    UpdateScrollBars();
}

void CMessageView::UpdateScrollBars() {
    m_scrollBarsBehind = false;
    SetScrollBars(false);
}

void CMessageView::FollowScrollBars() {
    SetScrollBars(true);
}

void CMessageView::SetScrollBars(bool onlyIfSeen) {
    const int rows = VisibleRows();
    const int width = viewport()->width();
    SetScrollBar(verticalScrollBar(), std::max(0, LineCount() - rows), std::max(1, rows),
                 m_followEnd, onlyIfSeen);
    SetScrollBar(horizontalScrollBar(), std::max(0, m_widest + 2 * kMargin - width),
                 std::max(1, width), false, onlyIfSeen);
}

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

void CMessageView::SetScrollBar(QScrollBar* bar, int maximum, int page, bool toEnd,
                                bool onlyIfSeen) {
    const int value = toEnd ? maximum : std::min(bar->value(), maximum);
    if (bar->maximum() == maximum && bar->pageStep() == page && bar->value() == value)
        return;
    if (onlyIfSeen && (bar->maximum() > bar->minimum()) == (maximum > bar->minimum()) &&
        HandleRect(*bar, bar->maximum(), bar->pageStep(), bar->sliderPosition()) ==
            HandleRect(*bar, maximum, page, value)) {
        m_scrollBarsBehind = true;
        return;
    }
    const bool followEnd = m_followEnd;
    bar->setRange(bar->minimum(), maximum);
    bar->setPageStep(page);
    if (toEnd)
        bar->setValue(maximum);
    m_followEnd = followEnd;
}

void CMessageView::CatchUpScrollBars() {
    if (m_scrollBarsBehind)
        UpdateScrollBars();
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

QTextLayout& CMessageView::Layout(const Line& line) const {
    if (!line.layout) {
        line.layout = std::make_shared<QTextLayout>(Text(line), m_layoutFont);
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        line.layout->setTextOption(option);
        line.layout->setCacheEnabled(true);
        line.layout->beginLayout();
        line.layout->createLine();
        line.layout->endLayout();
    }
    return *line.layout;
}

void CMessageView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.fillRect(event->rect(), palette().brush(QPalette::Base));
    const int height = LineHeight();
    const int top = TopRow();
    if (event->rect().contains(viewport()->rect()))
        m_shown = {true, m_firstLine + top, m_firstLine + LineCount() - 1};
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
        const Line& line = m_lines[static_cast<std::size_t>(row)];
        const int y = kMargin + (row - top) * height;
        QTextLayout& layout = Layout(line);
        const int width = static_cast<int>(std::ceil(layout.lineAt(0).naturalTextWidth()));
        widest = std::max(widest, width);
        const long long number = m_firstLine + row;
        QRegion matches;
        if (!m_needle.empty())
            for (const window::FindMatch& m : window::FindInLine(line.bytes, m_needle)) {
                const int from = ColumnX(line, m.column);
                const int to = ColumnX(line, m.column + m.length);
                matches += QRect(left + from, y, to - from, height);
            }
        for (const QRect& match : matches)
            painter.fillRect(match, kMatchColor);
        QRect selected;
        if (HasSelection() && number >= start.line && number <= end.line) {
            const int from = number == start.line ? ColumnX(line, start.column) : 0;
            // A selected line break shows as a little room after the line.
            const int to = number == end.line ? ColumnX(line, end.column)
                                              : width + fontMetrics().averageCharWidth();
            selected = QRect(left + from, y, to - from, height);
            painter.fillRect(selected, palette().brush(QPalette::Highlight));
        }
        painter.setPen(line.origin == LineOrigin::Notice ? m_noticeColor : text);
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
    // Lines far out of view give their layouts back; the view stays cheap
    // to keep however long the display grows.
    auto release = [this](int from, int to) {
        for (int row = std::max(0, from); row < std::min(to, LineCount()); ++row)
            m_lines[static_cast<std::size_t>(row)].layout.reset();
    };
    release(0, first - kKeptRows);
    release(last + kKeptRows + 1, LineCount());
    if (widest > m_widest) {
        // The scroll range grows once the wider line has been drawn.
        m_widest = widest;
        QMetaObject::invokeMethod(this, &CMessageView::FollowScrollBars, Qt::QueuedConnection);
    }
}

void CMessageView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateGeometry();
}

void CMessageView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        TakeFont();
        for (Line& line : m_lines)
            line.layout.reset();
        m_widest = 0;
        UpdateGeometry();
        viewport()->update();
    }
}

void CMessageView::scrollContentsBy(int dx, int) {
    const QScrollBar* vertical = verticalScrollBar();
    const bool followed = m_followEnd;
    m_followEnd = vertical->value() == vertical->maximum();
    // While the view follows the end, its rows come from the line count, not
    // from the bar: the bar catching up with lines already on screen changes
    // nothing there.
    if (dx != 0 || !followed || !m_followEnd)
        viewport()->update();
}

// ---- selection ---------------------------------------------------------------

CMessageView::Place CMessageView::PlaceAt(QPoint point) const {
    const int row = std::clamp(TopRow() + (point.y() - kMargin) / LineHeight(), 0, LineCount() - 1);
    const Line& line = m_lines[static_cast<std::size_t>(row)];
    int column = 0;
    if (!line.bytes.empty())
        column =
            Layout(line).lineAt(0).xToCursor(point.x() - kMargin + horizontalScrollBar()->value());
    return {m_firstLine + row, column};
}

int CMessageView::ColumnX(const Line& line, int column) const {
    if (column <= 0 || line.bytes.empty())
        return 0;
    return static_cast<int>(
        Layout(line).lineAt(0).cursorToX(std::min(column, static_cast<int>(Text(line).size()))));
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
    QStringList parts;
    for (long long number = std::max(start.line, m_firstLine);
         number <= end.line && number - m_firstLine < LineCount(); ++number) {
        const QString& text = Text(m_lines[static_cast<std::size_t>(number - m_firstLine)]);
        const int from = number == start.line ? start.column : 0;
        const int to = number == end.line ? end.column : static_cast<int>(text.size());
        parts << text.mid(from, to - from);
    }
    return parts.join(u'\n');
}

void CMessageView::SelectAll() {
    m_anchor = {m_firstLine, 0};
    m_cursor = {m_firstLine + LineCount() - 1, static_cast<int>(Text(m_lines.back()).size())};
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
    CatchUpScrollBars(); // dragging past an edge scrolls with the bar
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
    const QString& text = Text(m_lines[static_cast<std::size_t>(place.line - m_firstLine)]);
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

bool CMessageView::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::ContextMenu:
        if (watched == verticalScrollBar() || watched == horizontalScrollBar())
            CatchUpScrollBars();
        break;
    default:
        break;
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

void CMessageView::wheelEvent(QWheelEvent* event) {
    CatchUpScrollBars();
    QAbstractScrollArea::wheelEvent(event);
}

void CMessageView::keyPressEvent(QKeyEvent* event) {
    CatchUpScrollBars();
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
    if (onFileDropped)
        onFileDropped(urls.first().toLocalFile());
}
