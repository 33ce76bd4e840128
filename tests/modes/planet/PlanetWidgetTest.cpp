// The planet widget over the widget fixture (see PlanetScene.h): the layers
// built once from the planet file under a root scaled by the meta file,
// element layers tied to their records, pictures queued by priority on the
// loader thread, clouds and centring on the first enter.

#include "modes/planet/PlanetWidget.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "media/ImageLoaderThread.h"
#include "media/ImageManager.h"
#include "modes/planet/PlanetScene.h"
#include "utils/AffineTransform.h"
#include "utils/Geometry.h"
#include "utils/Waiting.h"

namespace {

std::vector<std::string> childNames(Widget& parent) {
    std::vector<std::string> names;
    for (Widget* child : parent.getChildren()) names.push_back(child->getName());
    return names;
}

TEST(PlanetWidget, BuildsTheLayersInFileOrderUnderAScaledRoot) {
    const struct {
        float contentScale;
    } cases[] = {{1.0f}, {2.0f}};
    for (const auto& c : cases) {
        PlanetScene scene(c.contentScale);
        Widget* root = scene.planet->root();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->getName(), "root");
        EXPECT_FLOAT_EQ(root->getTransform().getScale().x, 0.5f);
        EXPECT_FLOAT_EQ(root->getTransform().getScale().y, 0.5f);
        EXPECT_EQ(childNames(*root),
                  (std::vector<std::string>{"map", "fire", "water", "steam", "mud", "lava", "cloud_01", "cloud_03"}));
        const float k = c.contentScale;
        // Framed only with both a width and a height; positions divided by
        // the content scale, sizes not.
        const struct {
            const char* name;
            ofRectangle frame;
        } frames[] = {
            {"map", ofRectangle(0, 0, 400, 200)},
            {"fire", ofRectangle(40 / k, 20 / k, 32, 32)},
            {"water", ofRectangle(120 / k, 20 / k, 0, 0)},
            {"steam", ofRectangle(200 / k, 40 / k, 0, 0)},
        };
        for (const auto& f : frames) {
            PlanetImage* layer = scene.layer(f.name);
            ASSERT_NE(layer, nullptr) << f.name;
            const ofRectangle frame = layer->getFrame();
            EXPECT_FLOAT_EQ(frame.x, f.frame.x) << f.name << " at content scale " << k;
            EXPECT_FLOAT_EQ(frame.y, f.frame.y) << f.name;
            EXPECT_FLOAT_EQ(frame.width, f.frame.width) << f.name;
            EXPECT_FLOAT_EQ(frame.height, f.frame.height) << f.name;
            EXPECT_EQ(layer->getValue(PlanetImage::kColorProperty, std::string()), "-1") << "opaque white";
        }
        EXPECT_EQ(scene.layer("fire")->getImagePath(), "/planet/images/fire.png");
        EXPECT_EQ(scene.layer("steam")->getImagePath(), "/planet/images/steam.png") << "a path without a folder";
    }
}

TEST(PlanetWidget, ElementLayersShowOnlyOpenedAndShownElementsAndAreTheirPictures) {
    PlanetScene scene;
    // Built at read time: fire and water are start elements (opened, shown);
    // steam is not opened.
    EXPECT_EQ(scene.element("fire").image.get(), scene.layer("fire"));
    EXPECT_EQ(scene.element("steam").image.get(), scene.layer("steam"));
    EXPECT_TRUE(scene.layer("fire")->isVisible());
    EXPECT_FALSE(scene.layer("steam")->isVisible());
    EXPECT_TRUE(scene.layer("map")->isVisible()) << "no element: always shown";

    // Refreshed on every enter: opened but waiting to appear stays hidden.
    scene.element("steam").opened = true;
    scene.element("fire").showed = 0;
    scene.planet->enter();
    EXPECT_FALSE(scene.layer("steam")->isVisible());
    EXPECT_FALSE(scene.layer("fire")->isVisible());
    scene.element("steam").showed = 77;
    scene.planet->enter();
    EXPECT_TRUE(scene.layer("steam")->isVisible());

    // A layer that goes clears the record's handle.
    Widget* steam = scene.layer("steam");
    steam->getParent()->removeChild(steam);
    EXPECT_EQ(scene.element("steam").image.get(), nullptr);
}

TEST(PlanetWidget, ASecondReadBuildsNothingAndNoPlanetFileBuildsNoRoot) {
    PlanetScene scene;
    const size_t layers = scene.planet->root()->getChildren().size();
    PlanetScene::read(*scene.planet);
    EXPECT_EQ(scene.planet->root()->getChildren().size(), layers);
    EXPECT_EQ(scene.planet->getChildren().size(), 1u) << "one root";

    scene.world.files.erase(scene.world.imageRoot + "/planet/planet.xml");
    PlanetWidget bare;
    PlanetScene::read(bare);
    EXPECT_EQ(bare.root(), nullptr);
    bare.enter();
    EXPECT_TRUE(bare.getChildren().empty());
}

TEST(PlanetWidget, WithoutAMetaFileTheScaleIsOne) {
    PlanetScene scene;
    scene.world.files.erase(scene.world.imageRoot + "/planet/planet_meta.xml");
    PlanetWidget other;
    PlanetScene::read(other);
    ASSERT_NE(other.root(), nullptr);
    EXPECT_FLOAT_EQ(other.root()->getTransform().getScale().x, 1.0f);
}

TEST(PlanetWidget, APreloadQueuesEveryPictureOnTheLoaderAndEnterMakesTheTextures) {
    PlanetScene scene;
    ImageManager& images = scene.environment.images();
    auto state = [&](const std::string& picture) {
        auto status = images.entryStatus(ImageManager::cacheKey(images.imagePath(picture, 0)));
        return status ? status->state : 0;
    };
    const std::vector<std::string> pictures = {"/planet/images/map.png", "/planet/images/fire.png",
                                               "/planet/images/water.png", "/planet/images/steam.png",
                                               "/planet/images/mud.png", "/planet/images/lava.png", "/planet/images/cloud_01.png", "/planet/images/cloud_03.png"};
    PreloadQueue queue;
    scene.planet->preload(queue, true);
    // Decoded by the loader thread, without a texture.
    waiting::waitUntil([&] { return images.getLoader()->pendingCount() == 0; }, std::chrono::seconds(10));
    for (const std::string& picture : pictures) {
        waiting::waitUntil([&] { return state(picture) == ImageManager::kDecoded; }, std::chrono::seconds(10));
        EXPECT_EQ(state(picture), ImageManager::kDecoded) << picture;
    }
    scene.planet->enter();
    EXPECT_EQ(state("/planet/images/fire.png"), ImageManager::kReady);
    EXPECT_NE(scene.layer("fire")->getTexture(), nullptr);
    // Water gave a width only: its size is its picture's.
    EXPECT_FLOAT_EQ(scene.layer("water")->getFrame().width, 24.0f);
    EXPECT_FLOAT_EQ(scene.layer("water")->getFrame().height, 16.0f);
}

TEST(PlanetWidget, CloudsFromTheFirstOnTurnAboutThePlanetCentreOnce) {
    PlanetScene scene;
    scene.planet->enter();
    EXPECT_EQ(scene.planet->getValue(PlanetWidget::kCloudsReady, std::string()), "1");
    PlanetImage* cloud = scene.layer("cloud_01");
    // The pivot is the widget's centre (200, 100) seen from the cloud.
    const ofPoint anchor = cloud->getTransform().getAnchor();
    EXPECT_FLOAT_EQ(anchor.x, 200.0f - 20.0f);
    EXPECT_FLOAT_EQ(anchor.y, 100.0f - 120.0f);
    const float angle = cloud->getTransform().getRotation();
    EXPECT_GE(angle, 0.0f);
    EXPECT_LT(angle, 360.0f);
    EXPECT_EQ(cloud->getXmlFile(), PlanetWidget::kCloudAnimation);
    EXPECT_TRUE(cloud->isXmlLoaded());
    EXPECT_NE(cloud->findChild("cloud_turn", false), nullptr) << "the animation's controller";
    EXPECT_EQ(cloud->getImagePath(), "/planet/images/cloud_01.png") << "the animation keeps the picture";
    // cloud_02 is missing: cloud_03 is no cloud.
    EXPECT_TRUE(scene.layer("cloud_03")->getXmlFile().empty());

    // A second enter sets up nothing again.
    cloud->getTransform().setRotation(12.0f);
    scene.planet->enter();
    EXPECT_FLOAT_EQ(cloud->getTransform().getRotation(), 12.0f);
}

TEST(PlanetWidget, CentringOnceSizesTheWidgetToTheScaledRootAndCentresIt) {
    PlanetScene scene;
    scene.planet->enter();
    EXPECT_EQ(scene.planet->getValue(PlanetWidget::kCentred, std::string()), "1");
    // 400 x 200 at root scale 0.5.
    const ofRectangle frame = scene.planet->getFrame();
    EXPECT_FLOAT_EQ(frame.width, 200.0f);
    EXPECT_FLOAT_EQ(frame.height, 100.0f);
    const ofPoint pivot = scene.planet->getTransform().getAnchor();
    EXPECT_FLOAT_EQ(pivot.x, 100.0f);
    EXPECT_FLOAT_EQ(pivot.y, 50.0f);
    // The centre of the root's bounds lies on the centre of the widget.
    Widget* root = scene.planet->root();
    const ofPoint centre = transformPoint(rectCenter(root->getLocalBounds()), root->getTransform().matrix());
    EXPECT_NEAR(centre.x, 100.0f, 0.01f);
    EXPECT_NEAR(centre.y, 50.0f, 0.01f);

    const ofPoint at = root->getPosition();
    scene.planet->enter();
    EXPECT_EQ(root->getPosition().x, at.x) << "once";
}

} // namespace
