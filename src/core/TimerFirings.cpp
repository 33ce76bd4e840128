#include "core/TimerFirings.h"

#include <algorithm>

// The interval as the scheduler reckons it from the same seconds.
TimerFirings::TimerFirings(float seconds) : m_intervalMs(static_cast<double>(seconds) * 1000.0) {}

double TimerFirings::added(double firedMs) {
    const double added = firedMs - m_carried;
    // A not-a-number firing leaves nothing to carry.
    m_carried = std::max(0.0, firedMs - m_intervalMs);
    return added;
}
