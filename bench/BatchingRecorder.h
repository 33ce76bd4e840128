/*
 * Wraps the recording backend so that quads and triangles arriving while gathering is on go into a
 * QuadBatch, not straight into the record. Matrix calls are copied into the batch so gathered
 * corners use the same transform. The colour is only remembered and is passed in with each quad
 * added. Every other state change, and any draw the batch cannot take, first flushes the batch,
 * which records each texture run as one drawBatch on the base class. A frame must end with
 * flushQuads(), or its last gathered runs are never recorded.
 */
#pragma once
// The recording backend gathering quads and triangles the way the OpenGL
// backend does in the game's window: between two state changes (matrix and
// colour changes, or a blend mode set again, are none) each run of a texture
// is recorded as one Batch, its corners moved by the matrix since the last
// screen set-up. Benchmarks read the draw calls a frame would make off it.

#include "kit/QuadBatch.h"
#include "kit/RecordingGraphicsBackend.h"

class BatchingRecorder : public RecordingGraphicsBackend {
public:
    // With gather false every draw goes straight to the base recorder, giving the ungathered
    // draw-call count for comparison.
    explicit BatchingRecorder(bool gather) : m_gather(gather) {}

    // Records what is gathered; call at the end of a frame.
    void flushQuads() {
        if (m_batch.empty()) return;
        // Calls the base drawBatch directly, because the override below would gather the run
        // again.
        for (size_t run = 0; run < m_batch.runCount(); ++run)
            RecordingGraphicsBackend::drawBatch(m_batch.runVertices(run), m_batch.runVertexCount(run),
                                                m_batch.runTexture(run));
        m_batch.clear();
    }

    void pushMatrix() override {
        RecordingGraphicsBackend::pushMatrix();
        m_batch.pushMatrix();
    }
    void popMatrix() override {
        RecordingGraphicsBackend::popMatrix();
        m_batch.popMatrix();
    }
    void translate(float x, float y, float z) override {
        RecordingGraphicsBackend::translate(x, y, z);
        m_batch.translate(x, y, z);
    }
    void scale(float x, float y, float z) override {
        RecordingGraphicsBackend::scale(x, y, z);
        m_batch.scale(x, y, z);
    }
    void rotate(float degrees) override {
        RecordingGraphicsBackend::rotate(degrees);
        m_batch.rotate(degrees);
    }
    void multMatrix(const float* matrix4x4) override {
        RecordingGraphicsBackend::multMatrix(matrix4x4);
        m_batch.multMatrix(matrix4x4);
    }
    void setupScreen(int width, int height) override {
        // Flushed first because the gathered corners were moved by the old matrix, which
        // resetMatrix then drops.
        flushQuads();
        RecordingGraphicsBackend::setupScreen(width, height);
        m_batch.resetMatrix();
    }
    void setColor(float r, float g, float b, float a) override {
        RecordingGraphicsBackend::setColor(r, g, b, a);
        m_color[0] = r;
        m_color[1] = g;
        m_color[2] = b;
        m_color[3] = a;
    }
    void setBlendMode(BlendMode mode) override {
        // The first call always flushes, as no mode is known yet; setting the same mode again
        // keeps the batch open.
        if (!m_blendKnown || mode != m_blend) flushQuads();
        m_blendKnown = true;
        m_blend = mode;
        RecordingGraphicsBackend::setBlendMode(mode);
    }
    void setScissor(bool enabled, int x, int y, int width, int height) override {
        // Scissor, clear, uploads, sampling, programs, uniforms, frame buffers and texture units
        // all flush first, so gathered draws are recorded before the change that follows them.
        flushQuads();
        RecordingGraphicsBackend::setScissor(enabled, x, y, width, height);
    }
    void clear(float r, float g, float b, float a) override {
        flushQuads();
        RecordingGraphicsBackend::clear(r, g, b, a);
    }
    void uploadTexture(TextureId id, int width, int height, TextureFormat format, const void* pixels) override {
        flushQuads();
        RecordingGraphicsBackend::uploadTexture(id, width, height, format, pixels);
    }
    void uploadTextureRows(TextureId id, int width, int firstRow, int rows, TextureFormat format,
                           const void* pixels) override {
        flushQuads();
        RecordingGraphicsBackend::uploadTextureRows(id, width, firstRow, rows, format, pixels);
    }
    void drawQuad(const GraphicsVertex (&corners)[4], TextureId texture) override {
        // Gathered only while the batch reports affine(); otherwise the earlier runs are flushed
        // so order is kept, and the quad is recorded alone.
        if (m_gather && m_batch.affine()) {
            m_batch.add(corners, texture, m_color);
            return;
        }
        flushQuads();
        RecordingGraphicsBackend::drawQuad(corners, texture);
    }
    void drawTriangles(const GraphicsVertex* vertices, const uint32_t* colors, size_t count,
                       TextureId texture) override {
        if (m_gather && m_batch.affine() && vertices && count >= 3) {
            // Only whole triangles are taken: 8 vertices gather 6, and the last two are left out.
            m_batch.addTriangles(vertices, colors, count - count % 3, texture, m_color);
            return;
        }
        flushQuads();
        RecordingGraphicsBackend::drawTriangles(vertices, colors, count, texture);
    }
    void drawBatch(const BatchVertex* vertices, size_t count, TextureId texture) override {
        if (m_gather && m_batch.affine() && vertices && count >= 3) {
            m_batch.addTriangles(vertices, count - count % 3, texture);
            return;
        }
        flushQuads();
        RecordingGraphicsBackend::drawBatch(vertices, count, texture);
    }
    void setTextureSampling(TextureId id, bool nearest, bool mirroredRepeat) override {
        flushQuads();
        RecordingGraphicsBackend::setTextureSampling(id, nearest, mirroredRepeat);
    }
    void useProgram(ProgramId program) override {
        flushQuads();
        RecordingGraphicsBackend::useProgram(program);
    }
    void setUniform(int location, float value) override {
        flushQuads();
        RecordingGraphicsBackend::setUniform(location, value);
    }
    void setUniformSampler(int location, int unit) override {
        flushQuads();
        RecordingGraphicsBackend::setUniformSampler(location, unit);
    }
    void bindWindowFrameBuffer() override {
        flushQuads();
        RecordingGraphicsBackend::bindWindowFrameBuffer();
    }
    void copyFrameToTexture(TextureId texture, int width, int height) override {
        flushQuads();
        RecordingGraphicsBackend::copyFrameToTexture(texture, width, height);
    }
    void bindTextureUnit(int unit, TextureId texture) override {
        flushQuads();
        RecordingGraphicsBackend::bindTextureUnit(unit, texture);
    }
    void drawFullWindowQuad(TextureId texture) override {
        flushQuads();
        RecordingGraphicsBackend::drawFullWindowQuad(texture);
    }

protected:
    void doDeleteTexture(TextureId id) override {
        // A gathered run may name the texture being deleted, so it is recorded before the delete.
        flushQuads();
        RecordingGraphicsBackend::doDeleteTexture(id);
    }

private:
    bool m_gather = false;
    QuadBatch m_batch;
    // Starts white and follows setColor without flushing, since each quad is added with the colour
    // current at its draw.
    float m_color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // False until the first setBlendMode, which is what forces that first flush.
    bool m_blendKnown = false;
    BlendMode m_blend = BlendMode::Disabled;
};
