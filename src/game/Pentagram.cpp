/*
 * Drives light regeneration from a repeating scheduler timer. start moves the timer onto the given
 * scheduler, cancelling any earlier one, and the destructor cancels it.
 */
#include "game/Pentagram.h"

#include "core/SchedulerTime.h"
#include "game/LightPower.h"

Pentagram::~Pentagram()
{
    if (m_scheduler)
        m_scheduler->cancel(this);
}

void Pentagram::start(SchedulerTime& scheduler)
{
    if (m_scheduler && m_scheduler != &scheduler)
        m_scheduler->cancel(this);
    m_scheduler = &scheduler;
    scheduler.schedule(this, kIntervalSeconds, -1);
}

void Pentagram::onTimer(double&)
{
    // Regenerates only while light is limited.
    if (isLightLimited())
        regenerateLightPower();
}
