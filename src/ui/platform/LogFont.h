#pragma once
// The stored 60-byte font description (the LOGFONT layout) and QFont.

#include <QFont>
#include <array>
#include <cstdint>
#include <optional>

using LogFontBytes = std::array<std::uint8_t, 60>;

// nullopt when the description names no face: the template font stays.
std::optional<QFont> FontFromLogFont(const LogFontBytes& bytes);
LogFontBytes LogFontFromFont(const QFont& font);
// The window font of the main window's template, "ＭＳ Ｐゴシック" 9 point,
// with the Japanese font of the system standing in for it.
QFont TemplateFont();
// The display's font where none is chosen: the desktop's. A desktop font
// that writes no Japanese gives its size only, to the template's families,
// so that the conversation is not drawn in whatever font stands in.
QFont DesktopDisplayFont(const QFont& desktop);
