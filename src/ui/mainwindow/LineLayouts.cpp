/*
 * Keeps the shown text of display lines and, once asked for, their Qt layouts, so that a line is
 * not converted or shaped at every use. MadeFor fills in the text, Layout builds on it, and the
 * measuring methods go through both. Entries are copies under line numbers: the owner must call
 * ChangedFrom or TopRemoved when lines change, and KeepNear to bound what is held.
 */
#include "ui/mainwindow/LineLayouts.h"

#include "core/window/WindowText.h"
#include "ui/platform/QtText.h"

#include <QStringList>
#include <QTextBoundaryFinder>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace {
// Lines above and below the view whose texts and layouts are kept for
// scrolling.
constexpr int kKeptRows = 100;

// A line as the view shows it.
QString ShownText(std::string_view line) {
    return ToQt(window::NormaliseLineBreaks(line));
}
} // namespace

void CLineLayouts::SetFont(const QFont& font) {
    // Kerning and ligatures are cosmetic in the scripts cp932 holds, and the
    // shaping that applies them costs half of a line's layout; text that
    // needs shaping to be legible is shaped still.
    m_font = font;
    m_font.setStyleStrategy(QFont::PreferNoShaping);
    // The texts do not depend on the font, so only the layouts go; Layout makes each again when
    // next asked.
    for (auto& [number, made] : m_made)
        made.layout.reset();
}

// The reference holds until ChangedFrom, TopRemoved or KeepNear erases the entry.
CLineLayouts::Made& CLineLayouts::MadeFor(int row) {
    auto [made, added] = m_made.try_emplace(Number(row));
    if (added)
        made->second.text = ShownText(m_display.Line(static_cast<std::size_t>(row)));
    return made->second;
}

const QString& CLineLayouts::Text(int row) {
    return MadeFor(row).text;
}

// Adds no entry, so copying a long selection does not fill the cache.
QString CLineLayouts::TextOf(int row) const {
    if (const auto made = m_made.find(Number(row)); made != m_made.end())
        return made->second.text;
    return ShownText(m_display.Line(static_cast<std::size_t>(row)));
}

QString CLineLayouts::Between(std::int64_t fromLine, int fromColumn, std::int64_t toLine,
                              int toColumn) const {
    const std::int64_t first = m_display.FirstNumber();
    const auto count = static_cast<std::int64_t>(m_display.LineCount());
    QStringList parts;
    for (std::int64_t number = std::max(fromLine, first);
         number <= toLine && number - first < count; ++number) {
        const QString text = TextOf(static_cast<int>(number - first));
        const int from = number == fromLine ? fromColumn : 0;
        const int to = number == toLine ? toColumn : static_cast<int>(text.size());
        parts << text.mid(from, to - from);
    }
    return parts.join(u'\n');
}

QTextLayout& CLineLayouts::Layout(int row) {
    Made& made = MadeFor(row);
    if (!made.layout) {
        made.layout = std::make_unique<QTextLayout>(made.text, m_font);
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        made.layout->setTextOption(option);
        made.layout->setCacheEnabled(true);
        // Without wrapping one createLine takes the whole text, so Width and ColumnX read
        // lineAt(0) only.
        made.layout->beginLayout();
        made.layout->createLine();
        made.layout->endLayout();
    }
    return *made.layout;
}

void CLineLayouts::ChangedFrom(std::int64_t from) {
    m_made.erase(m_made.lower_bound(from), m_made.end());
}

// Call after the display has dropped its lines, since the new first number decides what goes. A
// cut first line keeps its number, so its old text must be erased by hand.
void CLineLayouts::TopRemoved(bool firstCut) {
    m_made.erase(m_made.begin(), m_made.lower_bound(m_display.FirstNumber()));
    if (firstCut)
        m_made.erase(m_display.FirstNumber());
}

// Both ends are kept: rows 250 to 280 leave 150 to 380.
void CLineLayouts::KeepNear(int firstRow, int lastRow) {
    m_made.erase(m_made.begin(), m_made.lower_bound(Number(firstRow - kKeptRows)));
    m_made.erase(m_made.upper_bound(Number(lastRow + kKeptRows)), m_made.end());
}

int CLineLayouts::Width(int row) {
    return static_cast<int>(std::ceil(Layout(row).lineAt(0).naturalTextWidth()));
}

int CLineLayouts::Widest(int firstRow, int lastRow) {
    int widest = 0;
    for (int row = firstRow; row <= lastRow; ++row)
        widest = std::max(widest, Width(row));
    return widest;
}

int CLineLayouts::ColumnX(int row, int column) {
    if (column <= 0 || m_display.Line(static_cast<std::size_t>(row)).empty())
        return 0;
    return static_cast<int>(
        Layout(row).lineAt(0).cursorToX(std::min(column, static_cast<int>(Text(row).size()))));
}

std::pair<int, int> CLineLayouts::WordAt(int row, int column) {
    const QString& text = Text(row);
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
    words.setPosition(column);
    const int end = words.isAtBoundary() && column < text.size()
                        ? static_cast<int>(words.toNextBoundary())
                        : column;
    words.setPosition(end);
    const auto start = words.toPreviousBoundary();
    // The finder gives -1 where no boundary is left, so an empty line at column 0 yields {0, 0}.
    return {start < 0 ? 0 : static_cast<int>(start), end < 0 ? static_cast<int>(text.size()) : end};
}
