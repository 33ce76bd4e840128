#pragma once
// The shader manager of the OpenGL build: default shaders are ShaderOGL,
// files end in ".glsl", and the factory knows "Shader" (ShaderOGL) and
// "ShaderMotionBlur".

#include "media/ShaderManager.h"

class ShaderManagerOGL : public ShaderManager {
public:
    Shader* createDefaultShader() override;
    std::string fileExtension() const override { return ".glsl"; }
    // Enters both keys, once per process however many managers are made.
    void registerClasses() override;
};
