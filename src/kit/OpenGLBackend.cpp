#include "kit/OpenGLBackend.h"

#include <GL/glew.h>
#include <GL/glu.h>
#include <GL/glx.h>
#include <EGL/egl.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "kit/TexelAlignment.h"
#include "utils/ofLog.h"

namespace {

struct GlPixelFormat {
    GLint internal;
    GLenum format;
    GLenum type;
};

GlPixelFormat glFormat(TextureFormat format) {
    switch (format) {
    case TextureFormat::RGBA8: return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
    case TextureFormat::RGB8: return {GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE};
    case TextureFormat::RGBA4444: return {GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4};
    // Held as RGBA by the driver (the luminance in red, green and blue, so
    // every sample is the same): text then draws with the drawing code of
    // the pictures, which a software renderer compiles once per texture
    // format at its first use, some 20 ms each on the way to the first screen.
    case TextureFormat::LuminanceAlpha8: return {GL_RGBA8, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE};
    }
    return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
}

void bindForDrawing(TextureId texture) {
    if (texture == 0) return;
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
}

void unbindAfterDrawing(TextureId texture) {
    if (texture == 0) return;
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
}

}  // namespace

bool ofLoadGlEntryPoints() {
    static bool loaded = false;
    if (loaded) return true;
    // Without a GLX display (the headless EGL context) glewInit reports an
    // error after it has loaded the core entry points, which are all we use.
    GLenum result = glewInit();
    loaded = result == GLEW_OK || (result == GLEW_ERROR_NO_GLX_DISPLAY && glBlendEquation != nullptr);
    if (!loaded) logMessage(OF_ERROR, "OpenGL entry points not loaded: %s", glewGetErrorString(result));
    return loaded;
}

bool OpenGLBackend::hasContext() const {
    // Asked for every texture a frame draws, and each question costs the
    // GLX dispatcher a system call: within a frame the drawing thread's
    // answer is the one found when the frame began. Other threads may ask
    // meanwhile: they never match the drawing thread and ask GLX.
    if (m_frameThread.load(std::memory_order_relaxed) == std::this_thread::get_id()) return m_frameHasContext;
    return currentContext();
}

bool OpenGLBackend::currentContext() {
    return glXGetCurrentContext() != nullptr || eglGetCurrentContext() != EGL_NO_CONTEXT;
}

// The graphics layer's matrix follows every change even while quads are
// gathered: whatever is not a quad still draws under it.
void OpenGLBackend::pushMatrix() {
    glPushMatrix();
    m_batch.pushMatrix();
}

void OpenGLBackend::popMatrix() {
    glPopMatrix();
    m_batch.popMatrix();
}

void OpenGLBackend::translate(float x, float y, float z) {
    glTranslatef(x, y, z);
    m_batch.translate(x, y, z);
}

void OpenGLBackend::scale(float x, float y, float z) {
    glScalef(x, y, z);
    m_batch.scale(x, y, z);
}

void OpenGLBackend::rotate(float degrees) {
    glRotatef(degrees, 0.0f, 0.0f, 1.0f);
    m_batch.rotate(degrees);
}

void OpenGLBackend::multMatrix(const float* matrix4x4) {
    glMultMatrixf(matrix4x4);
    m_batch.multMatrix(matrix4x4);
}

void OpenGLBackend::setupScreen(int width, int height) {
    // The record is drawn again under the frame's one projection.
    if (m_recording && (width != m_records[m_current].width() || height != m_records[m_current].height()))
        stopRecording();
    flushRuns();
    const double halfFov = 30.0 * M_PI / 180.0;
    double w = width;
    double h = std::max(height, 1);
    double distance = (h / 2.0) / std::tan(halfFov);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60.0, w / h, distance / 10.0, distance * 10.0);

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(w / 2.0, h / 2.0, distance, w / 2.0, h / 2.0, 0.0, 0.0, 1.0, 0.0);
    // One unit per pixel, origin top left, y downwards.
    glScalef(1.0f, -1.0f, 1.0f);
    glTranslatef(0.0f, static_cast<float>(-h), 0.0f);
    if (m_batching) takeBatchBase();
    if (m_recording) m_records[m_current].setPixelBase(m_batchBase);
}

void OpenGLBackend::takeBatchBase() {
    glGetFloatv(GL_MODELVIEW_MATRIX, m_batchBase);
    m_batch.resetMatrix();
}

void OpenGLBackend::setQuadBatching(bool on) {
    if (!on) stopRecording();
    flushRuns();
    if (on && !m_batching) takeBatchBase();
    m_batching = on;
}

void OpenGLBackend::flushQuads() {
    // Whoever asks wants the pixels now.
    stopRecording();
    flushRuns();
}

void OpenGLBackend::flushRuns() {
    if (m_batch.empty()) return;
    // A blend mode set behind the backend's back cannot be drawn again.
    if (m_recording && !m_blendKnown) stopRecording();
    if (m_recording) {
        const FrameRecord::State state = recordedState();
        FrameRecord& record = m_records[m_current];
        for (size_t run = 0; run < m_batch.runCount(); ++run) {
            const TextureId texture = m_batch.runTexture(run);
            record.addRun(state, m_batchBase, texture, textureVersion(texture), m_batch.runVertices(run),
                          m_batch.runVertexCount(run));
        }
        m_batch.clear();
        return;
    }
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadMatrixf(m_batchBase);
    for (size_t run = 0; run < m_batch.runCount(); ++run)
        drawArrays(m_batch.runVertices(run), m_batch.runVertexCount(run), m_batch.runTexture(run), 3);
    glPopMatrix();
    m_batch.clear();
}

void OpenGLBackend::setColor(float r, float g, float b, float a) {
    m_color[0] = r;
    m_color[1] = g;
    m_color[2] = b;
    m_color[3] = a;
    glColor4fv(m_color);
}

void OpenGLBackend::setBlendMode(BlendMode mode) {
    // Widgets set the mode they draw in again and again: only a real change
    // ends a batch.
    if (!m_blendKnown || mode != m_blend) flushRuns();
    m_blendKnown = true;
    m_blend = mode;
    applyBlend(mode);
}

void OpenGLBackend::applyBlend(BlendMode mode) {
    switch (mode) {
    case BlendMode::Disabled:
        glDisable(GL_BLEND);
        break;
    case BlendMode::Alpha:
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case BlendMode::Additive:
        glEnable(GL_BLEND);
        if (ofLoadGlEntryPoints()) glBlendEquation(GL_FUNC_ADD);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        break;
    }
}

void OpenGLBackend::setScissor(bool enabled, int x, int y, int width, int height) {
    flushRuns();
    m_scissorOn = enabled;
    if (enabled) {
        m_scissor[0] = x;
        m_scissor[1] = y;
        m_scissor[2] = width;
        m_scissor[3] = height;
    }
    applyScissor();
}

void OpenGLBackend::applyScissor() {
    if (!m_scissorOn) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(m_scissor[0], m_scissor[1], m_scissor[2], m_scissor[3]);
}

void OpenGLBackend::setLineWidth(float width) { glLineWidth(width); }

void OpenGLBackend::clear(float r, float g, float b, float a) {
    flushRuns();
    if (m_recording) {
        const float color[4] = {r, g, b, a};
        // A clear does not blend.
        FrameRecord::State state = recordedState();
        state.blend = BlendMode::Disabled;
        m_records[m_current].addClear(state, color);
        return;
    }
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

TextureResult OpenGLBackend::doCreateTexture(int width, int height, TextureFormat format, TextureId& id) {
    while (glGetError() != GL_NO_ERROR) {
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const GlPixelFormat gl = glFormat(format);
    glTexImage2D(GL_TEXTURE_2D, 0, gl.internal, width, height, 0, gl.format, gl.type, nullptr);
    const GLenum error = glGetError();
    glBindTexture(GL_TEXTURE_2D, 0);
    if (error != GL_NO_ERROR) {
        glDeleteTextures(1, &name);
        // Any other refusal (a size beyond the driver's limit) is reported as
        // a lack of memory too: the caller frees what it can and gives up
        // once nothing more can be freed, instead of retrying for ever.
        if (error != GL_OUT_OF_MEMORY)
            logMessage(OF_ERROR, "texture of %dx%d not created: OpenGL error 0x%x", width, height, error);
        return TextureResult::OutOfMemory;
    }
    id = name;
    m_textureSizes[id] = {width, height};
    touchTexture(id);
    return TextureResult::Created;
}

void OpenGLBackend::uploadTexture(TextureId id, int width, int height, TextureFormat format, const void* pixels) {
    uploadTextureRows(id, width, 0, height, format, pixels);
}

void OpenGLBackend::uploadTextureRows(TextureId id, int width, int firstRow, int rows, TextureFormat format,
                                      const void* pixels) {
    if (id == 0 || !pixels) return;
    // Quads gathered before the new texels were drawn with the old ones.
    stopRecording();
    flushRuns();
    touchTexture(id);
    const GlPixelFormat gl = glFormat(format);
    glBindTexture(GL_TEXTURE_2D, id);
    // Rows of RGB and luminance-alpha texels are not padded to four bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, firstRow, width, rows, gl.format, gl.type, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void OpenGLBackend::doDeleteTexture(TextureId id) {
    if (!hasContext()) return;
    stopRecording();
    flushRuns();
    touchTexture(id);
    m_textureSizes.erase(id);
    GLuint name = id;
    glDeleteTextures(1, &name);
}

bool OpenGLBackend::isTexture(TextureId id) const { return id != 0 && hasContext() && glIsTexture(id) == GL_TRUE; }

void OpenGLBackend::drawQuad(const GraphicsVertex (&corners)[4], TextureId texture) {
    if (m_batching && m_batch.affine()) {
        m_batch.add(corners, texture, m_color);
        return;
    }
    flushQuads();
    ++m_drawCalls;
    bindForDrawing(texture);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(GraphicsVertex), &corners[0].x);
    if (texture) glTexCoordPointer(2, GL_FLOAT, sizeof(GraphicsVertex), &corners[0].u);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    unbindAfterDrawing(texture);
}

void OpenGLBackend::drawTriangles(const GraphicsVertex* vertices, const uint32_t* colors, size_t count,
                                  TextureId texture) {
    if (!vertices || count < 3) return;
    if (m_batching && m_batch.affine()) {
        m_batch.addTriangles(vertices, colors, count - count % 3, texture, m_color);
        return;
    }
    flushQuads();
    ++m_drawCalls;
    bindForDrawing(texture);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(GraphicsVertex), &vertices[0].x);
    if (texture) glTexCoordPointer(2, GL_FLOAT, sizeof(GraphicsVertex), &vertices[0].u);
    if (colors) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, colors);
    }
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count - count % 3));
    if (colors) {
        glDisableClientState(GL_COLOR_ARRAY);
        // A colour array leaves the current colour undefined.
        glColor4fv(m_color);
    }
    unbindAfterDrawing(texture);
}

void OpenGLBackend::drawBatch(const BatchVertex* vertices, size_t count, TextureId texture) {
    if (!vertices || count < 3) return;
    if (m_batching && m_batch.affine()) {
        m_batch.addTriangles(vertices, count - count % 3, texture);
        return;
    }
    flushQuads();
    drawArrays(vertices, count, texture, 2);
}

void OpenGLBackend::drawArrays(const BatchVertex* vertices, size_t count, TextureId texture, int positionSize) {
    ++m_drawCalls;
    bindForDrawing(texture);
    // Most pictures are drawn at their own size on whole pixels: sampled
    // nearest they give the same pixels at a fraction of a software
    // renderer's cost. The sampler object leaves the texture's own
    // filter for every other draw.
    const uint32_t sampler =
        texture && samplesOneToOne(vertices, count, texture, positionSize) ? nearestSampler() : 0;
    if (sampler) glBindSampler(0, sampler);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(positionSize, GL_FLOAT, sizeof(BatchVertex), &vertices[0].x);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(BatchVertex), &vertices[0].r);
    if (texture) glTexCoordPointer(2, GL_FLOAT, sizeof(BatchVertex), &vertices[0].u);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count - count % 3));
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    // A colour array leaves the current colour undefined.
    glColor4fv(m_color);
    if (sampler) glBindSampler(0, 0);
    unbindAfterDrawing(texture);
}

namespace {

// The matrices and viewport a draw made now goes through, read from GL; the
// mapping points into this object, so it is neither copied nor moved.
struct CurrentMapping {
    CurrentMapping() {
        glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, mapping.viewport);
        mapping.modelView = modelView;
        mapping.projection = projection;
    }
    CurrentMapping(const CurrentMapping&) = delete;
    CurrentMapping& operator=(const CurrentMapping&) = delete;

    float modelView[16];
    float projection[16];
    TexelMapping mapping;
};

}  // namespace

bool OpenGLBackend::samplesOneToOne(const BatchVertex* vertices, size_t count, TextureId texture,
                                    int positionSize) const {
    const auto size = m_textureSizes.find(texture);
    if (size == m_textureSizes.end()) return false;
    CurrentMapping current;
    current.mapping.textureWidth = size->second.first;
    current.mapping.textureHeight = size->second.second;
    return texelsLandOnPixels(vertices, count, positionSize, current.mapping);
}

uint32_t OpenGLBackend::nearestSampler() {
    if (!ofLoadGlEntryPoints() || !glGenSamplers || !glBindSampler) return 0;
    // A context made again (tests make one after another) knows no sampler
    // of the last one.
    if (m_nearestSampler && glIsSampler(m_nearestSampler) == GL_TRUE) return m_nearestSampler;
    GLuint sampler = 0;
    glGenSamplers(1, &sampler);
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    m_nearestSampler = sampler;
    return sampler;
}

void OpenGLBackend::setTextureSampling(TextureId id, bool nearest, bool mirroredRepeat) {
    if (id == 0) return;
    flushQuads();
    touchTexture(id);
    const GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
    const GLint wrap = mirroredRepeat ? GL_MIRRORED_REPEAT : GL_CLAMP_TO_EDGE;
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glBindTexture(GL_TEXTURE_2D, 0);
}

bool OpenGLBackend::quadWindowRect(const GraphicsVertex (&corners)[4], int (&rect)[4]) {
    if (!hasContext()) return false;
    // The graphics layer's matrix follows every change even while quads
    // are gathered, so it is the one the quad would be drawn under.
    const CurrentMapping current;
    return quadOnWholePixels(corners, current.mapping, rect);
}

bool OpenGLBackend::beginDrawToTexture(TextureId texture, const int (&rect)[4]) {
    if (m_textureTarget || texture == 0 || rect[2] <= 0 || rect[3] <= 0 || !hasContext() || !ofLoadGlEntryPoints())
        return false;
    if (!(GLEW_ARB_framebuffer_object || GLEW_VERSION_3_0) || !glGenFramebuffers || !glFramebufferTexture2D ||
        !glCheckFramebufferStatus)
        return false;
    // What was gathered or recorded so far belongs to the window.
    stopRecording();
    flushRuns();
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &m_targetSavedDraw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &m_targetSavedRead);
    // A context made again (tests make one after another) knows no frame
    // buffer of the last one.
    if (!m_textureFrame || glIsFramebuffer(m_textureFrame) != GL_TRUE) {
        GLuint frame = 0;
        glGenFramebuffers(1, &frame);
        m_textureFrame = frame;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m_textureFrame);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(m_targetSavedDraw));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(m_targetSavedRead));
        return false;
    }
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glPushAttrib(GL_VIEWPORT_BIT | GL_SCISSOR_BIT | GL_COLOR_BUFFER_BIT);
    // The window's viewport moved by whole pixels: the rectangle's pixels
    // are rasterized exactly as in the window.
    glViewport(viewport[0] - rect[0], viewport[1] - rect[1], viewport[2], viewport[3]);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    m_textureTarget = texture;
    return true;
}

void OpenGLBackend::endDrawToTexture() {
    if (!m_textureTarget) return;
    flushRuns();
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glPopAttrib();
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(m_targetSavedDraw));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(m_targetSavedRead));
    // The blend state came back with the attributes; the backend's own
    // idea of it may have moved meanwhile.
    if (m_blendKnown) applyBlend(m_blend);
    touchTexture(m_textureTarget);
    m_textureTarget = 0;
}

namespace {

// The shader object, or 0 with the compiler's log appended to log.
GLuint compileStage(GLenum stage, const std::string& source, const char* what, std::string& log) {
    GLuint shader = glCreateShader(stage);
    const GLchar* text = source.c_str();
    const GLint length = static_cast<GLint>(source.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE) return shader;
    GLint size = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &size);
    std::string text2(static_cast<size_t>(std::max(size, 1)), '\0');
    glGetShaderInfoLog(shader, size, nullptr, &text2[0]);
    log += std::string(what) + " stage: " + text2.c_str();
    glDeleteShader(shader);
    return 0;
}

}  // namespace

ProgramId OpenGLBackend::createProgram(const std::string& vertexSource, const std::string& fragmentSource,
                                       std::string& log) {
    log.clear();
    if (!hasContext() || !ofLoadGlEntryPoints()) {
        log = "no OpenGL context";
        return 0;
    }
    GLuint vertex = compileStage(GL_VERTEX_SHADER, vertexSource, "vertex", log);
    GLuint fragment = compileStage(GL_FRAGMENT_SHADER, fragmentSource, "fragment", log);
    if (!vertex || !fragment) {
        if (vertex) glDeleteShader(vertex);
        if (fragment) glDeleteShader(fragment);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // The program keeps what it linked; the stages go with it.
    glDetachShader(program, vertex);
    glDetachShader(program, fragment);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked == GL_TRUE) return program;
    GLint size = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &size);
    std::string text(static_cast<size_t>(std::max(size, 1)), '\0');
    glGetProgramInfoLog(program, size, nullptr, &text[0]);
    log += std::string("link: ") + text.c_str();
    glDeleteProgram(program);
    return 0;
}

void OpenGLBackend::deleteProgram(ProgramId program) {
    if (program == 0 || !hasContext() || !ofLoadGlEntryPoints()) return;
    glDeleteProgram(program);
}

void OpenGLBackend::useProgram(ProgramId program) {
    flushQuads();
    if (ofLoadGlEntryPoints()) glUseProgram(program);
}

int OpenGLBackend::uniformLocation(ProgramId program, const std::string& name) {
    if (program == 0 || !ofLoadGlEntryPoints()) return -1;
    return glGetUniformLocation(program, name.c_str());
}

void OpenGLBackend::setUniform(int location, float value) {
    flushQuads();
    if (location >= 0) glUniform1f(location, value);
}

void OpenGLBackend::setUniformSampler(int location, int unit) {
    flushQuads();
    if (location >= 0) glUniform1i(location, unit);
}

void OpenGLBackend::bindWindowFrameBuffer() {
    flushQuads();
    if (ofLoadGlEntryPoints()) glBindFramebuffer(GL_FRAMEBUFFER, windowFrameBuffer());
}

void OpenGLBackend::copyFrameToTexture(TextureId texture, int width, int height) {
    if (texture == 0 || width <= 0 || height <= 0) return;
    flushQuads();
    glBindTexture(GL_TEXTURE_2D, texture);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void OpenGLBackend::bindTextureUnit(int unit, TextureId texture) {
    flushQuads();
    if (!ofLoadGlEntryPoints()) return;
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, texture);
    glActiveTexture(GL_TEXTURE0);
}

void OpenGLBackend::drawFullWindowQuad(TextureId texture) {
    flushQuads();
    static const GLfloat kCorners[] = {1.0f, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f, -1.0f, -1.0f};
    static const GLfloat kTexCoords[] = {1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    ++m_drawCalls;
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    if (ofLoadGlEntryPoints()) glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, kCorners);
    glTexCoordPointer(2, GL_FLOAT, 0, kTexCoords);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
    glColor4fv(m_color);
}

FrameRecord::State OpenGLBackend::recordedState() const {
    FrameRecord::State state;
    state.blend = m_blend;
    state.scissor = m_scissorOn;
    state.scissorX = m_scissor[0];
    state.scissorY = m_scissor[1];
    state.scissorW = m_scissor[2];
    state.scissorH = m_scissor[3];
    return state;
}

void OpenGLBackend::touchTexture(TextureId id) {
    if (id != 0) m_textureVersions[id] = ++m_lastTextureVersion;
}

uint64_t OpenGLBackend::textureVersion(TextureId id) const {
    const auto found = m_textureVersions.find(id);
    return found == m_textureVersions.end() ? 0 : found->second;
}

void OpenGLBackend::beginFrame(int width, int height, bool record) {
    stopRecording();
    setQuadBatching(true);
    m_frameHasContext = currentContext();
    m_frameThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
    m_inFrame = true;
    m_recording = record;
    m_records[m_current].reset(width, height);
    if (!record) m_previousValid = false;
}

void OpenGLBackend::stopRecording() {
    if (!m_recording) return;
    m_recording = false;
    m_previousValid = false;
    replay(m_records[m_current], nullptr);
    flushRuns();
}

size_t OpenGLBackend::firstDrawnIn(const FrameRecord& record, const DamageRect& area) {
    // Under the last item that paints over all of the area, what came
    // before it would only be painted over.
    for (size_t i = record.itemCount(); i-- > 0;) {
        if (record.covers(record.item(i), area)) return i;
    }
    return 0;
}

void OpenGLBackend::scissorToWindowRect(int height, const DamageRect& rect) {
    // In the graphics layer's bottom-left origin.
    glEnable(GL_SCISSOR_TEST);
    glScissor(rect.x0, height - rect.y1, rect.x1 - rect.x0, rect.y1 - rect.y0);
}

void OpenGLBackend::drawItem(const FrameRecord& record, const FrameRecord::Item& item, const DamageRect* clip) {
    const FrameRecord::State& state = item.state;
    const int height = record.height();
    if (clip && !record.bounds(item).meets(*clip)) return;
    applyBlend(state.blend);
    if (clip || state.scissor) {
        const DamageRect open = record.clipped(item, clip ? *clip : DamageRect{0, 0, record.width(), height});
        if (open.empty()) return;
        scissorToWindowRect(height, open);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    if (item.clear) {
        glClearColor(item.clearColor[0], item.clearColor[1], item.clearColor[2], item.clearColor[3]);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    if (item.count < 3) return;
    // A triangle outside the rectangle would only be cut away whole.
    size_t count = item.count;
    const BatchVertex* vertices =
        clip ? record.trianglesMeeting(item, *clip, m_replayScratch, count) : record.vertices(item);
    if (count < 3) return;
    glLoadMatrixf(item.base.data());
    drawArrays(vertices, count, item.texture, 3);
}

void OpenGLBackend::replay(const FrameRecord& record, const DamageRect* clip) {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    const DamageRect area = clip ? *clip : DamageRect{0, 0, record.width(), record.height()};
    for (size_t i = firstDrawnIn(record, area); i < record.itemCount(); ++i) drawItem(record, record.item(i), clip);
    glPopMatrix();
    if (m_blendKnown) applyBlend(m_blend);
    applyScissor();
}

void OpenGLBackend::replayCut(const FrameRecord& record, const DamageList& damage) {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    size_t first[DamageList::kMaxRects];
    size_t firstOfAll = record.itemCount();
    for (size_t r = 0; r < damage.size(); ++r) {
        first[r] = firstDrawnIn(record, damage[r]);
        firstOfAll = std::min(firstOfAll, first[r]);
    }
    // The cut triangles stay inside the rectangles by themselves; the
    // scissor to their bounds only keeps a stray pixel of rounding out.
    const DamageRect bounds = damage.bounds();
    for (size_t i = firstOfAll; i < record.itemCount(); ++i) {
        const FrameRecord::Item& item = record.item(i);
        // The rectangles never overlap, so each pixel is drawn once: one
        // draw of the cut pieces paints what one pass per rectangle would.
        DamageRect drawn[DamageList::kMaxRects];
        size_t drawnCount = 0;
        for (size_t r = 0; r < damage.size(); ++r) {
            if (i >= first[r]) drawn[drawnCount++] = damage[r];
        }
        m_cutScratch.clear();
        if (!record.appendCutTo(item, drawn, drawnCount, m_cutScratch)) {
            for (size_t r = 0; r < damage.size(); ++r) {
                if (i >= first[r]) drawItem(record, item, &damage[r]);
            }
            continue;
        }
        if (m_cutScratch.size() < 3) continue;
        applyBlend(item.state.blend);
        scissorToWindowRect(record.height(), bounds);
        glLoadMatrixf(item.base.data());
        drawArrays(m_cutScratch.data(), m_cutScratch.size(), item.texture, 3);
    }
    glPopMatrix();
    if (m_blendKnown) applyBlend(m_blend);
    applyScissor();
}

bool OpenGLBackend::keepFrameOf(int width, int height) {
    if (width <= 0 || height <= 0 || !ofLoadGlEntryPoints() || !glGenFramebuffers || !glBlitFramebuffer)
        return false;
    if (m_keptFrame && width == m_keptWidth && height == m_keptHeight) return true;
    if (m_keptFrame) {
        GLuint frame = m_keptFrame;
        GLuint colour = m_keptColour;
        glDeleteFramebuffers(1, &frame);
        glDeleteRenderbuffers(1, &colour);
        m_keptFrame = 0;
        m_keptColour = 0;
    }
    GLuint colour = 0;
    GLuint frame = 0;
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &frame);
    glBindFramebuffer(GL_FRAMEBUFFER, frame);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, windowFrameBuffer());
    if (!complete) {
        glDeleteFramebuffers(1, &frame);
        glDeleteRenderbuffers(1, &colour);
        logMessage(OF_WARNING, "no kept frame of %dx%d: every frame is drawn in full", width, height);
        return false;
    }
    m_keptFrame = frame;
    m_keptColour = colour;
    m_keptWidth = width;
    m_keptHeight = height;
    // A new kept frame holds nothing yet.
    m_previousValid = false;
    return true;
}

void OpenGLBackend::copyKeptFrameToWindow() {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_keptFrame);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, windowFrameBuffer());
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, m_keptWidth, m_keptHeight, 0, 0, m_keptWidth, m_keptHeight, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, windowFrameBuffer());
    applyScissor();
}

void OpenGLBackend::setNearPixels(float pixels, int holdFrames) {
    m_nearPixels = std::max(pixels, 0.0f);
    m_nearHoldFrames = std::max(holdFrames, 0);
}

OpenGLBackend::FrameOutcome OpenGLBackend::endFrame(bool windowKeepsFrames) {
    m_lastOutcome = finishFrame(windowKeepsFrames);
    return m_lastOutcome;
}

OpenGLBackend::FrameOutcome OpenGLBackend::finishFrame(bool windowKeepsFrames) {
    if (!m_inFrame) return FrameOutcome::Direct;
    m_inFrame = false;
    m_frameThread.store(std::thread::id(), std::memory_order_relaxed);
    flushRuns();
    if (!m_recording) {
        m_previousValid = false;
        return FrameOutcome::Direct;
    }
    m_recording = false;
    FrameRecord& now = m_records[m_current];
    const FrameRecord& before = m_records[1 - m_current];
    const int width = now.width();
    const int height = now.height();
    m_damage.clear();
    // Where the last frame's picture is kept changed: nothing is kept.
    if (windowKeepsFrames != m_keptInWindow) m_previousValid = false;
    m_keptInWindow = windowKeepsFrames;
    if (!windowKeepsFrames && !keepFrameOf(width, height)) {
        // Without a frame buffer object of our own the window draws in full.
        m_damage.add({0, 0, width, height});
        replay(now, nullptr);
        m_previousValid = false;
        return FrameOutcome::Full;
    }
    bool full = m_fullNext || !m_previousValid;
    if (!full) {
        // Pieces that moved a little stay as the window shows them, in this
        // record too, so their moves add up from frame to frame until they
        // show; every so often all are drawn where they are.
        const bool held = m_nearHeld < m_nearHoldFrames && now.holdSmallMoves(before, m_nearPixels) > 0;
        const bool landing = m_nearHeld > 0 && m_nearHeld >= m_nearHoldFrames;
        m_nearHeld = held ? m_nearHeld + 1 : 0;
        now.damageSince(before, m_damage);
        if (m_damage.size() == 0) {
            m_current = 1 - m_current;
            return FrameOutcome::Unchanged;
        }
        // A frame that lands the held pieces where they are is not put off.
        if (m_resting && m_gentlePixels > 0.0f && !m_heldGently && !landing &&
            now.changesAreGentle(before, m_gentlePixels)) {
            // The shown record stays the one the next frame is compared with.
            m_heldGently = true;
            m_damage.clear();
            return FrameOutcome::Unchanged;
        }
        // Clipped passes over most of the window cost more than one whole.
        full = m_damage.area() * 2 > long(width) * height;
    }
    if (!windowKeepsFrames) glBindFramebuffer(GL_FRAMEBUFFER, m_keptFrame);
    if (full) {
        m_damage.clear();
        m_damage.add({0, 0, width, height});
        replay(now, nullptr);
    } else {
        replayCut(now, m_damage);
    }
    if (!windowKeepsFrames) copyKeptFrameToWindow();
    m_current = 1 - m_current;
    m_heldGently = false;
    m_previousValid = true;
    m_fullNext = false;
    return full ? FrameOutcome::Full : FrameOutcome::Partial;
}
