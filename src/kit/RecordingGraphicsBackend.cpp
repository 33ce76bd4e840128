/*
 * Records each graphics call as a GraphicsCommand instead of drawing, and turns the recorded
 * commands into short text lines for comparison. Every call goes through record, which appends a
 * command holding its kind and float arguments and returns it, so the caller can then set the
 * texture id, format, name, vertices or pixels. A map of live texture ids to formats answers
 * isTexture. A cached bound texture keeps repeated binds of the same id out of the list. Program
 * ids and uniform locations come from counters, and a flag can make program creation fail.
 */
#include "kit/RecordingGraphicsBackend.h"

#include <cstdio>

namespace {

// Each kind maps to a one-word tag that starts its line; a value outside the listed enumerators
// falls through to "?".
const char* kindName(GraphicsCommandKind kind) {
    switch (kind) {
    case GraphicsCommandKind::PushMatrix: return "push";
    case GraphicsCommandKind::PopMatrix: return "pop";
    case GraphicsCommandKind::Translate: return "translate";
    case GraphicsCommandKind::Scale: return "scale";
    case GraphicsCommandKind::Rotate: return "rotate";
    case GraphicsCommandKind::MultMatrix: return "matrix";
    case GraphicsCommandKind::SetupScreen: return "screen";
    case GraphicsCommandKind::Color: return "color";
    case GraphicsCommandKind::Blend: return "blend";
    case GraphicsCommandKind::Scissor: return "scissor";
    case GraphicsCommandKind::LineWidth: return "line";
    case GraphicsCommandKind::Clear: return "clear";
    case GraphicsCommandKind::CreateTexture: return "create";
    case GraphicsCommandKind::UploadTexture: return "upload";
    case GraphicsCommandKind::DeleteTexture: return "delete";
    case GraphicsCommandKind::BindTexture: return "bind";
    case GraphicsCommandKind::Quad: return "quad";
    case GraphicsCommandKind::Triangles: return "triangles";
    case GraphicsCommandKind::Batch: return "batch";
    case GraphicsCommandKind::Sampling: return "sampling";
    case GraphicsCommandKind::CreateProgram: return "program";
    case GraphicsCommandKind::DeleteProgram: return "delete-program";
    case GraphicsCommandKind::UseProgram: return "use";
    case GraphicsCommandKind::Uniform: return "uniform";
    case GraphicsCommandKind::Sampler: return "sampler";
    case GraphicsCommandKind::BindFrameBuffer: return "framebuffer";
    case GraphicsCommandKind::CopyFrame: return "copy";
    case GraphicsCommandKind::BindUnit: return "unit";
    case GraphicsCommandKind::FullWindowQuad: return "fullquad";
    }
    return "?";
}

const char* blendName(BlendMode mode) {
    switch (mode) {
    case BlendMode::Disabled: return "off";
    case BlendMode::Alpha: return "alpha";
    case BlendMode::Additive: return "additive";
    }
    return "?";
}

const char* formatName(TextureFormat format) {
    switch (format) {
    case TextureFormat::RGBA8: return "rgba8";
    case TextureFormat::RGB8: return "rgb8";
    case TextureFormat::RGBA4444: return "rgba4444";
    case TextureFormat::LuminanceAlpha8: return "la8";
    }
    return "?";
}

// "%g" keeps lines short: 0.5 gives "0.5", 100 gives "100", and 1234567 gives "1.23457e+06" (six
// significant digits).
std::string number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

// No space inside the pair, so spaces in a line separate whole vertices: "10,20 30,40".
std::string pair(float a, float b) { return number(a) + "," + number(b); }

// 0xAABBGGRR as it reads: RRGGBBAA.
std::string rgba(uint32_t color) {
    // Eight hex digits plus the terminator; for example 0xFF332211 prints as "112233ff".
    char text[16];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x", color & 0xFFu, (color >> 8) & 0xFFu,
                  (color >> 16) & 0xFFu, color >> 24);
    return text;
}

}  // namespace

// Builds a line from the tag plus the fields that kind uses. Some kinds return early with only
// those fields. Create, upload, sampling and copy append their id (and format) and then fall
// through to the float values. Uniform and sampler put the name before the value. Quads, triangles
// and batches print the texture and positions, add uv only when the texture is nonzero, and add
// colours only for a batch. For example, an untextured quad gives "quad 0: 0,0 10,0 10,10 0,10".
std::string describe(const GraphicsCommand& command) {
    std::string text = kindName(command.kind);
    switch (command.kind) {
    case GraphicsCommandKind::Blend:
        return text + " " + blendName(command.blend);
    case GraphicsCommandKind::CreateTexture:
    case GraphicsCommandKind::UploadTexture:
        text += " " + std::to_string(command.texture) + " " + formatName(command.format);
        break;
    case GraphicsCommandKind::DeleteTexture:
    case GraphicsCommandKind::BindTexture:
    case GraphicsCommandKind::CreateProgram:
    case GraphicsCommandKind::DeleteProgram:
    case GraphicsCommandKind::UseProgram:
    case GraphicsCommandKind::BindFrameBuffer:
    case GraphicsCommandKind::FullWindowQuad:
        return text + " " + std::to_string(command.texture);
    case GraphicsCommandKind::Sampling:
    case GraphicsCommandKind::CopyFrame:
        text += " " + std::to_string(command.texture);
        break;
    case GraphicsCommandKind::BindUnit:
        // values.at(0) throws if a BindUnit command was built without its unit value.
        return text + " " + number(command.values.at(0)) + " " + std::to_string(command.texture);
    case GraphicsCommandKind::Uniform:
    case GraphicsCommandKind::Sampler:
        text += " " + command.name;
        break;
    case GraphicsCommandKind::Quad:
    case GraphicsCommandKind::Triangles:
    case GraphicsCommandKind::Batch: {
        text += " " + std::to_string(command.texture) + ":";
        for (const GraphicsVertex& v : command.vertices) text += " " + pair(v.x, v.y);
        if (command.texture) {
            text += " uv";
            for (const GraphicsVertex& v : command.vertices) text += " " + pair(v.u, v.v);
        }
        if (command.kind == GraphicsCommandKind::Batch) {
            text += " rgba";
            for (uint32_t color : command.colors) text += " " + rgba(color);
        }
        return text;
    }
    default:
        break;
    }
    // Every other kind lists its values in order: translate(5, 0, 0) becomes "translate 5 0 0",
    // and a disabled scissor becomes "scissor 0".
    for (float value : command.values) text += " " + number(value);
    return text;
}

// The thread that builds the backend counts as the context thread; hasContext is false on any
// other thread.
RecordingGraphicsBackend::RecordingGraphicsBackend() : m_contextThread(std::this_thread::get_id()) {}

std::vector<std::string> RecordingGraphicsBackend::descriptions() const {
    std::vector<std::string> lines;
    lines.reserve(m_commands.size());
    for (const GraphicsCommand& command : m_commands) lines.push_back(describe(command));
    return lines;
}

void RecordingGraphicsBackend::clearCommands() { m_commands.clear(); }

// Simulates the context dropping a texture without recording a command. The bind cache is reset so
// the next draw with that id records a bind again.
void RecordingGraphicsBackend::loseTexture(TextureId id) {
    m_textures.erase(id);
    if (m_boundTexture == id) m_boundTexture = 0;
}

void RecordingGraphicsBackend::loseAllTextures() {
    m_textures.clear();
    m_boundTexture = 0;
}

bool RecordingGraphicsBackend::hasContext() const {
    return m_contextAvailable && std::this_thread::get_id() == m_contextThread;
}

// The returned reference lets a caller fill in fields the float list cannot carry. Callers set
// them at once, before recording anything else.
GraphicsCommand& RecordingGraphicsBackend::record(GraphicsCommandKind kind, std::vector<float> values) {
    GraphicsCommand command;
    command.kind = kind;
    command.values = std::move(values);
    m_commands.push_back(std::move(command));
    return m_commands.back();
}

void RecordingGraphicsBackend::pushMatrix() { record(GraphicsCommandKind::PushMatrix); }
void RecordingGraphicsBackend::popMatrix() { record(GraphicsCommandKind::PopMatrix); }
void RecordingGraphicsBackend::translate(float x, float y, float z) { record(GraphicsCommandKind::Translate, {x, y, z}); }
void RecordingGraphicsBackend::scale(float x, float y, float z) { record(GraphicsCommandKind::Scale, {x, y, z}); }
void RecordingGraphicsBackend::rotate(float degrees) { record(GraphicsCommandKind::Rotate, {degrees}); }

void RecordingGraphicsBackend::multMatrix(const float* matrix4x4) {
    record(GraphicsCommandKind::MultMatrix, std::vector<float>(matrix4x4, matrix4x4 + 16));
}

void RecordingGraphicsBackend::setupScreen(int width, int height) {
    record(GraphicsCommandKind::SetupScreen, {float(width), float(height)});
}

void RecordingGraphicsBackend::setColor(float r, float g, float b, float a) {
    record(GraphicsCommandKind::Color, {r, g, b, a});
}

// The mode goes into its own field, not into values, so describe can print it by name.
void RecordingGraphicsBackend::setBlendMode(BlendMode mode) { record(GraphicsCommandKind::Blend).blend = mode; }

// Off records the single value 0; on records 1 and then the rectangle, so the two cases can be
// told apart by their first value.
void RecordingGraphicsBackend::setScissor(bool enabled, int x, int y, int width, int height) {
    if (!enabled) {
        record(GraphicsCommandKind::Scissor, {0});
        return;
    }
    record(GraphicsCommandKind::Scissor, {1, float(x), float(y), float(width), float(height)});
}

void RecordingGraphicsBackend::setLineWidth(float width) { record(GraphicsCommandKind::LineWidth, {width}); }

void RecordingGraphicsBackend::clear(float r, float g, float b, float a) {
    record(GraphicsCommandKind::Clear, {r, g, b, a});
}

// Ids come from a counter that only increases, so a deleted id is never handed out again. Creation
// here always reports Created.
TextureResult RecordingGraphicsBackend::doCreateTexture(int width, int height, TextureFormat format, TextureId& id) {
    id = m_nextTexture++;
    m_textures[id] = format;
    GraphicsCommand& command = record(GraphicsCommandKind::CreateTexture, {float(width), float(height)});
    command.texture = id;
    command.format = format;
    return TextureResult::Created;
}

// Copies width × height × bytes-per-pixel bytes. Null pixels still record the upload, with an
// empty pixel list.
void RecordingGraphicsBackend::uploadTexture(TextureId id, int width, int height, TextureFormat format,
                                             const void* pixels) {
    GraphicsCommand& command = record(GraphicsCommandKind::UploadTexture, {float(width), float(height)});
    command.texture = id;
    command.format = format;
    if (pixels) {
        const auto* bytes = static_cast<const uint8_t*>(pixels);
        command.pixels.assign(bytes, bytes + size_t(width) * height * textureBytesPerPixel(format));
    }
}

void RecordingGraphicsBackend::uploadTextureRows(TextureId id, int width, int firstRow, int rows,
                                                 TextureFormat format, const void* pixels) {
    // The third value, firstRow, tells a row upload apart from a whole upload in the text: "upload
    // 4 rgba8 64 8 16".
    GraphicsCommand& command =
        record(GraphicsCommandKind::UploadTexture, {float(width), float(rows), float(firstRow)});
    command.texture = id;
    command.format = format;
    if (pixels) {
        const auto* bytes = static_cast<const uint8_t*>(pixels);
        command.pixels.assign(bytes, bytes + size_t(width) * rows * textureBytesPerPixel(format));
    }
}

void RecordingGraphicsBackend::doDeleteTexture(TextureId id) {
    // The texture is forgotten before the command is recorded, so isTexture turns false and a
    // later bind of the id is recorded again.
    loseTexture(id);
    record(GraphicsCommandKind::DeleteTexture).texture = id;
}

bool RecordingGraphicsBackend::isTexture(TextureId id) const { return m_textures.count(id) != 0; }

void RecordingGraphicsBackend::bindForDraw(TextureId texture) {
    // Only changes of texture are recorded: two quads of texture 3 in a row give one bind and then
    // two quad commands.
    if (texture == m_boundTexture) return;
    m_boundTexture = texture;
    record(GraphicsCommandKind::BindTexture).texture = texture;
}

void RecordingGraphicsBackend::drawQuad(const GraphicsVertex (&corners)[4], TextureId texture) {
    bindForDraw(texture);
    GraphicsCommand& command = record(GraphicsCommandKind::Quad);
    command.texture = texture;
    command.vertices.assign(corners, corners + 4);
}

void RecordingGraphicsBackend::drawTriangles(const GraphicsVertex* vertices, const uint32_t* colors, size_t count,
                                             TextureId texture) {
    // Fewer than three vertices record nothing at all, not even a bind.
    if (!vertices || count < 3) return;
    bindForDraw(texture);
    GraphicsCommand& command = record(GraphicsCommandKind::Triangles);
    command.texture = texture;
    command.vertices.assign(vertices, vertices + count);
    if (colors) command.colors.assign(colors, colors + count);
}

void RecordingGraphicsBackend::drawBatch(const BatchVertex* vertices, size_t count, TextureId texture) {
    if (!vertices || count < 3) return;
    bindForDraw(texture);
    GraphicsCommand& command = record(GraphicsCommandKind::Batch);
    command.texture = texture;
    command.vertices.reserve(count);
    command.colors.reserve(count);
    for (const BatchVertex* v = vertices; v != vertices + count; ++v) {
        command.vertices.push_back({v->x, v->y, v->z, v->u, v->v});
        // Packs the bytes as 0xAABBGGRR, the layout rgba prints: r 0x11, g 0x22, b 0x33, a 0xff
        // give 0xFF332211.
        command.colors.push_back(uint32_t(v->r) | uint32_t(v->g) << 8 | uint32_t(v->b) << 16 | uint32_t(v->a) << 24);
    }
}

void RecordingGraphicsBackend::setTextureSampling(TextureId id, bool nearest, bool mirroredRepeat) {
    record(GraphicsCommandKind::Sampling, {nearest ? 1.0f : 0.0f, mirroredRepeat ? 1.0f : 0.0f}).texture = id;
}

// The shader sources are ignored. When m_programsFail is set, the id is 0 and the log is filled
// in, but a CreateProgram command is still recorded, with id 0.
ProgramId RecordingGraphicsBackend::createProgram(const std::string&, const std::string&, std::string& log) {
    log.clear();
    ProgramId program = 0;
    if (m_programsFail)
        log = "link: failed (recording backend)";
    else
        program = m_nextProgram++;
    record(GraphicsCommandKind::CreateProgram).texture = program;
    return program;
}

void RecordingGraphicsBackend::deleteProgram(ProgramId program) {
    record(GraphicsCommandKind::DeleteProgram).texture = program;
}

void RecordingGraphicsBackend::useProgram(ProgramId program) {
    record(GraphicsCommandKind::UseProgram).texture = program;
}

// Each (program, name) pair gets its own location, numbered in order of first request across all
// programs, so one name in two programs gets two locations. Program 0 gives -1, which the setters
// ignore.
int RecordingGraphicsBackend::uniformLocation(ProgramId program, const std::string& name) {
    if (program == 0) return -1;
    auto found = m_uniformLocations.find({program, name});
    if (found != m_uniformLocations.end()) return found->second;
    const int location = static_cast<int>(m_uniformNames.size());
    m_uniformLocations[{program, name}] = location;
    m_uniformNames[location] = name;
    return location;
}

void RecordingGraphicsBackend::setUniform(int location, float value) {
    if (location < 0) return;
    // The command stores the uniform's name rather than its location, so the text does not depend
    // on the order in which locations were handed out.
    record(GraphicsCommandKind::Uniform, {value}).name = m_uniformNames[location];
}

void RecordingGraphicsBackend::setUniformSampler(int location, int unit) {
    if (location < 0) return;
    record(GraphicsCommandKind::Sampler, {float(unit)}).name = m_uniformNames[location];
}

void RecordingGraphicsBackend::bindWindowFrameBuffer() {
    // The window's framebuffer id, as windowFrameBuffer gives it, goes into the texture field,
    // which describe prints.
    record(GraphicsCommandKind::BindFrameBuffer).texture = windowFrameBuffer();
}

void RecordingGraphicsBackend::copyFrameToTexture(TextureId texture, int width, int height) {
    record(GraphicsCommandKind::CopyFrame, {float(width), float(height)}).texture = texture;
}

void RecordingGraphicsBackend::bindTextureUnit(int unit, TextureId texture) {
    // The unit is stored as a float value and the texture in its field; describe prints the unit
    // first and the texture second.
    record(GraphicsCommandKind::BindUnit, {float(unit)}).texture = texture;
}

void RecordingGraphicsBackend::drawFullWindowQuad(TextureId texture) {
    record(GraphicsCommandKind::FullWindowQuad).texture = texture;
}
