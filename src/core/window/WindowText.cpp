#include "core/window/WindowText.h"

#include "wire/Cp932.h"

namespace window {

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
        saved += text::CutAtCharacter(display.substr(start, lineBreak - start), kSavedLineBound);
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

} // namespace window
