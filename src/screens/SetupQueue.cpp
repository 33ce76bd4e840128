/*
 * Supplies the queue's default clock from the kit's system timer.
 */
#include "screens/SetupQueue.h"

#include "utils/ofUtils.h"

uint32_t setupQueueSystemMillis()
{
    return ofGetSystemTime();
}
