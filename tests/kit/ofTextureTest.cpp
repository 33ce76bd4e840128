/*
 * Tests ofTexture against a recording graphics backend, whose text descriptions of create, upload,
 * delete, blend and quad commands are compared in order. One test also reads a texture back from a
 * real EGL context. The tests cover 4-4-4-4 texel packing, the two process-wide switches (4-4-4-4
 * packing and power-of-two sizes), clearing and lost textures, and drawing opaque pictures with
 * blending off. Switches turns both switches off when it goes out of scope, because their state
 * outlasts a test. The blending test restores blending and colour at its end for the same reason.
 */
#include "kit/ofTexture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "kit/EglContext.h"
#include "kit/ScopedRecordingBackend.h"
#include "kit/ofGraphics.h"

namespace {

// The blending changes and quads drawn since the last clear.
std::vector<std::string> blendsAndQuads(const RecordingGraphicsBackend& backend) {
    std::vector<std::string> seen;
    for (const std::string& line : backend.descriptions())
        if (line.rfind("blend", 0) == 0 || line.rfind("quad", 0) == 0) seen.push_back(line);
    return seen;
}

// Resets the process-wide switches a test turned on.
struct Switches {
    ~Switches() {
        ofTexture::setUse4444(false);
        ofTexture::setPowerOfTwoSizes(false);
    }
};

// Each 8-bit channel maps to the nearest 4-bit step s, which stands for 17*s. The steps are packed
// r, g, b, a from the high nibble to the low one. For example, 255,0,0,128 packs as F,0,0,8.
TEST(ofTexture, FourBitTexelsRoundEachChannelToTheNearestStep) {
    struct Case {
        uint8_t r, g, b, a;
        uint16_t texel;
    } cases[] = {
        {0, 0, 0, 0, 0x0000},
        {255, 255, 255, 255, 0xFFFF},
        {255, 0, 0, 128, 0xF008},  // 128 of 255 is nearer step 8 (136) than 7 (119)
        {17, 34, 51, 68, 0x1234},  // exact steps stay
        {8, 9, 25, 26, 0x0112},    // 8 rounds down, 9 up; 25 down, 26 up
    };
    for (const Case& c : cases) {
        const uint8_t rgba[4] = {c.r, c.g, c.b, c.a};
        // Only the first texel of the returned buffer is compared, since each case converts one
        // pixel.
        EXPECT_EQ(convertToRGBA4444(rgba, 1)[0], c.texel) << int(c.r) << " " << int(c.g) << " " << int(c.b);
    }
}

TEST(ofTexture, SwitchesChooseTheTexelTypeAndTheAllocatedSize) {
    Switches reset;
    ScopedRecordingBackend backend;
    // Zero-filled RGBA and RGB pictures, 5 wide and 3 high.
    const uint8_t rgba[5 * 3 * 4] = {};
    const uint8_t rgb[5 * 3 * 3] = {};

    ofTexture plain;
    ASSERT_EQ(plain.allocate(5, 3, TextureFormat::RGBA8), TextureResult::Created);
    plain.loadData(rgba, 5, 3, TextureFormat::RGBA8);

    ofTexture::setUse4444(true);
    ofTexture::setPowerOfTwoSizes(true);
    ofTexture packed, colour;
    ASSERT_EQ(packed.allocate(5, 3, TextureFormat::RGBA8), TextureResult::Created);
    packed.loadData(rgba, 5, 3, TextureFormat::RGBA8);
    ASSERT_EQ(colour.allocate(5, 3, TextureFormat::RGB8), TextureResult::Created);  // no alpha: left alone
    colour.loadData(rgb, 5, 3, TextureFormat::RGB8);
    // Texture ids count from 1 in allocation order. With both switches on, the RGBA texture is
    // created as rgba4444 at 8 by 4, the powers of two that hold 5 and 3, while its upload stays 5
    // by 3. The RGB texture has no alpha, so it keeps rgb8 but is still rounded up to 8 by 4.
    EXPECT_EQ(backend->descriptions(),
              (std::vector<std::string>{"create 1 rgba8 5 3", "upload 1 rgba8 5 3", "create 2 rgba4444 8 4",
                                        "upload 2 rgba4444 5 3", "create 3 rgb8 8 4", "upload 3 rgb8 5 3"}));
    // Command 3 is the packed upload: 15 texels at 2 bytes each, which is 30 bytes.
    EXPECT_EQ(backend->commands()[3].pixels.size(), 5u * 3 * 2);

    // The picture fills part of a power-of-two texture; drawing uses that part.
    const ofTextureData& data = packed.getTextureData();
    // tex_t and tex_u are the used fractions across and down: 5/8 = 0.625 and 3/4 = 0.75. They
    // become the far texture coordinates of the drawn quad.
    EXPECT_FLOAT_EQ(data.tex_t, 5.0f / 8);
    EXPECT_FLOAT_EQ(data.tex_u, 3.0f / 4);
    backend->clearCommands();
    packed.draw(0, 0, 5, 3);
    EXPECT_EQ(backend->descriptions().back(), "quad 2: 0,0 5,0 5,3 0,3 uv 0,0 0.625,0 0.625,0.75 0,0.75");
}

TEST(ofTexture, ClearingDeletesOnceAndALostTextureIsOnlyForgotten) {
    ScopedRecordingBackend backend;
    ofTexture kept, lost;
    ASSERT_EQ(kept.allocate(2, 2, TextureFormat::RGB8), TextureResult::Created);
    ASSERT_EQ(lost.allocate(2, 2, TextureFormat::RGB8), TextureResult::Created);
    // The backend drops the texture behind the object's back. isValid then reports false, even
    // though the object still holds the id.
    backend->loseTexture(lost.getTextureData().textureID);
    EXPECT_TRUE(kept.isValid());
    EXPECT_FALSE(lost.isValid());
    backend->clearCommands();
    kept.clear();
    lost.clear();
    kept.clear();
    // Only kept issues a delete. The lost texture is forgotten without one, and the second clear
    // of kept finds nothing left to delete.
    EXPECT_EQ(backend->descriptions(), (std::vector<std::string>{"delete 1"}));
    EXPECT_EQ(backend->textureBytes(), 0);
    kept.draw(0, 0, 1, 1);  // nothing to draw
    // The single command is the delete from above, so drawing a cleared texture recorded nothing.
    EXPECT_EQ(backend->commands().size(), 1u);
}

// A picture with no see-through texel, drawn at full alpha over alpha
// blending, is drawn with blending off and blending comes back after it;
// anything else is drawn as it was.
TEST(ofTexture, OpaquePicturesAtFullAlphaAreDrawnWithoutBlending) {
    Switches reset;
    ScopedRecordingBackend backend;
    uint8_t opaqueRgba[2 * 2 * 4];
    std::fill(std::begin(opaqueRgba), std::end(opaqueRgba), 255);
    uint8_t oneTexelBelow[2 * 2 * 4];
    std::copy(std::begin(opaqueRgba), std::end(opaqueRgba), oneTexelBelow);
    // Byte 15 is the alpha of the fourth texel (bytes 12 to 15).
    oneTexelBelow[15] = 254;
    const uint8_t rgb[2 * 2 * 3] = {};
    struct Case {
        const char* what;
        const uint8_t* pixels;
        TextureFormat format;
        bool use4444;
        bool opaque;
    } cases[] = {
        {"rgb", rgb, TextureFormat::RGB8, false, true},
        {"rgba all 255", opaqueRgba, TextureFormat::RGBA8, false, true},
        {"rgba all 255 as 4-4-4-4", opaqueRgba, TextureFormat::RGBA8, true, true},
        {"one alpha of 254", oneTexelBelow, TextureFormat::RGBA8, false, false},
        {"one alpha of 254 as 4-4-4-4", oneTexelBelow, TextureFormat::RGBA8, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ofTexture::setUse4444(c.use4444);
        ofTexture texture;
        ASSERT_EQ(texture.allocate(2, 2, c.format), TextureResult::Created);
        texture.loadData(c.pixels, 2, 2, c.format);
        EXPECT_EQ(texture.isOpaque(), c.opaque);
        const std::string quad = "quad " + std::to_string(texture.getTextureData().textureID) +
                                 ": 0,0 2,0 2,2 0,2 uv 0,0 1,0 1,1 0,1";
        ofEnableAlphaBlending();
        ofSetColor(255, 255, 255, 255);
        backend->clearCommands();
        texture.draw(0, 0, 2, 2);
        // An opaque picture has blending turned off around its quad and set back to alpha after
        // it. The RGB case counts as opaque because it has no alpha at all.
        EXPECT_EQ(blendsAndQuads(*backend), c.opaque ? (std::vector<std::string>{"blend off", quad, "blend alpha"})
                                                    : (std::vector<std::string>{quad}));
        // A tint below full alpha, additive or no blending: as asked.
        for (const std::function<void()>& state : std::vector<std::function<void()>>{
                 [] { ofSetColor(255, 255, 255, 254); }, [] { ofEnableAdditiveBlending(); },
                 [] { ofDisableAlphaBlending(); }}) {
            // Each state starts from alpha blending and a full-alpha tint, then changes one thing.
            // None of the three states may lose blending for the quad.
            ofEnableAlphaBlending();
            ofSetColor(255, 255, 255, 255);
            state();
            backend->clearCommands();
            texture.draw(0, 0, 2, 2);
            EXPECT_EQ(blendsAndQuads(*backend), (std::vector<std::string>{quad}));
        }
    }
    // As a new process has it, for the tests after this one.
    ofDisableAlphaBlending();
    ofSetColor(255, 255, 255, 255);
}

TEST(ofTexture, FourBitTexelsReadBackAsTheirSteps) {
    EglContext& gl = EglContext::shared();
    // Skips with the shared context's error when no EGL context could be made.
    if (!gl.ok()) GTEST_SKIP() << gl.error();
    Switches reset;
    ofTexture::setUse4444(true);
    // The channels are 255,128,17,0 and 9,200,60,255. They round to steps 15,8,1,0 and 1,12,4,15,
    // which read back as 17 times each step.
    const uint8_t rgba[2 * 1 * 4] = {255, 128, 17, 0, 9, 200, 60, 255};
    ofTexture texture;
    ASSERT_EQ(texture.allocate(2, 1, TextureFormat::RGBA8), TextureResult::Created);
    texture.loadData(rgba, 2, 1, TextureFormat::RGBA8);
    std::vector<uint8_t> texels = EglContext::textureRGBA(texture.getTextureData().textureID, 2, 1);
    // A 4-bit step s reads back as s * 17.
    const std::vector<uint8_t> expected = {255, 136, 17, 0, 17, 204, 68, 255};
    EXPECT_EQ(texels, expected);
}

}  // namespace
