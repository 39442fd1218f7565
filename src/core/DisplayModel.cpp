#include "core/DisplayModel.h"

#include "wire/Cp932.h"

#include <algorithm>
#include <ctime>

namespace {
// The dead front is kept until it is this large and outweighs the text:
// each byte is then moved at most once more.
constexpr std::size_t kCompactAfter = 16384;
} // namespace

void CDisplayModel::Take(std::string_view text) {
    const std::size_t oldSize = m_text.size();
    m_text.append(text);
    // A CR at the old end and an LF at the start of the new text make one
    // line break, as in the edit control.
    std::size_t from = oldSize > m_begin ? oldSize - 1 : oldSize;
    for (;;) {
        const std::size_t lineBreak = m_text.find("\r\n", from);
        if (lineBreak == std::string::npos)
            return;
        m_lines.push_back(LineStart{lineBreak + 2, LineOrigin::Text});
        from = lineBreak + 2;
    }
}

bool CDisplayModel::DropBefore(std::size_t cut, bool compact) {
    while (m_lines.size() > 1 && m_lines[1].start <= cut) {
        m_lines.pop_front();
        ++m_firstNumber;
    }
    // A cut inside a line leaves the rest of it as the first line, with the
    // origin (and the number) of the line it was.
    const bool inside = m_lines.front().start != cut;
    m_lines.front().start = cut;
    m_begin = cut;
    if (compact || (m_begin >= kCompactAfter && m_begin > m_text.size() - m_begin)) {
        m_text.erase(0, m_begin);
        for (LineStart& line : m_lines)
            line.start -= m_begin;
        m_begin = 0;
    }
    return inside;
}

std::size_t CDisplayModel::HalvingCut(std::size_t cut) const {
    // A cut inside a double-byte character would leave its trail byte to
    // pair with the next byte, garbling the whole first line. Only a scan
    // from a known boundary finds the characters (a trail byte can look
    // like a lead byte), and every line starts on one.
    std::size_t at = (std::ranges::upper_bound(m_lines, cut, {}, &LineStart::start) - 1)->start;
    while (at < cut)
        at += text::IsLeadByte(static_cast<unsigned char>(m_text[at])) ? 2 : 1;
    cut = std::min(at, m_text.size());
    // The LF of a CR LF, left at the front, would be a line of its own for
    // the count, yet no line break for the widget, which only breaks at
    // CR LF.
    if (cut > m_begin && cut < m_text.size() && m_text[cut] == '\n' && m_text[cut - 1] == '\r')
        ++cut;
    return cut;
}

std::string_view CDisplayModel::Line(std::size_t index) const {
    const std::size_t start = m_lines[index].start;
    // Every line but the last ends where the CR LF before the next begins.
    const std::size_t end =
        index + 1 < m_lines.size() ? m_lines[index + 1].start - 2 : m_text.size();
    return std::string_view(m_text).substr(start, end - start);
}

DisplayPlace CDisplayModel::End() const {
    return {m_firstNumber + static_cast<std::int64_t>(m_lines.size()) - 1,
            m_text.size() - m_lines.back().start};
}

std::string_view CDisplayModel::TextFrom(DisplayPlace from) const {
    const LineStart& line = m_lines[static_cast<std::size_t>(from.line - m_firstNumber)];
    return std::string_view(m_text).substr(std::min(line.start + from.byte, m_text.size()));
}

std::vector<LineOrigin> CDisplayModel::Origins() const {
    std::vector<LineOrigin> origins;
    origins.reserve(m_lines.size());
    for (const LineStart& line : m_lines)
        origins.push_back(line.origin);
    return origins;
}

bool CDisplayModel::PrintLine(std::string_view line, LineOrigin origin) {
    if (LineCount() > kLineBound)
        RemoveFirstLine();
    m_lineBuffer.assign(line);
    m_lineBuffer.append("\r\n");
    return Append(m_lineBuffer, origin);
}

bool CDisplayModel::AppendText(std::string_view text) {
    return Append(text, std::nullopt);
}

bool CDisplayModel::Append(std::string_view text, std::optional<LineOrigin> origin) {
    if (text.size() > kCapacity)
        return false;
    if (Length() + text.size() > kCapacity) {
        // The older half of the bytes goes at once, even if the cut falls
        // inside a line.
        // Moving the kept half to the front is the one copy of the text
        // this costs; the lines that stay keep their numbers.
        const bool cut = DropBefore(HalvingCut(m_begin + Length() / 2), true);
        if (m_view)
            m_view->TopRemoved(*this, cut);
    }
    LineStart& last = m_lines.back();
    if (origin && last.start == m_text.size())
        last.origin = *origin;
    const DisplayPlace from = End();
    // A text that still does not fit after the halving (only a large file
    // appended can do that) is appended whole: nothing the user asked to
    // see is dropped, and the next print halves again.
    Take(text);
    if (m_view)
        m_view->Appended(*this, from);
    return true;
}

void CDisplayModel::RemoveFirstLine() {
    if (m_lines.size() == 1) {
        Clear();
        return;
    }
    DropBefore(m_lines[1].start, false);
    if (m_view)
        m_view->TopRemoved(*this, false);
}

void CDisplayModel::Clear() {
    Reset({});
    if (m_view)
        m_view->Replaced(*this);
}

void CDisplayModel::Reset(std::string_view text, const std::vector<LineOrigin>& origins) {
    m_firstNumber += static_cast<std::int64_t>(m_lines.size());
    m_text.clear();
    m_begin = 0;
    m_lines.assign(1, LineStart{0, LineOrigin::Text});
    Take(text);
    for (std::size_t i = 0; i < origins.size() && i < m_lines.size(); ++i)
        m_lines[i].origin = origins[i];
}

void CDisplayModel::Replace(std::string_view text) {
    Reset(text);
    if (m_view)
        m_view->Replaced(*this);
}

std::string LocalTimeStamp() {
    // Converting to local time and formatting cost more than the rest of a
    // received line; the stamp changes only once a second.
    static std::time_t cachedSecond = -1;
    static char cached[9];
    const std::time_t now = std::time(nullptr);
    if (now != cachedSecond) {
        std::tm local{};
        localtime_r(&now, &local);
        std::strftime(cached, sizeof cached, "%H:%M:%S", &local);
        cachedSecond = now;
    }
    return std::string(cached, 8);
}
