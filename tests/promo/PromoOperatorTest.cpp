// The placement operators over answers applied as the cached one: the
// rotation with its cycle marker, entries whose picture is not cached yet,
// the episode kinds, the reaction-result countdown and the install offers.

#include "promo/InstallGamePromo.h"
#include "promo/PromoOperator.h"

#include "core/Event.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "promo/PromoTestWorld.h"
#include "utils/Random15.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// A promotion of the type with priorities, one picture of the role (file
// "<id>.png", version 1) and a link.
std::string promo(int id, const std::string& type, int vertical, int horizontal, const std::string& role,
                  const std::string& extra = std::string()) {
    // The content array holds a file item of the given role, version 1, named "<id>.png", followed
    // by a "promo_link" url item ending in the id. Example: promo(3, ...) gives "3.png" and
    // ".../3", which the rotation test reads back. Any extra text is pasted raw after the url
    // item, so it must begin with a comma.
    return R"({"id": )" + std::to_string(id) + R"(, "promo_type": ")" + type + R"(", "vertical_priority": )" +
           std::to_string(vertical) + R"(, "horizontal_priority": )" + std::to_string(horizontal) +
           R"(, "content": [{"type": "file", "name": ")" + role +
           R"(", "version": 1, "path": "http://127.0.0.1:9/", "filename": ")" + std::to_string(id) +
           R"(.png"}, {"type": "url", "name": "promo_link", "url": "https://example.invalid/)" +
           std::to_string(id) + R"(", "platform": "pc", "store": "steam"})" + extra + "]}";
}

// Each test gets its own world with a fresh temporary folder, settings store and restarted
// promotion manager. If the folder cannot be made, ok() is false and SetUp stops the test before
// anything touches the manager.
class PromoOperators : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.ok());
        // The project's random source is seeded with a fixed value so every run repeats the same
        // way.
        srand15(7);
    }

    void apply(const std::vector<std::string>& promos) { promotest::PromoTestWorld::apply(promos); }
    // Writes "<id>.png" at version 1 into the content cache, the same name and version promo()
    // declares. This is what lets an entry count as having its picture.
    void cache(int id) { world.cache(id, 1, std::to_string(id) + ".png"); }
    Config& config() { return world.services->config(); }
    // Raises the return-to-game event with no parameter. The reaction-result countdown test relies
    // on this event to lower its counter.
    void returnToGame() { sendEventByName(event_return_to_game_from_reaction, nullptr); }

    promotest::PromoTestWorld world;
};

template <class Entry>
int idOf(const Entry* entry) {
    // Both a null entry and an entry without a promotion become 0, so a vector of picks can record
    // "nothing picked" and still compare as ints.
    return entry && entry->promo ? entry->promo->id : 0;
}

// A file item names the promotion's first file at its address; an address
// the promotion kept no file of (past its hundred) names none.
TEST_F(PromoOperators, AFileItemNamesThePromotionsFirstFileAtItsAddress) {
    auto item = [](const std::string& role, int version, const std::string& name) {
        return R"({"type": "file", "name": ")" + role + R"(", "version": )" + std::to_string(version) +
               R"(, "path": "http://127.0.0.1:9/", "filename": ")" + name + R"("})";
    };
    // "again" reuses the name "a.png" with another version, and the test expects it to resolve to
    // the same kept file as "first". So lookup goes by file name, and the first version seen wins.
    std::string content = item("first", 1, "a.png") + "," + item("again", 2, "a.png");
    // There are "a.png" plus the cap's worth of fillers plus "late.png", which is two names over
    // the cap. Only "a.png" and all but the last filler are kept, so "late" resolves to nothing
    // while "again_late", named "a.png", still finds the first file.
    for (size_t i = 0; i < PromoManager::kMaxFilesPerPromo; ++i)
        content += "," + item("filler", 1, std::to_string(i) + ".png");
    content += "," + item("late", 1, "late.png") + "," + item("again_late", 3, "a.png");
    apply({R"({"id": 9, "promo_type": "main_menu", "content": [)" + content + "]}"});
    const auto& promos = PromoManager::instance().promos();
    ASSERT_EQ(promos.size(), 1u);
    ASSERT_EQ(promos[0]->files.size(), PromoManager::kMaxFilesPerPromo);
    const PromoReading reading = readPromo(*promos[0]);
    ASSERT_NE(reading.file("first"), nullptr);
    EXPECT_EQ(reading.file("first")->version, 1);
    EXPECT_EQ(reading.file("again"), reading.file("first"));
    EXPECT_EQ(reading.file("again_late"), reading.file("first"));
    EXPECT_EQ(reading.file("late"), nullptr);
}

TEST_F(PromoOperators, TheRotationStartsAFreshOrderAfterItsLastEntry) {
    MainMenuPromoOperator& menu = MainMenuPromoOperator::instance();
    apply({promo(1, "main_menu", 3, 0, "main_menu_promo_image"), promo(2, "main_menu", 2, 0, "main_menu_promo_image"),
           promo(3, "main_menu", 1, 0, "main_menu_promo_image")});
    // The marker is already set at load, before any pick.
    EXPECT_EQ(menu.cycleMarker(), 3);
    for (int id : {1, 2, 3}) cache(id);
    std::vector<int> picks;
    // Vertical priorities 3, 2 and 1 put the ids in the order 1, 2, 3. After id 3 the order starts
    // over, so five picks give 1, 2, 3, 1, 2.
    for (int i = 0; i < 5; ++i) picks.push_back(idOf(menu.pickPromo()));
    EXPECT_EQ(picks, (std::vector<int>{1, 2, 3, 1, 2}));
    // After those five picks the front entry is id 3. This shows that each pick moves its entry to
    // the back of the queue.
    EXPECT_EQ(menu.entries().front()->link, "https://example.invalid/3");
    EXPECT_EQ(menu.entries().front()->target.platform, "pc");

    // Applying an answer that holds only another placement's type empties this operator's entries.
    apply({promo(4, "reactionresult", 0, 0, "reactionresult_promo_image")});
    EXPECT_TRUE(menu.entries().empty());
    EXPECT_EQ(menu.pickPromo(), nullptr) << "no promotion of the type: nothing to pick";
    EXPECT_EQ(menu.cycleMarker(), 3) << "an empty reload keeps the marker";
}

TEST_F(PromoOperators, AnEntryWithoutItsPictureWaitsInPlace) {
    MainMenuPromoOperator& menu = MainMenuPromoOperator::instance();
    apply({promo(1, "main_menu", 3, 0, "main_menu_promo_image"), promo(2, "main_menu", 2, 0, "main_menu_promo_image"),
           promo(3, "main_menu", 1, 0, "main_menu_promo_image")});
    cache(2);
    // Only id 2 has its picture. The pick skips id 1, which stays at the front, and moves id 2 to
    // the back, giving the order 1, 3, 2.
    EXPECT_EQ(idOf(menu.pickPromo()), 2);
    EXPECT_EQ(idOf(menu.entries().front().get()), 1) << "skipped, not moved";
    cache(1);
    EXPECT_EQ(idOf(menu.pickPromo()), 1);
    // Id 1 is picked and moves back, giving 3, 2, 1. Id 3 still has no picture and is skipped, so
    // id 2 comes out.
    EXPECT_EQ(idOf(menu.pickPromo()), 2);

    // Id 5 carries a file of another role, so even when cached it never counts as having the
    // placement's picture.
    apply({promo(5, "main_menu", 0, 0, "other_role")});
    cache(5);
    EXPECT_EQ(menu.pickPromo(), nullptr) << "a promotion without the placement's picture is never picked";
}

TEST_F(PromoOperators, AnEpisodeWidgetIsOfferedItsKindAndAllEpisodes) {
    EpisodePromoOperator& episodes = EpisodePromoOperator::instance();
    const std::string texts = R"(, {"type": "text", "name": "episode_promo_header", "text": "Head"})";
    apply({promo(1, "episodes_all", 0, 0, "episode_promo_image", texts),
           promo(2, "episodes_episodes", 5, 0, "episode_promo_image"),
           promo(3, "episodes_quests", 4, 0, "episode_promo_image"),
           promo(4, "episodes_puzzles", 6, 0, "episode_promo_image")});
    for (int id : {1, 2, 3, 4}) cache(id);
    std::vector<int> picks;
    for (int i = 0; i < 4; ++i) picks.push_back(idOf(episodes.pickPromo(3)));
    // Kind 3 yields only ids 3 and 1, meaning it matches the quests promotion and the all-episode
    // one. Id 3, with priority 4, comes before id 1, with priority 0, and then the two alternate.
    EXPECT_EQ(picks, (std::vector<int>{3, 1, 3, 1}));
    EXPECT_EQ(idOf(episodes.pickPromo(0)), 1) << "an unknown kind sees all-episode promotions only";
    for (const auto& entry : episodes.entries())
        if (entry->promo->id == 1) {
            EXPECT_EQ(entry->header, "Head");
        }
}

TEST_F(PromoOperators, TheReactionResultCountdownCountsReturnsToTheGame) {
    ReactionResultPromoOperator& reaction = ReactionResultPromoOperator::instance();
    apply({promo(1, "reactionresult", 0, 0, "reactionresult_promo_image")});
    cache(1);
    const char* interval = "promo_2_0_reaction_show_element";
    const char* countdown = "promo_2_0_reaction_show_element_current";

    // With the interval at 3 and the countdown at 0, the first pick shows the promotion and sets
    // the countdown to the interval. Every pick returns null while the countdown is above zero.
    config().setUInt(interval, 3);
    config().setUInt(countdown, 0);
    EXPECT_EQ(idOf(reaction.pickPromo()), 1);
    EXPECT_EQ(config().getUInt(countdown), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(reaction.pickPromo(), nullptr) << "screen " << i;
        // Each return to the game lowers the countdown by one, so three returns bring it from 3
        // back to 0 and the next pick shows the promotion again.
        returnToGame();
    }
    EXPECT_EQ(config().getUInt(countdown), 0u);
    EXPECT_EQ(idOf(reaction.pickPromo()), 1);

    config().setUInt(interval, 0);
    config().setUInt(countdown, 0);
    // With an interval of 0, a return leaves the countdown at 0, yet nothing is shown.
    returnToGame();
    EXPECT_EQ(config().getUInt(countdown), 0u);
    EXPECT_EQ(reaction.pickPromo(), nullptr) << "interval 0 switches the placement off";

    config().setUInt(interval, 2);
    config().setUInt(countdown, 7);
    returnToGame();
    // A stored countdown of 7 with an interval of 2 ends at 1 after one return, not at 6.
    EXPECT_EQ(config().getUInt(countdown), 1u);
}

TEST_F(PromoOperators, InstallOffersReadTheirParametersAndReport) {
    std::vector<std::pair<std::string, std::string>> stats;
    PromoEnvironment environment;
    environment.sendStatistic = [&](const std::string& name, const std::string& amount) {
        stats.emplace_back(name, amount);
    };
    // The statistics callback is collected into stats. The restart is what makes the manager take
    // up the new environment.
    PromoManager::setEnvironment(environment);
    PromoManager::instance().restart();

    auto offer = [](int id, const std::string& reward) {
        std::string extra = R"(, {"type": "url", "name": "promo_link", "url": "https://example.invalid/g", )"
                            R"("platform": "pc x", "store": " st ore", "game_type": "pa id", "game_id": "7 1"})"
                            R"(, {"type": "text", "name": "game_name", "text": "Some Game"})"
                            R"(, {"type": "param", "name": "config_game_name", "value": "Some Game"})"
                            R"(, {"type": "param", "name": "game_platform_id", "value": "app.some"})";
        if (!reward.empty())
            extra += R"(, {"type": "param", "name": "game_mana_reward", "value": )" + reward + "}";
        return promo(id, "install_game_offer", 10 - id, 0, "shop_icon", extra);
    };
    // Priorities of 10 minus the id keep the offers in id order. Each reward value is given in a
    // different form: zero, one, a number, a quoted number, and none at all.
    apply({offer(1, "0"), offer(2, "1"), offer(3, "25"), offer(4, "\"30\""), offer(5, "")});
    InstallGamePromo& offers = InstallGamePromo::instance();
    ASSERT_EQ(offers.size(), 5u);
    std::vector<int32_t> rewards;
    for (size_t i = 0; i < offers.size(); ++i) rewards.push_back(offers.getPromoAt(i)->manaReward);
    // A reward of 0 or a missing reward becomes 1, and the quoted "30" is read as the number 30.
    EXPECT_EQ(rewards, (std::vector<int32_t>{1, 1, 25, 30, 1}));
    // Index 5 is one past the last offer and yields null.
    EXPECT_EQ(offers.getPromoAt(5), nullptr);

    InstallGameOffer& first = *offers.getPromoAt(0);
    // Blanks are removed from the target fields and from configGameName, while gameName keeps its
    // blank.
    EXPECT_EQ(first.target.platform, "pcx");
    EXPECT_EQ(first.target.store, "store");
    EXPECT_EQ(first.target.gameType, "paid");
    EXPECT_EQ(first.target.gameId, "71");
    EXPECT_EQ(first.configGameName, "SomeGame");
    EXPECT_EQ(first.gameName, "Some Game");
    EXPECT_EQ(first.gamePlatformId, "app.some");

    // The offer's "shop_icon" picture is "1.png" at version 1. It counts as present only once that
    // file is written to the cache.
    EXPECT_FALSE(offers.hasContentFile(first));
    cache(1);
    EXPECT_TRUE(offers.hasContentFile(first));

    offers.onClick(first);
    offers.onInstalled(first);
    // Only the click opens the link, so exactly one URL is recorded.
    EXPECT_EQ(world.device->openedURLs, std::vector<std::string>{"https://example.invalid/g"});
    // Both statistics carry the same amount: the url-encoded link followed by the four target
    // fields with their blanks already removed.
    const std::string amount = "link=https%3A%2F%2Fexample.invalid%2Fg&promo_target_platform=pcx"
                               "&promo_target_store=store&promo_target_gameType=paid&promo_target_gameID=71";
    EXPECT_EQ(stats, (std::vector<std::pair<std::string, std::string>>{
                         {"promo_2_0_installgame_promo_click", amount},
                         {"promo_2_0_installgame_promo_installed", amount}}));
}

}  // namespace
