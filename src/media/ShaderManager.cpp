/*
 * Holds the one process-wide shader manager and its cache of built shaders. Both getShader
 * overloads upper-case the path into the key and return a cached shader when there is one.
 * Otherwise they hand a newly made shader to store, which loads path plus the subclass's
 * extension, builds it and takes ownership. The resource-path resolver lives in a function-local
 * static, so it exists before any manager is installed.
 */
#include "media/ShaderManager.h"

#include "core/FactoryRegistry.h"
#include "kit/ResourceRoot.h"
#include "media/Shader.h"
#include "utils/StringUtils.h"

namespace {

ShaderManager* g_manager = nullptr;

// A function-local static is constructed on first use, so setting the resolver early never depends
// on the order of static initialisation.
std::function<std::string(const std::string&)>& resolver() {
    static std::function<std::string(const std::string&)> installed;
    return installed;
}

}  // namespace

ShaderManager::~ShaderManager() = default;

ShaderManager* ShaderManager::instance() { return g_manager; }

void ShaderManager::install(std::unique_ptr<ShaderManager> manager) {
    // Kept for the rest of the process: nothing deletes the last one at exit,
    // when the graphics context may already be gone.
    delete g_manager;
    g_manager = manager.release();
}

Shader* ShaderManager::store(const std::string& key, Shader* shader, const std::string& path) {
    if (!shader) return nullptr;
    shader->loadSource(path + fileExtension());
    shader->build();
    // Reached only for keys the lookups just failed to find; the map's unique_ptr owns the shader
    // from here on.
    m_shaders[key].reset(shader);
    return shader;
}

Shader* ShaderManager::getShader(const std::string& path) {
    // Keys ignore case: "Blur" and "BLUR" share one shader, but the file loaded is the path as
    // first given.
    const std::string key = toUpper(path);
    auto found = m_shaders.find(key);
    if (found != m_shaders.end()) return found->second.get();
    return store(key, createDefaultShader(), path);
}

Shader* ShaderManager::getShader(const std::string& className, const std::string& path) {
    const std::string key = toUpper(path);
    auto found = m_shaders.find(key);
    if (found != m_shaders.end()) return found->second.get();
    return store(key, FactoryRegistry::create<Shader>(className), path);
}

void ShaderManager::reloadAll() {
    for (auto& entry : m_shaders) entry.second->reload();
}

std::string ShaderManager::resourcePath(const std::string& relative) {
    if (resolver()) return resolver()(relative);
    return joinPath(findResourceRoot(), relative);
}

void ShaderManager::setResourceResolver(std::function<std::string(const std::string&)> resolver_) {
    resolver() = std::move(resolver_);
}
