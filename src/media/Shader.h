#pragma once
// A full-window fragment program, read from its file and paired with the one
// shared vertex program. The shader manager creates, builds and owns every
// shader; post-processing passes only point at them. Main thread only.

#include <string>
#include <vector>

#include "core/FactoryObject.h"

class Shader : public im::FactoryObject {
public:
    ~Shader() override = default;

    // Sets a float uniform of the program; the program must be bound.
    virtual void setUniform(const std::string& name, float value) = 0;
    // Compiles and links the fragment source with the shared vertex program.
    virtual void build() = 0;
    virtual void bind() = 0;
    virtual void unbind() = 0;
    // The window changed size: nothing for a shader that keeps no pictures.
    virtual void reload() {}
    // The names a pass will set; nothing needs them in advance here.
    virtual void declareUniforms(const std::vector<std::string>& /*names*/) {}
    // Reads the fragment source through the device; a file that cannot be
    // read leaves the source empty (its build then fails and says so).
    virtual void loadSource(const std::string& path);

    const std::string& getFragmentSource() const { return m_fragmentSource; }
    const std::string& getSourcePath() const { return m_sourcePath; }

protected:
    std::string m_fragmentSource;
    std::string m_sourcePath;
};
