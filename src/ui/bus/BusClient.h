#pragma once
// The other side of the session bus's service: a start with --send or
// --members asks the instance that runs and ends. It never starts one, and
// the bus never starts one for it either. Messages go to stderr in the
// locale's encoding; the status is 0 when the instance did what was asked.

#include <QString>
#include <QStringList>

// The line to the room, or to the members of those nicknames.
int SendThroughInstance(const QString& text, const QStringList& to);
// The members, one line each: nickname, address, port and room, separated
// by tabs, and "ラブコール" after the love-call partner.
int PrintInstanceMembers();
