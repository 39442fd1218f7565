#include "core/window/WindowText.h"

#include "wire/Cp932.h"

namespace window {

std::string_view CutAtCharacter(std::string_view s, std::size_t maxBytes) {
    if (s.size() <= maxBytes)
        return s;
    std::size_t end = 0;
    while (end < s.size()) {
        const bool pair =
            text::IsLeadByte(static_cast<unsigned char>(s[end])) && end + 1 < s.size();
        const std::size_t next = end + (pair ? 2 : 1);
        if (next > maxBytes)
            break;
        end = next;
    }
    return s.substr(0, end);
}

std::string NormaliseLineBreaks(std::string_view text) {
    // CR and LF are never the second byte of a double-byte character, so
    // the bytes can be looked at one by one.
    std::string shown(text);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] == '\r' && i + 1 < shown.size() && shown[i + 1] == '\n')
            ++i;
        else if (shown[i] == '\r' || shown[i] == '\n')
            shown[i] = ' ';
    }
    return shown;
}

std::string SavedFileText(std::string_view display) {
    std::string saved;
    std::size_t start = 0;
    for (;;) {
        const std::size_t lineBreak = display.find("\r\n", start);
        if (lineBreak == std::string_view::npos)
            break;
        saved += CutAtCharacter(display.substr(start, lineBreak - start), kSavedLineBound);
        saved += "\r\n";
        start = lineBreak + 2;
    }
    return saved;
}

std::string AddressedText(std::string_view input, std::string_view name) {
    std::string text(input);
    text += text::Sjis("　>");
    text += name;
    text += text::Sjis("さん");
    return text;
}

std::string_view TrayTip(std::string_view tip) {
    return CutAtCharacter(tip, kTrayTipBound);
}

} // namespace window
