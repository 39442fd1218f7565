#pragma once
// The message display while the user may edit it: a plain-text widget
// whose document is the user's working copy of the display rules' text;
// what the user edits is handed back to the rules at once. (Read-only, the
// painted view shows the lines.)

#include "core/DisplayModel.h"
#include "core/MainWindow.h"
#include "ui/mainwindow/FrameThrottle.h"

#include <QPlainTextEdit>

class CNoticeHighlighter;

class CMessageEdit : public QPlainTextEdit, public IDisplayView {
    Q_OBJECT
public:
    CMessageEdit(CDisplayModel& display, QWidget* parent = nullptr);

    // IDisplayView
    void Appended(const CDisplayModel& display, DisplayPlace from) override;
    void TopRemoved(const CDisplayModel& display, bool firstCut) override;
    void Replaced(const CDisplayModel& display) override;
    // The document lets the text go (editing ended).
    void Empty();

    // Colours as 0x00BBGGRR values of the colour table; the program's
    // notices are drawn in the third.
    void SetColors(unsigned textColor, unsigned backgroundColor, unsigned noticeColor);
    void SetReadOnlyState(bool readOnly);
    void UpdateCaret();
    // The text as cp932 with CR LF line breaks, and each line's origin. A
    // line keeps its origin while the user edits it; one the user makes
    // with a line break is Text.
    std::string Cp932Text();
    std::vector<LineOrigin> Origins();
    // Puts the changes of the display rules on screen. They are taken from
    // the rules together once the event loop runs again (at most once a
    // frame while lines keep coming), so a burst of received lines costs one
    // edit of the document, not one per line.
    void Flush();
signals:
    // The path of the first file dropped onto the display.
    void fileDropped(const QString& path);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void UserEdited();
    // The document holds the rules' text as it is now.
    void Synced();

    CDisplayModel& m_display;
    bool m_applying = false; // the change comes from the rules, not the user
    // While lines keep coming, at most one edit of the document a frame.
    CFrameThrottle m_frames{this, 80, [this] { Flush(); }};
    // What the document holds: the rules' lines from m_first on, up to
    // m_end, the end of their text when it was last taken.
    std::int64_t m_first = 0;
    DisplayPlace m_end;
    bool m_changed = false; // the rules changed since
    bool m_whole = false;   // the document takes the whole text anew
    CNoticeHighlighter* m_notices;
};
