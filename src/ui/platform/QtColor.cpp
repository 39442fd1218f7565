#include "ui/platform/QtColor.h"

QColor ColorFromRef(unsigned colorRef) {
    return QColor(colorRef & 0xFF, (colorRef >> 8) & 0xFF, (colorRef >> 16) & 0xFF);
}

QPalette DisplayPalette(QPalette colors, unsigned textColor, unsigned backgroundColor) {
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colors.setColor(group, QPalette::Text, ColorFromRef(textColor));
        colors.setColor(group, QPalette::Base, ColorFromRef(backgroundColor));
    }
    return colors;
}
