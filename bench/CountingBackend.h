#pragma once
// A graphics context for benchmarks that draws nothing and counts what it is
// asked to draw, so a frame's cost is the widgets' own and the draw calls can
// be read off afterwards.

#include <set>

#include "kit/GraphicsBackend.h"

class CountingBackend : public GraphicsBackend {
public:
    // Every draw call of any kind; quads alone.
    long drawCalls = 0;
    long quads = 0;

    bool hasContext() const override { return true; }
    void pushMatrix() override {}
    void popMatrix() override {}
    void translate(float, float, float) override {}
    void scale(float, float, float) override {}
    void rotate(float) override {}
    void multMatrix(const float*) override {}
    void setupScreen(int, int) override {}
    void setColor(float, float, float, float) override {}
    void setBlendMode(BlendMode) override {}
    void setScissor(bool, int, int, int, int) override {}
    void setLineWidth(float) override {}
    void clear(float, float, float, float) override {}
    void uploadTexture(TextureId, int, int, TextureFormat, const void*) override {}
    void uploadTextureRows(TextureId, int, int, int, TextureFormat, const void*) override {}
    bool isTexture(TextureId id) const override { return m_textures.count(id) != 0; }
    void drawQuad(const GraphicsVertex (&)[4], TextureId) override {
        ++drawCalls;
        ++quads;
    }
    void drawTriangles(const GraphicsVertex*, const uint32_t*, size_t, TextureId) override { ++drawCalls; }
    void drawBatch(const BatchVertex*, size_t, TextureId) override { ++drawCalls; }

protected:
    TextureResult doCreateTexture(int, int, TextureFormat, TextureId& id) override {
        id = m_next++;
        m_textures.insert(id);
        return TextureResult::Created;
    }
    void doDeleteTexture(TextureId id) override { m_textures.erase(id); }

private:
    TextureId m_next = 1;
    std::set<TextureId> m_textures;
};
