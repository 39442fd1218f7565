// The stored 60-byte font description read back as a font.
#include "ui/platform/LogFont.h"

#include "wire/LittleEndian.h"

#include <QStringList>
#include <climits>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// What Qt complains of while a description is read: a size it refuses.
QStringList g_warnings;

void CollectWarning(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtDebugMsg && type != QtInfoMsg)
        g_warnings << message;
}

LogFontBytes WithHeight(std::int32_t height) {
    LogFontBytes bytes{};
    wire::Put32(&bytes[0], static_cast<std::uint32_t>(height));
    std::memcpy(&bytes[28], "Sans", 4); // the face name
    return bytes;
}

// Windows stores a character height as a negative number, a cell height as
// a positive one; either gives the pixel size. A height whose size cannot be
// taken (INT_MIN has no positive counterpart) means no height at all.
TEST(LogFont, HeightOfEitherSignGivesThePixelSize) {
    const int unset = QFont(QStringLiteral("Sans")).pixelSize();
    struct Case {
        std::int32_t stored;
        int pixels;
    };
    const Case cases[] = {
        {-16, 16}, {16, 16}, {-1, 1}, {0, unset}, {INT_MIN, unset}, {INT_MIN + 1, INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        g_warnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(CollectWarning);
        const std::optional<QFont> font = FontFromLogFont(WithHeight(c.stored));
        qInstallMessageHandler(previous);
        ASSERT_TRUE(font);
        EXPECT_EQ(font->family(), "Sans");
        EXPECT_EQ(font->pixelSize(), c.pixels);
        EXPECT_TRUE(g_warnings.isEmpty()) << g_warnings.join(u'\n').toStdString();
    }
}

} // namespace
