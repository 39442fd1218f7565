/*
 * Translates colours between the core's packed values and Qt, and works out which ones the display
 * uses. DisplayColorsOf takes stored table entries or else the desktop's active palette, and
 * DisplayPalette puts a text and a background colour into a palette. ColorFromRef and RefFromColor
 * undo each other for opaque colours.
 */
#include "ui/platform/QtColor.h"

// Red is in the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255. Bits above the 24th are
// ignored.
QColor ColorFromRef(unsigned colorRef) {
    return QColor(static_cast<int>(colorRef & 0xFF), static_cast<int>((colorRef >> 8) & 0xFF),
                  static_cast<int>((colorRef >> 16) & 0xFF));
}

unsigned RefFromColor(const QColor& color) {
    const QColor rgb = color.toRgb();
    return static_cast<unsigned>(rgb.red()) | static_cast<unsigned>(rgb.green()) << 8 |
           static_cast<unsigned>(rgb.blue()) << 16;
}

QPalette DisplayPalette(QPalette colors, unsigned textColor, unsigned backgroundColor) {
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colors.setColor(group, QPalette::Text, ColorFromRef(textColor));
        colors.setColor(group, QPalette::Base, ColorFromRef(backgroundColor));
    }
    return colors;
}

ColorIndices DesktopColorIndices(const QPalette& desktop) {
    return NearestColorIndices(RefFromColor(desktop.color(QPalette::Active, QPalette::Text)),
                               RefFromColor(desktop.color(QPalette::Active, QPalette::Base)));
}

DisplayColors DisplayColorsOf(const CSettings& settings, const QPalette& desktop) {
    if (settings.displayColorsStored) {
        const int fore = settings.ForeColorIndex();
        const int back = settings.BackColorIndex();
        return {ColorTable[fore], ColorTable[back], ColorTable[NoticeColorIndex(fore, back)]};
    }
    // The notice colour avoids the entry nearest the text, so a line in the
    // text colour never looks like a notice.
    const ColorIndices nearest = DesktopColorIndices(desktop);
    // Text and background keep the desktop's exact colours; the nearest table entries serve only
    // to choose the notice colour.
    return {RefFromColor(desktop.color(QPalette::Active, QPalette::Text)),
            RefFromColor(desktop.color(QPalette::Active, QPalette::Base)),
            ColorTable[NoticeColorIndex(nearest.fore, nearest.back)]};
}
