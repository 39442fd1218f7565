/*
 * Draws one line of text in layers: background fills first, then the same layout up to three
 * times. The later passes are clipped to the matches and then the selection, so letters change
 * colour without moving. Columns become pixels through the shared line layouts.
 */
#include "ui/mainwindow/RowPainter.h"

#include "core/window/Find.h"

#include <QPainter>
#include <QRegion>
#include <QTextLayout>

namespace {
// Behind every match of the find bar's text; black text reads on it
// whatever the display's colours.
const QColor kMatchColor(255, 225, 80);
} // namespace

int CRowPainter::Paint(int row, int y, std::optional<Selected> selected) {
    QTextLayout& layout = m_lines.Layout(row);
    const int width = m_lines.Width(row);
    QRegion matches;
    if (!m_needle.empty())
        for (const window::FindMatch& m :
             window::FindInLine(m_display.Line(static_cast<std::size_t>(row)), m_needle)) {
            const int from = m_lines.ColumnX(row, m.column);
            const int to = m_lines.ColumnX(row, m.column + m.length);
            matches += QRect(m_left + from, y, to - from, m_height);
        }
    for (const QRect& match : matches)
        m_painter.fillRect(match, kMatchColor);
    QRect selection;
    if (selected) {
        const int from = m_lines.ColumnX(row, selected->from);
        // With an open end, from at 20, width 100 and breakWidth 6, the fill is 86 pixels wide.
        const int to =
            selected->to ? m_lines.ColumnX(row, *selected->to) : width + m_look.breakWidth;
        selection = QRect(m_left + from, y, to - from, m_height);
        m_painter.fillRect(selection, m_look.highlight);
    }
    const bool notice = m_display.Origin(static_cast<std::size_t>(row)) == LineOrigin::Notice;
    m_painter.setPen(notice ? m_look.notice : m_look.text);
    layout.draw(&m_painter, QPointF(m_left, y));
    if (!matches.isEmpty()) {
        m_painter.save();
        m_painter.setClipRegion(matches);
        m_painter.setPen(Qt::black);
        layout.draw(&m_painter, QPointF(m_left, y));
        m_painter.restore();
    }
    // Comes after the black pass, so selected text keeps its own colour where a match overlaps it.
    // No selection, or one of zero width, skips this.
    if (!selection.isEmpty()) {
        m_painter.save();
        m_painter.setClipRect(selection);
        m_painter.setPen(m_look.highlightedText);
        layout.draw(&m_painter, QPointF(m_left, y));
        m_painter.restore();
    }
    // Leaves out breakWidth, even when the break was painted as selected.
    return width;
}
