/*
 * Keeps the partner in one optional and reports its changes: Set and Release send the member a
 * datagram, print a transcript line and raise StateChanged, while EndIfPartner sends nothing and
 * shows a notice instead. Love calls from peers arrive through the dispatcher in OnLoveCall, which
 * prints them but leaves the own partner alone.
 */
#include "core/LoveCall.h"

#include "wire/Cp932.h"

namespace {

// The love call datagram's argument.
constexpr std::uint16_t kLoveCallSet = 0;
constexpr std::uint16_t kLoveCallReleased = 1;

} // namespace

CLoveCall::CLoveCall(const LoveCallParts& parts) : m(parts) {
    // The handler captures this, so the object must stay in place as long as the dispatcher can
    // call it.
    m.dispatcher.Register(CMD_LOVE_CALL, [this](const Received& r) { OnLoveCall(r); });
}

void CLoveCall::Send(std::uint16_t arg, const MemberKey& to) {
    m.link.SendToMember(
        BuildControl(CMD_LOVE_CALL, m.presence.WireRoom(), arg, m.presence.Nickname()), to);
}

bool CLoveCall::Set(const MemberKey& key) {
    const MemberRecord* member = m.roster.Find(key);
    if (!member)
        return false;
    // The name is copied, so the release line can still be printed once the roster no longer has
    // the member.
    m_partner = LoveCallPartner{key, std::string(member->Name())};
    Send(kLoveCallSet, key);
    m.events.StateChanged();
    m.transcript.PrintLine("<支配人> %sさんに対して、ラブコール状態になりました",
                           m_partner->name.c_str());
    return true;
}

void CLoveCall::Release() {
    // A copy, because the reset below destroys the key and name that the printed line and the
    // datagram still need.
    const std::optional<LoveCallPartner> partner = m_partner;
    if (!partner)
        return;
    m_partner.reset();
    m.transcript.PrintLine("<支配人> %sさんに対しての、ラブコールが解除されました",
                           partner->name.c_str());
    Send(kLoveCallReleased, partner->key);
    m.events.StateChanged();
}

void CLoveCall::EndIfPartner(const MemberKey& key, PartnerGone why) {
    if (!m_partner || m_partner->key != key)
        return;
    const char* reason = nullptr;
    switch (why) {
    case PartnerGone::Left:
        reason = "ラブコールの相手が登録を抹消したため、ラブコール状態は解除されます";
        break;
    case PartnerGone::MovedAway:
        reason = "ラブコールの相手が退出したため、ラブコール状態は解除されます";
        break;
    case PartnerGone::Silent:
        reason = "ラブコールの相手の応答がないため、ラブコール状態は解除されます";
        break;
    }
    m.events.Notice(text::Sjis(reason));
    m_partner.reset();
    m.events.StateChanged();
}

void CLoveCall::OnLoveCall(const Received& r) {
    m.dispatcher.UpdateMember(r);
    const std::string name(r.header.Name());
    // An argument other than 0 or 1 prints nothing, though UpdateMember has already run for it.
    if (r.header.arg == kLoveCallSet)
        m.transcript.PrintLine("<支配人> %sさんが、あなたに対してラブコール状態になりました",
                               name.c_str());
    else if (r.header.arg == kLoveCallReleased)
        m.transcript.PrintLine("<支配人> %sさんが、あなたに対してのラブコールを解除しました",
                               name.c_str());
}
