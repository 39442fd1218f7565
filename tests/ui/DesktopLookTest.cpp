// The display's look where the user has chosen nothing: a new user's display
// takes the desktop's palette and font (here a dark one at 16 points, as a
// platform theme would set them), and keeps following them until the Screen
// page stores colours; stored values mean what they always meant.
#include "SettingsSheetFixture.h"
#include "resources/SettingsTemplates.h"
#include "ui/mainwindow/CMessagePane.h"
#include "ui/mainwindow/CMessageView.h"
#include "ui/platform/LogFont.h"
#include "ui/platform/QtColor.h"

#include <QFontInfo>
#include <QSlider>

using namespace page_ids;

namespace {

const QColor kDarkText(0xf9, 0xf9, 0xf9);
const QColor kDarkBase(0x22, 0x20, 0x20);

class DesktopLook : public SettingsSheetFixture {
protected:
    void SetUp() override {
        m_palette = QApplication::palette();
        m_font = QApplication::font();
        QPalette dark = m_palette;
        dark.setColor(QPalette::Text, kDarkText);
        dark.setColor(QPalette::Base, kDarkBase);
        dark.setColor(QPalette::Window, QColor(0x30, 0x2f, 0x2e));
        dark.setColor(QPalette::WindowText, Qt::white);
        QApplication::setPalette(dark);
        QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK JP"), 16));
    }
    void TearDown() override {
        SettingsSheetFixture::TearDown();
        QApplication::setPalette(m_palette);
        QApplication::setFont(m_font);
    }

    QWidget* Viewport() { return Dlg().DisplayWidget()->View()->viewport(); }
    // The colour the display paints its empty area with, as drawn.
    QColor Painted() {
        const QImage drawn = Viewport()->grab().toImage();
        return drawn.pixelColor(drawn.width() - 4, drawn.height() - 4);
    }
    QColor Text() { return Viewport()->palette().color(QPalette::Text); }

private:
    QPalette m_palette;
    QFont m_font;
};

TEST_F(DesktopLook, ANewUsersDisplayFollowsTheDesktopUntilTheScreenPageStoresColours) {
    Start();
    EXPECT_EQ(Painted(), kDarkBase);
    EXPECT_EQ(Text(), kDarkText);
    EXPECT_EQ(QFontInfo(Dlg().DisplayWidget()->font()).pointSize(), 16);

    // The desktop turns light with a smaller font, and so does the display.
    QPalette light = QApplication::palette();
    light.setColor(QPalette::Text, Qt::black);
    light.setColor(QPalette::Base, QColor(0xfd, 0xfd, 0xfd));
    QApplication::setPalette(light);
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK JP"), 11));
    QCoreApplication::processEvents();
    EXPECT_EQ(Painted(), QColor(0xfd, 0xfd, 0xfd));
    EXPECT_EQ(QFontInfo(Dlg().DisplayWidget()->font()).pointSize(), 11);

    // Back to dark: the Screen page starts at the entries nearest the
    // desktop's colours, white on black, and stores them on OK.
    QPalette dark = light;
    dark.setColor(QPalette::Text, kDarkText);
    dark.setColor(QPalette::Base, kDarkBase);
    QApplication::setPalette(dark);
    Open(1);
    EXPECT_EQ(On<QSlider>(1, kScreenTextSlider)->value(), 15);
    EXPECT_EQ(On<QSlider>(1, kScreenBackSlider)->value(), 0);
    PressOk();
    EXPECT_EQ(store.GetProfileInt(kSectionConf, "LFFORE", -1), 15);
    EXPECT_EQ(store.GetProfileInt(kSectionConf, "LFBACK", -1), 0);
    EXPECT_EQ(Painted(), QColor(Qt::black));
    // From now on the stored colours hold, whatever the desktop does.
    QApplication::setPalette(light);
    QCoreApplication::processEvents();
    EXPECT_EQ(Painted(), QColor(Qt::black));
    EXPECT_EQ(Text(), QColor(Qt::white));
}

TEST_F(DesktopLook, StoredValuesKeepTheirMeaning) {
    // Black on white, as stored by the Screen page of an earlier run, and a
    // font of its own.
    Set("LFFORE", 0);
    Set("LFBACK", 15);
    store.WriteProfileBinary(kSectionConf, "LFLOGF", [] {
        const LogFontBytes bytes = LogFontFromFont(QFont(QStringLiteral("Noto Sans CJK JP"), 10));
        return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    }());
    Start();
    EXPECT_EQ(Painted(), QColor(Qt::white));
    EXPECT_EQ(Text(), QColor(Qt::black));
    EXPECT_EQ(QFontInfo(Dlg().DisplayWidget()->font()).pointSize(), 10);
}

} // namespace
