// The universe tile: hidden for a disabled game, link buttons filled from the
// last index down, badges into the platforms, and rebuilt when a picture
// arrives.

#include "widgets/UniverseGameWidget.h"

#include "app/Application.h"
#include "core/Config.h"
#include "ui/YButton.h"
#include "ui/YImage.h"
#include "app/widgets/PlayHelpersWorld.h"
#include "widgets/WidgetsWorld.h"

#include <gtest/gtest.h>

namespace {

// Three link slots, but0 to but2, each with an image, a banner image and two badge images under
// "platforms". The tile name matches the config key useGame writes.
const char* const kTile =
    "<UniverseGameWidget name=\"uni_game1\">"
    "<Image name=\"baner_img\"/>"
    "<Button name=\"but0\"/><Image name=\"but0_img\"/>"
    "<Button name=\"but1\"/><Image name=\"but1_img\"/>"
    "<Button name=\"but2\"/><Image name=\"but2_img\"/>"
    "<Widget name=\"platforms\"><Image name=\"pl0\"/><Image name=\"pl1\"/></Widget>"
    "</UniverseGameWidget>";

// Formats each click command as its name and first parameter. Gives an empty list when no YButton
// has that name.
std::vector<std::string> commandsOf(Widget& tile, const char* name) {
    std::vector<std::string> lines;
    auto* button = dynamic_cast<YButton*>(tile.findChild(name, true));
    if (!button) return lines;
    for (const Command& command : button->getClickCommands())
        lines.push_back(command.name + " " + (command.params.empty() ? "" : command.params[0]));
    return lines;
}

// Null both when the name is not a YImage and when the image has no texture.
ScalingImage* textureOf(Widget& tile, const char* name) {
    auto* image = dynamic_cast<YImage*>(tile.findChild(name, true));
    return image ? image->getTexture() : nullptr;
}

class UniverseTile : public testing::Test {
protected:
    void useGame(const std::string& game, const std::string& order) {
        Config& config = *world.app->getConfig();
        config.setString("universe_baners", R"({"ids": ["uni_game1"]})");
        config.setString("uni_game1", game);
        config.setString("uni_game1_order", order);
        world.app->getUniverseManager().load();
    }
    PlayHelpersWorld world;
};

// Link buttons (types 2 and 0) fill the slots from but2 down in banner order: main, then second,
// then third. The type-1 badge fills pl0 and leaves pl1 empty. Each link carries a url command and
// a stat command with the button's id.
TEST_F(UniverseTile, FillsLinkButtonsFromTheLastIndexDownAndBadgesIntoThePlatforms) {
    useGame(R"({"id": "g1", "banner_uri": "bkg/square.png", "buttons": [)"
            R"({"type": 2, "id": "main", "click_uri": "https://a.example/", "img_uri": "bkg/square.png"},)"
            R"({"type": 0, "id": "second", "click_uri": "https://b.example/"},)"
            R"({"type": 1, "id": "badge", "img_uri": "bkg/harbour.png"},)"
            R"({"type": 0, "id": "third", "click_uri": "https://c.example/"}]})",
            R"({"banners": ["main", "second", "badge", "third"]})");
    auto tile = widgetFromLayout<UniverseGameWidget>(kTile);
    ASSERT_NE(tile, nullptr);
    tile->enter();
    EXPECT_TRUE(tile->isVisible());
    EXPECT_NE(textureOf(*tile, "baner_img"), nullptr);
    EXPECT_EQ(commandsOf(*tile, "but2"),
              (std::vector<std::string>{"url https://a.example/", "send_univers_banner_stat main"}));
    EXPECT_EQ(commandsOf(*tile, "but1"),
              (std::vector<std::string>{"url https://b.example/", "send_univers_banner_stat second"}));
    EXPECT_EQ(commandsOf(*tile, "but0"),
              (std::vector<std::string>{"url https://c.example/", "send_univers_banner_stat third"}));
    EXPECT_NE(textureOf(*tile, "but2_img"), nullptr);
    EXPECT_NE(textureOf(*tile, "pl0"), nullptr);
    EXPECT_EQ(textureOf(*tile, "pl1"), nullptr);

    // Entering again rebuilds without stacking commands.
    tile->leave();
    // Leaving releases the banner texture.
    EXPECT_EQ(textureOf(*tile, "baner_img"), nullptr);
    tile->enter();
    // Exactly two commands again, not four.
    EXPECT_EQ(commandsOf(*tile, "but2").size(), 2u);
    tile->leave();
}

// "nowhere" has no click_uri, so its slot but1 is hidden with no commands. but0 is hidden because
// only two buttons fill slots.
TEST_F(UniverseTile, ALinkSlotWithoutAnAddressOrAButtonIsHidden) {
    useGame(R"({"id": "g1", "banner_uri": "bkg/square.png", "buttons": [)"
            R"({"type": 2, "id": "main", "click_uri": "https://a.example/"},)"
            R"({"type": 0, "id": "nowhere"}]})",
            R"({"banners": ["main", "nowhere"]})");
    auto tile = widgetFromLayout<UniverseGameWidget>(kTile);
    ASSERT_NE(tile, nullptr);
    tile->enter();
    EXPECT_TRUE(tile->findChild("but2", true)->isVisible());
    EXPECT_FALSE(tile->findChild("but1", true)->isVisible()) << "its button has no address";
    EXPECT_TRUE(commandsOf(*tile, "but1").empty());
    EXPECT_FALSE(tile->findChild("but0", true)->isVisible()) << "no button fills it";
    tile->leave();
}

TEST_F(UniverseTile, ADisabledGameHidesItsTile) {
    // An empty banner_uri and an empty order make the game disabled, and its tile hides on enter.
    useGame(R"({"id": "g1", "banner_uri": ""})", R"({"banners": []})");
    auto tile = widgetFromLayout<UniverseGameWidget>(kTile);
    ASSERT_NE(tile, nullptr);
    tile->enter();
    EXPECT_FALSE(tile->isVisible());
    tile->leave();
}

}  // namespace
