#pragma once
// When the window's loop may start its next frame: a steady beat at the
// chosen rate, so a still screen does not burn a core redrawing the same
// picture. Pure arithmetic on times the caller reads, so a test drives it
// with its own clock. Owned by the window; main thread only.

#include <cstdint>

class FramePacer {
public:
    explicit FramePacer(float framesPerSecond = 60.0f);

    // 0 or less lifts the cap: every frame may start at once.
    void setFrameRate(float framesPerSecond);
    bool isCapped() const { return m_periodMillis > 0.0; }

    // Whole milliseconds to wait at nowMillis before the next frame may
    // start; 0 when it may start now.
    int millisToWait(double nowMillis) const;
    // The frame starts at nowMillis: the next one is due a period after the
    // beat, or a period after now when the loop fell behind by more than a
    // period (a slow frame is not followed by a burst that catches up).
    void frameStarted(double nowMillis);

private:
    double m_periodMillis = 0.0;
    double m_nextMillis = 0.0;
    bool m_started = false;
};
