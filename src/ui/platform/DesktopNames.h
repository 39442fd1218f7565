#pragma once
// The names under which the package installs velto for the desktop: its
// desktop entry (also the Wayland application id, so that a dock finds the
// entry of a running window) and its icons in the hicolor theme. Shown where
// the desktop looks them up by name; the drawn pixmaps stand in where velto
// runs uninstalled.

#include <QString>

inline QString DesktopEntryId() {
    return QStringLiteral("jp.nubelic.velto");
}
inline QString IconName() {
    return QStringLiteral("velto");
}
inline QString UnreadIconName() {
    return QStringLiteral("velto-unread");
}
