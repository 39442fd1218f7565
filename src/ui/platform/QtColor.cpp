#include "ui/platform/QtColor.h"

QColor ColorFromRef(unsigned colorRef) {
    return QColor(static_cast<int>(colorRef & 0xFF), static_cast<int>((colorRef >> 8) & 0xFF),
                  static_cast<int>((colorRef >> 16) & 0xFF));
}

QPalette DisplayPalette(QPalette colors, unsigned textColor, unsigned backgroundColor) {
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colors.setColor(group, QPalette::Text, ColorFromRef(textColor));
        colors.setColor(group, QPalette::Base, ColorFromRef(backgroundColor));
    }
    return colors;
}
