#include "media/PostProcessOGL.h"

#include <memory>

#include "utils/ofLog.h"
#include "media/ScreenScaler.h"
#include "media/ShaderManagerOGL.h"

PostProcessOGL::PostProcessOGL() {
    ShaderManager::install(std::make_unique<ShaderManagerOGL>());
    ShaderManager::instance()->registerClasses();
}

PostProcessOGL::~PostProcessOGL() { dropFrameTexture(); }

void PostProcessOGL::makeFrameTexture() {
    const ScreenScaler& scaler = ScreenScaler::instance();
    m_width = static_cast<int>(scaler.usableWidth);
    m_height = static_cast<int>(scaler.usableHeight);
    if (m_width <= 0 || m_height <= 0) return;
    GraphicsBackend& backend = ofGetGraphicsBackend();
    if (backend.createTexture(m_width, m_height, TextureFormat::RGB8, m_frameTexture) != TextureResult::Created) {
        logMessage(OF_ERROR, "PostProcess: no %dx%d frame texture", m_width, m_height);
        m_frameTexture = 0;
        return;
    }
    backend.setTextureSampling(m_frameTexture, true, true);
}

void PostProcessOGL::dropFrameTexture() {
    GraphicsBackend& backend = ofGetGraphicsBackend();
    if (m_frameTexture && backend.hasContext()) backend.deleteTexture(m_frameTexture);
    m_frameTexture = 0;
}

void PostProcessOGL::init() {
    // The frame texture is as large as the window and most frames have no
    // pass, so the first frame that has one makes it.
    dropFrameTexture();
    m_initialised = true;
}

void PostProcessOGL::resize() {
    // A texture of the old size cannot take a copy of the new frame.
    if (!m_initialised || !m_frameTexture) return;
    dropFrameTexture();
    makeFrameTexture();
}

void PostProcessOGL::beginFrame() {
    if (!m_initialised) init();
    if (!m_frameTexture) makeFrameTexture();
    ofGetGraphicsBackend().bindWindowFrameBuffer();
}

void PostProcessOGL::drawPass() {
    if (!m_frameTexture) return;
    GraphicsBackend& backend = ofGetGraphicsBackend();
    backend.copyFrameToTexture(m_frameTexture, m_width, m_height);
    backend.drawFullWindowQuad(m_frameTexture);
}

void PostProcessOGL::finishPasses() { drawPass(); }
