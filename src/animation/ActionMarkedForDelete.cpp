#include "animation/ActionMarkedForDelete.h"

#include "core/FactoryRegistry.h"

extern const FactoryRegistration g_efxMarkedForDeleteKey;
const FactoryRegistration g_efxMarkedForDeleteKey("EfxMarkedForDelete", &createFactoryObject<ActionMarkedForDelete>);

void ActionMarkedForDelete::apply(float progress) {
    (void)progress;
    m_finished = true;
    if (Widget* target = getTarget()) target->markForRemoval();
}
