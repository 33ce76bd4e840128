/*
 * Reads a shader's fragment source through the device and keeps the path for later error messages;
 * any failed read leaves the source empty.
 */
#include "media/Shader.h"

#include "core/Device.h"
#include "utils/ofLog.h"

void Shader::loadSource(const std::string& path) {
    m_fragmentSource.clear();
    m_sourcePath = path;
    Device* device = getDevice();
    std::string text;
    if (!device || !device->readResource(path, text)) {
        logMessage(OF_ERROR, "Shader: cannot read %s", path.c_str());
        return;
    }
    m_fragmentSource = text;
}
