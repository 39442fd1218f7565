#pragma once
// The rules of the message display, without the widget: the text as lines
// of cp932 bytes, each with its origin, the 2,000-line bound and the
// 30,000-byte capacity. Each change is mirrored to the view, so the widget
// only ever appends at the end, drops its first line, or (once per halving)
// takes a new text.
//
// A line is a notice only when the program's notice began it: a notice
// printed after text that does not end in a line break (an appended file
// without one) continues a line that is not the program's.

#include "core/MainWindow.h"

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CDisplayModel {
public:
    static constexpr std::size_t kCapacity = 30000;
    static constexpr std::size_t kLineBound = 2000;

    explicit CDisplayModel(IDisplayView* view = nullptr) : m_view(view) {}
    void SetView(IDisplayView* view) { m_view = view; }

    // Lines as the edit control counts them: a text ending in CR LF has one
    // more, empty, line; an empty text has one line.
    std::size_t LineCount() const { return m_lines.size(); }
    std::size_t Length() const { return m_text.size() - m_begin; }
    std::string Text() const { return m_text.substr(m_begin); }
    LineOrigin Origin(std::size_t line) const { return m_lines[line].origin; }
    std::vector<LineOrigin> Origins() const;

    // One printed line: the line bound, then the line with CR LF appended.
    // False when the display could not take it.
    bool PrintLine(std::string_view line, LineOrigin origin = LineOrigin::Text);

    // Appends at the end, halving the text first when it would outgrow the
    // capacity. A text larger than the capacity is not shown.
    bool AppendText(std::string_view text);
    void RemoveFirstLine();
    void Clear();

    // Takes a new text without telling the view: after the user edited the
    // widget (which keeps the lines' origins as the user moved them), or
    // when a file replaced its content.
    void Reset(std::string_view text, const std::vector<LineOrigin>& origins = {});
    // Takes a new text, all of it Text, and shows it.
    void Replace(std::string_view text);

private:
    struct Line {
        std::size_t start; // index into m_text
        LineOrigin origin;
    };

    // `origin`: what the printed line is, for the line it starts; none for
    // text that continues the last line as it is.
    bool Append(std::string_view text, const std::string* forView,
                std::optional<LineOrigin> origin);
    void Take(std::string_view text);
    void DropBefore(std::size_t cut, bool compact);
    // Where a halving aimed at `cut` really cuts: forward to the start of a
    // character and to a point where model and widget count the same lines.
    std::size_t HalvingCut(std::size_t cut) const;

    IDisplayView* m_view;
    // Bytes before m_begin have left the display; dropping lines only moves
    // m_begin, and the dead front is cut off once it outweighs the text.
    std::string m_text;
    std::size_t m_begin = 0;
    std::deque<Line> m_lines{Line{0, LineOrigin::Text}}; // the first starts at m_begin
    std::string m_lineBuffer;                            // a printed line with its CR LF, reused
};

// The local wall-clock time as HH:MM:SS, as chat lines are stamped.
std::string LocalTimeStamp();
