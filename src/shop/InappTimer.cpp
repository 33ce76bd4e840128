/*
 * Drives the shop countdowns each frame: a running timer ticks and a stopped one hides. InappTimer
 * compares shopNow with its end time to decide both, and writes the seconds left into the "time"
 * label that enter finds.
 */
#include "shop/InappTimer.h"

#include "core/DurationText.h"
#include "core/GlobalConstants.h"
#include "shop/ShopServices.h"
#include "ui/Label.h"

namespace {

int64_t inappTimerFrameNow() { return shopNow(); }

} // namespace

void TimerWidget::update(double& elapsedMs) {
    Widget::update(elapsedMs);
    if (isRunning())
        tick();
    else if (isShown())
        hide();
}

void InappTimer::setEndTime(int64_t endTime) {
    m_endTime = endTime;
    m_shownRemaining = 0;
    show();
}

void InappTimer::enter() {
    Widget::enter();
    if (isRunning())
        show();
    else
        hide();
    m_time = dynamic_cast<Label*>(findChild("time", true));
}

bool InappTimer::isRunning() const { return m_endTime != 0 && inappTimerFrameNow() < m_endTime; }

void InappTimer::show() {
    if (isRunning() && !isVisible()) setVisible(true);
}

void InappTimer::hide() {
    if (isVisible()) setVisible(false);
}

void InappTimer::tick() {
    const int64_t now = inappTimerFrameNow();
    const int64_t remaining = m_endTime > now ? m_endTime - now : 0;
    // The text is written only when the whole-second count changes; setEndTime zeroes the last
    // value so a new end shows on its first tick.
    if (remaining == m_shownRemaining) return;
    m_shownRemaining = remaining;
    if (m_time)
        m_time->setText(false, formatDuration(timeLeftFormatKeys(), static_cast<uint64_t>(remaining),
                                              m_time->getTextColor()));
}
