// The tool bar images, 16 x 15 pixels each, in the order of the buttons.
#include "ui/pictures/Pictures.h"

#include "ui/pictures/PictureKit.h"

using namespace pic;

namespace {

constexpr int kWidth = 16;
constexpr int kHeight = 15;

// ---- parts shared by several images -------------------------------------

// A folder of 15 x 11 pixels; open, the front flap tilts forward.
void Folder(QPainter& p, int x, int y) {
    Box(p, x + 1, y, 5, 3, kBlack, kOlive);
    Box(p, x, y + 2, 13, 9, kBlack, kOlive);
    Fill(p, x + 2, y + 2, 3, 1, kOlive);
    Shape(p, {{x + 3, y + 5}, {x + 14, y + 5}, {x + 11, y + 10}, {x, y + 10}}, kBlack, kYellow);
}

// An envelope with its flap drawn as a V.
void Envelope(QPainter& p, int x, int y, int w, int h) {
    Box(p, x, y, w, h, kBlack, kWhite);
    const int middle = x + w / 2;
    Line(p, x + 1, y + 1, middle, y + h / 2, kGray);
    Line(p, x + w - 2, y + 1, middle, y + h / 2, kGray);
}

// A person of 6 x 8 pixels: head and shoulders.
void Person(QPainter& p, int x, int y, const QColor& body) {
    Shape(p,
          {{x, y + 7}, {x, y + 5}, {x + 1, y + 4}, {x + 4, y + 4}, {x + 5, y + 5}, {x + 5, y + 7}},
          kBlack, body);
    Pattern(p, x + 1, y,
            {
                ".KK.",
                "KYYK",
                "KYYK",
                ".KK.",
            });
}

// The white "i" of an information mark, 2 pixels wide, `stem` pixels high.
void InfoLetter(QPainter& p, int x, int y, int stem) {
    Fill(p, x, y, 2, 2, kWhite);
    Fill(p, x, y + 3, 2, stem, kWhite);
}

// A globe of 7 x 7 pixels: sea and two pieces of land.
void Globe(QPainter& p, int x, int y) {
    Pattern(p, x, y,
            {
                "..KKK..",
                ".KBGGK.",
                "KGGGBBK",
                "KBGBBGK",
                "KBBBGGK",
                ".KBBGK.",
                "..KKK..",
            });
}

// A closed door of w x h pixels with its knob.
void Door(QPainter& p, int x, int y, int w, int h, const QColor& wood) {
    Box(p, x, y, w, h, kBlack, wood);
    Dot(p, x + w - 2, y + h / 2, kYellow);
}

// An arrow head pointing right with its tip at (x, y).
void HeadRight(QPainter& p, int x, int y, int half, const QColor& color) {
    Shape(p, {{x - half, y - half}, {x, y}, {x - half, y + half}}, color, color);
}

// ---- the images, one per button -------------------------------------------

void Open(QPainter& p) {
    Folder(p, 0, 2);
}

void AppendOpen(QPainter& p) {
    Folder(p, 0, 4);
    Fill(p, 10, 0, 4, 8, kBlack);
    Fill(p, 8, 2, 8, 4, kBlack);
    Fill(p, 11, 1, 2, 6, kLime);
    Fill(p, 9, 3, 6, 2, kLime);
}

void Save(QPainter& p) {
    Box(p, 1, 0, 14, 15, kBlack, kNavy);
    Erase(p, 14, 0); // the cut corner of a diskette
    Fill(p, 4, 1, 8, 5, kSilver);
    Fill(p, 9, 2, 2, 3, kNavy);
    Fill(p, 3, 8, 10, 6, kWhite);
    Fill(p, 4, 10, 8, 1, kSilver);
    Fill(p, 4, 12, 8, 1, kSilver);
}

void Exit(QPainter& p) {
    Fill(p, 0, 0, 9, 15, kGray);
    Fill(p, 1, 1, 7, 14, kBlack);
    Shape(p, {{1, 1}, {4, 3}, {4, 14}, {1, 14}}, kBlack, kMaroon);
    Dot(p, 3, 8, kYellow);
    Fill(p, 6, 6, 6, 3, kRed);
    HeadRight(p, 15, 7, 4, kRed);
}

void Connect(QPainter& p) {
    Fill(p, 0, 6, 4, 2, kBlack);
    Box(p, 3, 3, 5, 7, kBlack, kSilver);
    Box(p, 7, 2, 6, 9, kBlack, kGray);
    Fill(p, 9, 5, 2, 3, kLime);
    Fill(p, 13, 6, 3, 2, kBlack);
    Fill(p, 2, 12, 12, 2, kGreen); // a steady line: the line is up
}

void Disconnect(QPainter& p) {
    Fill(p, 0, 6, 2, 2, kBlack);
    Box(p, 1, 3, 4, 7, kBlack, kSilver);
    Fill(p, 5, 4, 2, 1, kBlack);
    Fill(p, 5, 8, 2, 1, kBlack);
    Box(p, 10, 2, 4, 9, kBlack, kGray);
    Fill(p, 14, 6, 2, 2, kBlack);
    Pattern(p, 7, 3,
            {
                "R..R",
                ".RR.",
                ".RR.",
                "R..R",
            });
    // The line broken in the middle.
    Fill(p, 1, 12, 5, 2, kRed);
    Fill(p, 10, 12, 5, 2, kRed);
}

void SendSelected(QPainter& p) {
    Envelope(p, 0, 6, 11, 8);
    Person(p, 10, 0, kBlue);
}

void SendAll(QPainter& p) {
    Envelope(p, 0, 7, 10, 8);
    Person(p, 4, 0, kRed);
    Person(p, 10, 0, kGreen);
    Person(p, 7, 3, kBlue);
}

void UserInfo(QPainter& p) {
    Pattern(p, 0, 2,
            {
                "...KKKK...",
                "..KYYYYK..",
                ".KYYYYYYK.",
                ".KYYYYYYK.",
                "..KYYYYK..",
                "...KKKK...",
                "..KKKKKK..",
                ".KBBBBBBK.",
                "KBBBBBBBBK",
                "KBBBBBBBBK",
                "KBBBBBBBBK",
                "KKKKKKKKKK",
            });
    Oval(p, 9, 0, 7, 9, kNavy, kBlue);
    InfoLetter(p, 11, 1, 4);
}

void Reload(QPainter& p) {
    // Most of a circle, open at the upper right; the head at the top points
    // on clockwise, into the gap.
    Pattern(p, 1, 2,
            {
                "....GGG......",
                "...GGGG......",
                "..GG.........",
                ".GG..........",
                "GG........GGG",
                "GG.........GG",
                "GG.........GG",
                "GG.........GG",
                "GG.........GG",
                ".GG.......GG.",
                "..GG.....GG..",
                "...GGGGGGG...",
                "....GGGGG....",
            });
    Shape(p, {{7, 0}, {11, 3}, {7, 6}}, kGreen, kGreen);
}

void RoomMove(QPainter& p) {
    Door(p, 0, 6, 5, 9, kTeal);
    Door(p, 11, 6, 5, 9, kMaroon);
    // An arch from one door over to the other.
    Pattern(p, 1, 0,
            {
                "....GGGGG....",
                "..GGGGGGGGG..",
                ".GGG.....GGG.",
                ".GG.......GG.",
                "GG.........GG",
                "GG.........GG",
                "GG...........",
            });
    Shape(p, {{10, 5}, {15, 5}, {12, 8}}, kGreen, kGreen);
}

void LoveCall(QPainter& p) {
    Pattern(p, 1, 2,
            {
                "..KKK...KKK..",
                ".KRRRK.KRRRK.",
                "KRWWRRKRRRRRK",
                "KRWRRRRRRRRRK",
                "KRRRRRRRRRRRK",
                ".KRRRRRRRRRK.",
                "..KRRRRRRRK..",
                "...KRRRRRK...",
                "....KRRRK....",
                ".....KRK.....",
                "......K......",
            });
    Pattern(p, 12, 0,
            {
                ".Y.",
                "YYY",
                ".Y.",
            });
}

void Away(QPainter& p) {
    Pattern(p, 3, 0,
            {
                ".g..g..g",
                "g..g..g.",
                "g..g..g.",
                ".g..g..g",
                ".g..g..g",
            });
    Box(p, 2, 6, 10, 8, kBlack, kWhite);
    Fill(p, 3, 7, 8, 2, kMaroon);
    Fill(p, 12, 8, 3, 1, kBlack);
    Fill(p, 14, 8, 1, 4, kBlack);
    Fill(p, 12, 11, 3, 1, kBlack);
    Fill(p, 0, 14, 15, 1, kBlack);
}

void SeeThrough(QPainter& p) {
    Box(p, 0, 0, 16, 15, kBlack, kWhite);
    Fill(p, 1, 1, 14, 3, kNavy);
    Fill(p, 12, 2, 2, 1, kWhite);
    // The hole, and what lies below it: sky and a hill.
    p.save();
    QRegion hole(QRect(3, 5, 10, 9), QRegion::Ellipse);
    p.setClipRegion(hole);
    Fill(p, 0, 0, kWidth, kHeight, kAqua);
    Oval(p, 4, 10, 12, 8, kGreen, kGreen);
    p.restore();
    Ring(p, 3, 5, 10, 9, kBlack);
}

// Pixels along the diagonal from bottom left to top right: step t from
// the start point, columns k across.
void Diagonal(QPainter& p, int x, int y, int t, int k0, int k1, const QColor& color) {
    for (int k = k0; k <= k1; ++k)
        Dot(p, x + t + k, y - t, color);
}

void EditPermission(QPainter& p) {
    constexpr int x = 2, y = 13;
    Dot(p, x, y, kBlack);                // the lead
    Diagonal(p, x, y, 1, -1, 1, kOlive); // the sharpened wood
    Diagonal(p, x, y, 1, 0, 0, kBlack);
    Diagonal(p, x, y, 2, -2, 2, kOlive);
    for (int t = 3; t <= 12; ++t) {
        const QColor& inside = t <= 9 ? kYellow : t == 10 ? kSilver : kFuchsia;
        Diagonal(p, x, y, t, -2, -2, kBlack);
        Diagonal(p, x, y, t, -1, 1, inside);
        Diagonal(p, x, y, t, 2, 2, kBlack);
    }
    Diagonal(p, x, y, 13, -1, 1, kBlack);
    Fill(p, 6, 14, 9, 1, kBlue); // what it writes
}

void Clear(QPainter& p) {
    Shape(p, {{1, 9}, {4, 6}, {8, 10}, {5, 13}}, kBlack, kWhite);
    Shape(p, {{4, 6}, {9, 1}, {13, 5}, {8, 10}}, kBlack, kBlue);
    Pattern(p, 9, 10,
            {
                ".g.g..",
                "g.g.g.",
                ".g.g.g",
                "..g.g.",
            });
}

void Properties(QPainter& p) {
    Box(p, 2, 0, 12, 15, kBlack, kWhite);
    for (int y : {2, 6, 10}) {
        Pattern(p, 3, y,
                {
                    "....R",
                    "R..R.",
                    ".RR..",
                    "..R..",
                });
        Fill(p, 8, y + 1, 5, 1, kGray);
        Fill(p, 8, y + 3, 3, 1, kSilver);
    }
}

void SyncSettings(QPainter& p) {
    Globe(p, 0, 7);
    Globe(p, 9, 7);
    // A double arrow between the two: both ways.
    Pattern(p, 3, 1,
            {
                "..RRRRRR..",
                "..R.....R.",
                ".R.......R",
                "R........R",
            });
    Shape(p, {{0, 5}, {5, 5}, {3, 8}}, kRed, kRed);
    Shape(p, {{10, 5}, {15, 5}, {12, 8}}, kRed, kRed);
}

void Help(QPainter& p) {
    Box(p, 1, 0, 12, 14, kBlack, kBlue);
    Fill(p, 2, 1, 2, 12, kNavy); // the spine
    Box(p, 12, 1, 3, 14, kBlack, kWhite);
    Fill(p, 2, 13, 12, 2, kBlack);
    Fill(p, 3, 13, 11, 1, kWhite);
    Pattern(p, 5, 2,
            {
                ".YYYY.",
                "YY..YY",
                "....YY",
                "...YY.",
                "..YY..",
                "..YY..",
                "......",
                "..YY..",
                "..YY..",
            });
}

void Version(QPainter& p) {
    Oval(p, 0, 0, 15, 15, kNavy, kBlue);
    InfoLetter(p, 6, 2, 8);
    Fill(p, 5, 5, 1, 1, kWhite);
    Fill(p, 5, 12, 4, 1, kWhite);
}

using Drawing = void (*)(QPainter&);

// In the order of the tool bar buttons.
constexpr Drawing kDrawings[kToolBarImageCount] = {
    Open,           AppendOpen, Save,       Exit,         Connect,  Disconnect, SendSelected,
    SendAll,        UserInfo,   Reload,     RoomMove,     LoveCall, Away,       SeeThrough,
    EditPermission, Clear,      Properties, SyncSettings, Help,     Version,
};

} // namespace

QPixmap ToolBarPixmap(int index) {
    if (index < 0 || index >= kToolBarImageCount)
        return {};
    QPixmap pixmap = Blank(kWidth, kHeight);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, false);
    kDrawings[index](painter);
    return pixmap;
}

QIcon ToolBarImage(int index) {
    return QIcon(ToolBarPixmap(index));
}
