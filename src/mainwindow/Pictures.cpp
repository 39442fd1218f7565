/*
 * Paints the program's icons at run time instead of loading image files. Toolbar pictures come
 * from two parallel tables, a letter and a colour for each index, drawn by Glyph. The application
 * icon comes in a normal and an unread form, both composed by AppPicture from the same two
 * computers and a differing centre. QPixmap needs a running GUI application, so no icon can be
 * made before that exists.
 */
#include "mainwindow/Pictures.h"

#include <QPainter>
#include <QPixmap>

namespace {

QPixmap Blank(int w, int h) {
    QPixmap pixmap(w, h);
    // A new pixmap has undefined content until it is filled.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A plain glyph picture; each button has its own letter and colour.
QPixmap Glyph(const QString& glyph, const QColor& color) {
    QPixmap pixmap = Blank(16, 15);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(color.darker(150));
    p.setBrush(color.lighter(170));
    // The half-pixel offset puts the one-pixel outline on pixel centres, inside the 16 by 15
    // picture.
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 14), 3, 3);
    QFont font;
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(color.darker(200));
    p.drawText(QRect(0, 0, 16, 15), Qt::AlignCenter, glyph);
    return pixmap;
}

void DrawComputer(QPainter& p, int x, int y, int size) {
    p.setPen(QColor(40, 40, 40));
    p.setBrush(QColor(200, 200, 210));
    p.drawRect(x, y, size, size * 3 / 4);
    p.setBrush(QColor(60, 120, 200));
    p.drawRect(x + 1, y + 1, size - 2, size * 3 / 4 - 2);
    p.setBrush(QColor(160, 160, 170));
    p.drawRect(x + size / 4, y + size * 3 / 4, size / 2, size / 5);
}

QPixmap AppPicture(int size, bool unread) {
    QPixmap pixmap = Blank(size, size);
    QPainter p(&pixmap);
    // Whole-number arithmetic: size 16 gives computers 7 wide, at (0, 7) and (9, 0). They are
    // painted first, so the centre picture lies over them.
    const int c = size * 7 / 16;
    DrawComputer(p, 0, size - c - size / 8, c);
    DrawComputer(p, size - c, 0, c);
    if (unread) {
        // A speech balloon between the computers.
        p.setPen(QColor(160, 60, 0));
        p.setBrush(QColor(255, 200, 40));
        p.drawEllipse(QRect(size / 4, size / 4, size / 2, size * 3 / 8));
    } else {
        // A ringed globe between the computers.
        p.setPen(QColor(0, 90, 40));
        p.setBrush(QColor(60, 180, 90));
        p.drawEllipse(QRect(size / 3, size / 3, size / 3, size / 3));
        // Without a brush the ring leaves the globe visible.
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRect(size / 5, size * 2 / 5, size * 3 / 5, size / 5));
    }
    return pixmap;
}

QIcon AppIcon(bool unread) {
    QIcon icon;
    // Each size is drawn on its own, not scaled from the other.
    icon.addPixmap(AppPicture(16, unread));
    icon.addPixmap(AppPicture(32, unread));
    return icon;
}

} // namespace

QIcon ToolBarImage(int index) {
    // Both tables must keep the same order: index 6 gives a blue "5". A missing entry would still
    // compile, leaving a null letter or an invalid colour.
    static const char* const glyphs[kToolBarImageCount] = {"O", "A", "S", "X", "C", "K", "5", "6", "U", "R",
                                                           "J", "M", "Z", "H", "E", "Y", "P", "G", "?", "i"};
    static const QColor colors[kToolBarImageCount] = {
        Qt::darkYellow, Qt::darkYellow, Qt::darkBlue, Qt::red,     Qt::darkGreen, Qt::darkRed, Qt::blue,
        Qt::blue,       Qt::darkCyan,   Qt::darkCyan, Qt::magenta, Qt::red,       Qt::gray,    Qt::darkGray,
        Qt::darkGreen,  Qt::black,      Qt::darkBlue, Qt::darkMagenta, Qt::blue,  Qt::darkBlue};
    if (index < 0 || index >= kToolBarImageCount)
        return {};
    return QIcon(Glyph(QString::fromLatin1(glyphs[index]), colors[index]));
}

QIcon NormalIcon() {
    return AppIcon(false);
}

QIcon UnreadIcon() {
    return AppIcon(true);
}
