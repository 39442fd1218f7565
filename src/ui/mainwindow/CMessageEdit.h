#pragma once
// The message display while the user may edit it: a plain-text widget
// that shows what the core's display rules decide; what the user edits is
// handed back to the rules. (Read-only, the painted view shows the lines.)

#include "core/MainWindow.h"
#include "ui/mainwindow/FrameThrottle.h"

#include <QPlainTextEdit>
#include <functional>

class CNoticeHighlighter;

class CMessageEdit : public QPlainTextEdit, public IDisplayView {
    Q_OBJECT
public:
    explicit CMessageEdit(QWidget* parent = nullptr);

    // IDisplayView
    void AppendText(const std::string& text, LineOrigin origin) override;
    void RemoveFirstLine() override;
    void ReplaceText(const std::string& text, const std::vector<LineOrigin>& origins) override;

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
    // Puts the changes of the display rules on screen. They are collected
    // and applied together once the event loop runs again (at most once a
    // frame while lines keep coming), so a burst of received lines costs one
    // edit of the document, not one per line.
    void Flush();

    // Called with the new text and its lines' origins after the user edited
    // the display.
    std::function<void(const std::string&, const std::vector<LineOrigin>&)> onUserEdit;
    // Called with the path of the first file dropped onto the display.
    std::function<void(const QString&)> onFileDropped;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool m_applying = false; // the change comes from the rules, not the user
    // While lines keep coming, at most one edit of the document a frame.
    CFrameThrottle m_frames{this, 80, [this] { Flush(); }};
    int m_pendingRemovals = 0;     // first lines to drop, before the appends
    std::string m_pendingAppend;   // cp932, appended at the end
    bool m_pendingReplace = false; // m_pendingAppend is the whole new text
    // The origin of each line of m_pendingAppend; appended, the first is
    // the origin of the last line it continues.
    std::vector<LineOrigin> m_pendingOrigins;
    CNoticeHighlighter* m_notices;
};
