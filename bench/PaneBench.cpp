// The member list on screen while members come and go: one turn of the
// event loop takes 32 joins and 32 leaves (the 64 datagrams the endpoint
// reads at most in one turn), then the view lays out and paints, on Qt's
// offscreen platform. At a few members and at many; the roster's bounds are
// raised beyond the program's to reach them.
#include "RosterFill.h"
#include "core/MemberList.h"
#include "ui/mainwindow/CMemberModel.h"
#include "ui/mainwindow/CMemberPane.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

class CPaneWatcher : public IRosterWatcher {
public:
    explicit CPaneWatcher(CMemberModel& model) : m_model(model) {}
    void MemberAdded(const MemberRecord& member) override { m_model.MemberAdded(member); }
    void MemberChanged(const MemberRecord& member) override { m_model.MemberChanged(member); }
    void MemberRemoved(const MemberKey& key) override { m_model.MemberRemoved(key); }
    void RosterCleared() override { m_model.Rebuild(); }

private:
    CMemberModel& m_model;
};

// args: members in the roster, all of them in the room shown.
void BM_TurnOfJoinsAndLeaves(benchmark::State& state) {
    const auto members = static_cast<std::uint32_t>(state.range(0));
    CMemberList roster(RosterBounds{32, members + 64});
    CMemberPane pane;
    pane.resize(160, 400);
    pane.SetSource(
        roster, [] { return 0; }, [] { return std::uint16_t{29969}; });
    CPaneWatcher watcher(pane.Members());
    roster.Watch(&watcher);
    FillRoster(roster, members);
    pane.show();
    QCoreApplication::processEvents();
    std::uint32_t oldest = 0, next = members;
    for (auto _ : state) {
        for (int i = 0; i < 32; ++i) {
            roster.AddOrUpdate(MemberAddress(next++), 29969, 0, "newcomer");
            roster.Remove(MemberAddress(oldest++), 29969);
        }
        QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * 64);
    roster.Watch(nullptr);
}
BENCHMARK(BM_TurnOfJoinsAndLeaves)
    ->ArgName("members")
    ->Arg(10)
    ->Arg(50000)
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
