/*
 * Lets assistive tools read the message view through Qt's accessible text interface, which counts
 * characters in one long text, while the view counts line numbers and columns. A flat copy of the
 * lines, joined by line breaks, and the offset at which each line starts turn one into the other.
 * The view reports its changes to three static functions, which bring the copy up to date and send
 * Qt the matching event. Methods that use offsets call Follow first, which rebuilds a stale copy.
 * The selection is not copied: it is read from and written to the view's own anchor and cursor.
 */
#include "ui/mainwindow/CMessageViewAccessible.h"

#include "ui/mainwindow/CMessageView.h"
#include "ui/platform/QtText.h"

#include <QScrollBar>
#include <algorithm>

CMessageViewAccessible::CMessageViewAccessible(CMessageView* view)
    : QAccessibleWidget(view, QAccessible::EditableText) {}

CMessageView* CMessageViewAccessible::View() const {
    return static_cast<CMessageView*>(widget());
}

CMessageViewAccessible* CMessageViewAccessible::Of(CMessageView* view) {
    // The cast gives null when there is no interface or it is of another class; the change
    // functions then do nothing.
    return dynamic_cast<CMessageViewAccessible*>(QAccessible::queryAccessibleInterface(view));
}

void* CMessageViewAccessible::interface_cast(QAccessible::InterfaceType type) {
    // Qt asks here for the text interface; without this answer tools would see a plain widget with
    // no text.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State CMessageViewAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    // The role given to the constructor is that of editable text, so the state has to say that
    // typing is not possible.
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

// ---- the kept text -------------------------------------------------------------

void CMessageViewAccessible::TakeFrom(int row) const {
    const CDisplayModel& display = View()->m_display;
    // A row just past the kept lines has no line break before it in the text, so it leads to a
    // full rebuild too. Otherwise, with "ab\ncd\nef" and starts 0, 3, 6, row 2 cuts the text to
    // "ab\ncd\n" and the starts to 0, 3, and reading goes on from there.
    if (row <= 0 || row >= static_cast<int>(m_starts.size())) {
        row = 0;
        m_text.clear();
        m_starts.clear();
    } else {
        // The text keeps the line break before the row.
        m_text.truncate(m_starts[static_cast<std::size_t>(row)]);
        m_starts.resize(static_cast<std::size_t>(row));
    }
    const int count = View()->LineCount();
    for (int r = row; r < count; ++r) {
        if (r > row)
            m_text += u'\n';
        m_starts.push_back(static_cast<int>(m_text.size()));
        m_text += View()->TextOf(r);
    }
    m_first = display.FirstNumber();
    m_length = display.Length();
}

void CMessageViewAccessible::Follow() const {
    // A change the view did not tell (none was told while no tool listened)
    // shows in the display's first number, line count or length.
    const CDisplayModel& display = View()->m_display;
    // The length shows text added to the last line, which changes neither the first number nor the
    // line count.
    if (m_first != display.FirstNumber() || m_starts.size() != display.LineCount() ||
        m_length != display.Length())
        TakeFrom(0);
}

int CMessageViewAccessible::LineLength(int row) const {
    const auto index = static_cast<std::size_t>(row);
    const int end =
        index + 1 < m_starts.size() ? m_starts[index + 1] - 1 : static_cast<int>(m_text.size());
    return end - m_starts[index];
}

int CMessageViewAccessible::OffsetOf(std::int64_t line, int column) const {
    const std::int64_t row = line - m_first;
    // Lines already dropped from the top map to the start of the text, lines past the end to its
    // end, and a column never runs over into the next line.
    if (row < 0 || m_starts.empty())
        return 0;
    if (row >= static_cast<std::int64_t>(m_starts.size()))
        return static_cast<int>(m_text.size());
    return m_starts[static_cast<std::size_t>(row)] +
           std::clamp(column, 0, LineLength(static_cast<int>(row)));
}

std::pair<std::int64_t, int> CMessageViewAccessible::PlaceOf(int offset) const {
    if (m_starts.empty())
        return {m_first, 0};
    offset = std::clamp(offset, 0, static_cast<int>(m_text.size()));
    // The row is the one before the first start beyond the offset. With starts 0, 3, 6, offset 2
    // is the break ending row 0 and offset 3 is column 0 of row 1. The first start is 0 and the
    // offset is not negative, so there is always such a row.
    const auto after = std::upper_bound(m_starts.begin(), m_starts.end(), offset);
    const auto row = static_cast<int>(after - m_starts.begin()) - 1;
    return {m_first + row, offset - m_starts[static_cast<std::size_t>(row)]};
}

// ---- changes -------------------------------------------------------------------

void CMessageViewAccessible::Appended(CMessageView* view, DisplayPlace from) {
    CMessageViewAccessible* self = Of(view);
    if (!self)
        return;
    const CDisplayModel& display = view->m_display;
    const auto row = static_cast<int>(from.line - display.FirstNumber());
    // The lines before the one that grew are as they were.
    self->TakeFrom(self->m_first == display.FirstNumber() ? row : 0);
    const auto index = static_cast<std::size_t>(std::max(0, row));
    const std::string_view grown = display.Line(index);
    // The display counts bytes but the event counts characters, so the part of the line before the
    // change is converted and measured.
    const int position =
        std::min(self->m_starts[index] + static_cast<int>(ToQt(grown.substr(0, from.byte)).size()),
                 static_cast<int>(self->m_text.size()));
    QAccessibleTextInsertEvent event(view, position, self->m_text.mid(position));
    QAccessible::updateAccessibility(&event);
}

void CMessageViewAccessible::TopRemoved(CMessageView* view) {
    CMessageViewAccessible* self = Of(view);
    if (!self)
        return;
    const CDisplayModel& display = view->m_display;
    const std::int64_t row = display.FirstNumber() - self->m_first;
    if (self->m_first < 0 || row < 0 || row >= static_cast<std::int64_t>(self->m_starts.size())) {
        self->TakeFrom(0); // nothing the tool read is known to be here still
        return;
    }
    // The line now first may have lost its start as well.
    const auto kept = static_cast<std::size_t>(row);
    // How much the line now first has lost, found from its old length in the copy, so this comes
    // before the copy is changed. If "ab\ncd\nef" becomes "d\nef", one whole line went, the cut is
    // 1 and 3 + 1 characters are removed.
    const int cut =
        self->LineLength(static_cast<int>(row)) - static_cast<int>(view->TextOf(0).size());
    const int removed = self->m_starts[kept] + std::max(0, cut);
    const QString gone = self->m_text.left(removed);
    self->m_text.remove(0, removed);
    self->m_starts.erase(self->m_starts.begin(), self->m_starts.begin() + static_cast<long>(kept));
    // The first kept line started before the cut if it lost characters itself; the bound puts it
    // at 0.
    for (int& start : self->m_starts)
        start = std::max(0, start - removed);
    self->m_first = display.FirstNumber();
    self->m_length = display.Length();
    // With the number and length just set, only a differing line count can still cause a rebuild
    // here. The event goes out last, so a tool that reads back on hearing it gets the new text.
    self->Follow();
    QAccessibleTextRemoveEvent event(view, 0, gone);
    QAccessible::updateAccessibility(&event);
}

void CMessageViewAccessible::Replaced(CMessageView* view) {
    CMessageViewAccessible* self = Of(view);
    if (!self)
        return;
    // Saved before the rebuild overwrites it, as the event carries both the old and the new text.
    const QString old = self->m_text;
    self->TakeFrom(0);
    QAccessibleTextUpdateEvent event(view, 0, old, self->m_text);
    QAccessible::updateAccessibility(&event);
}

// ---- the text interface --------------------------------------------------------

QString CMessageViewAccessible::text(int startOffset, int endOffset) const {
    Follow();
    const int size = static_cast<int>(m_text.size());
    const int from = std::clamp(startOffset, 0, size);
    // A negative end means the end of the text; an end before the start gives an empty string.
    const int to = endOffset < 0 ? size : std::clamp(endOffset, from, size);
    return m_text.mid(from, to - from);
}

int CMessageViewAccessible::characterCount() const {
    Follow();
    return static_cast<int>(m_text.size());
}

void CMessageViewAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    const CMessageView* view = View();
    if (selectionIndex != 0 || !view->HasSelection())
        return;
    Follow();
    // A selection dragged backwards has its cursor before its anchor, so the two are put in order.
    const CMessageView::Place start = std::min(view->m_anchor, view->m_cursor);
    const CMessageView::Place end = std::max(view->m_anchor, view->m_cursor);
    *startOffset = OffsetOf(start.line, start.column);
    *endOffset = OffsetOf(end.line, end.column);
}

int CMessageViewAccessible::selectionCount() const {
    return View()->HasSelection() ? 1 : 0;
}

void CMessageViewAccessible::addSelection(int startOffset, int endOffset) {
    // The view holds a single selection, so adding one replaces it.
    setSelection(0, startOffset, endOffset);
}

void CMessageViewAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex == 0)
        View()->ClearSelection();
}

void CMessageViewAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0)
        return;
    Follow();
    CMessageView* view = View();
    const auto [anchorLine, anchorColumn] = PlaceOf(startOffset);
    const auto [cursorLine, cursorColumn] = PlaceOf(endOffset);
    // The offsets are not sorted: the end becomes the moving end that cursorPosition reports, even
    // when it lies before the start. Equal offsets leave nothing selected.
    view->m_anchor = {anchorLine, anchorColumn};
    view->m_cursor = {cursorLine, cursorColumn};
    view->viewport()->update();
}

// The read-only view draws no caret: the selection's moving end stands for
// it, and without a selection the end of the text, where new lines go on.
int CMessageViewAccessible::cursorPosition() const {
    const CMessageView* view = View();
    Follow();
    if (!view->HasSelection())
        return static_cast<int>(m_text.size());
    return OffsetOf(view->m_cursor.line, view->m_cursor.column);
}

// Moving the caret drops the selection and brings the place into view.
void CMessageViewAccessible::setCursorPosition(int position) {
    View()->ClearSelection();
    scrollToSubstring(position, position);
}

QRect CMessageViewAccessible::characterRect(int offset) const {
    Follow();
    const CMessageView* view = View();
    const auto [line, column] = PlaceOf(offset);
    // Follow has made m_first the display's first number, so the difference is the view's own row.
    const QRect box = view->CharacterBox(static_cast<int>(line - m_first), column);
    return {view->viewport()->mapToGlobal(box.topLeft()), box.size()};
}

int CMessageViewAccessible::offsetAtPoint(const QPoint& point) const {
    Follow();
    const CMessageView* view = View();
    const QPoint local = view->viewport()->mapFromGlobal(point);
    // PlaceAt would take a point outside to the nearest line, so such points are turned away
    // first.
    if (!view->viewport()->rect().contains(local))
        return -1;
    const CMessageView::Place place = view->PlaceAt(local);
    return OffsetOf(place.line, place.column);
}

void CMessageViewAccessible::scrollToSubstring(int startIndex, int) {
    Follow();
    CMessageView* view = View();
    const auto row = static_cast<int>(PlaceOf(startIndex).first - m_first);
    // The bars lag behind printed lines, and a value beyond their old maximum would be cut down to
    // it.
    view->m_scrollBars.Update();
    // A row already in view stays where it is. Otherwise it is put a third of the way down: with
    // 30 rows visible, row 100 asks for a top row of 90.
    if (row < view->TopRow() || row >= view->TopRow() + view->VisibleRows())
        view->verticalScrollBar()->setValue(std::max(0, row - view->VisibleRows() / 3));
    view->viewport()->update();
}

QString CMessageViewAccessible::attributes(int, int* startOffset, int* endOffset) const {
    // One run without attributes of its own: the colours are the display's.
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}
