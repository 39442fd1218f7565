// The display widget must show exactly what the display rules hold, each
// line with its origin, however the changes were batched: many lines, the
// line bound, the halving, in either mode.
#include "WindowFixture.h"
#include "ui/mainwindow/CMessagePane.h"
#include "ui/platform/QtText.h"

namespace {

class DisplayMirror : public WindowFixture {
protected:
    void ExpectMirrored() {
        CMessagePane* edit = Dlg().DisplayWidget();
        edit->Flush();
        const std::string model = app->Display().Text();
        EXPECT_EQ(static_cast<std::size_t>(edit->LineCount()), app->Display().LineCount());
        EXPECT_EQ(edit->Cp932Text(), model);
        EXPECT_EQ(edit->Origins(), app->Display().Origins());
    }
    // Every third line a chat line, the rest notices.
    void Print(int i, const std::string& text) {
        if (i % 3 == 0)
            app->Transcript().PrintText(std::to_string(i) + " " + text);
        else
            app->Transcript().PrintLine("%d %s", i, text.c_str());
    }
};

TEST_F(DisplayMirror, LineBoundAcrossOneBatch) {
    Start();
    for (int i = 0; i < 2100; ++i)
        app->Transcript().PrintLine("行 %d", i);
    EXPECT_EQ(app->Display().LineCount(), 2001u); // 2,000 lines and the empty last one
    ExpectMirrored();
}

TEST_F(DisplayMirror, LineBoundAcrossManyBatches) {
    Start();
    for (int i = 0; i < 2100; ++i) {
        Print(i, "line");
        if (i % 97 == 0)
            QCoreApplication::processEvents();
    }
    ExpectMirrored();
}

TEST_F(DisplayMirror, HalvingWithLinesStillWaiting) {
    Start();
    const std::string wide(150, 'x');
    for (int i = 0; i < 400; ++i) { // about 60,000 bytes: the text is halved twice
        Print(i, wide);
        if (i % 50 == 0)
            QCoreApplication::processEvents();
    }
    EXPECT_LE(app->Display().Length(), CDisplayModel::kCapacity);
    ExpectMirrored();
}

TEST_F(DisplayMirror, BoundsWhileEditingIsAllowed) {
    Start();
    Dlg().RunCommand(Command::EditPermit);
    ASSERT_FALSE(Dlg().DisplayWidget()->isReadOnly());
    const std::string wide(150, 'x');
    for (int i = 0; i < 2400; ++i) { // the line bound, then two halvings
        Print(i, i < 2100 ? std::string("line") : wide);
        if (i % 97 == 0)
            QCoreApplication::processEvents();
    }
    ExpectMirrored();
}

TEST_F(DisplayMirror, ClearThenPrint) {
    Start();
    app->Transcript().PrintLine("before");
    Dlg().RunCommand(Command::ClearDisplay);
    app->Transcript().PrintLine("after");
    ExpectMirrored();
    EXPECT_EQ(ToQt(Dlg().DisplayWidget()->Cp932Text()), QStringLiteral("after\r\n"));
}

} // namespace
