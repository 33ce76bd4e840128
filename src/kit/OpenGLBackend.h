#pragma once
// The graphics backend over OpenGL (compatibility profile; Mesa in tests):
// fixed-function matrices, client vertex arrays and 2-D textures. Entry
// points beyond OpenGL 1.1 come through GLEW.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kit/FrameRecord.h"
#include "kit/GraphicsBackend.h"
#include "kit/QuadBatch.h"

class OpenGLBackend : public GraphicsBackend {
public:
    // Answers from the current GLX or EGL context of the calling thread, so
    // a thread without one is told so instead of guessing.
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
    void uploadTextureRows(TextureId id, int width, int firstRow, int rows, TextureFormat format,
                           const void* pixels) override;
    bool isTexture(TextureId id) const override;

    void drawQuad(const GraphicsVertex (&corners)[4], TextureId texture) override;
    void drawTriangles(const GraphicsVertex* vertices, const uint32_t* colors, size_t count,
                       TextureId texture) override;
    void drawBatch(const BatchVertex* vertices, size_t count, TextureId texture) override;
    void setTextureSampling(TextureId id, bool nearest, bool mirroredRepeat) override;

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
    bool quadWindowRect(const GraphicsVertex (&corners)[4], int (&rect)[4]) override;
    bool beginDrawToTexture(TextureId texture, const int (&rect)[4]) override;
    void endDrawToTexture() override;

    // While on, quads are gathered and drawn one call per run of quads with
    // the same texture and drawing state (colours and transforms travel with
    // each corner); anything else the graphics layer is asked first draws
    // what was gathered. The window turns it on around a frame's drawing;
    // whoever reads pixels or calls OpenGL directly meanwhile flushes first.
    void setQuadBatching(bool on);
    bool quadBatching() const { return m_batching; }
    void flushQuads();
    // Draw calls made through this backend so far, for benchmarks.
    uint64_t drawCalls() const { return m_drawCalls; }

    // A window frame drawn only where it changed. Between beginFrame and
    // endFrame quads are gathered as above, and what the frame draws is
    // recorded instead of drawn (with record false, or after anything the
    // record cannot hold, it is drawn directly as it comes). endFrame then
    // compares the record with the last frame's: the same picture draws
    // nothing; otherwise the record is drawn again, clipped to the
    // rectangles that changed, where the last picture is kept: in the
    // window frame buffer itself when it keeps what is drawn into it from
    // frame to frame (a window shown by copying from its back buffer,
    // never swapped), else in a frame buffer object of the backend, which
    // is then copied whole to the window frame buffer. What cannot be recorded: a program,
    // frame buffer or texture unit, a copy of the frame, texels uploaded or
    // sampling changed mid-frame, quads under a projective matrix, reads
    // (flushQuads), a projection of another size.
    enum class FrameOutcome {
        Unchanged,  // nothing drawn: the window keeps its picture
        Partial,    // the changed rectangles drawn and the frame copied
        Full,       // the whole frame drawn and copied
        Direct      // drawn straight into the window frame buffer
    };
    void beginFrame(int width, int height, bool record = true);
    FrameOutcome endFrame(bool windowKeepsFrames = false);
    // The next frame draws in full: the window lost its picture (exposed,
    // resized) or something outside the backend drew into it.
    void redrawNextFrameInFull() { m_fullNext = true; }
    // Pieces that only moved, each corner by less than the pixels since the
    // window last showed them, stay as shown (even while other things are
    // drawn), for up to holdFrames frames in a row: a slow animation is then
    // drawn as often as it moves a pixel, not every frame, and where it
    // stops it is drawn exactly. 0 pixels (the default) draws every change.
    void setNearPixels(float pixels, int holdFrames);
    // While the window rests, a frame whose changes since the shown one are
    // all gentle (colours, corners moved by less than the pixels) waits for
    // the next when the frame before it was drawn: a twinkle, a pulse or a
    // drift is drawn at half the resting rate, a brisk move at all of it.
    // 0 pixels (the default) holds nothing.
    void setGentlePixels(float pixels) { m_gentlePixels = std::max(pixels, 0.0f); }
    // Whether the window's loop rests this frame (set before endFrame).
    void setResting(bool resting) { m_resting = resting; }
    // The rectangles the last Partial or Full frame drew.
    const DamageList& lastDamage() const { return m_damage; }
    FrameOutcome lastOutcome() const { return m_lastOutcome; }

protected:
    TextureResult doCreateTexture(int width, int height, TextureFormat format, TextureId& id) override;
    void doDeleteTexture(TextureId id) override;

private:
    static bool currentContext();
    // The model-view matrix becomes the base the gathered corners are
    // relative to.
    void takeBatchBase();
    void drawArrays(const BatchVertex* vertices, size_t count, TextureId texture, int positionSize);
    // Whether the run about to be drawn under the current matrices puts its
    // texels one to one on pixels, so nearest sampling gives the same pixels.
    bool samplesOneToOne(const BatchVertex* vertices, size_t count, TextureId texture, int positionSize) const;
    // A sampler object that samples nearest, made in the current context on
    // first use; 0 where the driver has none.
    uint32_t nearestSampler();
    // Draws the gathered runs, or records them while a frame records.
    void flushRuns();
    // The frame stops recording: what it recorded is drawn now, and it goes
    // on drawing directly.
    void stopRecording();
    // Draws a record's items, each in its own state, clipped to the
    // rectangle when one is given; the current state is restored after.
    void replay(const FrameRecord& record, const DamageRect* clip);
    // Draws a record's items inside the rectangles only: each item in one
    // draw of its triangles cut to them, or, where they cannot be cut, once
    // per rectangle under a scissor. The current state is restored after.
    void replayCut(const FrameRecord& record, const DamageList& damage);
    // The first item whose pixels in the area are not all painted over.
    static size_t firstDrawnIn(const FrameRecord& record, const DamageRect& area);
    void drawItem(const FrameRecord& record, const FrameRecord::Item& item, const DamageRect* clip);
    static void scissorToWindowRect(int height, const DamageRect& rect);
    void applyBlend(BlendMode mode);
    FrameRecord::State recordedState() const;
    void applyScissor();
    // A texture's texels or sampling changed (or it came or went).
    void touchTexture(TextureId id);
    uint64_t textureVersion(TextureId id) const;
    FrameOutcome finishFrame(bool windowKeepsFrames);
    bool keepFrameOf(int width, int height);
    void copyKeptFrameToWindow();

    float m_color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    bool m_batching = false;
    QuadBatch m_batch;
    float m_batchBase[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The mode the gathered quads are drawn in; unknown until set once.
    bool m_blendKnown = false;
    BlendMode m_blend = BlendMode::Disabled;
    uint64_t m_drawCalls = 0;

    bool m_scissorOn = false;
    int m_scissor[4] = {0, 0, 0, 0};
    bool m_inFrame = false;
    // The thread drawing the frame under way, if any.
    std::atomic<std::thread::id> m_frameThread{};
    bool m_frameHasContext = false;
    bool m_recording = false;
    bool m_fullNext = true;
    bool m_previousValid = false;
    bool m_keptInWindow = false;
    FrameRecord m_records[2];
    int m_current = 0;
    float m_nearPixels = 0.0f;
    int m_nearHoldFrames = 0;
    float m_gentlePixels = 0.0f;
    bool m_resting = false;
    // The last frame with changes was held as gentle: this one is drawn.
    bool m_heldGently = false;
    int m_nearHeld = 0;
    DamageList m_damage;
    std::vector<BatchVertex> m_replayScratch;
    std::vector<BatchVertex> m_cutScratch;
    FrameOutcome m_lastOutcome = FrameOutcome::Direct;
    std::unordered_map<TextureId, uint64_t> m_textureVersions;
    uint64_t m_lastTextureVersion = 0;
    uint32_t m_keptFrame = 0;
    uint32_t m_keptColour = 0;
    int m_keptWidth = 0;
    int m_keptHeight = 0;
    // Texture sizes in texels, as created.
    std::unordered_map<TextureId, std::pair<int, int>> m_textureSizes;
    uint32_t m_nearestSampler = 0;
    // The frame buffer object drawing into a texture, made on first use,
    // and what it replaced until endDrawToTexture.
    uint32_t m_textureFrame = 0;
    TextureId m_textureTarget = 0;
    int m_targetSavedDraw = 0;
    int m_targetSavedRead = 0;
};

// Loads the OpenGL entry points beyond 1.1 for the current context (GLX
// under a window, EGL headless); true when they are there. Call once a
// context is current; later calls cost nothing.
bool ofLoadGlEntryPoints();
