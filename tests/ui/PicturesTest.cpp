// The drawn pictures must tell their commands and states apart.
#include "ui/pictures/Pictures.h"

#include <QImage>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// The share of pixels in which two pictures of the same size differ.
double Difference(const QImage& a, const QImage& b) {
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += a.pixel(x, y) != b.pixel(x, y);
    return static_cast<double>(differing) / (a.width() * a.height());
}

int OpaquePixels(const QImage& image) {
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            opaque += qAlpha(image.pixel(x, y)) != 0;
    return opaque;
}

TEST(Pictures, ToolBarImagesAreDrawnAndAllDifferent) {
    std::vector<QImage> images;
    for (int i = 0; i < kToolBarImageCount; ++i) {
        SCOPED_TRACE(i);
        QImage image = ToolBarPixmap(i).toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(image.size(), QSize(16, 15));
        // Something to see, and some background left to see it against.
        EXPECT_GT(OpaquePixels(image), 40);
        EXPECT_LT(OpaquePixels(image), 16 * 15 + 1);
        for (std::size_t j = 0; j < images.size(); ++j)
            EXPECT_GT(Difference(image, images[j]), 0.15) << "looks like image " << j;
        images.push_back(image);
    }
    EXPECT_TRUE(ToolBarPixmap(kToolBarImageCount).isNull());
}

TEST(Pictures, NormalAndUnreadIconsDifferAtBothSizes) {
    for (int size : {16, 32}) {
        SCOPED_TRACE(size);
        const QImage normal =
            NormalIcon().pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage unread =
            UnreadIcon().pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(normal.size(), QSize(size, size));
        ASSERT_EQ(unread.size(), QSize(size, size));
        EXPECT_GT(Difference(normal, unread), 0.25);
        // The 16-pixel picture is drawn for its size, not scaled down.
        EXPECT_EQ(normal, IconPixmap(false, size).toImage().convertToFormat(QImage::Format_ARGB32));
    }
}

// The sizes between and above the two drawn ones, for panels and
// application grids: the drawing scaled, so the same picture as the drawn
// one enlarged, and sharp: only the drawn picture's own colours, none of
// the blends that enlarging a file would smear over its edges.
TEST(Pictures, OtherIconSizesAreTheDrawingScaledSharply) {
    for (bool unread : {false, true}) {
        for (int size : {22, 24, 48, 64, 128, 256}) {
            SCOPED_TRACE(testing::Message() << size << (unread ? " unread" : " normal"));
            const int base = size < 32 ? 16 : 32;
            const QImage drawn =
                IconPixmap(unread, base).toImage().convertToFormat(QImage::Format_ARGB32);
            const QImage image =
                IconPixmap(unread, size).toImage().convertToFormat(QImage::Format_ARGB32);
            ASSERT_EQ(image.size(), QSize(size, size));
            const auto enlarged = [&](bool state) {
                return IconPixmap(state, base)
                    .toImage()
                    .convertToFormat(QImage::Format_ARGB32)
                    .scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
            };
            // Where the scale is no whole number, edges fall a pixel apart.
            const double own = Difference(image, enlarged(unread));
            EXPECT_LT(own, 0.2);
            EXPECT_LT(own * 2, Difference(image, enlarged(!unread))) << "the other state's picture";
            QSet<QRgb> palette;
            for (int y = 0; y < base; ++y)
                for (int x = 0; x < base; ++x)
                    palette.insert(drawn.pixel(x, y));
            int foreign = 0;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    foreign += !palette.contains(image.pixel(x, y));
            EXPECT_EQ(foreign, 0);
        }
    }
}

} // namespace
