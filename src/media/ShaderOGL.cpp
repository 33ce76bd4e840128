/*
 * Builds and drives one backend program made of the shared vertex source and this shader's
 * fragment source. build replaces any earlier program and empties the location cache, because
 * locations belong to one program. setUniform, bind and unbind do nothing while the program id is
 * 0.
 */
#include "media/ShaderOGL.h"

#include "core/Device.h"
#include "utils/ofLog.h"
#include "media/ShaderManager.h"

ShaderOGL::~ShaderOGL() {
    GraphicsBackend& backend = ofGetGraphicsBackend();
    // With no graphics context left, the program is not deleted.
    if (m_program && backend.hasContext()) backend.deleteProgram(m_program);
}

void ShaderOGL::build() {
    GraphicsBackend& backend = ofGetGraphicsBackend();
    if (m_program) backend.deleteProgram(m_program);
    m_program = 0;
    m_locations.clear();

    // A vertex file that cannot be read is logged, but linking is still attempted with an empty
    // vertex source.
    const std::string vertexPath = ShaderManager::resourcePath(kVertexProgram);
    std::string vertexSource;
    Device* device = getDevice();
    if (!device || !device->readResource(vertexPath, vertexSource))
        logMessage(OF_ERROR, "Shader: cannot read the vertex program %s", vertexPath.c_str());

    std::string log;
    m_program = backend.createProgram(vertexSource, m_fragmentSource, log);
    if (!m_program)
        logMessage(OF_ERROR, "Shader: %s was not built, its passes draw the frame unchanged: %s",
                   m_sourcePath.c_str(), log.c_str());
}

int ShaderOGL::location(const std::string& name) {
    auto found = m_locations.find(name);
    if (found != m_locations.end()) return found->second;
    const int location = ofGetGraphicsBackend().uniformLocation(m_program, name);
    // Misses are cached as well, so a name the program lacks is asked of the backend only once per
    // build.
    m_locations.emplace(name, location);
    return location;
}

void ShaderOGL::setUniform(const std::string& name, float value) {
    if (!m_program) return;
    ofGetGraphicsBackend().setUniform(location(name), value);
}

void ShaderOGL::bind() {
    if (m_program) ofGetGraphicsBackend().useProgram(m_program);
}

void ShaderOGL::unbind() {
    if (m_program) ofGetGraphicsBackend().useProgram(0);
}
