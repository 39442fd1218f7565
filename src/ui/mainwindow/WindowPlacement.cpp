#include "ui/mainwindow/WindowPlacement.h"

#include "core/window/PlacementClamp.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <vector>

namespace {

// The free areas of the screens, the primary first.
std::vector<PlacementRect> FreeAreas() {
    std::vector<PlacementRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect free = screen->availableGeometry();
        screens.push_back({free.x(), free.y(), free.width(), free.height()});
    }
    return screens;
}

FrameMargins ToMargins(const QMargins& m) {
    return {m.left(), m.top(), m.right(), m.bottom()};
}

} // namespace

CWindowPlacement::CWindowPlacement(QWidget* window) : QObject(window), m_window(window) {
    m_window->installEventFilter(this);
}

void CWindowPlacement::Place(const WindowRect& stored, QSize least) {
    m_least = least;
    const PlacementRect placed = ClampPlacement({stored.x, stored.y, stored.width, stored.height},
                                                {}, least.width(), least.height(), FreeAreas());
    m_window->resize(placed.width, placed.height);
    // Before the window exists this is the frame's corner: Qt asks the
    // window manager to put the frame there (north-west gravity).
    m_window->move(placed.x, placed.y);
    m_frameCheckPending = true;
}

bool CWindowPlacement::HasNormalFrame() const {
    return m_window->isVisible() &&
           !(m_window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
}

QMargins CWindowPlacement::FrameNow() const {
    const QRect outer = m_window->frameGeometry();
    const QRect inner = m_window->geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

void CWindowPlacement::KeepFrameOnScreen(const QMargins& frame) {
    const QPoint corner = m_window->frameGeometry().topLeft();
    const PlacementRect now{corner.x(), corner.y(), m_window->width(), m_window->height()};
    const PlacementRect placed =
        ClampPlacement(now, ToMargins(frame), m_least.width(), m_least.height(), FreeAreas());
    if (placed == now)
        return;
    m_window->resize(placed.width, placed.height);
    m_window->move(placed.x, placed.y);
}

WindowRect CWindowPlacement::Restored() const {
    // Qt keeps the normal geometry of a maximized window; a minimized or
    // hidden one keeps its geometry as it is.
    QRect inside = m_window->normalGeometry();
    if (!inside.isValid())
        inside = m_window->geometry();
    // A maximized frame may lose its borders: the normal one's count.
    QMargins frame = m_normalFrame;
    if (HasNormalFrame()) {
        const QMargins now = FrameNow();
        if (!now.isNull())
            frame = now;
    }
    return {inside.x() - frame.left(), inside.y() - frame.top(), inside.width(), inside.height()};
}

void CWindowPlacement::ShowWithoutFocus() {
    // A hidden window is mapped anew and a minimized one asks to be mapped;
    // window managers take the latter for the user's wish to use it and give
    // it the keyboard (openbox does, whatever the user time says). A window
    // that refuses the focus (WM_HINTS input false) cannot be given it, so it
    // refuses until it is on the screen again.
    if (!m_window->isVisible() || m_window->isMinimized()) {
        m_window->winId(); // the native window, to carry the hint from the start
        QWindow* native = m_window->windowHandle();
        native->setFlag(Qt::WindowDoesNotAcceptFocus, true);
        if (!m_refusingFocus)
            native->installEventFilter(this);
        m_refusingFocus = true;
    }
    // And tells the window managers that read the user time not to activate
    // a window mapped anew (a user time of 0).
    m_window->setAttribute(Qt::WA_ShowWithoutActivating, true);
    m_window->showNormal();
    m_window->setAttribute(Qt::WA_ShowWithoutActivating, false);
    m_window->raise();
}

void CWindowPlacement::AcceptFocus() {
    if (!m_refusingFocus)
        return;
    m_refusingFocus = false;
    QWindow* native = m_window->windowHandle();
    native->removeEventFilter(this);
    native->setFlag(Qt::WindowDoesNotAcceptFocus, false);
}

bool CWindowPlacement::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == m_window &&
        (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize ||
         type == QEvent::WindowStateChange) &&
        HasNormalFrame()) {
        const QMargins frame = FrameNow();
        // Known once the window manager has framed the window (a minimized
        // one too); without one, never, and then the window is placed as it
        // is.
        if (!frame.isNull()) {
            m_normalFrame = frame;
            // Moved on the screen only where the user sees it.
            if (m_frameCheckPending && !m_window->isMinimized()) {
                m_frameCheckPending = false;
                KeepFrameOnScreen(frame);
            }
        }
    } else if (m_refusingFocus && watched == m_window->windowHandle() && type == QEvent::Expose &&
               m_window->windowHandle()->isExposed()) {
        // Mapped: the window manager has decided on the focus, and a click
        // on the window must give it the focus as ever.
        AcceptFocus();
    }
    return QObject::eventFilter(watched, event);
}
