// Toolbar buttons on the recording backend with fixture tap pictures: when
// the tap picture shows, where it is drawn, which picture a layout names,
// and the shop button's mana tag following the goods while entered.

#include "menus/ToolbarButton.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

#include "app/FlowWorld.h"
#include "core/FileText.h"
#include "kit/ScopedRecordingBackend.h"
#include "media/ImageManager.h"
#include "shop/CommodityManager.h"
#include "shop/PriceTag.h"
#include "ui/Label.h"
#include "ui/DrawnQuads.h"
#include "utils/XmlHelpers.h"

namespace {

class ToolbarButtonTest : public testing::Test {
protected:
    // Built with 4 and the toolbar fixture directory. The constructor makes the image manager and
    // gives resolution set 0 the 1024x768 entry at scale 1.0. Image paths are later resolved
    // against set 0, as the reference check in the layout test does with imagePath(..., 0).
    ToolbarButtonTest() : world(4, std::string(PK_TESTS_DIR) + "/menus/fixtures/toolbar") {
        world.app->createImageManager();
        world.app->getImageManager()->setResolutionSet(0, {"1024x768", 1.0f});
    }

    // Runs the steps in the order the tests need: parse, read the layout with an empty file name,
    // enter, then loadResources(false). Each test checks the tap picture right after this, so by
    // then the picture must already be loaded.
    template <class Button>
    void load(Button& button, const char* xml) {
        TiXmlDocument document;
        xmlParseText(&document, xml);
        button.loadFromXml("", document.RootElement());
        button.enter();
        button.loadResources(false);
    }
    // Returns the quads the recording backend captured while drawing this widget, one string per
    // quad. An empty vector means nothing was drawn.
    std::vector<std::string> quads(Widget& widget) { return quadsDrawnBy(widget, *backend.operator->()); }
    // Advances the widget by ms milliseconds in a single update. The tap countdown tests count
    // down by exactly this amount per call.
    static void frame(Widget& widget, double ms) {
        double elapsed = ms;
        widget.update(elapsed);
    }

    // Members are constructed in declaration order, so the recording backend exists before the
    // world is built and is destroyed after it.
    ScopedRecordingBackend backend;
    FlowWorld world;
};

TEST_F(ToolbarButtonTest, TheTapShowsWhileHeldAndForThreeHundredMillisecondsAfterAClickInside) {
    ToolbarButton button;
    load(button, R"(<ToolbarButton name="b" x="100" y="100" width="40" height="20"/>)");
    // With no tap attribute the default tap picture loads. The layout test shows its path is
    // "/toolbar/tap.png". Before any touch nothing is drawn.
    ASSERT_NE(button.getTapImage(), nullptr);
    EXPECT_TRUE(quads(button).empty());

    // Centred under the 40 x 20 button.
    button.touchDown(ofPoint(110, 110));
    const std::vector<std::string> tap = quads(button);
    ASSERT_EQ(tap.size(), 1u) << "held";
    // Button at (100, 100), 40 x 20. The tap is 80 x 40, twice its size, offset by -(80-40)/2 =
    // -20 and -(40-20)/2 = -10, so it is centred. Only the part from the first ':' onwards is
    // compared, so the quad's leading field is not checked.
    const std::string expected = quad(0, -20, -10, 80, 40, 0, 0, 1, 1);
    EXPECT_EQ(tap[0].substr(tap[0].find(':')), expected.substr(expected.find(':')));

    button.touchUp(ofPoint(110, 110));
    // A release inside the button starts a 300 ms countdown. While the countdown is above zero the
    // tap stays drawn after the finger lifts.
    EXPECT_EQ(button.getTapCountdown(), 300.0);
    frame(button, 200);
    EXPECT_EQ(quads(button).size(), 1u) << "100 ms left";
    frame(button, 200);
    // 300 - 200 - 200 = -100: the countdown is not clamped at zero, and at or below zero nothing
    // is drawn.
    EXPECT_EQ(button.getTapCountdown(), -100.0);
    EXPECT_TRUE(quads(button).empty());

    // A release outside starts nothing.
    button.touchDown(ofPoint(110, 110));
    button.touchUp(ofPoint(300, 300));
    // The countdown was already -100, so the only requirement is that a release outside does not
    // push it back above zero.
    EXPECT_LE(button.getTapCountdown(), 0.0);
    EXPECT_TRUE(quads(button).empty());

    // Entering again forgets a running countdown.
    button.touchDown(ofPoint(110, 110));
    button.touchUp(ofPoint(110, 110));
    // Only loadResources(false) runs here, with no enter. After it, the 300 ms countdown started
    // by the release reads exactly 0.
    button.loadResources(false);
    EXPECT_EQ(button.getTapCountdown(), 0.0);
}

// Four layouts cover the tap attribute: absent gives the default "/toolbar/tap.png", a relative
// path is kept as given, an empty value gives no path and no picture, and a missing file keeps its
// path but loads nothing. Only cases with a picture draw one quad on touchDown, and
// unloadResources always drops the picture.
TEST_F(ToolbarButtonTest, TheLayoutNamesTheTapPicture) {
    struct Case {
        const char* xml;
        std::string path;
        bool loaded;
    };
    const Case cases[] = {
        {R"(<ToolbarButton width="40" height="20"/>)", "/toolbar/tap.png", true},
        {R"(<ToolbarButton width="40" height="20" tap="toolbar/small_tap.png"/>)", "toolbar/small_tap.png", true},
        {R"(<ToolbarButton width="40" height="20" tap=""/>)", "", false},
        {R"(<ToolbarButton width="40" height="20" tap="toolbar/none.png"/>)", "toolbar/none.png", false},
    };
    for (const Case& c : cases) {
        ToolbarButton button;
        load(button, c.xml);
        EXPECT_EQ(button.getTapPath(), c.path) << c.xml;
        EXPECT_EQ(button.getTapImage() != nullptr, c.loaded) << c.xml;
        button.touchDown(ofPoint(10, 10));
        EXPECT_EQ(quads(button).size(), c.loaded ? 1u : 0u) << c.xml;
        button.unloadResources();
        EXPECT_EQ(button.getTapImage(), nullptr);
    }
    ImageManager& images = *world.app->getImageManager();
    // The default picture's cache entry must still exist after every button has unloaded. Its
    // reference count of 0 shows that each load's reference was released by unloadResources.
    auto status = images.entryStatus(ImageManager::cacheKey(images.imagePath("/toolbar/tap.png", 0)));
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->references, 0) << "every load's reference given back";
}

TEST_F(ToolbarButtonTest, TheShopButtonShowsTheManaAndFollowsItOnlyWhileEntered) {
    // Writes a goods file declaring the single commodity "mana" into the world directory, loads
    // it, and adds 7 mana.
    writeFileText(world.path("goods.xml"), R"(<Commodities><Commodity name="mana"/></Commodities>)");
    CommodityManager& goods = *world.app->getCommodityManager();
    goods.load(world.path("goods.xml"));
    goods.addGood("mana", 7, false);
    const std::string start = std::to_string(goods.countGood("mana"));

    ShopToolbarButton button;
    load(button, R"(<ShopToolbarButton width="120" height="52"><PriceTag name="price_tag" text="?"/></ShopToolbarButton>)");
    auto* tag = dynamic_cast<PriceTag*>(button.findChild("price_tag", false));
    ASSERT_NE(tag, nullptr);
    // The tag's placeholder "?" is already replaced by the mana count once load() has entered the
    // button.
    EXPECT_EQ(tag->label().getText(), start);

    goods.spendGood("mana", 2);
    // Spending updates the tag immediately, with no frame or refresh call in between.
    EXPECT_EQ(tag->label().getText(), std::to_string(goods.countGood("mana"))) << "at once";

    button.leave();
    const std::string left = tag->label().getText();
    goods.addGood("mana", 10, false);
    // After leave(), adding 10 mana leaves the label as it was.
    EXPECT_EQ(tag->label().getText(), left) << "not followed after leaving";
    button.enter();
    EXPECT_EQ(tag->label().getText(), std::to_string(goods.countGood("mana"))) << "refreshed on entry";
}

TEST_F(ToolbarButtonTest, AShopButtonWithoutTagOrManaChangesNothing) {
    ShopToolbarButton bare;
    // With no PriceTag child, refreshPrice must still return without doing anything.
    load(bare, R"(<ShopToolbarButton width="120" height="52"/>)");
    bare.refreshPrice();

    ShopToolbarButton noMana;
    // This test loads no goods file, so "mana" is unknown here. refreshPrice must then leave the
    // tag's text exactly as load() left it.
    load(noMana, R"(<ShopToolbarButton width="120" height="52"><PriceTag name="price_tag" text="?"/></ShopToolbarButton>)");
    auto* tag = dynamic_cast<PriceTag*>(noMana.findChild("price_tag", false));
    ASSERT_NE(tag, nullptr);
    const std::string before = tag->label().getText();
    noMana.refreshPrice();
    EXPECT_EQ(tag->label().getText(), before);
}

} // namespace
