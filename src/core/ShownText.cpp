#include "core/ShownText.h"

#include <algorithm>

std::string_view BlankControls(std::string_view text, std::string& buffer, TabBytes tabs) {
    // An object rather than a call for each byte: the scans of every printed
    // line take its test inline.
    const auto control = [tabs](char c) {
        return IsControlByte(static_cast<unsigned char>(c), tabs);
    };
    if (std::none_of(text.begin(), text.end(), control))
        return text;
    buffer.assign(text);
    std::replace_if(buffer.begin(), buffer.end(), control, ' ');
    return buffer;
}

std::string ShownField(std::string_view field) {
    std::string buffer;
    return std::string(BlankControls(field, buffer, TabBytes::Blanked));
}
