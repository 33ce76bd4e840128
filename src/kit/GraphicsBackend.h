#pragma once
// Everything the kit draws goes through one graphics backend: the OpenGL one
// in the game, or a recording one in tests, which lists the commands in the
// order they were given. The drawing state (ofGraphics), textures and images
// call it; nothing else in the kit calls OpenGL directly.
//
// The backend belongs to the thread whose graphics context is current (the
// main thread); only hasContext may be asked from any thread, so that a
// loader thread learns it cannot create textures.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

// A texture name of the backend; 0 is no texture.
using TextureId = uint32_t;
// A linked shader program of the backend; 0 is the fixed pipeline.
using ProgramId = uint32_t;
// A frame buffer of the graphics layer; 0 is the window's own.
using FrameBufferId = uint32_t;

enum class BlendMode { Disabled, Alpha, Additive };

// Pixel layouts of textures: 8-bit RGBA or RGB, 16-bit 4-4-4-4 RGBA (red in
// the top nibble), and 8-bit luminance and alpha (font atlases: drawn, they
// take their colour from the current colour). Rows are top-down, without
// padding.
enum class TextureFormat { RGBA8, RGB8, RGBA4444, LuminanceAlpha8 };
int textureBytesPerPixel(TextureFormat format);

enum class TextureResult { Created, OutOfMemory, NoContext };

// One corner of a drawn shape: position and texture coordinates (0 to the
// texture's largest coordinate, v = 0 at the top row).
struct GraphicsVertex {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
};

// One corner of a batch of coloured triangles, 24 bytes as the vertex array
// hands it to the graphics layer: position (z is carried, not drawn), the
// colour as red, green, blue and alpha bytes, and texture coordinates.
struct BatchVertex {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;
    float u = 0.0f;
    float v = 0.0f;
};
static_assert(sizeof(BatchVertex) == 24, "the vertex array's stride is 24 bytes");

class GraphicsBackend {
public:
    virtual ~GraphicsBackend() = default;

    // Whether the calling thread has a current graphics context, so that it
    // may create textures and draw.
    virtual bool hasContext() const = 0;

    // The model-view matrix stack.
    virtual void pushMatrix() = 0;
    virtual void popMatrix() = 0;
    virtual void translate(float x, float y, float z) = 0;
    virtual void scale(float x, float y, float z) = 0;
    virtual void rotate(float degrees) = 0;  // about z
    virtual void multMatrix(const float* matrix4x4) = 0;  // column-major
    // A projection of width x height units: one unit per pixel, origin top
    // left, y downwards; the model-view matrix becomes its camera.
    virtual void setupScreen(int width, int height) = 0;

    // Drawing state. Colours are 0 to 1; the scissor box is in window pixels
    // with the graphics layer's bottom-left origin.
    virtual void setColor(float r, float g, float b, float a) = 0;
    virtual void setBlendMode(BlendMode mode) = 0;
    virtual void setScissor(bool enabled, int x, int y, int width, int height) = 0;
    virtual void setLineWidth(float width) = 0;
    virtual void clear(float r, float g, float b, float a) = 0;

    // Textures. Creation allocates width x height texels of the format with
    // undefined content; NoContext when this thread has no graphics context,
    // OutOfMemory when the driver (or the test budget) refuses the memory.
    TextureResult createTexture(int width, int height, TextureFormat format, TextureId& id);
    // Fills the top-left width x height texels with rows of the given format.
    virtual void uploadTexture(TextureId id, int width, int height, TextureFormat format,
                               const void* pixels) = 0;
    // Fills texel rows firstRow to firstRow + rows - 1 of the top-left
    // width-wide area; pixels point at the first of those rows.
    virtual void uploadTextureRows(TextureId id, int width, int firstRow, int rows, TextureFormat format,
                                   const void* pixels) = 0;
    // Deletes a texture this backend still has; a lost one is only forgotten.
    void deleteTexture(TextureId id);
    // False for a texture deleted or lost (with its context) behind our back.
    virtual bool isTexture(TextureId id) const = 0;

    // Draws in the current colour, textured by the texture unless it is 0.
    // A quad's corners go round its edge (top left, top right, bottom right,
    // bottom left); triangles take three vertices each, with one 0xAABBGGRR
    // colour per vertex when colors is not null.
    virtual void drawQuad(const GraphicsVertex (&corners)[4], TextureId texture) = 0;
    virtual void drawTriangles(const GraphicsVertex* vertices, const uint32_t* colors, size_t count,
                               TextureId texture) = 0;
    // Draws count vertices as triangles in one call, each vertex in its own
    // colour (the current colour does not tint them).
    virtual void drawBatch(const BatchVertex* vertices, size_t count, TextureId texture) = 0;

    // Texel sampling of a texture: nearest (else linear) filtering, mirrored
    // repeat (else clamp to edge) wrapping.
    virtual void setTextureSampling(TextureId, bool /*nearest*/, bool /*mirroredRepeat*/) {}

    // --- Shader programs and full-window passes ---
    // A backend that has none (the base) links no program and draws no pass.

    // Compiles both stages and links them; 0 when either stage does not
    // compile or the program does not link, with the driver's log in log.
    virtual ProgramId createProgram(const std::string& vertexSource, const std::string& fragmentSource,
                                    std::string& log);
    virtual void deleteProgram(ProgramId) {}
    // Makes the program current; 0 goes back to the fixed pipeline.
    virtual void useProgram(ProgramId) {}
    // The location of a uniform of the program; -1 when it has none of that
    // name (setting -1 is ignored).
    virtual int uniformLocation(ProgramId, const std::string&) { return -1; }
    // Set on the current program.
    virtual void setUniform(int /*location*/, float /*value*/) {}
    virtual void setUniformSampler(int /*location*/, int /*unit*/) {}

    // The frame buffer that stands for the window: 0 (the window's own)
    // unless a headless test draws into a frame buffer object instead.
    void setWindowFrameBuffer(FrameBufferId frameBuffer) { m_windowFrameBuffer = frameBuffer; }
    FrameBufferId windowFrameBuffer() const { return m_windowFrameBuffer; }
    // Binds it for drawing and reading.
    virtual void bindWindowFrameBuffer() {}
    // Copies the rectangle (0, 0, width, height) of the bound frame buffer,
    // bottom row first, into the texture's texels.
    virtual void copyFrameToTexture(TextureId, int /*width*/, int /*height*/) {}
    // Binds the texture (0 unbinds) on texture unit 1 to 7 (0 is the
    // drawing unit); unit 0 is active again afterwards.
    virtual void bindTextureUnit(int /*unit*/, TextureId) {}
    // Draws the texture over the whole viewport, untinted and unblended,
    // through the current program, with identity matrices (both restored
    // afterwards): texture coordinates (1,0), (1,1), (0,1), (0,0) at the
    // corners (1,-1), (1,1), (-1,1), (-1,-1).
    virtual void drawFullWindowQuad(TextureId) {}

    // --- Drawing into a texture ---
    // A backend that cannot (the base) answers false and changes nothing.

    // The window rectangle (x, y, width, height in pixels, bottom-left
    // origin) the quad would cover if drawn now, when it lands upright on
    // whole pixels, and so covers exactly those pixels.
    virtual bool quadWindowRect(const GraphicsVertex (&)[4], int (&)[4]) { return false; }
    // Until endDrawToTexture, everything drawn lands in the texture instead
    // of the window: its texels, bottom row first, become the pixels of the
    // window rectangle (as quadWindowRect gives it) as the window would draw
    // them there, over transparent black, unclipped. The texture is as large
    // as the rectangle. A frame that records draws directly from here on.
    virtual bool beginDrawToTexture(TextureId, const int (&)[4]) { return false; }
    virtual void endDrawToTexture() {}

    // Test hook: texture creation reports OutOfMemory once the textures alive
    // would take more than the budget in bytes; a negative budget is none.
    // Software drivers never run out, so this is how the cache's purge and
    // retry is tested.
    void setTextureByteBudget(int64_t bytes) { m_textureByteBudget = bytes; }
    // Bytes of the textures this backend created and has not deleted.
    int64_t textureBytes() const { return m_textureBytes; }

protected:
    virtual TextureResult doCreateTexture(int width, int height, TextureFormat format, TextureId& id) = 0;
    virtual void doDeleteTexture(TextureId id) = 0;

private:
    int64_t m_textureByteBudget = -1;
    int64_t m_textureBytes = 0;
    FrameBufferId m_windowFrameBuffer = 0;
    std::map<TextureId, int64_t> m_textureSizes;
};

// The backend the kit draws through: the OpenGL one until another is set.
GraphicsBackend& ofGetGraphicsBackend();
// Installs a backend (null brings back a new OpenGL one) and returns the one
// it replaces. Only while nothing draws, on the main thread.
std::unique_ptr<GraphicsBackend> ofSetGraphicsBackend(std::unique_ptr<GraphicsBackend> backend);
