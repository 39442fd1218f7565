#pragma once
// The message display while it is read-only: the lines of the display
// rules, painted by this widget itself, only those in view.
//
// A text widget lays out and shapes its whole document again and again as
// lines stream in, and repaints through its own machinery; here a received
// line costs its cp932 bytes in a list, and a frame costs the lines in view,
// each converted and laid out once (QTextLayout) and then only drawn. In a
// flood most lines scroll past unseen and are never converted at all. The mouse selects, the
// keyboard scrolls and copies, as in a read-only edit field.

#include "core/MainWindow.h"
#include "ui/mainwindow/FrameThrottle.h"

#include <QAbstractScrollArea>

class QScrollBar;

#include <QColor>
#include <QFont>
#include <QTextLayout>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CMessageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit CMessageView(QWidget* parent = nullptr);

    // cp932 texts with CR LF line breaks, shown as the display rules keep
    // them; a lone CR or LF shows as a space. Appending continues the last
    // line, which takes `origin`; the origins are those of IDisplayView.
    void Append(std::string_view cp932, LineOrigin origin);
    void RemoveFirstLine();
    void Replace(std::string_view cp932, const std::vector<LineOrigin>& origins);
    // The lines joined with CR LF, and each line's origin.
    std::string Cp932Text() const;
    std::vector<LineOrigin> Origins() const;
    int LineCount() const { return static_cast<int>(m_lines.size()); }

    // The program's notices are drawn in this colour, every other line in
    // the palette's text colour.
    void SetNoticeColor(const QColor& color);

    QString SelectedText() const;
    void SelectAll();
    void Copy() const;

    // Every match of `needle` is shown marked; an empty needle marks none.
    void SetHighlight(const QString& needle);
    // Selects the next (or previous) match after the selection, going round,
    // and scrolls it into view; false when there is none.
    bool FindNext(bool forward);

    // Puts the changes on screen now rather than with the next frame.
    void Flush();

    std::function<void(const QString&)> onFileDropped;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct Line {
        std::string bytes; // cp932, without its line break
        LineOrigin origin = LineOrigin::Text;
        // Both made when the line is first drawn or read.
        mutable std::optional<QString> text;
        mutable std::shared_ptr<QTextLayout> layout;
    };
    // A place in the text: a line counted from the first line ever shown
    // (so that dropping lines at the top leaves it on its text) and a
    // character offset in it.
    struct Place {
        long long line = 0;
        int column = 0;
        // clang-tidy 14 takes the 0 that a defaulted <=> is compared with for a
        // null pointer.
        // NOLINTNEXTLINE(modernize-use-nullptr)
        auto operator<=>(const Place&) const = default;
    };

    void AddLines(std::string_view cp932);
    void TakeFont();
    const QString& Text(const Line& line) const;
    void Printed();
    // The frame after lines were printed: what is on screen is moved up by
    // the rows that scrolled out (a blit, as Qt's own views do), and only
    // the rows that are new are painted. One line more costs one row's
    // painting, not a page's.
    void ShowPrintedLines();
    void UpdateGeometry();
    void UpdateScrollBars();
    // The throttle's update: a scroll bar is only touched where it would
    // look different. In a flood the handle sits at its least length at the
    // end and does not move, yet a repaint of the bar costs more than the
    // lines in view.
    void FollowScrollBars();
    void SetScrollBars(bool onlyIfSeen);
    void SetScrollBar(QScrollBar* bar, int maximum, int page, bool toEnd, bool onlyIfSeen);
    // Before the user acts on a scroll bar (click, wheel, keys), it takes
    // the values it was spared.
    void CatchUpScrollBars();
    int TopRow() const;
    QTextLayout& Layout(const Line& line) const;
    int LineHeight() const;
    int VisibleRows() const;
    Place PlaceAt(QPoint point) const;
    int ColumnX(const Line& line, int column) const;
    bool HasSelection() const { return m_anchor != m_cursor; }
    void ClearSelection();

    std::deque<Line> m_lines{Line{}};
    long long m_firstLine = 0; // the number of the first line in m_lines
    Place m_anchor;
    Place m_cursor;
    bool m_selecting = false;
    int m_widest = 0; // pixels, of the lines drawn so far
    bool m_followEnd = true;
    std::string m_needle; // cp932, of the highlight
    QFont m_layoutFont;   // the widget's font, for laying out lines
    QColor m_noticeColor{0, 128, 0};

    // While lines keep coming, at most one frame in 80 ms, and the scroll
    // bars (whose drawing costs several times what a new line's rows do)
    // follow at most once a second; the lines in view never wait for them,
    // and a bar the user reaches for is brought up to date first.
    bool m_printedSinceFrame = false;
    // What the screen shows (or will, once the updates asked for are
    // painted): the top row and the last line, counted as Place counts
    // lines; unknown until a whole view has been painted.
    struct Shown {
        bool known = false;
        long long top = 0;
        long long last = 0;
    } m_shown;
    CFrameThrottle m_frames{this, 80, [this] { Flush(); }};
    CFrameThrottle m_scrollBars{this, 1000, [this] { FollowScrollBars(); }};
    bool m_scrollBarsBehind = false; // a bar holds older values than it shows
};
