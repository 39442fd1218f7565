#pragma once
// The message display: the core's display rules and their text, shown by
// the painted view while the display is read-only, which reads the lines
// from the rules, and by a text widget while the user may edit it, whose
// document takes the text when editing begins and hands each edit back.

#include "core/MainWindow.h"

#include <QWidget>

class CFindBar;
class CMessageEdit;
class CMessageView;
class QStackedLayout;
class QVBoxLayout;

class CMessagePane : public QWidget, public IDisplayView {
    Q_OBJECT
public:
    CMessagePane(CDisplayModel& display, QWidget* parent = nullptr);

    // IDisplayView
    void Appended(const CDisplayModel& display, DisplayPlace from) override;
    void TopRemoved(const CDisplayModel& display, bool firstCut) override;
    void Replaced(const CDisplayModel& display) override;

    // Colours as 0x00BBGGRR values of the colour table; the program's
    // notices are drawn in the third.
    void SetColors(unsigned textColor, unsigned backgroundColor, unsigned noticeColor);
    void SetReadOnlyState(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }
    void UpdateCaret();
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
    // The text widget, once editing was first allowed.
    CMessageEdit* EditView() const { return m_edit; }
signals:
    // The path of the first file dropped onto the display.
    void fileDropped(const QString& path);

private:
    void Find(bool forward);
    bool FindInEdit(bool forward);
    CMessageEdit* Edit();
    CFindBar* MakeFindBar();

    CDisplayModel& m_display;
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
    unsigned m_noticeColor = 0x008000;
};
