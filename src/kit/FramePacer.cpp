#include "kit/FramePacer.h"

#include <cmath>

FramePacer::FramePacer(float framesPerSecond) { setFrameRate(framesPerSecond); }

void FramePacer::setFrameRate(float framesPerSecond) {
    m_periodMillis = framesPerSecond > 0.0f ? 1000.0 / static_cast<double>(framesPerSecond) : 0.0;
    m_started = false;
}

int FramePacer::millisToWait(double nowMillis) const {
    if (!isCapped() || !m_started || nowMillis >= m_nextMillis) return 0;
    // Rounded up: waking a little late keeps the rate at or under the cap.
    return static_cast<int>(std::ceil(m_nextMillis - nowMillis));
}

void FramePacer::frameStarted(double nowMillis) {
    if (!isCapped()) return;
    // The beat, not the start time, sets the next frame, so a rate that does
    // not divide a millisecond (16.67 ms) still averages out exactly.
    if (!m_started || nowMillis - m_nextMillis > m_periodMillis) {
        m_nextMillis = nowMillis + m_periodMillis;
    } else {
        m_nextMillis += m_periodMillis;
    }
    m_started = true;
}
