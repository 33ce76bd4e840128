/*
 * Registers the two shader types with the factory under their string names.
 */
#include "core/FactoryOffers.h"

#include "media/ShaderMotionBlur.h"
#include "media/ShaderOGL.h"

void offerMediaCreators(FactoryOffers& offers) {
    offers.offer("Shader", &createFactoryObject<ShaderOGL>);
    offers.offer("ShaderMotionBlur", &createFactoryObject<ShaderMotionBlur>);
}
