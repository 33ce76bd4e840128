#include "media/ShaderManagerOGL.h"

#include <mutex>
#include <new>

#include "core/FactoryRegistry.h"
#include "media/ShaderMotionBlur.h"
#include "media/ShaderOGL.h"

Shader* ShaderManagerOGL::createDefaultShader() { return new (std::nothrow) ShaderOGL(); }

void ShaderManagerOGL::registerClasses() {
    static std::once_flag registered;
    std::call_once(registered, [] {
        FactoryRegistry::registerClass("Shader", &createFactoryObject<ShaderOGL>);
        FactoryRegistry::registerClass("ShaderMotionBlur", &createFactoryObject<ShaderMotionBlur>);
    });
}
