#pragma once
// Small drawing helpers shared by the tool bar images and the icons. The
// pictures keep to the classic 16-colour palette and are drawn without
// antialiasing, so that every pixel at 16 x 15 is meant.

#include <QColor>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <initializer_list>

namespace pic {

inline const QColor kBlack(0x00, 0x00, 0x00);
inline const QColor kMaroon(0x80, 0x00, 0x00);
inline const QColor kGreen(0x00, 0x80, 0x00);
inline const QColor kOlive(0x80, 0x80, 0x00);
inline const QColor kNavy(0x00, 0x00, 0x80);
inline const QColor kPurple(0x80, 0x00, 0x80);
inline const QColor kTeal(0x00, 0x80, 0x80);
inline const QColor kSilver(0xC0, 0xC0, 0xC0);
inline const QColor kGray(0x80, 0x80, 0x80);
inline const QColor kRed(0xFF, 0x00, 0x00);
inline const QColor kLime(0x00, 0xFF, 0x00);
inline const QColor kYellow(0xFF, 0xFF, 0x00);
inline const QColor kBlue(0x00, 0x00, 0xFF);
inline const QColor kFuchsia(0xFF, 0x00, 0xFF);
inline const QColor kAqua(0x00, 0xFF, 0xFF);
inline const QColor kWhite(0xFF, 0xFF, 0xFF);

inline QPixmap Blank(int width, int height) {
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// Exactly the pixels x..x+w-1, y..y+h-1.
inline void Fill(QPainter& p, int x, int y, int w, int h, const QColor& color) {
    p.fillRect(x, y, w, h, color);
}

// A one-pixel border around the pixels of Fill(x, y, w, h), filled inside.
inline void Box(QPainter& p, int x, int y, int w, int h, const QColor& border,
                const QColor& inside) {
    p.fillRect(x, y, w, h, border);
    if (w > 2 && h > 2)
        p.fillRect(x + 1, y + 1, w - 2, h - 2, inside);
}

inline void Dot(QPainter& p, int x, int y, const QColor& color) {
    p.fillRect(x, y, 1, 1, color);
}

// Makes a pixel transparent again.
inline void Erase(QPainter& p, int x, int y) {
    const QPainter::CompositionMode mode = p.compositionMode();
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(x, y, 1, 1, Qt::transparent);
    p.setCompositionMode(mode);
}

inline void Line(QPainter& p, int x1, int y1, int x2, int y2, const QColor& color, int width = 1) {
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawLine(x1, y1, x2, y2);
}

// A filled polygon with an outline through the given pixels.
inline void Shape(QPainter& p, std::initializer_list<QPoint> points, const QColor& border,
                  const QColor& inside) {
    p.setPen(border);
    p.setBrush(inside);
    p.drawPolygon(QPolygon(QList<QPoint>(points)));
    p.setBrush(Qt::NoBrush);
}

// The ellipse through the pixels of the rectangle x..x+w-1, y..y+h-1.
inline void Oval(QPainter& p, int x, int y, int w, int h, const QColor& border,
                 const QColor& inside) {
    p.setPen(border);
    p.setBrush(inside);
    p.drawEllipse(x, y, w - 1, h - 1);
    p.setBrush(Qt::NoBrush);
}

// Only the outline of that ellipse.
inline void Ring(QPainter& p, int x, int y, int w, int h, const QColor& color) {
    p.setPen(color);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(x, y, w - 1, h - 1);
}

} // namespace pic

namespace pic {

// Hand-set pixels: one string per row; '.' leaves a pixel as it is, every
// other character names a colour of the palette (K black, M maroon, G green,
// O olive, N navy, P purple, T teal, S silver, g gray, R red, L lime,
// Y yellow, B blue, F fuchsia, A aqua, W white). Arcs are set this way too,
// pixel for pixel as Qt's drawArc sets them: drawing an arc takes sines and
// cosines, whose code and tables would be paged in at every start for a
// handful of pixels.
inline void Pattern(QPainter& p, int x, int y, std::initializer_list<const char*> rows) {
    auto colorOf = [](char c) -> const QColor* {
        switch (c) {
        case 'K':
            return &kBlack;
        case 'M':
            return &kMaroon;
        case 'G':
            return &kGreen;
        case 'O':
            return &kOlive;
        case 'N':
            return &kNavy;
        case 'P':
            return &kPurple;
        case 'T':
            return &kTeal;
        case 'S':
            return &kSilver;
        case 'g':
            return &kGray;
        case 'R':
            return &kRed;
        case 'L':
            return &kLime;
        case 'Y':
            return &kYellow;
        case 'B':
            return &kBlue;
        case 'F':
            return &kFuchsia;
        case 'A':
            return &kAqua;
        case 'W':
            return &kWhite;
        default:
            return nullptr;
        }
    };
    int row = 0;
    for (const char* line : rows) {
        for (int column = 0; line[column] != '\0'; ++column)
            if (const QColor* color = colorOf(line[column]))
                Dot(p, x + column, y + row, *color);
        ++row;
    }
}

} // namespace pic
