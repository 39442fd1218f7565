// The see-through mode: an elliptical hole over the display through which
// what lies below the window shows and takes the clicks.
#include "core/window/SeeThrough.h"
#include "ui/mainwindow/CChatDlg.h"
#include "ui/mainwindow/CCommandMenus.h"
#include "ui/mainwindow/CMessagePane.h"

#include <QRegion>

void CChatDlg::ToggleSeeThrough() {
    WindowCommandState state = m_menus->WindowState();
    if (state.seeThrough) {
        clearMask();
        state.seeThrough = false;
        m_menus->SetWindowState(state);
        return;
    }
    // The mask applies to this widget, whose origin is the top left corner
    // of what the window manager frames (the menu bar's corner), not of
    // the frame: the display is measured from there.
    const QPoint at = m_display->mapTo(this, QPoint(0, 0));
    const std::optional<window::Rect> ellipse =
        window::SeeThroughEllipse({at.x(), at.y(), m_display->width(), m_display->height()});
    if (!ellipse)
        return;
    const QRegion hole(QRect(ellipse->x, ellipse->y, ellipse->width, ellipse->height),
                       QRegion::Ellipse);
    setMask(QRegion(rect()).subtracted(hole));
    state.seeThrough = true;
    m_menus->SetWindowState(state);
}
