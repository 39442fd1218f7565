/*
 * Sets the away state and answers personal lines while it lasts.
 */
#include "core/Away.h"

#include "wire/Cp932.h"

void CAway::Set(bool away) {
    m.presence.SetAway(away);
    // Comes after the change, so listeners find the new state.
    m.events.StateChanged();
}

// MayAnswer is not asked while the user is present.
void CAway::OnPersonalLine(const DatagramSource& from) {
    // Up to 512 bytes for a line of 30.
    if (!IsAway() || !m.dispatcher.MayAnswer(from, WithheldAnswer::AwayReply))
        return;
    m.dispatcher.ReplyTo(from, BuildMessage(m.presence.WireRoom(), 0, m.presence.Nickname(),
                                            text::CutBytes(m.settings.awayMessage, kReplyMaxText)));
}
