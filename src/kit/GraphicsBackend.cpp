#include "kit/GraphicsBackend.h"

#include "kit/OpenGLBackend.h"

int textureBytesPerPixel(TextureFormat format) {
    switch (format) {
    case TextureFormat::RGBA8: return 4;
    case TextureFormat::RGB8: return 3;
    case TextureFormat::RGBA4444: return 2;
    case TextureFormat::LuminanceAlpha8: return 2;
    }
    return 4;
}

TextureResult GraphicsBackend::createTexture(int width, int height, TextureFormat format, TextureId& id) {
    id = 0;
    if (!hasContext()) return TextureResult::NoContext;
    const int64_t bytes = int64_t(width) * height * textureBytesPerPixel(format);
    if (m_textureByteBudget >= 0 && m_textureBytes + bytes > m_textureByteBudget) return TextureResult::OutOfMemory;
    TextureResult result = doCreateTexture(width, height, format, id);
    if (result != TextureResult::Created) {
        id = 0;
        return result;
    }
    m_textureSizes[id] = bytes;
    m_textureBytes += bytes;
    return result;
}

void GraphicsBackend::deleteTexture(TextureId id) {
    if (id == 0) return;
    auto found = m_textureSizes.find(id);
    if (found != m_textureSizes.end()) {
        m_textureBytes -= found->second;
        m_textureSizes.erase(found);
    }
    // A texture lost behind our back (with its context) is only forgotten.
    if (isTexture(id)) doDeleteTexture(id);
}

ProgramId GraphicsBackend::createProgram(const std::string&, const std::string&, std::string& log) {
    log = "this graphics backend runs no shader programs";
    return 0;
}

namespace {

// Never destroyed: textures owned by objects that go at exit (a static
// application, a cached picture) are still given back through it after
// static destruction began.
std::unique_ptr<GraphicsBackend>& installedBackend() {
    static auto* backend = new std::unique_ptr<GraphicsBackend>(std::make_unique<OpenGLBackend>());
    return *backend;
}

}  // namespace

GraphicsBackend& ofGetGraphicsBackend() { return *installedBackend(); }

std::unique_ptr<GraphicsBackend> ofSetGraphicsBackend(std::unique_ptr<GraphicsBackend> backend) {
    if (!backend) backend = std::make_unique<OpenGLBackend>();
    installedBackend().swap(backend);
    return backend;
}
