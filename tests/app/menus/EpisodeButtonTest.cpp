// Episode tiles over the episode-menu world (two main episodes, the first
// unlocked): which children each state shows, the elements count from the
// string tables, the invitation on the episode to play next, the kids-safe
// look of an adult episode, and the refresh on an unlock.

#include "menus/EpisodeButton.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "animation/AnimationController.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "game/Game.h"
#include "game/LogicEpisode.h"
#include "media/Localization.h"
#include "app/menus/EpisodeMenuWorld.h"
#include "ui/Label.h"
#include "ui/YButton.h"
#include "utils/XmlHelpers.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"

namespace {

// Each tile holds a play button with a ready state and a statsElements label, the seven other
// children that look() checks, and an anim_click_me controller that does not autoplay and whose
// playing marks the invitation.
std::string tileXml(const std::string& name, int hideProgress) {
    return "<EpisodeButton name=\"" + name + "\" hide_progress=\"" + std::to_string(hideProgress) +
           "\" width=\"200\" height=\"200\">"
           "<Button name=\"play\" width=\"100\" height=\"40\"><State name=\"ready\" image=\"dot.png\"/>"
           "<Text name=\"statsElements\" width=\"100\" height=\"20\"/></Button>"
           "<Widget name=\"ready\"/><Widget name=\"locked\"/><Widget name=\"icon_locked\"/><Widget name=\"icon\"/>"
           "<Widget name=\"unloced_progress\"/><Widget name=\"unloced_reset\"/><Widget name=\"icon_buy\"/>"
           "<AnimController name=\"anim_click_me\" autoPlay=\"0\"><EfxMove path=\"../icon\" from_x=\"0\" from_y=\"0\" to_x=\"5\" "
           "to_y=\"0\" duration=\"10\"/></AnimController></EpisodeButton>";
}

class EpisodeButtonTest : public testing::Test {
protected:
    // The tile is entered before it is returned, because each check reads its state straight away.
    std::unique_ptr<EpisodeButton> tile(const std::string& name, int hideProgress = 1) {
        TiXmlDocument document;
        xmlParseText(&document, tileXml(name, hideProgress));
        auto made = std::make_unique<EpisodeButton>();
        made->loadFromXml("", document.RootElement());
        made->enter();
        return made;
    }
    // The children shown, in a fixed order, and the play button's state.
    static std::string look(EpisodeButton& button) {
        std::string shown;
        for (const char* name : {"play", "ready", "locked", "icon_locked", "icon", "unloced_progress", "unloced_reset",
                                 "icon_buy"})
            if (button.findChild(name, true)->isVisible()) shown += std::string(shown.empty() ? "" : " ") + name;
        auto* play = dynamic_cast<YButton*>(button.findChild("play", true));
        return shown + " | state '" + play->getState() + "'" + (invites(button) ? " | invites" : "");
    }
    static bool invites(EpisodeButton& button) {
        return dynamic_cast<AnimationController*>(button.findChild("anim_click_me", true))->isPlaying();
    }
    Game& game(const char* name) { return *world.flow().getGame(name); }

    EpisodeMenuWorld world;
};

TEST_F(EpisodeButtonTest, EachStateShowsItsChildren) {
    const std::string locked = "locked icon_locked icon_buy | state ''";
    // main_game_2 is locked, and an unknown name shows the same look: locked, its icon and the buy
    // button.
    EXPECT_EQ(look(*tile("main_game_2")), locked);
    EXPECT_EQ(look(*tile("no_such_game")), locked) << "a name naming no game looks locked";
    // Unlocked and unfinished: play, progress and reset show, the play state is empty, and the
    // tile invites.
    EXPECT_EQ(look(*tile("main_game_1")), "play icon unloced_progress unloced_reset icon_buy | state '' | invites");

    game("main_game_1").setCompleted(true);
    // Completed: ready shows and the play state becomes ready. With hide_progress set the progress
    // is hidden, while the second check, with it cleared, keeps it shown.
    EXPECT_EQ(look(*tile("main_game_1")), "play ready icon unloced_reset icon_buy | state 'ready'");
    EXPECT_EQ(look(*tile("main_game_1", 0)), "play ready icon unloced_progress unloced_reset icon_buy | state 'ready'");
}

TEST_F(EpisodeButtonTest, TheElementsCountFillsTheTranslatedFormat) {
    Localization texts(std::string(PK_TESTS_DIR) + "/menus/fixtures/episode_texts", "EN");
    texts.getLanguages();
    std::set<std::string> characters;
    texts.setLanguage("EN", characters);
    Localization::setInstance(&texts);
    Game& first = game("main_game_1");
    const std::string opened = std::to_string(first.openedElements().size());
    const std::string all = std::to_string(first.visibleElements().size());
    // A nonzero opened count shows the label is filled from the game, not left at a zero default.
    ASSERT_NE(opened, "0");
    auto button = tile("main_game_1");
    auto* stats = dynamic_cast<Label*>(button->findChild("statsElements", true));
    EXPECT_EQ(stats->getText(), opened + " of " + all);

    // Conversions beyond the two numbers stay as written; none reads memory.
    texts.setLanguage("XX", characters);
    button->refresh();
    // The XX format carries extra conversions. Only the two counts are filled in, and %n and %s%s
    // stay as literal text.
    EXPECT_EQ(stats->getText(), "%n" + opened + "/" + all + " %s%s");
    // texts is a local, so the global is cleared before texts is destroyed.
    Localization::setInstance(nullptr);
}

TEST_F(EpisodeButtonTest, AnAdultEpisodeLooksLockedInKidsSafeMode) {
    game("main_game_1").episode()->set("adult", "1");
    // The adult flag alone changes nothing.
    EXPECT_EQ(look(*tile("main_game_1")), "play icon unloced_progress unloced_reset icon_buy | state '' | invites");
    world.config().setBool("options_kids_safe", true);
    // With kids-safe on, the adult episode shows the locked look without the buy button.
    EXPECT_EQ(look(*tile("main_game_1")), "locked icon_locked | state ''");
}

TEST_F(EpisodeButtonTest, OnlyTheFirstUnfinishedMainEpisodeInvitesAndAnUnlockRefreshesEveryTile) {
    auto first = tile("main_game_1");
    auto second = tile("main_game_2");
    EXPECT_FALSE(second->findChild("play", true)->isVisible());

    game("main_game_2").unlock();
    // The tile refreshes on the unlock event without being entered again.
    EXPECT_TRUE(second->findChild("play", true)->isVisible()) << "refreshed by the unlock event";
    EXPECT_TRUE(invites(*first));
    // Both episodes are unlocked and unfinished, so the first one in order keeps the invitation.
    EXPECT_FALSE(invites(*second)) << "the first unlocked unfinished episode is the one to play";
    EXPECT_FALSE(second->isNextToPlay());

    game("main_game_1").setCompleted(true);
    // Once the first is completed, being next to play passes to the second.
    EXPECT_TRUE(second->isNextToPlay());
    EXPECT_FALSE(first->isNextToPlay());
    EXPECT_FALSE(tile("puzzle_a")->isNextToPlay()) << "only main episodes";

    // Once the screen goes, unlocks are not followed.
    second->willDisappear();
    second->findChild("play", true)->setVisible(false);
    sendEventByName(e_game_unlocked, nullptr);
    // After willDisappear the tile no longer follows unlocks, so the play button that was forced
    // hidden stays hidden.
    EXPECT_FALSE(second->findChild("play", true)->isVisible());
}

} // namespace

TEST_F(EpisodeButtonTest, ItsBuyButtonAsksToUnlockItsGame) {
    TiXmlDocument document;
    // Here the buy button sits inside locked.
    xmlParseText(&document, "<EpisodeButton name=\"main_game_2\" width=\"200\" height=\"200\">"
                            "<Widget name=\"locked\"><Button name=\"icon_buy\" width=\"40\" height=\"40\"/></Widget>"
                            "</EpisodeButton>");
    auto button = std::make_unique<EpisodeButton>();
    button->loadFromXml("", document.RootElement());
    button->enter();
    // Keeps the game field of each quest_unlock request that carries a JSON parameter.
    struct Asked : EventListener {
        bool onEvent(Event* event) override {
            if (JsonDocument* request = event->parameter.asJson()) games.push_back(request->child("game").asString());
            return false;
        }
        std::vector<std::string> games;
    } asked;
    EventManager::instance()->addListener("quest_unlock", &asked);
    auto* buy = dynamic_cast<YButton*>(button->findChild("icon_buy", true));
    ASSERT_NE(buy, nullptr);
    // The tile makes itself the buy button's delegate.
    EXPECT_EQ(buy->getDelegate(), button.get());
    button->buttonClicked(buy);
    // The listener is removed before the checks, because asked is a local that must not stay
    // registered.
    EventManager::instance()->removeListener(&asked);
    // One request, naming the tile's own game.
    EXPECT_EQ(asked.games, std::vector<std::string>{"main_game_2"});
}
