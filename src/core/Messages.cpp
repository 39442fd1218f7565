/*
 * Carries chat lines both ways. A typed line passes from Send through the choice of recipients and
 * the length check to SendText, which records it, ends the away state, puts it on the wire and
 * echoes it. SendLine makes its own checks and resolves nicknames to keys before it joins the same
 * path. A peer's line comes from the dispatcher to OnMessage, which filters it by room and love
 * call, then to Show; a personal one is also passed on to the away part.
 */
#include "core/Messages.h"

#include "core/Session.h"
#include "core/Title.h"
#include "wire/Cp932.h"

#include <algorithm>
#include <cstring>

namespace {

// The message datagram's argument: how the line was addressed.
constexpr std::uint16_t kToEveryone = 0;
constexpr std::uint16_t kToOne = 1;

} // namespace

// The handler holds this, so the object must stay in place for as long as the dispatcher can call
// it.
CMessages::CMessages(const MessagesParts& parts) : m(parts) {
    m.dispatcher.Register(CMD_MESSAGE, [this](const Received& r) { OnMessage(r); });
}

// ---- the user's lines --------------------------------------------------------

AfterSend CMessages::Send(const std::string& text, const Recipients& recipients) {
    switch (recipients.to) {
    case SendTo::Everybody:
        return SendToAll(text);
    case SendTo::Selected:
        return SendToSelected(text, recipients.selected);
    case SendTo::AsEnterSends:
        switch (m.settings.enterSends) {
        case EnterSends::Everybody:
            return SendToAll(text);
        case EnterSends::Selected:
            return SendToSelected(text, recipients.selected);
        case EnterSends::SelectedOrEverybody:
            // With no selection the line goes to everybody, so unlike the Selected case this one
            // does not keep the input for want of recipients.
            return recipients.selected.empty() ? SendToAll(text)
                                               : SendToSelected(text, recipients.selected);
        case EnterSends::Nothing:
            break;
        }
        break;
    }
    return AfterSend::KeepInput;
}

// The input is cleared even when the text was refused: 1025 bytes give the notice and an empty
// input line.
AfterSend CMessages::SendToAll(const std::string& text) {
    if (Acceptable(text))
        SendText(text, m.loveCall.Partner());
    return AfterSend::ClearInput;
}

AfterSend CMessages::SendToSelected(const std::string& text,
                                    const std::vector<MemberKey>& selected) {
    if (selected.empty())
        return AfterSend::KeepInput;
    if (Acceptable(text)) {
        // With 35 keys handed in, the first 30 are served.
        const std::size_t count = std::min(selected.size(), kMaxSelected);
        for (std::size_t i = 0; i < count; ++i) {
            const MemberRecord* member = m.roster.Find(selected[i]);
            if (!member)
                break;
            // Each member gets a full SendText, so three selected members give three unicasts and
            // three echo lines.
            SendText(text, LoveCallPartner{selected[i], std::string(member->Name())});
        }
    }
    return AfterSend::ClearInput;
}

LineOutcome CMessages::SendLine(const std::string& message, const std::vector<std::string>& to) {
    if (message.empty())
        return {LineRefusal::Empty, {}};
    // Tested here as well as in Acceptable, so that an over-long line is refused by its return
    // value before Send could raise the notice.
    if (message.size() > kMessageLimit)
        return {LineRefusal::TooLong, {}};
    if (!m.link.IsOnline())
        return {LineRefusal::Offline, {}};
    Recipients recipients{to.empty() ? SendTo::Everybody : SendTo::Selected, {}};
    // With no names the loop in Named does not run and nothing is missing, so the line goes on to
    // everybody.
    if (std::optional<std::string> missing = Named(to, recipients.selected))
        return {LineRefusal::UnknownMember, std::move(*missing)};
    Send(message, recipients);
    return {};
}

std::optional<std::string> CMessages::Named(const std::vector<std::string>& names,
                                            std::vector<MemberKey>& keys) const {
    const std::vector<const MemberRecord*> room = m.roster.InRoom(m.presence.Room());
    for (const std::string& name : names) {
        // A nickname goes on the wire cut to 15 bytes, and is compared so.
        const std::string_view wanted =
            std::string_view(name).substr(0, sizeof MemberRecord::name - 1);
        bool found = false;
        // The search goes on after a match, since several members may bear the same nickname and
        // each of them is wanted.
        for (const MemberRecord* member : room) {
            if (member->Name() != wanted)
                continue;
            // Set before the limit and duplicate tests: a nickname counts as found even when its
            // member is already in keys or keys is full.
            found = true;
            // As many as a selection holds; a nickname many peers share
            // cannot make it more.
            if (keys.size() < kMaxSelected &&
                std::find(keys.begin(), keys.end(), member->Key()) == keys.end())
                keys.push_back(member->Key());
        }
        // Keys gathered for earlier names stay in the list; SendLine drops them with its
        // recipients when it refuses.
        if (!found)
            return name;
    }
    return std::nullopt;
}

bool CMessages::Acceptable(const std::string& text) {
    if (text.empty())
        return false;
    if (text.size() > kMessageLimit) {
        m.events.Notice(text::Sjis("メッセージは1024バイト以内で入力してください"));
        return false;
    }
    return true;
}

// The history and the echo do not depend on the link: offline, the line is still recorded and
// shown, and just the sending is left out.
void CMessages::SendText(const std::string& message, const Addressee& to) {
    m.history.Add(message, m.settings.historyLength);
    if (m_window)
        m_window->Input().SetHistory(m.history.Entries());

    // Writing ends the away state, and does so before the line itself is sent.
    if (m.away.IsAway())
        m.away.Set(false);

    const std::string& nickname = m.presence.Nickname();
    if (m.link.IsOnline()) {
        if (to)
            m.link.SendToMember(BuildMessage(m.presence.WireRoom(), kToOne, nickname, message),
                                to->key);
        else
            m.session.SendToEveryone(
                BuildMessage(m.presence.WireRoom(), kToEveryone, nickname, message), true);
    }

    const bool stamped = m.settings.timeStamps == OnOff::On;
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
    m.events.LineShown({nickname, message, m.presence.Room()});
}

// ---- the peers' lines --------------------------------------------------------

void CMessages::OnMessage(const Received& r) {
    // Comes before the filter, so a message from another room, or one the love call shuts out,
    // still reaches the refresh.
    m.dispatcher.UpdateIfRefreshing(r);
    if (!r.ownRoom || !m.loveCall.Hears(r.Key()))
        return;
    Show(r);
    // Follows Show, so the line is on display before the away part deals with its sender.
    if (r.header.arg == kToOne)
        m.away.OnPersonalLine(r.from);
}

void CMessages::Show(const Received& r) {
    m.residence.OnMessageShown(m.presence.IsAway(), ProgramTitle(m.settings.titleLanguage));
    // The line "%s %s" of prefix and text, composed in place: neither part
    // can hold a NUL, and every chat line takes this path.
    char line[1199];
    std::size_t used = 0;
    auto put = [&](std::string_view part) {
        // Cuts a part to the room left: with 1190 bytes used, a part of 20 gives 9, and later
        // parts add nothing.
        const std::size_t n = std::min(part.size(), sizeof line - used);
        if (n != 0) // an empty text may come without any storage
            std::memcpy(line + used, part.data(), n);
        used += n;
    };
    const std::uint16_t arg = r.header.arg;
    if (m.settings.timeStamps == OnOff::On) {
        put(LocalTimeStamp());
        put(" ");
    }
    // The brackets tell how the line was addressed: from abc, the text hi shows as "[abc] hi" for
    // argument 1, "#abc# hi" for 2 and "(abc) hi" for any other.
    put(arg == kToOne ? "[" : arg == 2 ? "#" : "(");
    put(r.header.Name());
    put(arg == kToOne ? "] " : arg == 2 ? "# " : ") ");
    put(r.Text());
    m.transcript.PrintText(std::string_view(line, used));
    m.residence.OfferDesktopNotice(r.header.Name(), r.Text());
    m.events.LineShown({r.header.Name(), r.Text(), m.presence.Room()});
}
