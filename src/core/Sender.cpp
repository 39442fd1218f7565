/*
 * Turns a line of text into a datagram and an echo line in the transcript. The input-line commands
 * and SendLine check the text and choose the addressees, then call SendText once for each
 * addressee, or once with none for everybody. The addressee travels as an argument, so sending to
 * selected members leaves the love call as it is.
 */
#include "core/Sender.h"

#include "wire/Cp932.h"

#include <algorithm>

std::optional<std::string> CSender::TakeInputText() {
    std::string message = m_window->Input().EditText();
    if (message.empty())
        return std::nullopt;
    // The limit counts bytes and is inclusive: 1024 pass, 1025 are refused with the notice.
    if (message.size() > kMessageLimit) {
        m_window->ShowNotice(text::Sjis("メッセージは1024バイト以内で入力してください"),
                             m.actions.ProgramTitle());
        return std::nullopt;
    }
    return message;
}

// Checks neither emptiness nor length, so callers must have done it. Offline, the datagram is
// skipped, but the history entry, the end of the away state, the echo and LineShown still happen.
void CSender::SendText(const std::string& message, const Addressee& to) {
    m.history.Add(message, m.settings.RIREKINUM);
    m_window->Input().SetHistory(m.history.Entries());

    if (m.presence.IsAway())
        m.actions.EndAway();

    const std::string& nickname = m.presence.Nickname();
    if (m.link.IsOnline()) {
        if (to)
            m.link.SendToMember(BuildMessage(m.presence.WireRoom(), 1, nickname, message), to->key);
        else
            m.actions.SendToEveryone(BuildMessage(m.presence.WireRoom(), 0, nickname, message),
                                     true);
    }

    const bool stamped = m.settings.TIMEVIEW == 1;
    const std::string stamp = stamped ? LocalTimeStamp() : std::string();
    CTranscript& t = m.transcript;
    if (!to) {
        if (stamped)
            t.PrintChatLine("%s (%s) %s", stamp.c_str(), nickname.c_str(), message.c_str());
        else
            t.PrintChatLine("(%s) %s", nickname.c_str(), message.c_str());
    } else if (stamped) {
        t.PrintChatLine("%s [%s->%s] %s", stamp.c_str(), nickname.c_str(), to->name.c_str(),
                        message.c_str());
    } else {
        t.PrintChatLine("[%s->%s] %s", nickname.c_str(), to->name.c_str(), message.c_str());
    }
    m.actions.LineShown({nickname, message, m.presence.Room()});
}

void CSender::SendToAll() {
    if (!m_window)
        return;
    if (const std::optional<std::string> message = TakeInputText())
        SendText(*message, m.loveCall.Partner());
    // Runs after a refused text as well, so the field ends up empty either way.
    m_window->Input().ClearEdit();
}

void CSender::SendToSelected() {
    if (!m_window)
        return;
    const std::vector<MemberKey> selected = m_window->SelectedMembers(kMaxSelected);
    if (selected.empty())
        return;
    // The text is taken once for the whole selection, but SendText runs per member: three members
    // give three history additions and three echo lines.
    if (const std::optional<std::string> message = TakeInputText()) {
        for (const MemberKey& key : selected) {
            // The selection is held as keys, and each is looked up right before its send, so a
            // record is not kept across sends.
            const MemberRecord* member = m.roster.Find(key);
            if (!member)
                break;
            SendText(*message, LoveCallPartner{key, std::string(member->Name())});
        }
    }
    m_window->Input().ClearEdit();
}

void CSender::EnterAction() {
    switch (m.settings.NOENTER) {
    case EnterSends::Everybody:
        SendToAll();
        break;
    case EnterSends::Selected:
        SendToSelected();
        break;
    case EnterSends::SelectedOrEverybody:
        if (m_window && m_window->SelectedCount() != 0)
            SendToSelected();
        else
            SendToAll();
        break;
    default:
        break;
    }
}

LineOutcome CSender::SendLine(const std::string& message, const std::vector<std::string>& to) {
    if (message.empty())
        return {LineRefusal::Empty, {}};
    if (message.size() > kMessageLimit)
        return {LineRefusal::TooLong, {}};
    // Stricter than the input line, which is still echoed offline: here nothing reaches the
    // history or the transcript.
    if (!m_window || !m.link.IsOnline())
        return {LineRefusal::Offline, {}};
    if (to.empty()) {
        SendText(message, m.loveCall.Partner());
        return {};
    }
    std::vector<LoveCallPartner> addressees;
    const std::vector<const MemberRecord*> room = m.roster.InRoom(m.presence.Room());
    for (const std::string& name : to) {
        // A nickname goes on the wire cut to 15 bytes, and is compared so.
        const std::string_view wanted =
            std::string_view(name).substr(0, sizeof MemberRecord::name - 1);
        bool found = false;
        for (const MemberRecord* member : room) {
            // The search goes on after a match, so peers sharing a nickname are all collected. A
            // match counts as found even when the list is full, which keeps UnknownMember for
            // names nobody bears.
            if (member->Name() != wanted)
                continue;
            found = true;
            // As many as a selection holds; a nickname many peers share
            // cannot make it more.
            const bool listed =
                std::any_of(addressees.begin(), addressees.end(),
                            [&](const LoveCallPartner& a) { return a.key == member->Key(); });
            if (!listed && addressees.size() < kMaxSelected)
                addressees.push_back({member->Key(), std::string(member->Name())});
        }
        if (!found)
            return {LineRefusal::UnknownMember, name};
    }
    // The addressees hold their own copies of key and name, so these sends do not read the record
    // pointers in `room`.
    for (const LoveCallPartner& addressee : addressees)
        SendText(message, addressee);
    return {};
}
