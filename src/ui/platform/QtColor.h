#pragma once
// The core's colours (0x00BBGGRR values of the colour table) as Qt takes
// them: for the display and for the preview of the settings sheet.

#include <QColor>
#include <QPalette>

// 0x00BBGGRR to QColor.
QColor ColorFromRef(unsigned colorRef);
// The palette with the display's text and background colours in every group.
QPalette DisplayPalette(QPalette colors, unsigned textColor, unsigned backgroundColor);
