// CFF glyphs drawn without FreeType's stem darkening, so that Qt blends them
// without its gamma tables.
#include "ui/platform/StemDarkening.h"

#include <QFile>
#include <QImage>
#include <QRawFont>
#include <gtest/gtest.h>

namespace {

// The Japanese desktop font, whose outlines are CFF.
const QString kCffFont = QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");
const QString kSample = QStringLiteral("会議室で了解しましたAa");

struct Drawn {
    long coverage = 0; // the sum of every glyph's alpha map
    QList<QPointF> advances;
};

Drawn Draw(const QRawFont& font) {
    Drawn drawn;
    const QList<quint32> glyphs = font.glyphIndexesForString(kSample);
    for (const quint32 glyph : glyphs) {
        const QImage map = font.alphaMapForGlyph(glyph, QRawFont::PixelAntialiasing);
        EXPECT_EQ(map.format(), QImage::Format_Alpha8);
        for (int y = 0; y < map.height(); ++y) {
            const uchar* row = map.constScanLine(y);
            for (int x = 0; x < map.width(); ++x)
                drawn.coverage += row[x];
        }
    }
    drawn.advances = font.advancesForGlyphIndexes(glyphs);
    return drawn;
}

// Made after the call, the same face at the same size covers fewer pixels,
// and its glyphs stand where they stood: the dialogs' measures do not move.
TEST(StemDarkening, TurnedOffCffGlyphsAreLighterAndKeepTheirAdvances) {
    if (!QFile::exists(kCffFont))
        GTEST_SKIP() << "no " << kCffFont.toStdString() << " (fonts-noto-cjk)";
    const QRawFont darkened(kCffFont, 13);
    ASSERT_TRUE(darkened.isValid());
    const Drawn before = Draw(darkened);
    ASSERT_GT(before.coverage, 0);

    ASSERT_TRUE(TurnOffStemDarkening());
    const Drawn after = Draw(QRawFont(kCffFont, 13));

    EXPECT_LT(after.coverage, before.coverage);
    EXPECT_EQ(after.advances, before.advances);
}

} // namespace
