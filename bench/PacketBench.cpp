/*
 * Times the wire and roster primitives one by one, without an app around them: building each kind
 * of datagram, normalising its header, reading roster addresses, updating and finding members, and
 * converting or formatting text. Inputs come from the two helpers Nickname and Addresses. The
 * normalising benchmarks build their datagram once and share one loop, so that they differ only in
 * the datagram they pass.
 */
#include "core/MemberList.h"
#include "wire/Cp932.h"
#include "wire/Packet.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

// Passes on the reference from text::Sjis, so it relies on that string outliving the call.
const std::string& Nickname() {
    return text::Sjis("山田太郎");
}

// Puts the index in the upper sixteen bits: 1 gives 0x0001000A, which in network order on a
// little-endian machine is 10.0.1.0. Values are distinct for up to 65,536 entries; after that the
// index is shifted out and they repeat.
std::vector<std::uint32_t> Addresses(std::size_t n) {
    std::vector<std::uint32_t> v;
    for (std::size_t i = 0; i < n; ++i)
        v.push_back(0x0000000A | static_cast<std::uint32_t>(i) << 16);
    return v;
}

// Nickname() is called inside the loop, so its cost is part of the figure.
void BM_BuildControl(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildControl(CMD_JOIN, 3, 0, Nickname()));
}
BENCHMARK(BM_BuildControl);

void BM_BuildMessage(benchmark::State& state) {
    // Made before the loop, so filling the body is not timed.
    const std::string body(static_cast<std::size_t>(state.range(0)), 'm');
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildMessage(3, 0, Nickname(), body));
}
BENCHMARK(BM_BuildMessage)->Arg(16)->Arg(1024);

void BM_BuildInfoReply(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildInfoReply(3, Nickname(), 0x0500000A, true, "login"));
}
BENCHMARK(BM_BuildInfoReply);

// One member against 502 shows how the cost grows with the list.
void BM_BuildRosterReply(benchmark::State& state) {
    const auto members = Addresses(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildRosterReply(3, Nickname(), 0x0100000A, members));
}
BENCHMARK(BM_BuildRosterReply)->Arg(1)->Arg(502);

void BM_BuildHandover(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildHandover("10.0.0.5"));
}
BENCHMARK(BM_BuildHandover);

void BM_BuildLegacyNotice(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildLegacyNotice());
}
BENCHMARK(BM_BuildLegacyNotice);

// Normalises a fresh copy each round, as the receive path sees every
// datagram once; the copy is part of the measured cost.
void Normalise(benchmark::State& state, const Datagram& d) {
    Datagram buf = d;
    for (auto _ : state) {
        // The buffer already has the right size, so this assignment copies bytes without
        // allocating.
        buf = d;
        benchmark::DoNotOptimize(NormaliseHeader(buf.data(), buf.size()));
        // Makes the compiler treat the writes into the buffer as observed, so the in-place work
        // cannot be optimised away.
        benchmark::ClobberMemory();
    }
}

// The temporary datagram lives until Normalise returns, so building it stays outside the timing
// here and in the benchmarks below.
void BM_NormaliseControl(benchmark::State& state) {
    Normalise(state, BuildControl(CMD_ROOM_MOVE, 12, 40, Nickname()));
}
BENCHMARK(BM_NormaliseControl);

void BM_NormaliseMessage(benchmark::State& state) {
    Normalise(state, BuildMessage(3, 1, Nickname(), std::string(1024, 'm')));
}
BENCHMARK(BM_NormaliseMessage);

void BM_NormaliseInfoReply(benchmark::State& state) {
    Normalise(state, BuildInfoReply(3, Nickname(), 0x0500000A, false, "login"));
}
BENCHMARK(BM_NormaliseInfoReply);

void BM_NormaliseRosterReply(benchmark::State& state) {
    Normalise(state, BuildRosterReply(3, Nickname(), 0x0100000A, Addresses(502)));
}
BENCHMARK(BM_NormaliseRosterReply);

void BM_NormaliseHandover(benchmark::State& state) {
    Normalise(state, BuildHandover("10.0.0.5"));
}
BENCHMARK(BM_NormaliseHandover);

void BM_NormaliseForeign(benchmark::State& state) {
    Normalise(state, BuildLegacyNotice());
}
BENCHMARK(BM_NormaliseForeign);

// Reads the reply just as BuildRosterReply made it, with no NormaliseHeader before.
void BM_ReadRosterAddresses(benchmark::State& state) {
    const Datagram d = BuildRosterReply(3, Nickname(), 0x0100000A, Addresses(502));
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadRosterAddresses(d.data(), d.size()));
}
BENCHMARK(BM_ReadRosterAddresses);

// A full roster: every received datagram updates its sender's record.
void BM_MemberListAddOrUpdate(benchmark::State& state) {
    CMemberList list;
    const auto addresses = Addresses(kRosterMaxMembers);
    for (auto a : addresses)
        list.AddOrUpdate(a, 29969, 0, Nickname());
    std::size_t i = 0;
    for (auto _ : state) {
        // The members were added with 0 as third argument, so the first pass changes each record
        // to 3 and later passes write what is already there.
        benchmark::DoNotOptimize(list.AddOrUpdate(addresses[i], 29969, 3, Nickname()));
        i = (i + 1) % addresses.size();
    }
}
BENCHMARK(BM_MemberListAddOrUpdate);

// Looks up only keys that were added, so the cost of a miss is not measured. Walking through all
// addresses keeps the lookups from hitting one record again and again.
void BM_MemberListFind(benchmark::State& state) {
    CMemberList list;
    const auto addresses = Addresses(kRosterMaxMembers);
    for (auto a : addresses)
        list.AddOrUpdate(a, 29969, 0, Nickname());
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(list.Find(addresses[i], 29969));
        i = (i + 1) % addresses.size();
    }
}
BENCHMARK(BM_MemberListFind);

// The conversions run for every line shown and every line typed.
void BM_Utf8ToCp932(benchmark::State& state) {
    std::string line;
    for (int i = 0; i < 20; ++i)
        line += "今日は会議室Ａで";
    for (auto _ : state)
        benchmark::DoNotOptimize(text::Utf8ToCp932(line));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(line.size()));
}
BENCHMARK(BM_Utf8ToCp932);

// The same 160 characters take 2 bytes each here, 320 in all, so compare the times with the
// opposite direction rather than the bytes per second.
void BM_Cp932ToUtf8(benchmark::State& state) {
    std::string line;
    for (int i = 0; i < 20; ++i)
        line += text::Sjis("今日は会議室Ａで");
    for (auto _ : state)
        benchmark::DoNotOptimize(text::Cp932ToUtf8(line));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(line.size()));
}
BENCHMARK(BM_Cp932ToUtf8);

void BM_Format(benchmark::State& state) {
    // Bound outside the loop, so only the formatting is timed.
    const std::string& nick = Nickname();
    for (auto _ : state)
        benchmark::DoNotOptimize(text::Format(1024, "(%s) %s", nick.c_str(), "hello"));
}
BENCHMARK(BM_Format);

} // namespace
