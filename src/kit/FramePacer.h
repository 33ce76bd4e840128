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
    // Once the player has done nothing for afterMillis, frames keep the
    // slower resting rate (0 or less: none), until the next input: what
    // still moves on a screen left alone (a twinkle, a turning light) needs
    // no more, and a player who acts gets the full rate at once.
    void setRestingRate(float framesPerSecond, double afterMillis);
    // The player acted at nowMillis: the full rate again.
    void inputAt(double nowMillis);
    bool isResting(double nowMillis) const;

    // Whole milliseconds to wait at nowMillis before the next frame may
    // start; 0 when it may start now.
    int millisToWait(double nowMillis) const;
    // The frame starts at nowMillis: the next one is due a period after the
    // beat, or a period after now when the loop fell behind by more than a
    // period (a slow frame is not followed by a burst that catches up).
    void frameStarted(double nowMillis);

private:
    double periodAt(double nowMillis) const;

    double m_periodMillis = 0.0;
    double m_restingPeriodMillis = 0.0;
    double m_restAfterMillis = 0.0;
    double m_lastInputMillis = 0.0;
    double m_nextMillis = 0.0;
    bool m_started = false;
};
