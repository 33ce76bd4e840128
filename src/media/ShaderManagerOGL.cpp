#include "media/ShaderManagerOGL.h"

#include <new>

#include "media/ShaderOGL.h"
#include "ui/FactoryKeys.h"

Shader* ShaderManagerOGL::createDefaultShader() { return new (std::nothrow) ShaderOGL(); }

void ShaderManagerOGL::registerClasses() { registerShaderClasses(); }
