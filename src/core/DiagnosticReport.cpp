/*
 * Turns a DiagnosticInput into cp932 text lines: connection state, addresses and ports, traffic
 * counts, then the members. FormatDiagnosticReport drives it, and each section helper appends to
 * the one vector it passes along, so the order of the calls is the order of the printed lines. The
 * endpoint may be absent; then only the ports line stands in for its section and the own echo
 * count is 0. Nothing is stored between calls.
 */
#include "core/DiagnosticReport.h"

#include "core/ShownText.h"
#include "wire/Address.h"
#include "wire/Cp932.h"

namespace {

constexpr std::size_t kLineBound = 256;

// Indexed by the same row as CTrafficCounters::kCommands, so both tables must keep the same order.
constexpr const char* kCommandNames[] = {"JOIN",       "JOIN_REPLY",   "LEAVE",        "PROFILE",
                                         "ROOM_MOVE",  "LOVE_CALL",    "MESSAGE",      "INFO_QUERY",
                                         "INFO_REPLY", "ROSTER_QUERY", "ROSTER_REPLY", "HANDOVER"};
// Catches a command added to one table only; a different order of the same length would still
// compile and print wrong names.
static_assert(std::size(kCommandNames) == CTrafficCounters::kCommands.size());

// Pads with spaces to `width` bytes, which in cp932 is the width in a
// fixed-pitch font; a longer text keeps one space after it.
std::string Column(std::string text, std::size_t width) {
    // MESSAGE(64) is 11 bytes, so width 20 adds 9 spaces. A text of 20 bytes or more gets one
    // space, which pushes the rest of its row to the right instead of cutting the text.
    text.append(text.size() < width ? width - text.size() : 1, ' ');
    return text;
}

// The type behind uint64_t differs between platforms, while %llu needs exactly unsigned long long.
unsigned long long Count(std::uint64_t value) {
    return static_cast<unsigned long long>(value);
}

// Three states: negative is unknown, 0 is off, anything else is on. The result is a reference, so
// the strings from text::Sjis must outlive this call.
const std::string& YesNo(int option) {
    return option < 0 ? text::Sjis("不明") : option ? text::Sjis("有効") : text::Sjis("無効");
}

// A portBusy of 1 means another socket holds the receive port and 0 means it is free; any other
// value, such as the -1 passed without an endpoint, adds no remark.
std::string PortsLine(const DiagnosticInput& in, int portBusy) {
    std::string ports =
        text::Format(kLineBound, "ポート: 受信 %u, 送信 %u", static_cast<unsigned>(in.receivePort),
                     static_cast<unsigned>(in.sendPort));
    if (portBusy == 1)
        ports += text::Sjis(" (受信ポートは他のソケットが使用中)");
    else if (portBusy == 0)
        ports += text::Sjis(" (受信ポートは空き)");
    return ports;
}

// Dereferences in.endpoint without a test; the caller must have checked it for null.
void EndpointLines(const DiagnosticInput& in, std::vector<std::string>& out) {
    const EndpointStatus& e = *in.endpoint;
    const std::string& source =
        e.addressSource == AddressSource::RouteToGroup ? text::Sjis("グループへの経路から")
        : e.addressSource == AddressSource::HostName   ? text::Sjis("ホスト名から")
                                                       : text::Sjis("見つかりません");
    // The comma is printed only after an interface name, so without one the brackets hold just the
    // source of the address.
    out.push_back(text::Format(kLineBound, "自分のアドレス: %s (%s%s%s)",
                               e.ownAddress.empty() ? "-" : e.ownAddress.c_str(),
                               e.interfaceName.c_str(), e.interfaceName.empty() ? "" : ", ",
                               source.c_str()));
    if (e.joined)
        out.push_back(text::Format(
            kLineBound, "グループ: %s に参加 (インターフェース %s%s)", e.group.c_str(),
            e.membershipInterface.c_str(),
            e.membershipInterface == "0.0.0.0" ? text::Sjis(" = 経路表による").c_str() : ""));
    else
        out.push_back(text::Format(kLineBound, "グループ: %s (未参加)", e.group.c_str()));
    out.push_back(PortsLine(in, e.portBusy));
    // A negative TTL means the value is not known, so it must not be printed as a number.
    const std::string ttl =
        e.multicastTtl < 0 ? text::Sjis("不明") : text::Format(16, "%d", e.multicastTtl);
    out.push_back(text::Format(kLineBound, "マルチキャストループバック: %s, TTL: %s",
                               YesNo(e.multicastLoop).c_str(), ttl.c_str()));
}

// The echo count comes as a parameter because the endpoint holds it, not the traffic counters.
void TrafficLines(const DiagnosticInput& in, std::uint64_t ownEcho, std::vector<std::string>& out) {
    const CTrafficCounters& t = in.traffic;
    out.push_back(Column(text::Sjis("コマンド"), 20) + Column(text::Sjis("受信"), 10) +
                  text::Sjis("送信"));
    // The row for other commands has no code of its own, so it must be tested before kCommands is
    // indexed.
    for (std::size_t row = 0; row < CTrafficCounters::kRows; ++row) {
        const std::string name = row == CTrafficCounters::kOtherRow
                                     ? text::Sjis("その他")
                                     : CommandName(CTrafficCounters::kCommands[row]);
        out.push_back(Column(name, 20) +
                      Column(text::Format(24, "%llu", Count(t.Received(row))), 10) +
                      text::Format(24, "%llu", Count(t.Sent(row))));
    }
    out.push_back(text::Format(kLineBound, "他プロトコル: %llu (通知を返信 %llu)",
                               Count(t.Foreign()), Count(t.NoticesAnswered())));
    out.push_back(text::Format(kLineBound, "自分のエコー: %llu, ヘッダより短い: %llu",
                               Count(ownEcho), Count(t.Short())));
    out.push_back(text::Format(kLineBound, "送信した通知: %llu, 送信の失敗: %llu",
                               Count(t.NoticesSent()), Count(t.SendFailures())));
    // The limits are read from the roster itself, so the text follows them when they change.
    const RosterBounds& bounds = in.roster.Bounds();
    out.push_back(text::Format(kLineBound, "断った参加: 1アドレス%zuポート超 %llu, %zu人超 %llu",
                               bounds.portsPerAddress, Count(t.RefusedForAddress()), bounds.members,
                               Count(t.RefusedForFullRoster())));
    const auto withheld = [&t](WithheldAnswer answer) { return Count(t.Withheld(answer)); };
    out.push_back(
        text::Format(kLineBound,
                     "控えた応答: 状態 %llu, 離席 %llu, メンバー一覧 %llu, バージョン通知 %llu, "
                     "他プロトコルへの通知 %llu",
                     withheld(WithheldAnswer::InfoReply), withheld(WithheldAnswer::AwayReply),
                     withheld(WithheldAnswer::RosterReply), withheld(WithheldAnswer::VersionNotice),
                     withheld(WithheldAnswer::ForeignNotice)));
}

// Zero or less means the timer is off.
std::string Period(int seconds) {
    return seconds > 0 ? text::Format(32, "%d秒", seconds) : text::Sjis("しない");
}

void MemberLines(const DiagnosticInput& in, std::vector<std::string>& out) {
    out.push_back(text::Format(kLineBound, "再シンクロの間隔: %s, 無応答の確認まで: %s",
                               Period(in.resyncSeconds).c_str(), Period(in.silentSeconds).c_str()));
    out.push_back(text::Format(kLineBound, "メンバー: %zu人", in.roster.GetCount()));
    if (in.roster.GetCount() == 0)
        return;
    out.push_back(Column(text::Sjis("名前"), 16) + Column(text::Sjis("アドレス:ポート"), 22) +
                  Column(text::Sjis("部屋"), 14) + Column(text::Sjis("最後のコマンド"), 18) +
                  text::Sjis("最終受信"));
    MemberRecord m;
    // GetCopy ends the loop by returning false for an index past the last member; the record is
    // reused for each row.
    for (std::size_t i = 0; in.roster.GetCopy(i, m); ++i) {
        // The cast drops fractions, so 1.9 seconds shows as 1; a negative age is shown as 0.
        const auto age = std::chrono::duration_cast<std::chrono::seconds>(in.now - m.lastHeard);
        // A room number outside the name table is printed as a number rather than used as an
        // index.
        const std::string room = m.room < in.roomNames.size()
                                     ? in.roomNames[m.room]
                                     : text::Format(16, "%u", static_cast<unsigned>(m.room));
        // A peer's name goes to a terminal too (--diagnose).
        out.push_back(Column(ShownField(m.Name()), 16) +
                      Column(text::Format(32, "%s:%u", DottedAddress(m.address).c_str(),
                                          static_cast<unsigned>(m.port)),
                             22) +
                      Column(room, 14) + Column(CommandName(m.lastCommand), 18) +
                      text::Format(32, "%lld秒前",
                                   static_cast<long long>(age.count() < 0 ? 0 : age.count())));
    }
}

} // namespace

std::string CommandName(std::uint16_t command) {
    const std::size_t row = CTrafficCounters::Row(command);
    return text::Format(32, "%s(%u)", row == CTrafficCounters::kOtherRow ? "?" : kCommandNames[row],
                        static_cast<unsigned>(command));
}

// Takes the echo count from the endpoint when there is one, since the traffic section prints it
// either way. The empty lines separate the sections.
std::vector<std::string> FormatDiagnosticReport(const DiagnosticInput& in) {
    std::vector<std::string> out;
    out.push_back(in.online ? text::Sjis("状態: オンライン") : text::Sjis("状態: オフライン"));
    std::uint64_t ownEcho = 0;
    if (in.endpoint) {
        EndpointLines(in, out);
        ownEcho = in.endpoint->ownEchoDropped;
    } else {
        out.push_back(PortsLine(in, -1));
    }
    out.emplace_back();
    TrafficLines(in, ownEcho, out);
    out.emplace_back();
    MemberLines(in, out);
    return out;
}
