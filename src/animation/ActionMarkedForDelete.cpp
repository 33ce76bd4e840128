/*
 * Finishes on its first apply and marks the target, if there is one, for removal.
 */
#include "animation/ActionMarkedForDelete.h"


void ActionMarkedForDelete::apply(float progress) {
    (void)progress;
    m_finished = true;
    if (Widget* target = getTarget()) target->markForRemoval();
}
