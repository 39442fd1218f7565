#include "ui/mainwindow/CSeeThroughMask.h"

#include "core/window/SeeThrough.h"
#include "ui/mainwindow/CCommandMenus.h"

#include <QRegion>
#include <QWidget>

CSeeThroughMask::CSeeThroughMask(QWidget& window, QWidget& display, CCommandMenus& menus)
    : m_window(window), m_display(display), m_menus(menus) {}

void CSeeThroughMask::Toggle() {
    if (m_menus.WindowState().seeThrough) {
        m_window.clearMask();
        SetOn(false);
    } else if (Cut()) {
        SetOn(true);
    }
}

void CSeeThroughMask::Refresh() {
    if (m_menus.WindowState().seeThrough)
        SetOn(Cut());
}

bool CSeeThroughMask::Cut() {
    // The mask applies to the window widget, whose origin is the top left
    // corner of what the window manager frames (the menu bar's corner), not
    // of the frame: the display is measured from there.
    const QPoint at = m_display.mapTo(&m_window, QPoint(0, 0));
    const std::optional<window::Rect> ellipse =
        window::SeeThroughEllipse({at.x(), at.y(), m_display.width(), m_display.height()});
    if (!ellipse) {
        m_window.clearMask();
        return false;
    }
    const QRegion hole(QRect(ellipse->x, ellipse->y, ellipse->width, ellipse->height),
                       QRegion::Ellipse);
    m_window.setMask(QRegion(m_window.rect()).subtracted(hole));
    return true;
}

void CSeeThroughMask::SetOn(bool on) {
    WindowCommandState state = m_menus.WindowState();
    state.seeThrough = on;
    m_menus.SetWindowState(state);
}
