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

// A texture name of the backend; 0 is no texture.
using TextureId = uint32_t;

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
    std::map<TextureId, int64_t> m_textureSizes;
};

// The backend the kit draws through: the OpenGL one until another is set.
GraphicsBackend& ofGetGraphicsBackend();
// Installs a backend (null brings back a new OpenGL one) and returns the one
// it replaces. Only while nothing draws, on the main thread.
std::unique_ptr<GraphicsBackend> ofSetGraphicsBackend(std::unique_ptr<GraphicsBackend> backend);
