// The universe detail screen: which game it shows for a banner id, the link
// it opens for an unknown one, its column sets and the order and delays of
// its pulses.

#include "widgets/UniverseGameLayout.h"

#include "app/Application.h"
#include "core/Config.h"
#include "core/EventNames.h"
#include "core/SimpleMessageQueue.h"
#include "app/widgets/PlayHelpersWorld.h"
#include "utils/ofUtils.h"
#include "widgets/WidgetsWorld.h"

#include <gtest/gtest.h>

namespace {

// The screen reads time through its systemTime hook. SetUp points the hook here at 1000 ms and
// TearDown restores the real clock, so later tests are unaffected.
uint32_t g_fakeNow = 0;
uint32_t fakeSystemTime() { return g_fakeNow; }

// For example, ("1col", 2) gives a "platforms_1col" widget holding bpl1, pl1, bpl2, pl2.
std::string platformSet(const char* columns, int buttons) {
    std::string xml = std::string("<Widget name=\"platforms_") + columns + "\">";
    for (int i = 1; i <= buttons; ++i)
        xml += "<Button name=\"bpl" + std::to_string(i) + "\"/><Image name=\"pl" + std::to_string(i) + "\"/>";
    return xml + "</Widget>";
}

// The optional "mainbut" holds the main button. Both platform sets always have six slots, so the
// game's button count decides which set is used.
std::string screenXml(bool withMain) {
    return "<UniverseGameLayout name=\"UniverseGameLayout\">" +
           std::string(withMain ? "<Widget name=\"mainbut\"><Button name=\"but_main_1\"/>"
                                  "<Image name=\"but_img_main_1\"/></Widget>"
                                : "") +
           "<Widget name=\"desc_1col\"/><Widget name=\"desc_2col\"/>" + platformSet("1col", 6) +
           platformSet("2col", 6) + "</UniverseGameLayout>";
}

// Button 1 has type 2 and the rest type 1, with ids b1 to bn in order. The game JSON and the order
// JSON are joined by a tab that useGame splits on. The game id is "castr" for every config key.
std::string gameWith(int buttons) {
    std::string list;
    std::string order;
    for (int i = 1; i <= buttons; ++i) {
        const int type = i == 1 ? 2 : 1;
        list += std::string(i > 1 ? "," : "") + "{\"type\": " + std::to_string(type) + ", \"id\": \"b" +
                std::to_string(i) + "\", \"click_uri\": \"https://s.example/" + std::to_string(i) + "\"}";
        order += std::string(i > 1 ? "," : "") + "\"b" + std::to_string(i) + "\"";
    }
    return "{\"id\": \"castr\", \"banner_uri\": \"bkg/square.png\", \"buttons\": [" + list + "]}\t{\"banners\": [" +
           order + "]}";
}

class UniverseDetailScreen : public testing::Test {
protected:
    void SetUp() override {
        g_fakeNow = 1000;
        UniverseGameLayout::systemTime = &fakeSystemTime;
    }
    void TearDown() override { UniverseGameLayout::systemTime = &ofGetSystemTime; }

    // The banner list names only this id, the game and its order go under id and id_order, and the
    // manager reloads so the screen sees them.
    void useGame(const std::string& id, int buttons) {
        const std::string both = gameWith(buttons);
        Config& config = *world.app->getConfig();
        config.setString("universe_baners", "{\"ids\": [\"" + id + "\"]}");
        config.setString(id, both.substr(0, both.find('\t')));
        config.setString(id + "_order", both.substr(both.find('\t') + 1));
        world.app->getUniverseManager().load();
    }
    // Moves the clock 5001 ms past the current time and runs one frame. Each pulse entry is
    // written as name@number, where the number is the pulse's value times ten, rounded; 0.3
    // becomes "@3".
    std::vector<std::string> pulsed(UniverseGameLayout& screen) {
        g_fakeNow += 5001;
        double frame = 16;
        screen.update(frame);
        std::vector<std::string> lines;
        for (const auto& entry : screen.lastPulse())
            lines.push_back(entry.first + "@" + std::to_string(static_cast<int>(entry.second * 10 + 0.5)));
        return lines;
    }

    PlayHelpersWorld world;
};

// The banner name maps to its game in any letter case, and a name with no match gives the empty
// string. The banner outranks the message's game_id of uni_game1, so the screen shows the game
// under uni_game3, sends the open event and opens no URL.
TEST_F(UniverseDetailScreen, ASeriesBannerInAnyCaseShowsItsGameWithoutOpeningTheLink) {
    EXPECT_EQ(UniverseGameLayout::seriesGameOfBanner("Top_PellixCASTR_2"), "uni_game3");
    EXPECT_EQ(UniverseGameLayout::seriesGameOfBanner("pellixmorv"), "uni_game1");
    EXPECT_EQ(UniverseGameLayout::seriesGameOfBanner("other"), "");

    useGame("uni_game3", 2);
    HeardEvents heard({event_open_game_universe});
    SimpleMessageQueue& messages = world.app->getMessageQueue();
    messages.addMessage("game_id", "uni_game1");
    messages.addMessage("baner_id", "Top_PellixCASTR_2");
    messages.addMessage("baner_url", "https://banner.example/");
    auto screen = widgetFromLayout<UniverseGameLayout>(screenXml(true));
    ASSERT_NE(screen, nullptr);
    screen->enter();
    EXPECT_EQ(screen->getGame().id, "castr");
    EXPECT_EQ(heard.log, (std::vector<std::string>{"event_open_game_universe(castr)"}));
    EXPECT_TRUE(world.device().openedURLs.empty());
    screen->leave();
}

// An unknown banner id opens the banner's URL and falls back to the game named in the message.
TEST_F(UniverseDetailScreen, AnUnknownBannerOpensItsLinkAndShowsTheGameOfItsMessage) {
    useGame("uni_game2", 2);
    SimpleMessageQueue& messages = world.app->getMessageQueue();
    messages.addMessage("game_id", "uni_game2");
    messages.addMessage("baner_id", "spring_sale");
    messages.addMessage("baner_url", "https://banner.example/");
    auto screen = widgetFromLayout<UniverseGameLayout>(screenXml(true));
    ASSERT_NE(screen, nullptr);
    screen->enter();
    EXPECT_EQ(screen->getGame().id, "castr");
    EXPECT_EQ(world.device().openedURLs, (std::vector<std::string>{"https://banner.example/"}));
    screen->leave();
}

TEST_F(UniverseDetailScreen, SixButtonsUseTwoColumnsAndPulseOddThenEven) {
    useGame("uni_game3", 6);
    world.app->getMessageQueue().addMessage("game_id", "uni_game3");
    auto screen = widgetFromLayout<UniverseGameLayout>(screenXml(false));
    ASSERT_NE(screen, nullptr);
    screen->enter();
    ASSERT_NE(screen->getPlatforms(), nullptr);
    EXPECT_EQ(screen->getPlatforms()->getName(), "platforms_2col");
    EXPECT_FALSE(screen->findChild("platforms_1col", true)->isVisible());
    // 4000 ms after entering is too early for any pulse. The next 5001 ms, 9001 ms in all, brings
    // the pulse.
    double early = 16;
    g_fakeNow += 4000;
    screen->update(early);
    EXPECT_TRUE(screen->lastPulse().empty());
    // With no main button, odd slots pulse first and then even ones, numbered 1 to 6 in that
    // order.
    EXPECT_EQ(pulsed(*screen), (std::vector<std::string>{"bpl1@1", "bpl3@2", "bpl5@3", "bpl2@4", "bpl4@5",
                                                          "bpl6@6"}));
    screen->leave();
}

TEST_F(UniverseDetailScreen, FourButtonsUseOneColumnAndPulseAfterTheMainButton) {
    useGame("uni_game3", 4);
    world.app->getMessageQueue().addMessage("game_id", "uni_game3");
    auto screen = widgetFromLayout<UniverseGameLayout>(screenXml(true));
    ASSERT_NE(screen, nullptr);
    screen->enter();
    ASSERT_NE(screen->getPlatforms(), nullptr);
    EXPECT_EQ(screen->getPlatforms()->getName(), "platforms_1col");
    // The main button takes the first pulse and the one-column slots follow in order.
    EXPECT_EQ(pulsed(*screen), (std::vector<std::string>{"but_main_1@1", "bpl1@2", "bpl2@3", "bpl3@4", "bpl4@5"}));
    screen->leave();
}

}  // namespace
