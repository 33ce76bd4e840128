#include "media/ShaderManagerOGL.h"

#include <new>

#include "media/ShaderOGL.h"
#include "core/FactoryRegistry.h"
#include "media/ShaderMotionBlur.h"

Shader* ShaderManagerOGL::createDefaultShader() { return new (std::nothrow) ShaderOGL(); }

// The manager's own shader classes, entered as soon as it is set up: the
// shader descriptions name them by key.
void ShaderManagerOGL::registerClasses() {
    FactoryRegistry::registerClass("Shader", &createFactoryObject<ShaderOGL>);
    FactoryRegistry::registerClass("ShaderMotionBlur", &createFactoryObject<ShaderMotionBlur>);
}
