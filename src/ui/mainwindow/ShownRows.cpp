#include "ui/mainwindow/ShownRows.h"

#include <algorithm>
#include <limits>

CShownRows::Frame CShownRows::Next(std::int64_t top, std::int64_t last, int rows) {
    Frame frame;
    const std::int64_t shift = top - m_shown.top;
    if (m_shown.known && shift >= 0) {
        frame.whole = false;
        frame.lastRow = static_cast<int>(std::min<std::int64_t>(last - top, rows - 1));
        // What the screen shows moves by whole rows; only the rows from the
        // line that was last then (it may have grown) to the end are new.
        // After a page or more, every row is new, and nothing is moved.
        if (shift < rows && m_shown.last >= top) {
            frame.shift = static_cast<int>(shift);
            // Rows below the last line are empty, before and after.
            frame.firstRow = static_cast<int>(m_shown.last - top);
        }
    }
    m_shown.top = top;
    m_shown.last = last;
    m_shown.known = true;
    if (frame.whole)
        // Until the whole paint measures it, the text may reach anywhere.
        m_shown.right = std::numeric_limits<int>::max();
    return frame;
}

int CShownRows::Reach(int right) {
    // What scrolled out may have reached further; the edge is kept until a
    // whole paint measures it again.
    m_shown.right = std::max(m_shown.right, right);
    return m_shown.right;
}
