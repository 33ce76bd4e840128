// The element gallery, its page-dot row and the main menu's star gallery,
// over fixtures/episode_menus: where items stand, shrink and fade, taps and
// drags, the elastic ends, the glide and snap, the wheel, what is remembered
// between visits, the parallax point, the dots and buttons of the row, and
// the stars.

#include "menus/GalleryWidget.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "app/menus/EpisodeMenuWorld.h"
#include "menus/GalleryControl.h"
#include "menus/MainMenuGallery.h"
#include "kit/RecordingGraphicsBackend.h"
#include "media/ImageManager.h"
#include "media/ScalingImage.h"
#include "ui/YButton.h"

namespace {

class ClickRecorder : public YButtonDelegate {
public:
    void buttonClicked(YButton* button) override { clicked.push_back(button->getName()); }
    std::vector<std::string> clicked;
};

// Frame centre of a widget along x.
float centreX(Widget* widget) { return widget->getFrame().x + widget->getFrame().width * 0.5f; }

class GalleryWidgetTest : public testing::Test {
protected:
    GalleryWidgetTest() : screen(*world.screen("Gallery")) {}

    void enter() {
        screen.enter();
        screen.didAppear();
    }
    GalleryWidget& gallery() { return *dynamic_cast<GalleryWidget*>(screen.findChild("gallery", false)); }
    Widget* item(int i) { return gallery().items()[static_cast<size_t>(i)]; }
    // A point in the screen's space from one in the gallery's (the gallery
    // stands at 100, 100).
    static ofPoint at(float x, float y) { return ofPoint(x + 100.0f, y + 100.0f, 0.0f); }
    void frames(int count) {
        for (int i = 0; i < count; ++i) EpisodeMenuWorld::step(gallery(), 16.0);
    }
    // A gallery read from a layout text, under a root named "menu".
    GalleryWidget* makeGallery(const std::string& xml) {
        TiXmlDocument document;
        document.Parse(xml.c_str());
        auto* made = dynamic_cast<GalleryWidget*>(createWidgetByName(document.RootElement()->Value()));
        made->loadFromXml("gallery.xml", document.RootElement());
        root.setName("menu");
        root.addChild(made, 0, true);
        made->setOwned(true);
        return made;
    }

    EpisodeMenuWorld world;
    Layout& screen;
    Widget root;
};

const char kFiveItems[] =
    "<GalleryWidget name=\"g\" width=\"400\" height=\"200\" base_dist=\"100\" %s>"
    "<Widget name=\"a\" width=\"80\" height=\"80\"/><Widget name=\"b\" width=\"80\" height=\"80\"/>"
    "<Widget name=\"c\" width=\"80\" height=\"80\"/><Widget name=\"d\" width=\"80\" height=\"80\"/>"
    "<Widget name=\"e\" width=\"80\" height=\"80\"/></GalleryWidget>";

std::string fiveItems(const std::string& attributes) {
    char text[1024];
    std::snprintf(text, sizeof text, kFiveItems, attributes.c_str());
    return text;
}

}  // namespace

// Item i stands at the pivot + i x 100; scale and alpha are cos^6 of its
// angle (distance / width), rays cos^2(a pi); the band keeps the items whose
// centre is within (item + gallery width) / 2 of the centre, nearest last.
TEST_F(GalleryWidgetTest, ItemsStandAlongTheRowShrinkingAndFadingWithTheirAngle) {
    enter();
    ASSERT_EQ(gallery().items().size(), 5u);
    for (int i = 0; i < 5; ++i) {
        const float a = static_cast<float>(i) * 100.0f / 400.0f;
        const float k = std::pow(std::cos(a), 6.0f);
        EXPECT_FLOAT_EQ(centreX(item(i)), 200.0f + 100.0f * static_cast<float>(i)) << i;
        EXPECT_NEAR(item(i)->getTransform().getScale().x, k, 1e-5) << i;
        EXPECT_NEAR(item(i)->getAlpha(), k, 1.0f / 255.0f) << i;
        EXPECT_FLOAT_EQ(item(i)->getFrame().y, 100.0f - 40.0f) << i;
    }
    EXPECT_NEAR(item(1)->findChild("rays", false)->getAlpha(), 0.5f, 1.0f / 255.0f);
    EXPECT_NEAR(item(2)->findChild("rays_down", false)->getAlpha(), 0.0f, 1.0f / 255.0f);
    std::vector<std::string> band;
    for (const auto& entry : gallery().visibleItems()) band.push_back(entry.first->getName());
    EXPECT_EQ(band, (std::vector<std::string>{"item_2", "item_1", "item_0"}));
}

TEST_F(GalleryWidgetTest, CurrentIndexRoundsHalvesTowardZeroAndStaysInRange) {
    EXPECT_EQ(GalleryWidget::nearestTowardZero(2.5f), 2.0f);
    EXPECT_EQ(GalleryWidget::nearestTowardZero(-2.5f), -2.0f);
    EXPECT_EQ(GalleryWidget::nearestTowardZero(-2.51f), -3.0f);
    enter();
    const struct {
        float offset;
        int index;
    } cases[] = {{0.0f, 0}, {-50.0f, 0}, {-51.0f, 1}, {-250.0f, 2}, {-251.0f, 3}, {40.0f, 0}, {-900.0f, 4}};
    for (const auto& c : cases) {
        gallery().setOffset(c.offset);
        EXPECT_EQ(gallery().currentIndex(), c.index) << c.offset;
    }
    GalleryWidget* none = makeGallery("<GalleryWidget width=\"400\" height=\"200\"/>");
    none->enter();
    EXPECT_EQ(none->currentIndex(), -1);
    none->next();
    none->prev();
    EXPECT_FALSE(none->isAutoScrolling());
}

// A release after 9 units is a tap and clicks the centred item; after 10 it
// is a drag that moves the gallery and clicks nothing.
TEST_F(GalleryWidgetTest, NineUnitsAreATapTenADrag) {
    enter();
    ClickRecorder recorder;
    for (Widget* w : gallery().items()) dynamic_cast<YButton*>(w)->setDelegate(&recorder);
    const struct {
        float distance;
        bool click;
    } cases[] = {{9.0f, true}, {-9.0f, true}, {10.0f, false}};
    for (const auto& c : cases) {
        recorder.clicked.clear();
        gallery().setOffset(0.0f);
        ASSERT_TRUE(gallery().touchDown(at(200.0f, 100.0f)));
        gallery().touchMoved(at(200.0f + c.distance, 100.0f));
        gallery().touchUp(at(200.0f + c.distance, 100.0f));
        EXPECT_EQ(recorder.clicked, c.click ? std::vector<std::string>{"item_0"} : std::vector<std::string>{})
            << c.distance;
        EXPECT_FLOAT_EQ(gallery().offset(), c.distance) << c.distance;
        EXPECT_FLOAT_EQ(gallery().dragDistance(), 0.0f);
    }
    EXPECT_FALSE(gallery().touchDown(at(-5.0f, 100.0f)));
}

// A tap on a side item scrolls it to the centre and does not click it.
TEST_F(GalleryWidgetTest, ATapOnASideItemScrollsItToTheCentre) {
    enter();
    ClickRecorder recorder;
    for (Widget* w : gallery().items()) dynamic_cast<YButton*>(w)->setDelegate(&recorder);
    ASSERT_TRUE(gallery().touchDown(at(300.0f, 100.0f)));
    gallery().touchUp(at(300.0f, 100.0f));
    EXPECT_TRUE(recorder.clicked.empty());
    EXPECT_TRUE(gallery().isAutoScrolling());
    EXPECT_FLOAT_EQ(gallery().targetOffset(), -100.0f);
    frames(200);
    EXPECT_EQ(gallery().currentIndex(), 1);
    EXPECT_NEAR(gallery().offset(), -100.0f, 1.0f);
    EXPECT_FALSE(gallery().isAutoScrolling());
}

// Past either end the overshoot shows as s^0.7 and closes a sixth of the
// way each frame once released.
TEST_F(GalleryWidgetTest, PastTheEndsTheGalleryShowsASofterOvershootAndEasesBack) {
    enter();
    gallery().setOffset(32.0f);
    EXPECT_NEAR(centreX(item(0)), 200.0f + std::pow(32.0f, 0.7f), 1e-3);
    gallery().setOffset(60.0f);
    frames(1);
    EXPECT_FLOAT_EQ(gallery().offset(), 50.0f);
    gallery().setOffset(-460.0f);
    EXPECT_NEAR(centreX(item(4)), 200.0f - std::pow(60.0f, 0.7f), 1e-3);
    frames(1);
    EXPECT_FLOAT_EQ(gallery().offset(), -450.0f);
}

// Released inside the range the gallery glides on while the speed lasts,
// then snaps to the nearest item.
TEST_F(GalleryWidgetTest, AFlingGlidesThenSnapsToAnItem) {
    enter();
    gallery().setOffset(-130.0f);
    gallery().setVelocity(ofPoint(-20.0f, 0.0f, 0.0f));
    frames(1);
    EXPECT_LT(gallery().offset(), -130.0f);
    EXPECT_GE(std::fabs(gallery().velocity().x), 5.0f);
    frames(400);
    EXPECT_EQ(gallery().currentIndex(), 2);
    EXPECT_NEAR(gallery().offset(), -200.0f, 1.0f);
}

// The wheel gives an impulse of -0.75 x step x "scroll_moved_mult", never
// toward an end the gallery already stands at.
TEST_F(GalleryWidgetTest, TheWheelNeverPushesPastAnEnd) {
    world.config().setString(ConfigKey::scroll_moved_mult, "2");
    GalleryWidget* wheel = makeGallery(fiveItems(""));
    wheel->enter();
    wheel->wheelStep(64.0f);
    EXPECT_FLOAT_EQ(wheel->wheelImpulse(), -96.0f);
    EpisodeMenuWorld::step(*wheel, 16.0);
    EXPECT_LT(wheel->offset(), 0.0f);
    wheel->setOffset(-400.0f);
    const float before = wheel->wheelImpulse();
    wheel->wheelStep(64.0f);
    EXPECT_FLOAT_EQ(wheel->wheelImpulse(), before);
    wheel->wheelStep(-64.0f);
    EXPECT_FLOAT_EQ(wheel->wheelImpulse(), 96.0f);
    wheel->setOffset(0.0f);
    wheel->wheelStep(0.0f);
    wheel->wheelStep(-64.0f);
    EXPECT_FLOAT_EQ(wheel->wheelImpulse(), 96.0f);
}

// The item is kept under the path + "selectedElement"; "def_element" wins
// over it; a new application version scrolls to the first item once.
TEST_F(GalleryWidgetTest, EnteringReturnsToTheKeptItemUnlessTheLayoutOrANewVersionSaysOtherwise) {
    Config& config = world.config();
    GalleryWidget* kept = makeGallery(fiveItems(""));
    config.setUInt("menu.g.selectedElement", 3);
    kept->enter();
    EXPECT_FLOAT_EQ(kept->offset(), -300.0f);
    EXPECT_FALSE(kept->isAutoScrolling());
    kept->setOffset(-100.0f);
    kept->leave();
    EXPECT_EQ(config.getInt("menu.g.selectedElement"), 1);

    world.world.device().texts["getVersion"] = "9.9.9";
    kept->enter();
    EXPECT_FLOAT_EQ(kept->offset(), -100.0f);
    EXPECT_TRUE(kept->isAutoScrolling());
    EXPECT_FLOAT_EQ(kept->targetOffset(), 0.0f);
    EXPECT_EQ(config.getString(ConfigKey::config_gallery_version), "9.9.9");
    kept->leave();

    GalleryWidget* chosen = makeGallery(fiveItems("def_element=\"2\""));
    chosen->setName("h");
    config.setUInt("menu.h.selectedElement", 4);
    chosen->enter();
    EXPECT_TRUE(chosen->isAutoScrolling());
    EXPECT_FLOAT_EQ(chosen->targetOffset(), -200.0f);
    for (int i = 0; i < 300; ++i) EpisodeMenuWorld::step(*chosen, 16.0);
    EXPECT_EQ(chosen->currentIndex(), 2);
}

// (1, 0.5, 0) at the last item; a one-item gallery has nothing to divide by
// and a gallery of no width lays nothing out.
TEST_F(GalleryWidgetTest, TheParallaxPointAndGalleriesWithNothingToScroll) {
    enter();
    gallery().setOffset(-400.0f);
    const ofPoint last = gallery().getParallaxPoint();
    EXPECT_FLOAT_EQ(last.x, 1.0f);
    EXPECT_FLOAT_EQ(last.y, 0.5f);
    EXPECT_FLOAT_EQ(last.z, 0.0f);

    GalleryWidget* single = makeGallery("<GalleryWidget width=\"400\" height=\"200\"><Widget width=\"80\" height=\"80\"/></GalleryWidget>");
    single->enter();
    EXPECT_FLOAT_EQ(single->getParallaxPoint().x, 0.0f);

    GalleryWidget* flat = makeGallery("<GalleryWidget width=\"0\" height=\"100\"><Widget width=\"8\" height=\"8\"/><Widget width=\"8\" height=\"8\"/></GalleryWidget>");
    flat->enter();
    for (int i = 0; i < 5; ++i) EpisodeMenuWorld::step(*flat, 16.0);
    EXPECT_TRUE(flat->visibleItems().empty());
    EXPECT_EQ(flat->currentIndex(), 0);
    EXPECT_FALSE(std::isnan(flat->offset()));
}

// Replaceable children never come first in a gallery, and in the main
// menu's gallery never last either.
TEST_F(GalleryWidgetTest, ReplaceableItemsAreNeverFirstAndInTheMainMenuNeverLast) {
    const std::string children =
        "<Widget name=\"a\" width=\"8\" height=\"8\"/><Widget name=\"r\" replaceable=\"1\" width=\"8\" height=\"8\"/>"
        "<Widget name=\"b\" width=\"8\" height=\"8\"/><Widget name=\"c\" width=\"8\" height=\"8\"/>";
    GalleryWidget* plain = makeGallery("<GalleryWidget width=\"400\" height=\"200\">" + children + "</GalleryWidget>");
    GalleryWidget* menu = makeGallery("<MainMenuGallery width=\"400\" height=\"200\">" + children + "</MainMenuGallery>");
    std::set<size_t> plainPlaces, menuPlaces;
    for (int draw = 0; draw < 60; ++draw) {
        for (auto [gallery, places] : {std::make_pair(plain, &plainPlaces), std::make_pair(menu, &menuPlaces)}) {
            gallery->collectItems();
            for (size_t i = 0; i < gallery->items().size(); ++i)
                if (gallery->items()[i]->getName() == "r") places->insert(i);
        }
    }
    EXPECT_EQ(plainPlaces, (std::set<size_t>{1, 2, 3}));
    EXPECT_EQ(menuPlaces, (std::set<size_t>{1, 2}));
}

// --- The page-dot row ---

// Buttons 40 wide, dots 10 wide, gap 4: the dots from x 44, "next" at 114.
TEST_F(GalleryWidgetTest, TheRowLinesUpItsButtonsAndOneDotPerItem) {
    enter();
    auto* control = dynamic_cast<GalleryControl*>(screen.findChild("control", false));
    ASSERT_EQ(control->dots().size(), 5u);
    EXPECT_EQ(control->gallery(), &gallery());
    EXPECT_FLOAT_EQ(control->prevButton()->getFrame().x, 0.0f);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(control->dots()[i]->getFrame().x, 44.0f + 14.0f * static_cast<float>(i));
        EXPECT_FLOAT_EQ(control->dots()[i]->getFrame().y, 5.0f);
        EXPECT_EQ(control->dots()[i]->getName(), "dot_" + std::to_string(i));
    }
    EXPECT_FLOAT_EQ(control->nextButton()->getFrame().x, 114.0f);
    EXPECT_FLOAT_EQ(control->getFrame().width, 154.0f);
    EXPECT_FLOAT_EQ(control->getFrame().x, 512.0f - 77.0f);
    // Entering again rebuilds rather than adds.
    control->enter();
    EXPECT_EQ(control->getChildren().size(), 7u);

    auto* lost = dynamic_cast<GalleryControl*>(screen.findChild("lost", false));
    EXPECT_FALSE(lost->isVisible());
    EXPECT_EQ(lost->gallery(), nullptr);
}

// The dots follow the current item; "prev" at the first and "next" at the
// last do nothing.
TEST_F(GalleryWidgetTest, TheDotsFollowTheGalleryAndTheButtonsStepIt) {
    enter();
    auto* control = dynamic_cast<GalleryControl*>(screen.findChild("control", false));
    auto onDots = [&] {
        std::vector<int> shown;
        for (size_t i = 0; i < control->dots().size(); ++i) {
            const bool on = control->dots()[i]->findChild("on", false)->isVisible();
            EXPECT_NE(on, control->dots()[i]->findChild("off", false)->isVisible());
            if (on) shown.push_back(static_cast<int>(i));
        }
        return shown;
    };
    EXPECT_EQ(onDots(), std::vector<int>{0});
    control->buttonClicked(control->prevButton());
    EXPECT_FALSE(gallery().isAutoScrolling());
    gallery().setOffset(-200.0f);
    EpisodeMenuWorld::step(*control, 16.0);
    EXPECT_EQ(onDots(), std::vector<int>{2});
    control->buttonClicked(control->nextButton());
    EXPECT_FLOAT_EQ(gallery().targetOffset(), -300.0f);
    gallery().setOffset(-400.0f);
    EpisodeMenuWorld::step(*control, 16.0);
    EXPECT_EQ(onDots(), std::vector<int>{4});
    control->buttonClicked(control->nextButton());
    EXPECT_FLOAT_EQ(gallery().targetOffset(), -300.0f);
}

// --- The stars ---

TEST_F(GalleryWidgetTest, StarsAreMadeOnEachEntryOnlyWhenAskedForAndWhereThereIsRoom) {
    Layout& stars = *world.screen("Stars");
    stars.enter();
    auto* sky = dynamic_cast<MainMenuGallery*>(stars.findChild("sky", false));
    auto* plain = dynamic_cast<MainMenuGallery*>(stars.findChild("plain", false));
    auto* flat = dynamic_cast<MainMenuGallery*>(stars.findChild("flat", false));
    EXPECT_TRUE(plain->stars().empty());
    EXPECT_TRUE(flat->stars().empty());
    ASSERT_EQ(sky->stars().size(), 150u);
    std::set<int> images;
    for (const MainMenuGallery::Star& star : sky->stars()) {
        images.insert(star.imageIndex);
        EXPECT_LT(star.x, 2.0f * 400.0f + 200.0f);
        EXPECT_LT(star.y, 200.0f);
        EXPECT_GE(star.size, 10);
        EXPECT_LE(star.size, 19);
        EXPECT_LE(star.depth, 8.0f);
        EXPECT_GE(star.colour.r, 192.0f);
        EXPECT_GE(star.colour.a, 64.0f);
    }
    EXPECT_EQ(images, (std::set<int>{0, 1, 2, 3, 4, 5}));
    const float firstX = sky->stars()[0].x;
    stars.leave();
    stars.enter();
    EXPECT_EQ(sky->stars().size(), 150u);
    EXPECT_NE(sky->stars()[0].x, firstX);
}

// x' = scroll / (depth + 1) + x + r cos(phaseB) - width / 2: one item of
// scroll moves a depth-3 star a quarter of the item distance; a star is
// drawn from x' -32 to width + 32, and while its picture stays within 32 of
// the gallery's top and bottom (so none reaches past the design's bottom
// edge below the menu's gallery).
TEST_F(GalleryWidgetTest, AStarMovesWithItsDepthAndIsShownNearTheGallery) {
    Layout& stars = *world.screen("Stars");
    stars.enter();
    auto* sky = dynamic_cast<MainMenuGallery*>(stars.findChild("sky", false));
    MainMenuGallery::Star star;
    star.x = 300.0f;
    star.depth = 3.0f;
    star.amplitude = 0.0f;
    sky->setOffset(0.0f);
    const float still = sky->starPoint(star).x;
    EXPECT_FLOAT_EQ(still, 100.0f);
    sky->setOffset(-100.0f);
    EXPECT_FLOAT_EQ(sky->starPoint(star).x, still - 25.0f);
    star.depth = 0.0f;
    EXPECT_FLOAT_EQ(sky->starPoint(star).x, still - 100.0f);
    const struct {
        float x, y, size;
        bool shown;
    } cases[] = {{-33.0f, 0.0f, 16.0f, false}, {-32.0f, 0.0f, 16.0f, true}, {432.0f, 0.0f, 16.0f, true},
                 {432.5f, 0.0f, 16.0f, false}, {0.0f, -32.0f, 16.0f, true}, {0.0f, -33.0f, 16.0f, false},
                 {0.0f, 216.0f, 16.0f, true}, {0.0f, 216.0f, 17.0f, false}};
    for (const auto& c : cases)
        EXPECT_EQ(sky->isStarShown(ofPoint(c.x, c.y, 0.0f), c.size), c.shown) << c.x << "," << c.y << " " << c.size;
}

// A star is drawn only with its picture: after a background load, which
// only queues the pictures, nothing is drawn; once the screen has entered
// and holds them, every star shown is one textured quad, standing where
// the star stands in the gallery's own units (the gallery lies away from
// the screen's corner), behind the gallery's items.
TEST_F(GalleryWidgetTest, AStarWaitsForItsPicture) {
    if (!world.app().getImageManager()) world.app().createImageManager();
    world.app().getImageManager()->setResolutionSet(0, {"1024x768", 1.0f});
    Layout& stars = *world.screen("Stars");
    // The screen's file first, then the gallery's pictures in the background.
    PreloadQueue queue;
    stars.preload(queue, true);
    auto* sky = dynamic_cast<MainMenuGallery*>(stars.findChild("sky", false));
    ASSERT_NE(sky, nullptr);
    sky->preload(queue, true);
    sky->makeStars();
    EXPECT_TRUE(sky->starImages().empty());
    std::vector<ofPoint> corners;
    auto quads = [&] {
        world.backend->clearCommands();
        corners.clear();
        sky->drawSelf();
        size_t n = 0;
        for (const GraphicsCommand& command : world.backend->commands())
            if (command.kind == GraphicsCommandKind::Quad && command.texture != 0) {
                ++n;
                float x = command.vertices[0].x, y = command.vertices[0].y;
                for (const GraphicsVertex& v : command.vertices) {
                    x = std::min(x, v.x);
                    y = std::min(y, v.y);
                }
                corners.emplace_back(x, y, 0.0f);
            }
        return n;
    };
    EXPECT_EQ(quads(), 0u);
    stars.enter();
    ASSERT_EQ(sky->starImages().size(), 6u);
    std::vector<ofPoint> expected;
    for (const MainMenuGallery::Star& star : sky->stars()) {
        // The star pictures are 16 units high.
        const float size = 16.0f * static_cast<float>(star.size) / 10.0f;
        if (sky->isStarShown(sky->starPoint(star), size)) expected.push_back(sky->starPoint(star));
    }
    EXPECT_GT(expected.size(), 0u);
    EXPECT_EQ(quads(), expected.size());
    ASSERT_EQ(corners.size(), expected.size());
    for (size_t i = 0; i < corners.size(); ++i) {
        EXPECT_NEAR(corners[i].x, expected[i].x, 0.01f) << i;
        EXPECT_NEAR(corners[i].y, expected[i].y, 0.01f) << i;
    }
    stars.leave();
    EXPECT_TRUE(sky->starImages().empty());
}
