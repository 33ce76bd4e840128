#pragma once
// A shader linked into one program of the graphics backend, together with
// the shared vertex program "data/shaders/PostProcessVS.glsl". A program that
// does not compile or link is logged and left out: binding it does nothing,
// so its pass draws the frame back unchanged instead of garbage.

#include <map>
#include <string>

#include "kit/GraphicsBackend.h"
#include "media/Shader.h"

class ShaderOGL : public Shader {
public:
    static constexpr const char* kVertexProgram = "data/shaders/PostProcessVS.glsl";

    ShaderOGL() = default;
    ~ShaderOGL() override;
    ShaderOGL(const ShaderOGL&) = delete;
    ShaderOGL& operator=(const ShaderOGL&) = delete;

    void setUniform(const std::string& name, float value) override;
    void build() override;
    void bind() override;
    void unbind() override;

    // 0 while the shader is not built or failed to build.
    ProgramId getProgram() const { return m_program; }

protected:
    // The program's location of the name, looked up once.
    int location(const std::string& name);

    ProgramId m_program = 0;
    std::map<std::string, int> m_locations;
};
