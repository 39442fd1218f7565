#pragma once
// Running a dialog of the main window.

#include <QDialog>

// Blocks the main window only, not the whole application: the tray icon is
// a window of its own, and its menu must stay usable (restore, exit) while
// the dialog is open.
inline int ExecWindowModal(QDialog& dialog) {
    dialog.setWindowModality(Qt::WindowModal);
    return dialog.exec();
}
