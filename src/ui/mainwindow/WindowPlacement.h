#pragma once
// Where the main window is put and how a message brings it back.
//
// Under a window manager the window sits inside a frame (title bar and
// borders), whose size is known only once the manager has framed the shown
// window. A stored placement names the frame's top-left corner and the size
// of the inside (PlacementClamp.h): the corner is given to Qt as the frame's
// position (QWidget::move before the window exists asks the window manager
// to put the frame there), the size as the inside's, so neither needs the
// frame's size and a placement stored at the exit gives the same window at
// the next start. Keeping the whole frame on a screen does need it: the
// stored placement is kept on a screen as if there were no frame, and once
// the frame is known a frame that sticks out is moved in.

#include "core/MainWindow.h"

#include <QMargins>
#include <QObject>
#include <QSize>

class QWidget;

class CWindowPlacement : public QObject {
public:
    explicit CWindowPlacement(QWidget* window);

    // Before the window is first shown: puts it at the stored placement,
    // with an inside of at least `least`, on a screen.
    void Place(const WindowRect& stored, QSize least);
    // The placement to store: the normal (restored) frame's corner and
    // inside, also while the window is minimized, maximized or hidden.
    WindowRect Restored() const;

    // Shows the window normally, in front of the others, and leaves the
    // keyboard focus with the application that has it.
    void ShowWithoutFocus();
    // The window takes the focus when asked again (the user's own restore).
    void AcceptFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shown, and neither maximized nor full screen: the frame as it is
    // around the normal window.
    bool HasNormalFrame() const;
    QMargins FrameNow() const;
    void KeepFrameOnScreen(const QMargins& frame);

    QWidget* m_window;
    QSize m_least;
    bool m_frameCheckPending = false; // placed, the frame not yet known
    QMargins m_normalFrame;           // as last seen around the normal window
    bool m_refusingFocus = false;
};
