// What one member's join costs the roster and the member list's rows, at a
// few members and at many: lookups, the bounds, the watcher, the row's
// place and its insertion. Each iteration is one join at the end and one
// leave at the start (the leave that moves the most rows), so the roster
// keeps its size; the bounds are raised beyond the program's to reach it.
#include "RosterFill.h"
#include "core/MemberList.h"
#include "core/MemberRows.h"

#include <benchmark/benchmark.h>

namespace {

// The member list's part, as the window's model drives it, without Qt.
class CRowsWatcher : public IRosterWatcher {
public:
    void MemberAdded(const MemberRecord& member) override { rows.Apply(rows.Follow(member, 0)); }
    void MemberChanged(const MemberRecord& member) override { rows.Apply(rows.Follow(member, 0)); }
    void MemberRemoved(const MemberKey& key) override { rows.Apply(rows.Leave(key)); }
    void RosterCleared() override { rows.Clear(); }
    CMemberRows rows;
};

// args: members in the roster (all of them in the room shown).
void BM_JoinAndLeave(benchmark::State& state) {
    const auto members = static_cast<std::uint32_t>(state.range(0));
    CMemberList roster(RosterBounds{32, members + 1});
    CRowsWatcher watcher;
    roster.Watch(&watcher);
    FillRoster(roster, members);
    std::uint32_t oldest = 0, next = members;
    for (auto _ : state) {
        roster.AddOrUpdate(MemberAddress(next++), 29969, 0, "newcomer");
        roster.Remove(MemberAddress(oldest++), 29969);
    }
    state.SetItemsProcessed(state.iterations());
    benchmark::DoNotOptimize(watcher.rows.Count());
}
BENCHMARK(BM_JoinAndLeave)->ArgName("members")->Arg(10)->Arg(50000);

// A join that the roster refuses (the address has all the ports it may),
// at a few members and at many.
void BM_RefusedJoin(benchmark::State& state) {
    const auto members = static_cast<std::uint32_t>(state.range(0));
    CMemberList roster(RosterBounds{1, members + 1});
    FillRoster(roster, members);
    std::uint32_t port = 30000;
    for (auto _ : state)
        benchmark::DoNotOptimize(roster.AddOrUpdate(MemberAddress(0), port++, 0, "again"));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RefusedJoin)->ArgName("members")->Arg(10)->Arg(50000);

} // namespace
