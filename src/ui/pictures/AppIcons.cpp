// The normal and the unread icon, each at 32 x 32 and 16 x 16. Both show
// two computers in opposite corners; between them the normal icon has a
// ringed globe, the unread one a speech balloon and an arrow, so that the
// two differ in colour and shape even at 16 x 16 in a tray. And the
// picture of the sound page's test button.
#include "ui/pictures/PictureKit.h"
#include "ui/pictures/Pictures.h"

#include <QFont>

using namespace pic;

namespace {

// A computer whose monitor is w pixels wide; big ones get a keyboard.
void Computer(QPainter& p, int x, int y, int w) {
    const int h = w * 2 / 3;
    Box(p, x, y, w, h, kBlack, kSilver);
    Fill(p, x + 2, y + 2, w - 4, h - 4, kTeal);
    if (w >= 10) {
        Fill(p, x + 3, y + 3, 2, 1, kAqua); // a glint on the screen
        Fill(p, x + w / 2 - 1, y + h, 2, 1, kGray);
        Box(p, x + 1, y + h + 1, w - 2, 3, kBlack, kSilver);
        Fill(p, x + 3, y + h + 2, w - 6, 1, kGray);
    } else {
        Fill(p, x + 1, y + h, w - 2, 2, kBlack);
        Fill(p, x + 2, y + h, w - 4, 1, kSilver);
    }
}

void NormalPicture(QPainter& p, int size) {
    if (size >= 32) {
        // The back of the ring first, so that the globe covers it.
        Ring(p, 2, 12, 28, 9, kOlive);
        p.save();
        p.setClipRegion(QRegion(QRect(9, 8, 15, 15), QRegion::Ellipse));
        Fill(p, 9, 8, 15, 15, kBlue);
        Oval(p, 11, 9, 7, 6, kGreen, kGreen);
        Oval(p, 16, 16, 8, 6, kGreen, kGreen);
        p.restore();
        Ring(p, 9, 8, 15, 15, kNavy);
        // The front of the ring, over the globe.
        Pattern(p, 1, 15,
                {
                    ".Y.........................Y.",
                    "YY.........................YY",
                    ".YYY.....................YYY.",
                    "..YYYYYY.............YYYYYY..",
                    "....YYYYYYYYYYYYYYYYYYYYY....",
                    "........YYYYYYYYYYYYY........",
                });
        Computer(p, 0, 20, 12);
        Computer(p, 20, 0, 12);
    } else {
        Ring(p, 1, 6, 14, 5, kOlive);
        Oval(p, 4, 4, 8, 8, kNavy, kBlue);
        Fill(p, 6, 6, 2, 2, kGreen);
        Fill(p, 8, 8, 2, 2, kGreen);
        Line(p, 2, 9, 5, 10, kYellow);
        Line(p, 6, 11, 10, 11, kYellow);
        Line(p, 11, 10, 13, 9, kYellow);
        Computer(p, 0, 10, 6);
        Computer(p, 10, 0, 6);
    }
}

void UnreadPicture(QPainter& p, int size) {
    if (size >= 32) {
        Computer(p, 0, 20, 12);
        Computer(p, 20, 0, 12);
        // The balloon in the free corner, its tail towards the computers.
        Oval(p, 0, 0, 19, 13, kBlack, kWhite);
        Shape(p, {{9, 11}, {14, 11}, {15, 16}}, kBlack, kWhite);
        Fill(p, 10, 11, 4, 1, kWhite);
        for (int x : {4, 8, 12})
            Fill(p, x, 5, 2, 2, kBlack);
        // The arrow: from the left computer over to the right one.
        p.setPen(QPen(kRed, 3, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(12, 26, 24, 18);
        Shape(p, {{21, 13}, {29, 13}, {26, 21}}, kRed, kRed);
    } else {
        Computer(p, 0, 10, 6);
        Computer(p, 10, 0, 6);
        Oval(p, 0, 0, 10, 7, kBlack, kWhite);
        Shape(p, {{4, 6}, {7, 6}, {8, 9}}, kBlack, kWhite);
        Fill(p, 5, 6, 2, 1, kWhite);
        Fill(p, 2, 3, 1, 1, kBlack);
        Fill(p, 4, 3, 1, 1, kBlack);
        Fill(p, 6, 3, 1, 1, kBlack);
        Line(p, 7, 13, 11, 10, kRed, 2);
        Shape(p, {{10, 7}, {14, 7}, {13, 11}}, kRed, kRed);
    }
}

// The 16 and 32 pixel pictures are drawn pixel by pixel; every other size
// is the same drawing scaled from the nearest of them below (the 16 one for
// sizes under 32), so that an application grid's 48 to 256 pixels show
// sharp blocks and shapes rather than a blurred enlargement of a file.
QPixmap Picture(int size, bool unread) {
    const int drawn = size >= 32 ? 32 : 16;
    QPixmap pixmap = Blank(size, size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (size != drawn) {
        const qreal scale = qreal(size) / drawn;
        painter.scale(scale, scale);
    }
    if (unread)
        UnreadPicture(painter, drawn);
    else
        NormalPicture(painter, drawn);
    return pixmap;
}

QIcon AppIcon(bool unread) {
    QIcon icon;
    icon.addPixmap(Picture(16, unread));
    icon.addPixmap(Picture(32, unread));
    return icon;
}

} // namespace

QPixmap IconPixmap(bool unread, int size) {
    return Picture(size, unread);
}

QIcon NormalIcon() {
    return AppIcon(false);
}

QIcon UnreadIcon() {
    return AppIcon(true);
}

QIcon SoundTestIcon() {
    // 32 x 32: two joined eighth notes above the word PLAY.
    QPixmap pixmap = Blank(32, 32);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(kNavy);
    p.drawEllipse(5, 13, 7, 5);
    p.drawEllipse(18, 11, 7, 5);
    Fill(p, 11, 2, 2, 14, kNavy);
    Fill(p, 24, 0, 2, 14, kNavy);
    p.save();
    p.setBrush(kNavy);
    p.drawPolygon(QPolygon({QPoint(11, 2), QPoint(26, 0), QPoint(26, 3), QPoint(11, 5)}));
    p.restore();
    QFont font;
    font.setPixelSize(10);
    font.setBold(true);
    p.setFont(font);
    p.setPen(kMaroon);
    p.drawText(QRect(0, 20, 32, 12), Qt::AlignCenter, QStringLiteral("PLAY"));
    return QIcon(pixmap);
}
