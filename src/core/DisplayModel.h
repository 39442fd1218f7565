#pragma once
// The rules of the message display, without the widget: the text as lines
// of cp932 bytes, each with its origin, the 2,000-line bound and the
// 30,000-byte capacity. This is the display text's one copy: each change is
// told to the view, which reads the lines from here by number, so the
// widget only ever learns that text went on at the end, that lines left
// the top, or (a new text) that every line is new.
//
// A line is a notice only when the program's notice began it: a notice
// printed after text that does not end in a line break (an appended file
// without one) continues a line that is not the program's.

#include "core/MainWindow.h"

#include <cstddef>
#include <cstdint>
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
    // The line at `index` (0 is the first), without its line break.
    std::string_view Line(std::size_t index) const;
    LineOrigin Origin(std::size_t index) const { return m_lines[index].origin; }
    std::vector<LineOrigin> Origins() const;

    // Lines are numbered in the order they came: the first line has
    // FirstNumber(), the one at index i FirstNumber() + i. Dropping lines at
    // the top leaves the others their numbers; a new text numbers its lines
    // after every number used before, so that no number names two lines.
    std::int64_t FirstNumber() const { return m_firstNumber; }
    // The end of the text, and the text from a place of a line still held.
    DisplayPlace End() const;
    std::string_view TextFrom(DisplayPlace from) const;

    // One printed line: the line bound, then the line with CR LF appended.
    // False when the display could not take it.
    bool PrintLine(std::string_view line, LineOrigin origin = LineOrigin::Text);

    // Appends at the end, halving the text first when it would outgrow the
    // capacity. A text larger than the capacity is not shown.
    bool AppendText(std::string_view text);
    void RemoveFirstLine();
    void Clear();

    // Takes a new text without telling the view: after the user edited the
    // widget (which keeps the lines' origins as the user moved them, and
    // reads the new numbers from here).
    void Reset(std::string_view text, const std::vector<LineOrigin>& origins = {});
    // Takes a new text, all of it Text, and shows it.
    void Replace(std::string_view text);

private:
    struct LineStart {
        std::size_t start; // index into m_text
        LineOrigin origin;
    };

    // `origin`: what the printed line is, for the line it starts; none for
    // text that continues the last line as it is.
    bool Append(std::string_view text, std::optional<LineOrigin> origin);
    void Take(std::string_view text);
    // True when the cut fell inside the line that is now first.
    bool DropBefore(std::size_t cut, bool compact);
    // Where a halving aimed at `cut` really cuts: forward to the start of a
    // character and to a point where model and widget count the same lines.
    std::size_t HalvingCut(std::size_t cut) const;

    IDisplayView* m_view;
    // Bytes before m_begin have left the display; dropping lines only moves
    // m_begin, and the dead front is cut off once it outweighs the text.
    std::string m_text;
    std::size_t m_begin = 0;
    std::deque<LineStart> m_lines{LineStart{0, LineOrigin::Text}}; // the first starts at m_begin
    std::int64_t m_firstNumber = 0;
    std::string m_lineBuffer; // a printed line with its CR LF, reused
};

// The local wall-clock time as HH:MM:SS, as chat lines are stamped.
std::string LocalTimeStamp();
