#include "kit/ofTexture.h"

#include <gtest/gtest.h>

#include "kit/EglContext.h"
#include "kit/ScopedRecordingBackend.h"

namespace {

// Resets the process-wide switches a test turned on.
struct Switches {
    ~Switches() {
        ofTexture::setUse4444(false);
        ofTexture::setPowerOfTwoSizes(false);
    }
};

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
        EXPECT_EQ(convertToRGBA4444(rgba, 1)[0], c.texel) << int(c.r) << " " << int(c.g) << " " << int(c.b);
    }
}

TEST(ofTexture, SwitchesChooseTheTexelTypeAndTheAllocatedSize) {
    Switches reset;
    ScopedRecordingBackend backend;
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
    EXPECT_EQ(backend->descriptions(),
              (std::vector<std::string>{"create 1 rgba8 5 3", "upload 1 rgba8 5 3", "create 2 rgba4444 8 4",
                                        "upload 2 rgba4444 5 3", "create 3 rgb8 8 4", "upload 3 rgb8 5 3"}));
    EXPECT_EQ(backend->commands()[3].pixels.size(), 5u * 3 * 2);

    // The picture fills part of a power-of-two texture; drawing uses that part.
    const ofTextureData& data = packed.getTextureData();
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
    backend->loseTexture(lost.getTextureData().textureID);
    EXPECT_TRUE(kept.isValid());
    EXPECT_FALSE(lost.isValid());
    backend->clearCommands();
    kept.clear();
    lost.clear();
    kept.clear();
    EXPECT_EQ(backend->descriptions(), (std::vector<std::string>{"delete 1"}));
    EXPECT_EQ(backend->textureBytes(), 0);
    kept.draw(0, 0, 1, 1);  // nothing to draw
    EXPECT_EQ(backend->commands().size(), 1u);
}

TEST(ofTexture, FourBitTexelsReadBackAsTheirSteps) {
    EglContext& gl = EglContext::shared();
    if (!gl.ok()) GTEST_SKIP() << gl.error();
    Switches reset;
    ofTexture::setUse4444(true);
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
