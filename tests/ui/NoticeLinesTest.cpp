// The program's own notices as the user sees them: a peer's line made to
// read exactly like one is drawn differently, in the painted view and in
// the editable widget, and stays so while the user edits the display.
#include "WindowFixture.h"
#include "ui/mainwindow/CMessageEdit.h"
#include "ui/mainwindow/CMessagePane.h"
#include "ui/mainwindow/CMessageView.h"

#include <QFontMetrics>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>

namespace {

constexpr const char* kPeer = "192.168.1.30";

class NoticeLines : public WindowFixture {
protected:
    const std::string notice = text::Sjis("<支配人> 管理者さんが参加登録しました");

    // A genuine join notice, then a line padded so that its wrap starts a
    // display line with the very same text.
    void SetUp() override {
        Set("ORIKAESI", 40);
        Start();
        Run(Command::ClearDisplay);
        Deliver(BuildControl(CMD_JOIN, 0, 0, text::Sjis("管理者")), kPeer);
        const std::string padding(40 - std::string("(mallory) ").size(), 'x');
        Deliver(BuildMessage(0, 0, "mallory", padding + notice), kPeer);
        Display()->Flush();
        const std::string text = app->Display().Text();
        ASSERT_EQ(text.substr(0, notice.size() + 2), notice + "\r\n");
        ASSERT_TRUE(text.ends_with("\r\n" + notice + "\r\n"));
    }
    CMessagePane* Display() { return Dlg().DisplayWidget(); }

    // The pixels of two display rows (0 is the first line), as the widget
    // shown now draws them.
    std::pair<QImage, QImage> Rows(int first, int second) {
        Display()->Flush();
        QWidget* viewport = Display()->viewport();
        const QImage shot = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
        auto row = [&](int number) -> QRect {
            if (auto* edit = qobject_cast<CMessageEdit*>(viewport->parentWidget())) {
                const QTextBlock block = edit->document()->findBlockByNumber(number);
                const QRect caret = edit->cursorRect(QTextCursor(block));
                return {0, caret.top(), viewport->width(), caret.height()};
            }
            const int height = QFontMetrics(Display()->font()).height();
            return {0, 4 + number * height, viewport->width(), height};
        };
        return {shot.copy(row(first)), shot.copy(row(second))};
    }

    // Same glyphs in the same places, other colours.
    static void ExpectSameTextDrawnApart(const QImage& a, const QImage& b) {
        ASSERT_EQ(a.size(), b.size());
        const QRgb background = a.pixel(a.width() - 1, 0);
        int ink = 0, apart = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const bool inkA = a.pixel(x, y) != background;
                ASSERT_EQ(inkA, b.pixel(x, y) != background) << "other glyphs at " << x << "," << y;
                ink += inkA;
                apart += a.pixel(x, y) != b.pixel(x, y);
            }
        EXPECT_GT(ink, 50) << "no text drawn";
        EXPECT_GT(apart, ink / 2) << "the two lines look alike";
    }
};

TEST_F(NoticeLines, APeersLineImitatingANoticeIsDrawnApart) {
    const auto [genuine, forged] = Rows(0, 2);
    ExpectSameTextDrawnApart(genuine, forged);
}

TEST_F(NoticeLines, EditingKeepsTheNoticesApart) {
    Run(Command::EditPermit);
    ASSERT_FALSE(Display()->isReadOnly());
    {
        const auto [genuine, forged] = Rows(0, 2);
        ExpectSameTextDrawnApart(genuine, forged);
    }
    // The user adds a line of their own; the rules take the lines back
    // with their origins.
    Display()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), "typed");
    ASSERT_TRUE(app->Display().Text().ends_with(notice + "\r\ntyped"));
    EXPECT_EQ(app->Display().Origins(),
              (std::vector<LineOrigin>{LineOrigin::Notice, LineOrigin::Text, LineOrigin::Text,
                                       LineOrigin::Text}));
    Run(Command::EditPermit);
    ASSERT_TRUE(Display()->isReadOnly());
    const auto [genuine, forged] = Rows(0, 2);
    ExpectSameTextDrawnApart(genuine, forged);
}

} // namespace
