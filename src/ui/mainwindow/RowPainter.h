#pragma once
// Paints the rows of the message view, one line each: the find's matches
// marked behind the text, the selection over it, the text in its colour
// (the program's notices in theirs).

#include "core/DisplayModel.h"
#include "ui/mainwindow/LineLayouts.h"

#include <QBrush>
#include <QColor>
#include <optional>
#include <string>

class QPainter;

class CRowPainter {
public:
    struct Look {
        QColor text;
        QColor notice;
        QColor highlightedText;
        QBrush highlight;
        // The room a selected line break shows as after its line.
        int breakWidth = 0;
    };
    // The columns of a line that are selected; without `to` the selection
    // goes on past the line's end, taking its break.
    struct Selected {
        int from = 0;
        std::optional<int> to;
    };

    CRowPainter(QPainter& painter, CLineLayouts& lines, const CDisplayModel& display,
                const std::string& needle, Look look, int left, int height)
        : m_painter(painter), m_lines(lines), m_display(display), m_needle(needle),
          m_look(std::move(look)), m_left(left), m_height(height) {}

    // Paints the row's line with its top at y; gives the width of its text.
    int Paint(int row, int y, std::optional<Selected> selected);

private:
    QPainter& m_painter;
    CLineLayouts& m_lines;
    const CDisplayModel& m_display;
    const std::string& m_needle; // cp932; empty marks nothing
    Look m_look;
    int m_left;
    int m_height;
};
