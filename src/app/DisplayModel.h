#pragma once
// The rules of the message display, without the widget: the text as lines
// of cp932 bytes, the 2,000-line bound and the 30,000-byte capacity. Each
// change is mirrored to the view, so the widget only ever appends at the
// end, drops its first line, or (once per halving) takes a new text.

#include "app/MainWindow.h"

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

class CDisplayModel {
public:
    static constexpr std::size_t kCapacity = 30000;
    static constexpr std::size_t kLineBound = 2000;

    explicit CDisplayModel(IDisplayView* view = nullptr) : m_view(view) {}
    void SetView(IDisplayView* view) { m_view = view; }

    // Lines as the edit control counts them: a text ending in CR LF has one
    // more, empty, line; an empty text has one line.
    std::size_t LineCount() const { return m_lines.size(); }
    std::size_t Length() const { return m_length; }
    std::string Text() const;

    // One printed line: the line bound, then the line with CR LF appended.
    // False when the display could not take it.
    bool PrintLine(std::string_view line);

    // Appends at the end, halving the text first when it would outgrow the
    // capacity. A text larger than the capacity is not shown.
    bool AppendText(std::string_view text);
    void RemoveFirstLine();
    void Clear();

    // Takes a new text without telling the view: after the user edited the
    // widget, or when a file replaced its content.
    void Reset(std::string_view text);
    // Takes a new text and shows it.
    void Replace(std::string_view text);

private:
    void AppendToLines(std::string_view text);

    IDisplayView* m_view;
    std::deque<std::string> m_lines{std::string()};
    std::size_t m_length = 0;
};
