// The parallax controller over a small tree: where its items go for source
// points inside and beyond 0..1, which axes move, how paths are resolved and
// retried, and a source that is no parallax source.

#include "widgets/ParallaxController.h"

#include <gtest/gtest.h>

#include "widgets/IParallaxSource.h"
#include "app/ShellCreators.h"
#include "ui/FactoryKeysEnvironment.h"
#include "widgets/WidgetsWorld.h"

namespace {

// Keeping the returned environment in a static makes the application factory keys and shell offers
// get registered when the program loads. widgetFromLayout can then build a ParallaxController from
// XML.
const testing::Environment* const s_keys = enterFactoryKeys(FactoryKeysEnvironment::ApplicationKeys, &addShellFactoryOffers);

// A widget that is also a parallax source. It returns whatever point the test last stored, so each
// case sets its input directly.
class FakeGallery : public Widget, public IParallaxSource {
public:
    ofPoint getParallaxPoint() override { return point; }
    ofPoint point;
};

// root
//   backdrop
//     hills
//   gallery (a parallax source unless plain)
//   controller
struct Scene {
    explicit Scene(const std::string& controllerXml, bool plainGallery = false) {
        backdrop = new Widget("backdrop");
        hills = new Widget("hills");
        backdrop->addChild(hills);
        root.addChild(backdrop);
        if (plainGallery) {
            root.addChild(new Widget("gallery"));
        } else {
            gallery = new FakeGallery;
            gallery->setName("gallery");
            root.addChild(gallery);
        }
        controller = widgetFromLayout<ParallaxController>(controllerXml).release();
        root.addChild(controller);
        hills->setPosition(7, 9);
        // Index 1 is the gallery whether it is the plain widget or the fake, so the same loop
        // covers both layouts.
        for (Widget* widget : {backdrop, hills, root.getChildren()[1], static_cast<Widget*>(controller)})
            widget->setOwned(true);
    }
    void frame() {
        double elapsed = 16;
        // Runs one update of the controller alone. The item positions depend only on the source
        // point read during this update.
        controller->update(elapsed);
    }

    Widget root{"root"};
    Widget* backdrop = nullptr;
    Widget* hills = nullptr;
    FakeGallery* gallery = nullptr;
    ParallaxController* controller = nullptr;
};

// The "*" step in the item path stands for any one child of root, which here reaches backdrop and
// then hills.
const char kHillsXml[] = R"(<ParallaxController name="controller">
    <Item path="root/*/hills" from_x="100" to_x="300" from_y="10" to_y="50" mode="MODE"/>
    <Source path="../gallery"/>
</ParallaxController>)";

std::string hillsXml(const std::string& mode) {
    std::string xml = kHillsXml;
    // Replaces the first "MODE", four characters long, with the given mode. An empty mode leaves
    // mode="".
    xml.replace(xml.find("MODE"), 4, mode);
    return xml;
}

}  // namespace

TEST(ParallaxController, PlacesItemsBetweenTheirEndsByTheSourcePointUnclamped) {
    struct Case {
        const char* mode;
        float px, py;
        float x, y;
    };
    // Each axis goes to from + (to - from) * point. For 0.5, x = 100 + 200 * 0.5 = 200 and y = 10
    // + 40 * 0.5 = 30. For 1.5 the result runs past the end to (400, 70), and for -0.5 it gives x
    // = 0. An axis missing from the mode keeps 7 or 9.
    const Case cases[] = {
        {"xy", 0.0f, 0.0f, 100, 10},  {"xy", 0.5f, 0.5f, 200, 30},  {"xy", 1.0f, 1.0f, 300, 50},
        {"xy", 1.5f, 1.5f, 400, 70},  {"x", 0.5f, 1.0f, 200, 9},    {"y", 1.0f, 0.25f, 7, 20},
        {"", 1.0f, 1.0f, 7, 9},       {"yx", -0.5f, 0.0f, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.px));
        Scene scene(hillsXml(c.mode));
        scene.controller->enter();
        scene.gallery->point = ofPoint(c.px, c.py, 0);
        scene.frame();
        EXPECT_FLOAT_EQ(scene.hills->getPosition().x, c.x);
        EXPECT_FLOAT_EQ(scene.hills->getPosition().y, c.y);
    }
}

TEST(ParallaxController, ReadsOnlyItemsWithAPathAndTheLastSourceWithOne) {
    Scene scene(R"(<ParallaxController name="controller">
        <Item from_x="1" to_x="2"/>
        <Item path="" to_x="2"/>
        <Item path="../backdrop" to_x="50"/>
        <Source path="../backdrop"/>
        <Source path="../gallery"/>
        <Source path=""/>
    </ParallaxController>)");
    // Of the three items only the one with a non-empty path is kept, and since it names no mode it
    // defaults to "xy".
    ASSERT_EQ(scene.controller->getItems().size(), 1u);
    EXPECT_EQ(scene.controller->getItems()[0].mode, "xy");
    scene.controller->enter();
    // The source is the last one with a non-empty path. That is the gallery, not the backdrop
    // before it.
    EXPECT_EQ(scene.controller->getSource(), static_cast<IParallaxSource*>(scene.gallery));
    scene.gallery->point = ofPoint(1, 1, 0);
    scene.frame();
    // With from_x, from_y and to_y defaulting to 0, point (1, 1) places the backdrop at (50, 0).
    EXPECT_EQ(scene.backdrop->getPosition(), ofPoint(50, 0, 0)) << "defaults of 0 for the other ends";
}

TEST(ParallaxController, AnItemThatLeadsNowhereIsSkippedAndTriedAgainAtTheNextEnter) {
    Scene scene(R"(<ParallaxController name="controller">
        <Item path="../backdrop/trees" to_x="80"/>
        <Item path="../backdrop/hills" to_x="40"/>
        <Source path="../gallery"/>
    </ParallaxController>)");
    scene.controller->enter();
    scene.gallery->point = ofPoint(1, 0, 0);
    scene.frame();
    // The trees item found nothing, but that does not stop the hills item after it from resolving
    // and moving.
    EXPECT_FLOAT_EQ(scene.hills->getPosition().x, 40) << "the resolved item moves";

    auto* trees = new Widget("trees");
    trees->setOwned(true);
    scene.backdrop->addChild(trees);
    scene.frame();
    // Paths are resolved only on enter, so trees added afterwards stay at x = 0 until the
    // controller enters again.
    EXPECT_FLOAT_EQ(trees->getPosition().x, 0) << "not before the next enter";
    scene.controller->enter();
    scene.frame();
    EXPECT_FLOAT_EQ(trees->getPosition().x, 80);
}

TEST(ParallaxController, ASourceWithoutTheInterfaceOrWithoutItemsDoesNothing) {
    Scene plain(hillsXml("xy"), true);
    plain.controller->enter();
    plain.frame();
    // A gallery that is not a parallax source leaves no source at all, and the hills stay at (7,
    // 9).
    EXPECT_EQ(plain.controller->getSource(), nullptr);
    EXPECT_EQ(plain.hills->getPosition(), ofPoint(7, 9, 0));

    // A source but no items: updating moves nothing.
    Scene empty(R"(<ParallaxController name="controller"><Source path="../gallery"/></ParallaxController>)");
    empty.controller->enter();
    empty.gallery->point = ofPoint(1, 1, 0);
    empty.frame();
    EXPECT_EQ(empty.hills->getPosition(), ofPoint(7, 9, 0));
}
