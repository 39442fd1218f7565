#pragma once
// Dialog units to pixels from the dialog font's base units, as the dialog
// templates were measured: baseX = (width of A..Za..z / 26 + 1) / 2,
// baseY = ascent + descent.

#include <QFont>
#include <QFontMetrics>
#include <cmath>

class DialogUnits {
public:
    explicit DialogUnits(const QFont& font) {
        const QFontMetrics metrics(font);
        const int alphabet = metrics.horizontalAdvance(
            QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
        m_baseX = (alphabet / 26 + 1) / 2;
        m_baseY = metrics.ascent() + metrics.descent();
    }
    int BaseX() const { return m_baseX; }
    int BaseY() const { return m_baseY; }
    int ToPixelsX(int dlu) const { return static_cast<int>(std::lround(dlu * m_baseX / 4.0)); }
    int ToPixelsY(int dlu) const { return static_cast<int>(std::lround(dlu * m_baseY / 8.0)); }

private:
    int m_baseX;
    int m_baseY;
};
