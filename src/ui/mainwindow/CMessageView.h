#pragma once
// The message display while it is read-only: the lines of the display
// rules, read from them by number and painted by this widget itself, only
// those in view.
//
// A text widget lays out and shapes its whole document again and again as
// lines stream in, and repaints through its own machinery; here a received
// line costs nothing but the rules' own bytes, and a frame costs the lines
// in view, each converted and laid out once (QTextLayout), kept under the
// line's number while it is near the view, and then only drawn. In a flood
// most lines scroll past unseen and are never converted at all. The mouse
// selects, the keyboard scrolls and copies, as in a read-only edit field.

#include "core/DisplayModel.h"
#include "ui/mainwindow/FrameThrottle.h"
#include "ui/mainwindow/LazyScrollBars.h"
#include "ui/mainwindow/LineLayouts.h"
#include "ui/mainwindow/ShownRows.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <QScrollBar>
#include <QString>
#include <QTextLayout>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

class CMessageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    CMessageView(const CDisplayModel& display, QWidget* parent = nullptr);

    // What changed in the display, as IDisplayView tells it. A lone CR or
    // LF in a line shows as a space.
    void Appended(DisplayPlace from);
    void TopRemoved(bool firstCut);
    // Also while the text widget shows the display: what was made of the
    // lines goes.
    void Replaced();
    int LineCount() const { return static_cast<int>(m_display.LineCount()); }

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

signals:
    // The path of the first file dropped onto the view.
    void fileDropped(const QString& path);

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
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The room around the text, as an edit field leaves it.
    static constexpr int kMargin = 4;

    // Reads the lines, the selection and the places as an assistive tool
    // asks for them, and is told each change while a tool listens.
    friend class CMessageViewAccessible;

    // A place in the text: a line by its number (so that dropping lines at
    // the top leaves it on its text) and a character offset in it.
    struct Place {
        std::int64_t line = 0;
        int column = 0;
        // clang-tidy 14 takes the 0 that a defaulted <=> is compared with for a
        // null pointer.
        // NOLINTNEXTLINE(modernize-use-nullptr)
        auto operator<=>(const Place&) const = default;
    };

    std::int64_t Number(int row) const { return m_display.FirstNumber() + row; }
    // The text of a line without keeping it, unless it is kept already.
    QString TextOf(int row) const { return m_lines.TextOf(row); }
    void Printed();
    // The frame after lines were printed: what is on screen is moved up by
    // the rows that scrolled out (a blit, as Qt's own views do), and only
    // the rows that are new are painted. One line more costs one row's
    // painting, not a page's.
    void ShowPrintedLines();
    CLazyScrollBars::Ranges ScrollRanges() const;
    int TopRow() const;
    int LineHeight() const;
    // Where a line of that width ends on screen, with room for the glyphs
    // that reach a little past their advance (italic, bold overhang).
    int RightEdge(int width) const {
        return kMargin - horizontalScrollBar()->value() + width + LineHeight();
    }
    int VisibleRows() const;
    Place PlaceAt(QPoint point) const;
    int ColumnX(int row, int column) const { return m_lines.ColumnX(row, column); }
    // Where the character at a column of a row is drawn, in the viewport.
    QRect CharacterBox(int row, int column) const;
    bool HasSelection() const { return m_anchor != m_cursor; }
    void ClearSelection();

    const CDisplayModel& m_display;
    // Drawing and reading a line make its layout: they are const only to
    // the view's callers.
    mutable CLineLayouts m_lines;
    Place m_anchor;
    Place m_cursor;
    bool m_selecting = false;
    int m_widest = 0; // pixels, of the lines drawn so far
    bool m_followEnd = true;
    std::string m_needle; // cp932, of the highlight
    QColor m_noticeColor{0, 128, 0};

    // While lines keep coming, at most one frame in 80 ms, and while every
    // frame paints a page of lines not shown yet (hundreds of lines a
    // second, faster than anybody reads), one in kPageFrameMs: still over
    // ten a second when the loop is late by a few milliseconds. The scroll bars follow at most once
    // a second; the lines in view never wait for them.
    static constexpr qint64 kPageFrameMs = 90;
    bool m_printedSinceFrame = false;
    CShownRows m_shown;
    CFrameThrottle m_frames{this, 80, [this] { Flush(); }};
    CLazyScrollBars m_scrollBars{this, 1000, [this] { return ScrollRanges(); }};
};
