// Feeds a sequence of datagrams from many senders to one online instance,
// so that what one datagram leaves behind meets the next, and checks after
// each what must hold however hostile the peers:
//   - the roster holds no more members than there are senders;
//   - one datagram is answered with at most a few datagrams (a roster reply
//     with joins to at most the addresses it lists);
//   - the display stays within its line and byte bounds, and (at the end)
//     its view was told of every change of a line it may keep;
//   - every line a datagram shows is one line without control bytes, a
//     chat line is never drawn as a notice of the program's own, and a
//     notice is always one the program wrote.
//
// Input: the state byte and the view byte (FuzzWorld.h), then records of
//   byte 0  bits 0-5: the sender: 0-3 stranger, partner, member of another
//           room, this very host; 4-63 strangers of their own; bit 6: the
//           sync timer fires afterwards; bit 7: the open question is
//           answered OK afterwards
//   bytes 1-2  the datagram's length, little-endian (cut to what is left)
//   then the datagram.
// Every input starts from a fresh instance.
#include "FuzzWorld.h"
#include "wire/Cp932.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string_view>

using namespace fuzz;

namespace {

constexpr std::size_t kSenderCount = 64;
// Version notice (three lines) and the join reply: the most that any
// datagram but a roster reply asks for.
constexpr std::size_t kRepliesPerDatagram = 4;

void Require(bool holds, const char* what) {
    if (holds)
        return;
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
}

struct SenderTable {
    std::array<char[16], kSenderCount> addresses{};
    std::array<std::uint16_t, kSenderCount> ports{};
    SenderTable() {
        for (std::size_t i = 0; i < kSenderCount; ++i) {
            if (i < std::size(kSenders)) {
                std::snprintf(addresses[i], sizeof addresses[i], "%s", kSenders[i].address);
                ports[i] = kSenders[i].port;
            } else {
                std::snprintf(addresses[i], sizeof addresses[i], "10.1.0.%zu", i);
                ports[i] = static_cast<std::uint16_t>(29969 + (i & 1));
            }
        }
    }
};

bool IsControlByte(unsigned char c) {
    return (c < 0x20 && c != '\t') || c == 0x7F;
}

// A field the datagram ends before reads as zero, as the receiver reads it:
// five bytes of magic and a command's low byte make a line (with an empty
// name and text).
bool IsChatLine(const std::vector<std::uint8_t>& d) {
    return d.size() >= 5 && (d[0] | d[1] << 8) == kPacketMagic &&
           (d[4] | (d.size() > 5 ? d[5] << 8 : 0)) == CMD_MESSAGE;
}

// The lines shown since `from`, as the display was told them. A notice
// may be wrapped to pieces narrower than its mark: the pieces of a run of
// notice lines together begin with it.
void CheckShownLines(const CFakeDisplayView& view, std::size_t from, bool chat) {
    const std::string_view marks[] = {text::Sjis("<支配人> "), text::Sjis("<状態> ")};
    std::string run;
    auto endRun = [&] {
        if (!run.empty())
            Require(run.starts_with(marks[0]) || run.starts_with(marks[1]),
                    "a notice begins with the program's own mark");
        run.clear();
    };
    for (std::size_t i = from; i < view.appended.size(); ++i) {
        const std::string_view line = view.appended[i];
        Require(line.size() >= 2 && line.ends_with("\r\n"), "a shown line ends with its CR LF");
        const std::string_view body = line.substr(0, line.size() - 2);
        for (char c : body)
            Require(!IsControlByte(static_cast<unsigned char>(c)),
                    "no control byte but TAB in a shown line");
        const bool notice = view.appendedOrigins[i] == LineOrigin::Notice;
        Require(notice != chat, chat ? "a chat line is text" : "the program's lines are notices");
        if (notice && run.size() < 16)
            run += body;
        else if (!notice)
            endRun();
    }
    endRun();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const SenderTable senders;
    if (size < 2)
        return 0;
    auto w = std::make_unique<World>();
    if (!Arrange(*w, data[0], data[1]))
        __builtin_trap(); // the arrangement itself must always succeed
    const std::size_t members = w->app.Roster().GetCount();
    std::set<std::size_t> heard;
    std::size_t at = 2;
    while (at + 3 <= size) {
        const std::uint8_t choice = data[at];
        const std::size_t sender = choice & 0x3F;
        const std::size_t length =
            std::min({static_cast<std::size_t>(data[at + 1] | data[at + 2] << 8), size - at - 3,
                      kReceiveBufferSize});
        at += 3;
        // A buffer of exactly the received length, so the sanitizer sees
        // every byte read beyond it.
        std::vector<std::uint8_t> datagram(data + at, data + at + length);
        at += length;
        const std::vector<std::uint8_t> received = datagram;
        heard.insert(sender);

        const std::size_t shownBefore = w->window.display.appended.size();
        const std::size_t sentBefore = w->net.sent.size();
        w->net.callback(datagram.data(), datagram.size(),
                        SourceOf(senders.addresses[sender], senders.ports[sender]));
        const std::size_t listed =
            received.size() >= 6 && (received[4] | received[5] << 8) == CMD_ROSTER_REPLY
                ? ReadRosterAddresses(received.data(), received.size()).size()
                : 0;
        Require(w->net.sent.size() - sentBefore <= kRepliesPerDatagram + listed,
                "a datagram is answered with a few datagrams at most");
        CheckShownLines(w->window.display, shownBefore, IsChatLine(received));

        Require(w->app.Roster().GetCount() <= members + heard.size(),
                "no more members than senders");
        Require(w->app.Display().Length() <= CDisplayModel::kCapacity,
                "the display within its capacity");
        Require(w->app.Display().LineCount() <= CDisplayModel::kLineBound + 1,
                "the display within its line bound");

        const std::size_t beforeUser = w->net.sent.size();
        const std::size_t roster = w->app.Roster().GetCount();
        if (choice & 0x40)
            w->scheduler.Fire(kSyncTimer);
        if (choice & 0x80)
            w->window.Answer(BoxResult::Ok);
        // A leave to every member, or one probe: never more than the roster.
        Require(w->net.sent.size() - beforeUser <= roster + 2,
                "a tick or an answer sends to the members at most");
        // Offline, nothing is received any more.
        if (!w->app.IsOnline())
            break;
        // What the checks have seen need not be kept: the memory of a long
        // input stays that of the instance.
        w->window.display.appended.clear();
        w->window.display.appendedOrigins.clear();
        w->window.display.removals.clear();
        w->window.display.replaced.clear();
        w->net.sent.clear();
    }
    // A line the view was not told of stays as the view kept it; once per
    // input keeps the check from halving the runs.
    Require(!w->window.display.StaleLine(w->app.Display()),
            "the view is told of every change of the display's lines");
    return 0;
}
