#include "ui/platform/HeapTrim.h"

#include "ui/platform/StartCode.h"

#include <malloc.h>

namespace {

// The start is over by then: the window has drawn its first frames and the
// members have answered the join.
constexpr int kAfterStartMs = 2000;
// Rare enough to cost nothing while lines come, often enough that the
// memory a burst of lines freed does not stay for long once it is over.
constexpr int kPeriodMs = 60000;
// Less freed memory than this stays: pages that small allocations would
// take again at once.
constexpr std::size_t kWorthTrimming = std::size_t{256} * 1024;

} // namespace

CHeapTrim::CHeapTrim(QObject* parent) : QObject(parent) {
    m_timer.setTimerType(Qt::VeryCoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_timer.interval() != kPeriodMs) {
            m_timer.setInterval(kPeriodMs);
            ReleaseStartCode();
        }
        Trim();
    });
    m_timer.start(kAfterStartMs);
}

void CHeapTrim::Trim() {
    if (mallinfo2().fordblks >= kWorthTrimming)
        malloc_trim(0);
}
