#include "app/DisplayModel.h"

std::string CDisplayModel::Text() const {
    std::string text;
    text.reserve(m_length);
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (i)
            text += "\r\n";
        text += m_lines[i];
    }
    return text;
}

void CDisplayModel::AppendToLines(std::string_view text) {
    m_length += text.size();
    for (;;) {
        std::size_t lineBreak = text.find("\r\n");
        if (lineBreak == std::string_view::npos) {
            m_lines.back().append(text);
            return;
        }
        m_lines.back().append(text.substr(0, lineBreak));
        m_lines.emplace_back();
        text.remove_prefix(lineBreak + 2);
    }
}

bool CDisplayModel::PrintLine(std::string_view line) {
    if (LineCount() > kLineBound)
        RemoveFirstLine();
    std::string withBreak;
    withBreak.reserve(line.size() + 2);
    withBreak.append(line).append("\r\n");
    return AppendText(withBreak);
}

bool CDisplayModel::AppendText(std::string_view text) {
    if (text.size() > kCapacity)
        return false;
    if (m_length + text.size() > kCapacity) {
        // One copy of the text: the older half of the bytes goes, even if
        // the cut falls inside a line.
        std::string half = Text().substr(m_length / 2);
        Replace(half);
    }
    // A text that still does not fit after the halving (only a large file
    // appended can do that) is appended whole: nothing the user asked to
    // see is dropped, and the next print halves again.
    AppendToLines(text);
    if (m_view)
        m_view->AppendText(std::string(text));
    return true;
}

void CDisplayModel::RemoveFirstLine() {
    if (m_lines.size() == 1) {
        Clear();
        return;
    }
    m_length -= m_lines.front().size() + 2;
    m_lines.pop_front();
    if (m_view)
        m_view->RemoveFirstLine();
}

void CDisplayModel::Clear() {
    Reset({});
    if (m_view)
        m_view->ReplaceText({});
}

void CDisplayModel::Reset(std::string_view text) {
    m_lines.assign(1, std::string());
    m_length = 0;
    AppendToLines(text);
}

void CDisplayModel::Replace(std::string_view text) {
    Reset(text);
    if (m_view)
        m_view->ReplaceText(std::string(text));
}
