#include "ui/mainwindow/ShownRows.h"

#include <algorithm>

CShownRows::Frame CShownRows::Next(std::int64_t top, std::int64_t last, int rows) {
    Frame frame;
    // What the screen shows moves by whole rows; only the rows from the line
    // that was last then (it may have grown) to the end are new.
    const std::int64_t shift = top - m_shown.top;
    if (m_shown.known && shift >= 0 && shift < rows && m_shown.last >= top) {
        frame.whole = false;
        frame.shift = static_cast<int>(shift);
        // Rows below the last line are empty, before and after.
        frame.firstRow = static_cast<int>(m_shown.last - top);
        frame.lastRow = static_cast<int>(std::min<std::int64_t>(last - top, rows - 1));
    }
    m_shown = {true, top, last};
    return frame;
}
