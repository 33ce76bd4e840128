// Design sizes of scaling images and what they draw, through the recording
// backend; the fixture is a 512x256 picture made by tools/make_image_fixtures.sh.

#include "media/ScalingImage.h"

#include <gtest/gtest.h>

#include "kit/ScopedRecordingBackend.h"
#include "media/ScreenScaler.h"

namespace {

const std::string kWide = std::string(PK_TESTS_DIR) + "/media/fixtures/wide.png";

class ScalingImageTest : public testing::Test {
protected:
    void SetUp() override {
        ScreenScaler::instance() = ScreenScaler();
        ScreenScaler::instance().setDesignSize(1024, 768);
    }
    void TearDown() override { ScreenScaler::instance() = ScreenScaler(); }

    // The quads drawn since the last call.
    std::vector<std::string> quads() {
        std::vector<std::string> out;
        for (const GraphicsCommand& c : backend->commands())
            if (c.kind == GraphicsCommandKind::Quad) out.push_back(describe(c));
        backend->clearCommands();
        return out;
    }

    ScopedRecordingBackend backend;
};

TEST_F(ScalingImageTest, ReportsAndDrawsItsSizeInDesignUnits) {
    struct Case {
        const char* what;
        uint32_t imageSetWidth;  // of a 1024-wide design: the content scale
        float scale;
        float width, height;
        const char* drawnAt10_20;  // in content pixels
    } cases[] = {
        {"image pixels cover two content pixels", 1024, 2.0f, 1024, 512,
         "quad 1: 10,20 1034,20 1034,532 10,532 uv 0,0 1,0 1,1 0,1"},
        {"double-size image set", 2048, 1.0f, 256, 128, "quad 1: 20,40 532,40 532,296 20,296 uv 0,0 1,0 1,1 0,1"},
        {"one to one", 1024, 1.0f, 512, 256, "quad 1: 10,20 522,20 522,276 10,276 uv 0,0 1,0 1,1 0,1"},
    };
    ScalingImage image;
    ASSERT_EQ(image.loadImage(kWide), ofImage::kLoaded);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScreenScaler::instance().setContentScale(c.imageSetWidth, c.imageSetWidth * 3 / 4);
        image.scale = c.scale;
        EXPECT_FLOAT_EQ(image.getWidth(), c.width);
        EXPECT_FLOAT_EQ(image.getHeight(), c.height);
        quads();
        image.draw(10, 20);
        EXPECT_EQ(quads(), std::vector<std::string>{c.drawnAt10_20});
    }
}

TEST_F(ScalingImageTest, SubsectionsAreGivenInDesignUnitsOfTheImage) {
    ScalingImage image;
    ASSERT_EQ(image.loadImage(kWide), ofImage::kLoaded);
    image.scale = 2.0f;  // 1024 x 512 design units
    quads();
    // Design (100, 50, 200, 100) of the image is pixels (50, 25, 100, 50):
    // u from 50/512, v from 25/256.
    image.drawSubsection(0, 0, 200, 100, 100, 50, 200, 100);
    EXPECT_EQ(quads(), std::vector<std::string>{
                           "quad 1: 0,0 200,0 200,100 0,100 uv 0.0976562,0.0976562 0.292969,0.0976562 "
                           "0.292969,0.292969 0.0976562,0.292969"});
    // At content scale 2 the destination doubles and the source stays.
    ScreenScaler::instance().setContentScale(2048, 1536);
    image.drawSubsectionScaled(1, 2, 7, 200, 100, 100, 50, 200, 100);
    const std::vector<GraphicsCommand>& drawn = backend->commands();
    ASSERT_FALSE(drawn.empty());
    const GraphicsCommand& quad = drawn.back();
    EXPECT_EQ(quad.vertices[0].x, 2.0f);
    EXPECT_EQ(quad.vertices[0].y, 4.0f);
    EXPECT_EQ(quad.vertices[0].z, 7.0f);
    EXPECT_EQ(quad.vertices[2].x, 402.0f);
    EXPECT_FLOAT_EQ(quad.vertices[0].u, 100.0f / 512.0f);  // 100 design units x 2 / 2 = 100 pixels
}

TEST_F(ScalingImageTest, LoadsAndReloadsShrunkByItsLoadFactor) {
    ScalingImage image;
    image.loadFactor = 2.0f;
    image.scale = 2.0f;  // what the cache sets for a halved decode
    ASSERT_EQ(image.loadImage(kWide, true), ofImage::kLoaded);
    EXPECT_EQ(image.getPixelWidth(), 256);
    EXPECT_EQ(image.getPixelHeight(), 128);
    EXPECT_FLOAT_EQ(image.getWidth(), 512.0f);
    EXPECT_EQ(image.getByteSize(), 256 * 128 * image.getBitsPerPixel() / 8);
    EXPECT_EQ(image.getPixels(), nullptr);

    // A lost texture comes back from the file with the same factor and flag.
    backend->loseAllTextures();
    quads();
    image.draw(0, 0);
    EXPECT_TRUE(quads().empty());
    EXPECT_TRUE(image.getTextureReference().isValid());
    EXPECT_EQ(image.getPixelWidth(), 256);
    EXPECT_EQ(image.getPixels(), nullptr);

    ScalingImage empty;
    EXPECT_EQ(empty.reload(), ofImage::kNotDecodable);
}

}  // namespace
