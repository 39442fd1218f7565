#pragma once
// What the painted message view makes of the display's lines: each line's
// converted text and its layout, made when the line is first drawn or read,
// kept under the line's number (so that lines leaving the top leave it on
// its text) while the line is near the view, and dropped when it changes.

#include "core/DisplayModel.h"

#include <QFont>
#include <QString>
#include <QTextLayout>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>

class CLineLayouts {
public:
    explicit CLineLayouts(const CDisplayModel& display) : m_display(display) {}

    // Lines are laid out in this font from now on; layouts made in another
    // go.
    void SetFont(const QFont& font);

    // By row, the display's index of a line.
    const QString& Text(int row);
    // The text without keeping it, unless it is kept already.
    QString TextOf(int row) const;
    QTextLayout& Layout(int row);
    // Pixels, of the laid-out line, and of the widest of some rows.
    int Width(int row);
    int Widest(int firstRow, int lastRow);
    // The text from a column of a line to one of a later line (by numbers),
    // the lines joined by line breaks, without keeping any.
    QString Between(std::int64_t fromLine, int fromColumn, std::int64_t toLine, int toColumn) const;
    // Where the character at a column of a row starts, from the line's start.
    int ColumnX(int row, int column);
    // The columns of the word at a column of a row, from its first to after
    // its last.
    std::pair<int, int> WordAt(int row, int column);

    // The line `from` may have grown and the lines after it are new.
    void ChangedFrom(std::int64_t from);
    // Lines left the top; with firstCut the first one left lost its start.
    void TopRemoved(bool firstCut);
    void Clear() { m_made.clear(); }
    // Lines far from the rows drawn give back what was made of them: the
    // view stays cheap to keep however long the display grows.
    void KeepNear(int firstRow, int lastRow);

private:
    struct Made {
        QString text;
        std::unique_ptr<QTextLayout> layout;
    };

    std::int64_t Number(int row) const { return m_display.FirstNumber() + row; }
    Made& MadeFor(int row);

    const CDisplayModel& m_display;
    std::map<std::int64_t, Made> m_made; // by line number
    QFont m_font;
};
