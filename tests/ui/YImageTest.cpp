// Image widgets read from a layout fixture and drawn through the recording
// backend: the picture's size for an image without one, stretch, fit and
// fill, flips, "tex_rect" regions, pictures acquired on enter and released by
// path on leave, background queueing, and pictures handed over in code. The
// pictures (40x20 and 30x30) are made by tools/make_image_fixtures.sh.

#include "ui/YImage.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/ScopedRecordingBackend.h"
#include "media/ImageLoaderThread.h"
#include "media/ScalingImage.h"
#include "ui/AnimatedImage.h"
#include "ui/DrawnQuads.h"
#include "ui/LayoutEnvironment.h"
#include "ui/YButton.h"
#include "ui/YImageScale9.h"

namespace {

const std::string kFixtures = std::string(PK_TESTS_DIR) + "/ui/fixtures";

class YImageTest : public testing::Test {
protected:
    void SetUp() override {
        screen.loadFromFile("images.xml");
        ASSERT_TRUE(screen.isXmlLoaded());
    }

    YImage& image(const std::string& name) {
        YImage* found = dynamic_cast<YImage*>(screen.findChild(name, false));
        if (!found) throw std::runtime_error("no image " + name);
        return *found;
    }
    int references(const std::string& path) {
        auto status = environment.images().entryStatus(ImageManager::cacheKey(environment.images().imagePath(path, 0)));
        return status ? status->references : 0;
    }

    ScopedRecordingBackend backend;
    LayoutEnvironment environment{kFixtures, "full"};
    Widget screen;
};

TEST_F(YImageTest, ReadsItsAttributesAfterTheWidgets) {
    struct Case {
        const char* name;
        const char* path;
        bool autoSize;
        int mode;
        bool flipX, flipY;
        ofRectangle source;
    };
    const Case cases[] = {
        {"auto", "pics/wide.png", true, YImage::kStretch, false, false, ofRectangle()},
        {"stretch", "pics/wide.png", false, YImage::kStretch, false, false, ofRectangle()},
        {"fit", "pics/wide.png", false, YImage::kAspectFit, false, false, ofRectangle()},
        {"fill", "pics/wide.png", false, YImage::kAspectFill, false, false, ofRectangle()},
        // The comparison is exact.
        {"lower_case", "pics/wide.png", false, YImage::kStretch, false, false, ofRectangle()},
        // A flag that is not a number is off.
        {"flip_fit", "pics/wide.png", false, YImage::kAspectFit, true, false, ofRectangle()},
        {"flip_both_fill", "pics/wide.png", false, YImage::kAspectFill, true, true, ofRectangle()},
        // Without a picture path the rectangle is not read.
        {"rect_without_image", "", false, YImage::kStretch, false, false, ofRectangle()},
        {"three_numbers", "pics/wide.png", false, YImage::kStretch, false, false, ofRectangle(1, 2, 3, 0)},
        {"region", "pics/wide.png", false, YImage::kStretch, false, false, ofRectangle(10, 0, 20, 10)},
        // A leading "/" is the image folder's root.
        {"small_panel", "pics/square30.png", false, YImage::kStretch, true, false, ofRectangle()},
    };
    for (const Case& c : cases) {
        YImage& w = image(c.name);
        EXPECT_EQ(w.getImagePath(), c.path) << c.name;
        EXPECT_EQ(w.isAutoSize(), c.autoSize) << c.name;
        EXPECT_EQ(w.getContentMode(), c.mode) << c.name;
        EXPECT_EQ(w.isFlippedX(), c.flipX) << c.name;
        EXPECT_EQ(w.isFlippedY(), c.flipY) << c.name;
        EXPECT_EQ(w.getTextureRegion().source, c.source) << c.name;
        EXPECT_EQ(w.getTexture(), nullptr) << c.name << ": nothing is acquired before enter";
    }
    // A nine-slice image reads the same attributes.
    EXPECT_NE(dynamic_cast<YImageScale9*>(&image("small_panel")), nullptr);
    EXPECT_EQ(image("region").getPrior(), 7);
    EXPECT_EQ(image("fit").getPrior(), 0);
}

TEST_F(YImageTest, DrawsItsPictureStretchedFittedOrFilledIntoItsBounds) {
    screen.enter();
    // Texture 1 is wide.png, the first picture acquired.
    struct Case {
        const char* name;
        std::vector<std::string> quads;
    };
    const Case cases[] = {
        // No size in the layout: the picture's size, at the layout's position.
        {"auto", {quad(1, 0, 0, 40, 20, 0, 0, 1, 1)}},
        {"stretch", {quad(1, 0, 0, 100, 100, 0, 0, 1, 1)}},
        // 40x20 into 100x100: fit scales by 2.5 and centres 100x50, fill
        // scales by 5 and centres 200x100, overflowing the bounds.
        {"fit", {quad(1, 0, 25, 100, 50, 0, 0, 1, 1)}},
        {"fill", {quad(1, -50, 0, 200, 100, 0, 0, 1, 1)}},
        {"lower_case", {quad(1, 0, 0, 100, 100, 0, 0, 1, 1)}},
        // Mirrored left to right in the same bounds.
        {"flip", {quad(1, 0, 0, 100, 100, 1, 0, 0, 1)}},
        // With a flip, fit and fill place the picture where the plain one
        // goes and mirror it there.
        {"flip_fit", {quad(1, 0, 25, 100, 50, 1, 0, 0, 1)}},
        {"flip_both_fill", {quad(1, -50, 0, 200, 100, 1, 1, 0, 0)}},
        {"rect_without_image", {}},
        // A height of 0 is no region: the whole picture.
        {"three_numbers", {quad(1, 0, 0, 100, 100, 0, 0, 1, 1)}},
        {"region", {quad(1, 0, 0, 100, 100, 0.25f, 0, 0.75f, 0.5f)}},
        {"zero_width", {}},
        {"missing", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(quadsDrawnBy(image(c.name), *backend), c.quads) << c.name;

    EXPECT_EQ(image("auto").getFrame(), ofRectangle(5, 6, 40, 20));
    EXPECT_EQ(image("three_numbers").getTextureRegion().source, ofRectangle(0, 0, 40, 20));
    EXPECT_EQ(image("zero_width").getFrame(), ofRectangle(0, 0, 0, 50));
    EXPECT_EQ(image("missing").getTexture(), nullptr);
    EXPECT_EQ(image("rect_without_image").getTextureRegion().source, ofRectangle());
}

TEST_F(YImageTest, TheWidgetsTintAndAlphaColourThePicture) {
    YImage& w = image("stretch");
    w.setColor(0x80FF0000u);
    screen.enter();
    backend->clearCommands();
    w.draw();
    std::vector<std::string> colours;
    for (const GraphicsCommand& command : backend->commands())
        if (command.kind == GraphicsCommandKind::Color) colours.push_back(describe(command));
    // The image's opaque white multiplied into the tint, then the colour
    // restored.
    EXPECT_EQ(colours, (std::vector<std::string>{"color 1 0 0 0.501961", "color 1 1 1 1"}));
}

TEST_F(YImageTest, LeavingReleasesByPathAndEnteringAgainKeepsTheRegion) {
    screen.enter();
    // Every image of wide.png holds one reference.
    EXPECT_EQ(references("pics/wide.png"), 11);
    EXPECT_EQ(references("pics/square30.png"), 2);
    ScalingImage* picture = image("region").getTexture();
    ASSERT_NE(picture, nullptr);

    screen.leave();
    EXPECT_EQ(references("pics/wide.png"), 0);
    EXPECT_EQ(references("pics/square30.png"), 0);
    EXPECT_EQ(image("region").getTexture(), nullptr);
    EXPECT_EQ(image("region").getTextureRegion().source, ofRectangle(10, 0, 20, 10));
    EXPECT_EQ(image("auto").getFrame(), ofRectangle(5, 6, 40, 20));
    EXPECT_TRUE(quadsDrawnBy(image("region"), *backend).empty());

    screen.enter();
    EXPECT_EQ(references("pics/wide.png"), 11);
    EXPECT_EQ(image("region").getTexture(), picture);
    EXPECT_EQ(quadsDrawnBy(image("region"), *backend),
              (std::vector<std::string>{quad(1, 0, 0, 100, 100, 0.25f, 0, 0.75f, 0.5f)}));
}

TEST_F(YImageTest, APreloadInTheBackgroundOnlyQueuesAndEnterAcquires) {
    YImage& w = image("region");
    PreloadQueue queue;
    w.preload(queue, true);
    EXPECT_EQ(w.getTexture(), nullptr);
    EXPECT_EQ(references("pics/wide.png"), 0);
    w.enter();
    EXPECT_NE(w.getTexture(), nullptr);
    EXPECT_EQ(references("pics/wide.png"), 1);
    // A preload without async acquires at once, and enter does not again.
    YImage& other = image("stretch");
    other.preload(queue, false);
    EXPECT_EQ(references("pics/wide.png"), 2);
    other.enter();
    EXPECT_EQ(references("pics/wide.png"), 2);
    w.leave();
    other.leave();
    EXPECT_EQ(references("pics/wide.png"), 0);
}

TEST_F(YImageTest, APictureThatFailedIsNeverGivenBackSoAnotherHolderKeepsItsReference) {
    // Texture memory runs out while the widget enters; once memory is back
    // someone else asks for the same picture.
    struct Case {
        const char* kind;
        std::function<YImage*()> make;
        const char* xml;
    } cases[] = {
        {"image", [] { return new YImage(); }, "<Image image='pics/wide.png'/>"},
        {"button", [] { return new YButton(); }, "<Button image='pics/wide.png'/>"},
        {"animation", [] { return new AnimatedImage(); }, "<Animation><Frame image='pics/wide.png'/></Animation>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        environment.services.makeImageCache("full");
        TiXmlDocument doc;
        doc.Parse(c.xml);
        std::unique_ptr<YImage> widget(c.make());
        widget->loadFromXml("screen.xml", doc.RootElement());

        ofGetGraphicsBackend().setTextureByteBudget(0);
        widget->enter();
        ofGetGraphicsBackend().setTextureByteBudget(-1);
        const bool held = environment.images().acquireImage("pics/wide.png") != nullptr;
        widget->leave();
        EXPECT_EQ(references("pics/wide.png"), held ? 1 : 0);
        environment.images().purgeUnused();
        if (held) {
            EXPECT_TRUE(environment.images().entryStatus(
                ImageManager::cacheKey(environment.images().imagePath("pics/wide.png", 0))));
        }
    }
}

TEST_F(YImageTest, PicturesHandedOverInCodeTakeNoReference) {
    ScalingImage* picture = environment.images().acquireImage("pics/wide.png");
    ASSERT_NE(picture, nullptr);
    YImage w;
    w.setPosition(3, 4);
    w.setTexture(picture);
    EXPECT_EQ(references("pics/wide.png"), 1);
    EXPECT_EQ(w.getTextureRegion().source, ofRectangle(0, 0, 40, 20));
    EXPECT_EQ(w.getFrame(), ofRectangle(3, 4, 0, 0)) << "no autoSize outside a layout";
    w.fitToTexture(true);
    EXPECT_EQ(w.getFrame(), ofRectangle(3, 4, 40, 20));

    // An image entered without a size takes its picture's size.
    YImage sized;
    sized.setTextureRegion({picture, ofRectangle(0, 0, 8, 6)});
    sized.enter();
    EXPECT_EQ(sized.getFrame(), ofRectangle(0, 0, 8, 6));

    w.clearTexture();
    EXPECT_EQ(w.getTexture(), nullptr);
    EXPECT_EQ(w.getTextureRegion().source, ofRectangle());
    EXPECT_EQ(w.getFrame(), ofRectangle(3, 4, 40, 20));
    w.setTexture(nullptr);
    EXPECT_TRUE(quadsDrawnBy(w, *backend).empty());
    environment.images().releaseImage("pics/wide.png");
}

TEST(NineSlicePiece, CutsARectangleIntoCornersEdgesAndCentre) {
    const ofRectangle r(5, 7, 200, 100);
    const ofRectangle expected[] = {
        {5, 7, 10, 20},    {15, 7, 180, 20},   {195, 7, 10, 20},
        {5, 27, 10, 60},   {15, 27, 180, 60},  {195, 27, 10, 60},
        {5, 87, 10, 20},   {15, 87, 180, 20},  {195, 87, 10, 20},
    };
    for (int i = 0; i < 9; ++i) EXPECT_EQ(nineSlicePiece(r, i, 10, 20), expected[i]) << i;
    EXPECT_EQ(nineSlicePiece(r, 9, 10, 20), r);
    EXPECT_EQ(nineSlicePiece(r, -1, 10, 20), r);
}

}  // namespace
