/*
 * Returns ofGetSystemTime, the system clock in milliseconds.
 */
#include "app/SetupQueue.h"

#include "kit/ofUtils.h"

uint32_t setupQueueSystemMillis()
{
    return ofGetSystemTime();
}
