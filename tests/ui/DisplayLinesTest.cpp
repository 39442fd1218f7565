// The display rules hold the display's one text; the widgets show it,
// however the changes came: many lines, the line bound, the halving, in
// either mode. The painted view keeps what it made of each line under the
// line's number, so what the screen shows must be what a view that made
// everything afresh draws; the editable widget's document, the user's
// working copy, must hold the same lines with their origins.
#include "WindowFixture.h"
#include "core/ColorTable.h"
#include "core/window/WindowText.h"
#include "ui/mainwindow/CMessageEdit.h"
#include "ui/mainwindow/CMessagePane.h"
#include "ui/mainwindow/CMessageView.h"
#include "ui/platform/QtColor.h"
#include "ui/platform/QtText.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QScreen>

namespace {

class DisplayLines : public WindowFixture {
protected:
    CMessagePane* Pane() { return Dlg().DisplayWidget(); }

    void ExpectShown() {
        Pane()->Flush();
        Settle();
        if (Pane()->isReadOnly())
            ExpectViewShowsTheRules();
        else
            ExpectDocumentHoldsTheRules();
    }

    void ExpectDocumentHoldsTheRules() {
        CMessageEdit* edit = Pane()->EditView();
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(static_cast<std::size_t>(edit->document()->blockCount()),
                  app->Display().LineCount());
        // Not EXPECT_EQ: a failure would print some 30,000 bytes.
        EXPECT_TRUE(edit->Cp932Text() == app->Display().Text());
        EXPECT_EQ(edit->Origins(), app->Display().Origins());
    }

    void ExpectViewShowsTheRules() {
        CMessageView* view = Pane()->View();
        QWidget* viewport = view->viewport();
        const QPoint origin = viewport->mapTo(viewport->window(), QPoint(0, 0));
        const QImage onScreen = viewport->screen()
                                    ->grabWindow(viewport->window()->winId(), origin.x(),
                                                 origin.y(), viewport->width(), viewport->height())
                                    .toImage()
                                    .convertToFormat(QImage::Format_RGB32);
        CMessageView fresh(app->Display());
        fresh.setFont(view->font());
        fresh.setPalette(view->palette());
        fresh.SetNoticeColor(ColorFromRef(ColorTable[NoticeColorIndex(0, 15)]));
        fresh.resize(view->size());
        fresh.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));
        ASSERT_EQ(fresh.viewport()->size(), viewport->size());
        const QImage drawn =
            fresh.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_TRUE(onScreen == drawn) << "the screen shows other lines than the rules hold";

        // What the view copies is the rules' text, line by line.
        QString lines;
        for (std::size_t i = 0; i < app->Display().LineCount(); ++i)
            lines += (i ? QStringLiteral("\n") : QString()) +
                     ToQt(window::NormaliseLineBreaks(app->Display().Line(i)));
        modals.menuChoice = QStringLiteral("すべて選択(&A)");
        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(10, 10),
                               viewport->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(viewport, &menu);
        Settle();
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        EXPECT_TRUE(QApplication::clipboard()->text() == lines) << "the view copies other lines";
    }

    // A frame drawn now, as a frame's turn comes while lines stream in.
    void Frame() {
        Pane()->Flush();
        QCoreApplication::processEvents();
    }
    // Every third line a chat line, the rest notices.
    void Print(int i, const std::string& text) {
        if (i % 3 == 0)
            app->Transcript().PrintText(std::to_string(i) + " " + text);
        else
            app->Transcript().PrintLine("%d %s", i, text.c_str());
    }
    // A page of lines, drawn: the view has made something of the lines in
    // view when what follows moves them.
    void PrintDrawnPage() {
        for (int i = 0; i < 60; ++i)
            Print(i, "drawn");
        Pane()->Flush();
        Settle();
    }
};

TEST_F(DisplayLines, LineBoundAcrossOneBatch) {
    Start();
    PrintDrawnPage();
    for (int i = 0; i < 2100; ++i)
        app->Transcript().PrintLine("行 %d", i);
    EXPECT_EQ(app->Display().LineCount(), 2001u); // 2,000 lines and the empty last one
    ExpectShown();
}

TEST_F(DisplayLines, LineBoundAcrossManyBatches) {
    Start();
    PrintDrawnPage();
    for (int i = 0; i < 2100; ++i) {
        Print(i, "line");
        if (i % 97 == 0)
            Frame();
    }
    ExpectShown();
}

TEST_F(DisplayLines, HalvingWithLinesStillWaiting) {
    Start();
    PrintDrawnPage();
    const std::string wide(150, 'x');
    for (int i = 0; i < 400; ++i) { // about 60,000 bytes: the text is halved twice
        Print(i, wide);
        if (i % 50 == 0)
            Frame();
    }
    EXPECT_LE(app->Display().Length(), CDisplayModel::kCapacity);
    ExpectShown();
}

// A few long lines fill the capacity: the halving cuts the line at the
// top of the view.
TEST_F(DisplayLines, HalvingCutsALineInView) {
    Start();
    // Lines of 8,000 bytes that look different wherever they start.
    auto line = [](char name) {
        std::string bytes;
        for (int i = 0; bytes.size() < 8000; ++i)
            bytes += name + std::to_string(i) + " ";
        return bytes.substr(0, 8000) + "\r\n";
    };
    app->Display().Replace(line('a') + line('b') + line('c'));
    Pane()->Flush();
    Settle();
    app->Display().AppendText(line('d'));
    // The cut fell inside b's line, now the first.
    ASSERT_FALSE(app->Display().Line(0).starts_with("b0 "));
    ASSERT_TRUE(line('b').find(app->Display().Line(0)) != std::string::npos);
    ExpectShown();
}

// A file's text without its last line break is drawn, then a print
// continues that line.
TEST_F(DisplayLines, APrintContinuesALineInView) {
    Start();
    PrintDrawnPage();
    app->Display().AppendText("no line break");
    Pane()->Flush();
    Settle();
    app->Transcript().PrintLine("<支配人> continued");
    ExpectShown();
}

TEST_F(DisplayLines, BoundsWhileEditingIsAllowed) {
    Start();
    PrintDrawnPage();
    Run(Command::EditPermit);
    ASSERT_FALSE(Pane()->isReadOnly());
    for (int i = 0; i < 2100; ++i) { // the line bound
        Print(i, "line");
        if (i % 97 == 0)
            Frame();
    }
    ExpectShown();
    const std::string wide(150, 'x');
    for (int i = 0; i < 300; ++i) { // two halvings
        Print(i, wide);
        if (i % 97 == 0)
            Frame();
    }
    ExpectShown();
    // Back to the painted view, which made its lines before editing.
    Run(Command::EditPermit);
    ASSERT_TRUE(Pane()->isReadOnly());
    ExpectShown();
}

TEST_F(DisplayLines, ClearThenPrint) {
    Start();
    PrintDrawnPage();
    app->Transcript().PrintLine("before");
    Run(Command::ClearDisplay);
    app->Transcript().PrintLine("after");
    ExpectShown();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("after\n"));
}

} // namespace
