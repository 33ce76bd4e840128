/*
 * Keeps a ring of up to six window-sized textures holding earlier frames for the motion-blur
 * program. build links the program through ShaderOGL, then makes the history and caches the seven
 * sampler locations. bind rotates the ring when the system clock has changed and binds the history
 * textures from unit 1 up; unbind clears those units. reload frees and remakes the textures at the
 * current usable size.
 */
#include "media/ShaderMotionBlur.h"

#include <string>

#include "utils/ofLog.h"
#include "utils/ofUtils.h"
#include "media/ScreenScaler.h"

ShaderMotionBlur::~ShaderMotionBlur() { dropHistory(); }

void ShaderMotionBlur::build() {
    ShaderOGL::build();
    makeHistory();
    for (int i = 0; i < kSamplers; ++i)
        m_samplerLocations[i] = ofGetGraphicsBackend().uniformLocation(m_program, "Texture" + std::to_string(i));
}

void ShaderMotionBlur::makeHistory() {
    const ScreenScaler& scaler = ScreenScaler::instance();
    m_width = static_cast<int>(scaler.usableWidth);
    m_height = static_cast<int>(scaler.usableHeight);
    // A zero-sized window makes no textures: the history stays empty, so bind copies nothing and
    // binds no history units.
    if (m_width <= 0 || m_height <= 0) return;
    GraphicsBackend& backend = ofGetGraphicsBackend();
    // On a failed creation the ring stays shorter than kHistorySize and the textures already made
    // are kept.
    while (m_history.size() < kHistorySize) {
        TextureId texture = 0;
        if (backend.createTexture(m_width, m_height, TextureFormat::RGB8, texture) != TextureResult::Created) {
            logMessage(OF_ERROR, "ShaderMotionBlur: no %dx%d history picture", m_width, m_height);
            return;
        }
        backend.setTextureSampling(texture, true, true);
        m_history.push_back(texture);
    }
}

void ShaderMotionBlur::dropHistory() {
    GraphicsBackend& backend = ofGetGraphicsBackend();
    // Deleting needs a live context; without one the texture names are only dropped from the ring.
    if (backend.hasContext())
        for (TextureId texture : m_history) backend.deleteTexture(texture);
    m_history.clear();
}

void ShaderMotionBlur::reload() {
    dropHistory();
    makeHistory();
}

void ShaderMotionBlur::bind() {
    if (!m_program) return;
    GraphicsBackend& backend = ofGetGraphicsBackend();
    backend.useProgram(m_program);
    const uint32_t now = ofGetSystemTime();
    // The first bind only records the time; copies start at a later bind with a different clock
    // value, and several binds within one value copy at most once.
    if (!m_clockSeen) {
        m_clockSeen = true;
        m_clock = now;
    } else if (now != m_clock && !m_history.empty()) {
        // The oldest texture is overwritten with the current frame and moved to the back, so front
        // stays oldest and back newest.
        TextureId oldest = m_history.front();
        m_history.pop_front();
        backend.copyFrameToTexture(oldest, m_width, m_height);
        m_history.push_back(oldest);
        m_clock = now;
    }
    for (int i = 0; i < kSamplers; ++i) backend.setUniformSampler(m_samplerLocations[i], i);
    int unit = 1;
    // Units follow ring order: with a full ring the oldest goes to unit 1 ("Texture1") and the
    // newest to unit 6.
    for (TextureId texture : m_history) backend.bindTextureUnit(unit++, texture);
}

void ShaderMotionBlur::unbind() {
    if (!m_program) return;
    GraphicsBackend& backend = ofGetGraphicsBackend();
    backend.useProgram(0);
    for (size_t unit = 1; unit <= m_history.size(); ++unit) backend.bindTextureUnit(static_cast<int>(unit), 0);
}
