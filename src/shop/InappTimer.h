#pragma once
// Countdown widgets of the money shop. TimerWidget ticks while it runs and
// hides itself once it stops; InappTimer counts a shop row's offer or sale
// down to its end on the application's clock, in its child label "time".
// Layout key "InappTimer"; main thread only.

#include <cstdint>

#include "ui/Widget.h"

class Label;

class TimerWidget : public Widget {
public:
    void update(double& elapsedMs) override;
    virtual bool isRunning() const = 0;
    virtual bool isShown() const { return isVisible(); }
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void tick() = 0;
};

class InappTimer : public TimerWidget {
public:
    // The end of the countdown in unix seconds; 0 stops it.
    void setEndTime(int64_t endTime);
    int64_t endTime() const { return m_endTime; }

    void enter() override;
    // An end is set and the frame time lies before it.
    bool isRunning() const override;
    void show() override;
    void hide() override;
    // Writes the seconds left, only when they changed.
    void tick() override;

private:
    Label* m_time = nullptr;
    int64_t m_endTime = 0;
    int64_t m_shownRemaining = 0;
};
