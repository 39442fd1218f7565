#pragma once
// The see-through mode: an elliptical hole over the display through which
// what lies below the window shows and takes the clicks. The mode is the
// window's own command state, shown by the menus; the hole follows the
// display's size while the mode is on, and the mode ends where the display
// has become too small for one.

class CCommandMenus;
class QWidget;

class CSeeThroughMask {
public:
    CSeeThroughMask(QWidget& window, QWidget& display, CCommandMenus& menus);

    // The command: cuts the hole, or takes it away.
    void Toggle();
    // The display changed size: the hole is cut anew for it.
    void Refresh();

private:
    // The hole for the display as it is now; false, and no hole, where
    // the display is too small for one.
    bool Cut();
    void SetOn(bool on);

    QWidget& m_window;
    QWidget& m_display;
    CCommandMenus& m_menus;
};
