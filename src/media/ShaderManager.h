#pragma once
// Compiles each shader file once and keeps it for the process, keyed by its
// path upper-cased. The one process-wide manager is made by the
// post-processing object (PostProcessOGL) and installed here; it deletes
// its shaders when it goes. Main thread only.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "media/Shader.h"

class ShaderManager {
public:
    ShaderManager() = default;
    virtual ~ShaderManager();
    ShaderManager(const ShaderManager&) = delete;
    ShaderManager& operator=(const ShaderManager&) = delete;

    // Null until one is installed; installing deletes the earlier one.
    static ShaderManager* instance();
    static void install(std::unique_ptr<ShaderManager> manager);

    // The shader of the file path + extension: the one stored under the path
    // upper-cased, else a new default shader, loaded, built and stored. Null
    // when this manager makes no default shader.
    Shader* getShader(const std::string& path);
    // The same, but a new shader is created by its factory key; an unknown
    // key gives null and stores nothing. A shader stored under the path is
    // returned whatever its class.
    Shader* getShader(const std::string& className, const std::string& path);
    const std::map<std::string, std::unique_ptr<Shader>>& getShaders() const { return m_shaders; }
    // Shader::reload of every shader.
    void reloadAll();

    virtual Shader* createDefaultShader() { return nullptr; }
    virtual std::string fileExtension() const { return std::string(); }
    virtual void registerClasses() {}

    // Where the shaders find the shared vertex program: the resource path of
    // a relative name, by the resolver the platform installs (the running
    // application's resource root), else under findResourceRoot().
    static std::string resourcePath(const std::string& relative);
    static void setResourceResolver(std::function<std::string(const std::string&)> resolver);

private:
    Shader* store(const std::string& key, Shader* shader, const std::string& path);

    std::map<std::string, std::unique_ptr<Shader>> m_shaders;
};
