// What the vertex buffer hands the graphics backend: batches split where the
// texture, the state key or the capacity says, quads as two triangles, and
// texture coordinates converted from pixels. Drawn on the recording backend;
// the pictures are fixtures made by tools/make_image_fixtures.sh.

#include "media/OGLVertexBuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/ScopedRecordingBackend.h"
#include "kit/ofImage.h"
#include "utils/ofLog.h"
#include "media/QuadRequests.h"

namespace {

const std::string kSquare = std::string(PK_TESTS_DIR) + "/media/fixtures/square256.png";
const std::string kWide = std::string(PK_TESTS_DIR) + "/media/fixtures/wide.png";

// A unit quad at (x, 0) showing the source pixels (0, 0)-(u, v).
VertexBuffer::Quad quad(float x, ofImage* texture, int32_t key, float u = 1, float v = 1) {
    return makeQuad(x, 0, 1, 1, u, v, texture, key);
}

class OGLVertexBufferTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(square.loadImage(kSquare), ofImage::kLoaded);
        ASSERT_EQ(wide.loadImage(kWide), ofImage::kLoaded);
        backend->clearCommands();
    }

    // The batches drawn since the last call.
    std::vector<GraphicsCommand> batches() {
        std::vector<GraphicsCommand> out;
        for (const GraphicsCommand& c : backend->commands())
            if (c.kind == GraphicsCommandKind::Batch) out.push_back(c);
        backend->clearCommands();
        return out;
    }

    // The vertex counts of the batches drawn since the last call.
    std::vector<size_t> batchSizes() {
        std::vector<size_t> sizes;
        for (const GraphicsCommand& batch : batches()) sizes.push_back(batch.vertices.size());
        return sizes;
    }
    static std::vector<size_t> batchOf(int vertices) {
        return vertices == 0 ? std::vector<size_t>() : std::vector<size_t>{size_t(vertices)};
    }

    ScopedRecordingBackend backend;
    ofImage square;  // 256x256
    ofImage wide;    // 512x256
};

TEST_F(OGLVertexBufferTest, DrawsOneBatchUntilTheTextureTheKeyOrTheRoomRunsOut) {
    struct Add {
        char texture;  // 's' square, 'w' wide, '-' none
        int32_t key;
        int drawnBefore;  // vertices of the batch this add flushes first, 0: none
    };
    struct Case {
        const char* what;
        size_t capacity;
        std::vector<Add> adds;
        int drawnAtFlush;
    } cases[] = {
        {"two quads of one texture and key", 12, {{'s', 0, 0}, {'s', 0, 0}}, 12},
        {"a third quad does not fit", 12, {{'s', 0, 0}, {'s', 0, 0}, {'s', 0, 12}}, 6},
        {"only the state key changes", 12, {{'s', 0, 0}, {'s', 7, 6}}, 6},
        {"only the texture changes", 12, {{'s', 0, 0}, {'w', 0, 6}}, 6},
        {"from a texture to none", 12, {{'s', 0, 0}, {'-', 0, 6}}, 6},
        {"untextured quads batch too", 18, {{'-', 3, 0}, {'-', 3, 0}, {'-', 3, 0}}, 18},
        {"room for exactly one quad", 6, {{'s', 0, 0}, {'s', 0, 6}, {'s', 0, 6}}, 6},
        {"nothing added", 12, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OGLVertexBuffer buffer(c.capacity);
        for (const Add& add : c.adds) {
            ofImage* texture = add.texture == 's' ? &square : add.texture == 'w' ? &wide : nullptr;
            buffer.addQuad(quad(0, texture, add.key));
            EXPECT_EQ(batchSizes(), batchOf(add.drawnBefore));
        }
        buffer.flush();
        EXPECT_EQ(batchSizes(), batchOf(c.drawnAtFlush));
        // A second flush has nothing left to draw.
        buffer.flush();
        EXPECT_TRUE(batches().empty());
    }
}

TEST_F(OGLVertexBufferTest, QuadsBecomeTwoTrianglesWithTextureCoordinatesOfTheTexture) {
    OGLVertexBuffer buffer(12);
    // 128 of 256 pixels is half the texture; the wide picture is 512 wide.
    buffer.addQuad(quad(0, &square, 0, 128, 64));
    buffer.flush();
    buffer.addQuad(quad(0, &wide, 0, 128, 64));
    buffer.addQuad(quad(5, &wide, 0, 512, 256));
    buffer.flush();
    const std::vector<std::string> expected = {
        "bind 1",
        "batch 1: 0,0 1,0 0,1 0,1 1,1 1,0 uv 0,0 0.5,0 0,0.25 0,0.25 0.5,0.25 0.5,0 "
        "rgba ffffffff ffffffff ffffffff ffffffff ffffffff ffffffff",
        "bind 2",
        "batch 2: 0,0 1,0 0,1 0,1 1,1 1,0 5,0 6,0 5,1 5,1 6,1 6,0 "
        "uv 0,0 0.25,0 0,0.25 0,0.25 0.25,0.25 0.25,0 0,0 1,0 0,1 0,1 1,1 1,0 "
        "rgba ffffffff ffffffff ffffffff ffffffff ffffffff ffffffff ffffffff ffffffff ffffffff ffffffff "
        "ffffffff ffffffff",
    };
    EXPECT_EQ(backend->descriptions(), expected);
}

TEST_F(OGLVertexBufferTest, TrianglesKeepTheirOrderAndColoursAndUntexturedCoordinatesStay) {
    ofImage notUploaded;  // decoded only: no texture to convert to
    ASSERT_EQ(notUploaded.decode(kSquare), ofImage::kLoaded);
    OGLVertexBuffer buffer(9);
    VertexBuffer::Triangle t;
    t.vertices[0] = makeVertex(0, 0, 10, 20, 0xff0000ff);
    t.vertices[1] = makeVertex(4, 0, 30, 40, 0x00ff0080);
    t.vertices[2] = makeVertex(0, 4, 50, 60, 0x0000ff00);
    buffer.addTriangle(t);
    t.texture = &notUploaded;
    buffer.addTriangle(t);
    buffer.flush();
    std::vector<GraphicsCommand> drawn = batches();
    ASSERT_EQ(drawn.size(), 2u);
    for (const GraphicsCommand& batch : drawn) {
        EXPECT_EQ(batch.texture, 0u);
        EXPECT_EQ(describe(batch), "batch 0: 0,0 4,0 0,4 rgba ff0000ff 00ff0080 0000ff00");
        ASSERT_EQ(batch.vertices.size(), 3u);
        EXPECT_FLOAT_EQ(batch.vertices[1].u, 30);
        EXPECT_FLOAT_EQ(batch.vertices[2].v, 60);
    }
}

TEST_F(OGLVertexBufferTest, ARequestLargerThanTheBufferIsRefusedWithALogLine) {
    OGLVertexBuffer buffer(5);
    testing::internal::CaptureStdout();
    buffer.addQuad(quad(0, &square, 0));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("does not fit a buffer of 5"), std::string::npos) << log;
    EXPECT_EQ(buffer.count(), 0u);
    // A triangle still fits.
    buffer.addTriangle(VertexBuffer::Triangle());
    buffer.flush();
    std::vector<GraphicsCommand> drawn = batches();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].vertices.size(), 3u);
}

}  // namespace
