/*
 * Converts a font between its stored 60 bytes and a QFont, and picks the fonts for when none is
 * stored. Both directions share the byte offsets below and keep numbers as 32-bit little-endian
 * values. The face name is cp932 in the bytes and Unicode in Qt. DesktopDisplayFont falls back on
 * TemplateFont and changes only its size.
 */
#include "ui/platform/LogFont.h"

#include "ui/platform/QtText.h"
#include "wire/LittleEndian.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>
#include <cstring>
#include <limits>

namespace {
// The face name ends the layout: 28 + 32 = 60, the size of the whole array.
constexpr std::size_t kHeight = 0, kWeight = 16, kItalic = 20, kUnderline = 21, kStrikeOut = 22,
                      kCharSet = 23, kFaceName = 28, kFaceSize = 32;
constexpr std::uint8_t kShiftJisCharSet = 128;
} // namespace

std::optional<QFont> FontFromLogFont(const LogFontBytes& bytes) {
    const char* face = reinterpret_cast<const char*>(&bytes[kFaceName]);
    // A name that fills all 32 bytes has no terminating zero, so the search for one is bounded.
    const std::size_t faceLength = strnlen(face, kFaceSize);
    if (faceLength == 0)
        return std::nullopt;
    QFont font(ToQt(std::string_view(face, faceLength)));
    // Either sign gives the size. The lowest value has no positive
    // counterpart in 32 bits; like 0 it is taken as no height.
    const auto height = static_cast<std::int32_t>(wire::Get32(&bytes[kHeight]));
    if (height != 0 && height != std::numeric_limits<std::int32_t>::min())
        font.setPixelSize(height < 0 ? -height : height);
    const auto weight = static_cast<std::int32_t>(wire::Get32(&bytes[kWeight]));
    // Zero or less leaves QFont's default weight; 1000 and above becomes 900.
    if (weight > 0)
        font.setWeight(static_cast<QFont::Weight>(weight < 1000 ? weight : 900));
    font.setItalic(bytes[kItalic] != 0);
    font.setUnderline(bytes[kUnderline] != 0);
    font.setStrikeOut(bytes[kStrikeOut] != 0);
    return font;
}

LogFontBytes LogFontFromFont(const QFont& font) {
    LogFontBytes bytes{};
    // A font sized in points reports a pixel size of -1; 9 points become 9 * 96 / 72 = 12 pixels,
    // stored as -12.
    const int pixels =
        font.pixelSize() > 0 ? font.pixelSize() : qRound(font.pointSizeF() * 96 / 72);
    wire::Put32(&bytes[kHeight], static_cast<std::uint32_t>(-pixels));
    wire::Put32(&bytes[kWeight], static_cast<std::uint32_t>(font.weight()));
    bytes[kItalic] = font.italic() ? 1 : 0;
    bytes[kUnderline] = font.underline() ? 1 : 0;
    bytes[kStrikeOut] = font.strikeOut() ? 1 : 0;
    bytes[kCharSet] = kShiftJisCharSet;
    const std::string face = FromQt(font.family());
    // At most 31 bytes are copied, so the zeroed array always leaves a terminator.
    std::memcpy(&bytes[kFaceName], face.data(), std::min(face.size(), kFaceSize - 1));
    return bytes;
}

QFont TemplateFont() {
    QFont font;
    font.setFamilies(QStringList{QStringLiteral("MS PGothic"), QStringLiteral("Noto Sans CJK JP"),
                                 QStringLiteral("IPAPGothic"), QStringLiteral("VL PGothic")});
    font.setPixelSize(12); // 9 points at 96 dots per inch
    return font;
}

QFont DesktopDisplayFont(const QFont& desktop) {
    // QFontInfo names the family actually matched, which may differ from the one requested.
    if (QFontDatabase::writingSystems(QFontInfo(desktop).family())
            .contains(QFontDatabase::Japanese))
        return desktop;
    QFont font = TemplateFont();
    if (desktop.pointSizeF() > 0)
        font.setPointSizeF(desktop.pointSizeF());
    else if (desktop.pixelSize() > 0)
        font.setPixelSize(desktop.pixelSize());
    return font;
}
