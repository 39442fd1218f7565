#pragma once
// The message display: what the core's display rules decide, shown by the
// painted view while the display is read-only, and by a text widget while
// the user may edit it (the text is handed over when the mode changes).
// What the user edits is handed back to the rules.

#include "core/MainWindow.h"

#include <QWidget>
#include <functional>
#include <string>

class CFindBar;
class CMessageEdit;
class CMessageView;
class QStackedLayout;
class QVBoxLayout;

class CMessagePane : public QWidget, public IDisplayView {
    Q_OBJECT
public:
    explicit CMessagePane(QWidget* parent = nullptr);

    // IDisplayView
    void AppendText(const std::string& text) override;
    void RemoveFirstLine() override;
    void ReplaceText(const std::string& text) override;

    // Colours as 0x00BBGGRR values of the colour table.
    void SetColors(unsigned textColor, unsigned backgroundColor);
    void SetReadOnlyState(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }
    void UpdateCaret();
    // The text as cp932 with CR LF line breaks, and its line count.
    std::string Cp932Text();
    int LineCount() const;
    // Puts waiting changes on screen now.
    void Flush();
    // The widget the user reads and clicks in, in the current mode.
    QWidget* viewport() const;

    // The find bar above the display: opened with the focus in it, and
    // closed (false when it was not open) with the focus back in the display.
    // None until it is first opened.
    void OpenFind();
    bool CloseFind();
    CFindBar* FindBar() const { return m_findBar; }
    CMessageView* View() const { return m_view; }

    // Called with the new text after the user edited the display.
    std::function<void(const std::string&)> onUserEdit;
    // Called with the path of the first file dropped onto the display.
    std::function<void(const QString&)> onFileDropped;

private:
    void Find(bool forward);
    bool FindInEdit(bool forward);
    CMessageEdit* Edit();
    CFindBar* MakeFindBar();

    CMessageView* m_view = nullptr;
    CMessageEdit* m_edit = nullptr;
    QWidget* m_modes = nullptr;
    QStackedLayout* m_stack = nullptr;
    QVBoxLayout* m_column = nullptr;
    CFindBar* m_findBar = nullptr;
    bool m_readOnly = true;
    // Kept for the text widget, which is made only when editing is allowed.
    unsigned m_textColor = 0x000000;
    unsigned m_backgroundColor = 0xFFFFFF;
};
