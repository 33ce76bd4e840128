#include "kit/FramePacer.h"

#include <cmath>

FramePacer::FramePacer(float framesPerSecond) { setFrameRate(framesPerSecond); }

void FramePacer::setFrameRate(float framesPerSecond) {
    m_periodMillis = framesPerSecond > 0.0f ? 1000.0 / static_cast<double>(framesPerSecond) : 0.0;
    m_started = false;
}

void FramePacer::setRestingRate(float framesPerSecond, double afterMillis) {
    m_restingPeriodMillis = framesPerSecond > 0.0f ? 1000.0 / static_cast<double>(framesPerSecond) : 0.0;
    m_restAfterMillis = afterMillis;
}

void FramePacer::inputAt(double nowMillis) {
    m_lastInputMillis = nowMillis;
    // A frame put off for the resting rate may start at the full one's beat.
    if (m_started && m_nextMillis - nowMillis > m_periodMillis) m_nextMillis = nowMillis;
}

bool FramePacer::isResting(double nowMillis) const {
    return m_restingPeriodMillis > m_periodMillis && isCapped() && nowMillis - m_lastInputMillis >= m_restAfterMillis;
}

double FramePacer::periodAt(double nowMillis) const {
    return isResting(nowMillis) ? m_restingPeriodMillis : m_periodMillis;
}

int FramePacer::millisToWait(double nowMillis) const {
    if (!isCapped() || !m_started || nowMillis >= m_nextMillis) return 0;
    // Rounded up: waking a little late keeps the rate at or under the cap.
    return static_cast<int>(std::ceil(m_nextMillis - nowMillis));
}

void FramePacer::frameStarted(double nowMillis) {
    if (!isCapped()) return;
    const double period = periodAt(nowMillis);
    // The beat, not the start time, sets the next frame, so a rate that does
    // not divide a millisecond (16.67 ms) still averages out exactly.
    if (!m_started || nowMillis - m_nextMillis > period) {
        m_nextMillis = nowMillis + period;
    } else {
        m_nextMillis += period;
    }
    m_started = true;
}
