#pragma once
// A graphics backend that draws nothing and lists every command it is given,
// in order, so that tests can assert exactly what a widget, label, image or
// particle system draws without a graphics context. Textures are numbered
// from 1 and remembered with their format; a test can lose them to see how
// their owners recover.

#include <map>
#include <string>
#include <utility>
#include <thread>
#include <vector>

#include "kit/GraphicsBackend.h"

enum class GraphicsCommandKind {
    PushMatrix,
    PopMatrix,
    Translate,     // values x, y, z
    Scale,         // values x, y, z
    Rotate,        // values degrees
    MultMatrix,    // values the 16 floats
    SetupScreen,   // values width, height
    Color,         // values r, g, b, a
    Blend,         // blend
    Scissor,       // values enabled, x, y, width, height
    LineWidth,     // values width
    Clear,         // values r, g, b, a
    CreateTexture, // texture, format, values width, height
    UploadTexture, // texture, format, values width, height, pixels
    DeleteTexture, // texture
    BindTexture,   // texture (0: untextured); recorded when a draw changes it
    Quad,          // texture, vertices (4)
    Triangles,     // texture, vertices, colors (empty without colours)
    Batch,         // texture, vertices, colors (one 0xAABBGGRR per vertex)
    Sampling,      // texture, values nearest, mirrored repeat
    CreateProgram, // texture: the program (0 when it failed)
    DeleteProgram, // texture: the program
    UseProgram,    // texture: the program
    Uniform,       // name, values value
    Sampler,       // name, values unit
    BindFrameBuffer, // texture: the frame buffer
    CopyFrame,     // texture, values width, height
    BindUnit,      // texture, values unit
    FullWindowQuad, // texture
};

struct GraphicsCommand {
    GraphicsCommandKind kind;
    std::vector<float> values;
    TextureId texture = 0;
    TextureFormat format = TextureFormat::RGBA8;
    BlendMode blend = BlendMode::Disabled;
    std::vector<GraphicsVertex> vertices;
    std::vector<uint32_t> colors;
    std::vector<uint8_t> pixels;
    std::string name;  // a uniform's
};

// One line per command for readable test expectations: "color 1 0 0 0.5",
// "quad 3: 0,0 1,0 1,1 0,1 uv 0,0 1,0 1,1 0,1" (numbers as %g), a batch with
// its colours as RRGGBBAA: "batch 0: 0,0 1,0 0,1 rgba ff0000ff ff0000ff ff0000ff";
// passes: "use 1", "uniform amount 0.25", "copy 2 64 48", "unit 1 3", "fullquad 2".
std::string describe(const GraphicsCommand& command);

class RecordingGraphicsBackend : public GraphicsBackend {
public:
    RecordingGraphicsBackend();

    const std::vector<GraphicsCommand>& commands() const { return m_commands; }
    // describe() of every command, in order.
    std::vector<std::string> descriptions() const;
    // Forgets the list (not the textures).
    void clearCommands();

    // The context is current on the thread that made the backend, until a
    // test takes it away.
    void setContextAvailable(bool available) { m_contextAvailable = available; }
    // Drops the texture (or all of them) without a DeleteTexture command, as
    // a lost context or someone else's delete would.
    void loseTexture(TextureId id);
    void loseAllTextures();
    // Programs made while set fail to link, as a broken shader's would.
    void setProgramsFail(bool fail) { m_programsFail = fail; }

    bool hasContext() const override;

    void pushMatrix() override;
    void popMatrix() override;
    void translate(float x, float y, float z) override;
    void scale(float x, float y, float z) override;
    void rotate(float degrees) override;
    void multMatrix(const float* matrix4x4) override;
    void setupScreen(int width, int height) override;

    void setColor(float r, float g, float b, float a) override;
    void setBlendMode(BlendMode mode) override;
    void setScissor(bool enabled, int x, int y, int width, int height) override;
    void setLineWidth(float width) override;
    void clear(float r, float g, float b, float a) override;

    void uploadTexture(TextureId id, int width, int height, TextureFormat format, const void* pixels) override;
    // Recorded as an upload whose values are width, rows and the first row.
    void uploadTextureRows(TextureId id, int width, int firstRow, int rows, TextureFormat format,
                           const void* pixels) override;
    bool isTexture(TextureId id) const override;

    void drawQuad(const GraphicsVertex (&corners)[4], TextureId texture) override;
    void drawTriangles(const GraphicsVertex* vertices, const uint32_t* colors, size_t count,
                       TextureId texture) override;
    void drawBatch(const BatchVertex* vertices, size_t count, TextureId texture) override;
    void setTextureSampling(TextureId id, bool nearest, bool mirroredRepeat) override;

    // Programs are numbered from 1; a uniform's location is fixed per
    // program and name.
    ProgramId createProgram(const std::string& vertexSource, const std::string& fragmentSource,
                            std::string& log) override;
    void deleteProgram(ProgramId program) override;
    void useProgram(ProgramId program) override;
    int uniformLocation(ProgramId program, const std::string& name) override;
    void setUniform(int location, float value) override;
    void setUniformSampler(int location, int unit) override;
    void bindWindowFrameBuffer() override;
    void copyFrameToTexture(TextureId texture, int width, int height) override;
    void bindTextureUnit(int unit, TextureId texture) override;
    void drawFullWindowQuad(TextureId texture) override;

protected:
    TextureResult doCreateTexture(int width, int height, TextureFormat format, TextureId& id) override;
    void doDeleteTexture(TextureId id) override;

private:
    GraphicsCommand& record(GraphicsCommandKind kind, std::vector<float> values = {});
    void bindForDraw(TextureId texture);

    std::vector<GraphicsCommand> m_commands;
    std::thread::id m_contextThread;
    bool m_contextAvailable = true;
    TextureId m_nextTexture = 1;
    std::map<TextureId, TextureFormat> m_textures;
    TextureId m_boundTexture = 0;
    bool m_programsFail = false;
    ProgramId m_nextProgram = 1;
    std::map<std::pair<ProgramId, std::string>, int> m_uniformLocations;
    std::map<int, std::string> m_uniformNames;
};
