#pragma once
// The core's colours (0x00BBGGRR values of the colour table) as Qt takes
// them: for the display and for the preview of the settings sheet.

#include "core/ColorTable.h"
#include "core/Settings.h"

#include <QColor>
#include <QPalette>

// 0x00BBGGRR to QColor, and back.
QColor ColorFromRef(unsigned colorRef);
unsigned RefFromColor(const QColor& color);
// The palette with the display's text and background colours in every group.
QPalette DisplayPalette(QPalette colors, unsigned textColor, unsigned backgroundColor);

// The display's text, background and notice colours: the stored entries of
// the colour table, or, while none are stored, the text and base colours of
// the desktop's palette, with a notice colour that reads on that background.
struct DisplayColors {
    unsigned text = 0;
    unsigned background = 0;
    unsigned notice = 0;
};
DisplayColors DisplayColorsOf(const CSettings& settings, const QPalette& desktop);
// The table's entries nearest the desktop's text and base colours.
ColorIndices DesktopColorIndices(const QPalette& desktop);
