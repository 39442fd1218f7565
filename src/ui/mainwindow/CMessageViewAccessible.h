#pragma once
// The painted display as an assistive tool (a screen reader, through
// AT-SPI) reads it: a read-only text of several lines, the display's lines
// joined by line breaks, with the view's selection, and every change told as
// Qt's own text views tell theirs: text inserted at the end when lines
// come, removed at the start when they leave the top, replaced by a new text.
//
// The tool reads by character offsets, the view keeps lines by number: the
// interface keeps the converted text and where each line starts, made when
// a tool first asks and brought along with each change (only while a tool
// listens: without one, the view never reaches this class).

#include "core/MainWindow.h"

#include <QAccessibleWidget>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

class CMessageView;

class CMessageViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit CMessageViewAccessible(CMessageView* view);

    // What the view tells, while QAccessible::isActive(): the text changed
    // as IDisplayView says it did.
    static void Appended(CMessageView* view, DisplayPlace from);
    static void TopRemoved(CMessageView* view);
    static void Replaced(CMessageView* view);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // QAccessibleWidget's text(QAccessible::Text), beside the text
    // interface's of the same name.
    using QAccessibleWidget::text;

private:
    CMessageView* View() const;
    static CMessageViewAccessible* Of(CMessageView* view);
    // Brings the kept text up to the display: only the lines from `row`
    // on are converted again (the rows before are the same lines).
    void TakeFrom(int row) const;
    void Follow() const;
    int LineLength(int row) const;
    // Offsets and the view's places (a line by its number, a column).
    int OffsetOf(std::int64_t line, int column) const;
    std::pair<std::int64_t, int> PlaceOf(int offset) const;

    mutable QString m_text;
    mutable std::vector<int> m_starts; // where each line starts in m_text
    mutable std::int64_t m_first = -1; // the number of the first line kept
    mutable std::size_t m_length = 0;  // the display's length in bytes, then
};
