#pragma once
// Where velto is found on the session bus: one well-known name, one object,
// one interface, and the names of the errors its methods answer with.

#include <QString>

namespace bus {

inline const QString kService = QStringLiteral("org.nubelic.Velto");
inline const QString kPath = QStringLiteral("/org/nubelic/Velto");
inline const QString kInterface = QStringLiteral("org.nubelic.Velto");

// A text with a character cp932 cannot hold, which would reach the others
// changed.
inline const QString kErrorUnheld = QStringLiteral("org.nubelic.Velto.Error.UnheldCharacter");
// A text with a control character: the others would see part of it, or
// another line.
inline const QString kErrorControl = QStringLiteral("org.nubelic.Velto.Error.ControlCharacter");
inline const QString kErrorEmpty = QStringLiteral("org.nubelic.Velto.Error.Empty");
inline const QString kErrorTooLong = QStringLiteral("org.nubelic.Velto.Error.TooLong");
inline const QString kErrorOffline = QStringLiteral("org.nubelic.Velto.Error.Offline");
inline const QString kErrorUnknownMember = QStringLiteral("org.nubelic.Velto.Error.UnknownMember");
inline const QString kErrorNoRoom = QStringLiteral("org.nubelic.Velto.Error.NoSuchRoom");

} // namespace bus
