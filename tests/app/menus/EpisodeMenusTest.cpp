// The reset-button animator and the episode menus (puzzles, quests, the main
// game's tree, the mini-games) over fixtures/episode_menus: the slide's
// timing and its guards, when the animator answers its name, the questions
// each menu asks and what YES and NO do, the rows of the puzzles and
// mini-games screens, and commands that name no game of the list.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/QueuedBoxes.h"
#include "core/Command.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/ReactionInfo.h"
#include "app/menus/EpisodeMenuWorld.h"
#include "menus/MiniGamesMenu.h"
#include "menus/PlayMenuLandscape.h"
#include "menus/PuzzlesMenu.h"
#include "menus/QuestsMenu.h"
#include "menus/ResetBtnAnimator.h"
#include "menus/TreeMainGame.h"
#include "ui/Label.h"
#include "ui/YButton.h"
#include "ui/YMessageBox.h"

namespace {

class EpisodeMenusTest : public testing::Test {
protected:
    // The questions queued so far, as text keys, oldest first; the queue is
    // emptied.
    std::vector<std::string> takeQuestions() {
        std::vector<std::string> keys;
        for (const QueuedBox& queued : queuedBoxes(world.app())) keys.push_back(queued.box->textKey());
        while (world.app().getDialogManager().dequeue()) {
        }
        return keys;
    }
    // A closed box with that result, handed to the delegate.
    static void answer(DialogDelegate& delegate, int32_t tag, int result, const std::string& name = "") {
        YMessageBox box;
        box.setName(name);
        box.result = result;
        delegate.dialogDidClose(&box, tag);
    }
    // The application's "play_episode" leaves the chosen game current.
    std::string current() { return world.flow().getCurrentGameName(); }
    Game* game(const std::string& name) { return world.flow().getGame(name); }
    void complete(const std::string& name) { game(name)->setCompleted(true); }
    // Gives "main_game_1" a reaction, so a restart shows.
    bool progressed(const std::string& name) { return !game(name)->doneReactions().empty(); }
    void progress(const std::string& name) {
        world.flow().setCurrentGame(name);
        world.flow().performReaction(ReactionSource({"Ash", "Brook"}), ReactionResult({"Cinder"}));
    }

    EpisodeMenuWorld world;
};

}  // namespace

// --- The reset-button animator ---

// Shown after delayShow 0.5 s and home at 2.0 s; leaving after delayHide
// 0.3 s and gone at 1.3 s; a second "toggle" during the first is ignored; a
// locked episode's target and a missing one stay as they are.
TEST_F(EpisodeMenusTest, TheAnimatorSlidesUnlockedTargetsInAndOutOnTime) {
    Layout& screen = *world.screen("Puzzles");
    screen.enter();
    auto* animator = dynamic_cast<ResetBtnAnimator*>(screen.findChild("animator", false));
    Widget* a = screen.findChild("reset_a", true);
    Widget* b = screen.findChild("reset_b", true);
    const ofPoint homeA = animator->targets()[0].shownPos;
    EXPECT_FLOAT_EQ(animator->targets()[0].hiddenPos.x, homeA.x + 200.0f);
    EXPECT_FLOAT_EQ(animator->targets()[1].delayHide, 0.5f);
    EXPECT_FALSE(a->isVisible());
    EXPECT_FLOAT_EQ(a->getPosition().x, homeA.x + 200.0f);

    ASSERT_TRUE(dispatchCommand(getCommandHandlers(), Command("toggle", {}, "reset")));
    EXPECT_TRUE(animator->handleCommand("toggle", {}));  // ignored: the first still runs
    auto run = [&](double ms) {
        for (double t = 0.0; t < ms - 1e-9; t += 50.0) EpisodeMenuWorld::step(*animator, 50.0);
    };
    run(450.0);
    EXPECT_FALSE(a->isVisible());
    run(100.0);  // 0.55 s
    EXPECT_TRUE(a->isVisible());
    EXPECT_FLOAT_EQ(a->getPosition().x, homeA.x + 200.0f);
    run(1400.0);  // 1.95 s
    EXPECT_NE(a->getPosition().x, homeA.x);
    run(100.0);  // 2.05 s
    EXPECT_FLOAT_EQ(a->getPosition().x, homeA.x);
    EXPECT_TRUE(animator->isShown());
    EXPECT_FALSE(b->isVisible());  // puzzle_b is locked

    EXPECT_TRUE(animator->handleCommand("hide", {}));
    run(250.0);
    EXPECT_FLOAT_EQ(a->getPosition().x, homeA.x);
    run(100.0);  // 0.35 s
    EXPECT_GT(a->getPosition().x, homeA.x);
    run(900.0);  // 1.25 s
    EXPECT_TRUE(a->isVisible());
    run(100.0);  // 1.35 s
    EXPECT_FALSE(a->isVisible());
    EXPECT_FLOAT_EQ(a->getPosition().x, homeA.x + 200.0f);
    EXPECT_FALSE(animator->handleCommand("flip", {}));
}

// Registered under its name from entering until it leaves view; then
// "show_reset" reaches nothing and changes nothing.
TEST_F(EpisodeMenusTest, TheAnimatorAnswersItsNameOnlyWhileShown) {
    auto* menu = world.screen<PuzzlesMenu>("Puzzles");
    menu->enter();
    auto* animator = dynamic_cast<ResetBtnAnimator*>(menu->findChild("animator", false));
    EXPECT_EQ(getCommandHandlers()["reset"], animator);
    menu->willDisappear();
    EXPECT_EQ(getCommandHandlers().count("reset"), 0u);
    EXPECT_TRUE(menu->handleCommand("show_reset", {}));
    for (int i = 0; i < 100; ++i) EpisodeMenuWorld::step(*animator, 50.0);
    EXPECT_FALSE(animator->isShown());
    EXPECT_FALSE(menu->findChild("reset_a", true)->isVisible());
}

// --- The mini-games screen ---

TEST_F(EpisodeMenusTest, MiniGameRowsShowScoresAndLocksAndFollowUnlocks) {
    game("dizirorev")->set("userData", "{\"score\": 1234}");
    auto* menu = world.screen<MiniGamesMenu>("Mini");
    menu->enter();
    auto text = [&](const char* name) { return dynamic_cast<Label*>(menu->findChild(name, true))->getText(); };
    auto visible = [&](const char* name) { return menu->findChild(name, true)->isVisible(); };
    EXPECT_EQ(text("mt_score_value"), "1234");
    EXPECT_EQ(text("bej_score_value"), "-");  // a game missing from the list
    EXPECT_TRUE(visible("play_dizirorev"));
    EXPECT_FALSE(visible("locked_dizirorev"));
    EXPECT_FALSE(visible("play_zevudura"));
    EXPECT_TRUE(visible("locked_zevudura"));
    EXPECT_FALSE(visible("btn_reset_mt"));

    game("dizirorev")->set("userData", "{\"score\": 77}");
    sendEventByName(e_game_unlocked, nullptr);
    EXPECT_EQ(text("mt_score_value"), "77");
    menu->willDisappear();
    game("dizirorev")->set("userData", "{\"score\": 5}");
    sendEventByName(e_game_unlocked, nullptr);
    EXPECT_EQ(text("mt_score_value"), "77");
}

// NO only hides "reset_anim" and shows "leader_anim"; YES also restarts the
// game and opens its screen.
TEST_F(EpisodeMenusTest, MiniGameResetAsksThenRestartsAndOpensTheGame) {
    auto* menu = world.screen<MiniGamesMenu>("Mini");
    menu->enter();
    struct Recorder : CommandHandler {
        bool handleCommand(const std::string& name, const std::vector<std::string>&) override {
            seen.push_back(name);
            return true;
        }
        std::vector<std::string> seen;
    } resetAnim, leaderAnim;
    getCommandHandlers()["reset_anim"] = &resetAnim;
    getCommandHandlers()["leader_anim"] = &leaderAnim;
    progress("dizirorev");

    EXPECT_FALSE(menu->handleCommand("reset", {}));
    EXPECT_TRUE(menu->handleCommand("reset", {"no_such_button"}));
    EXPECT_TRUE(takeQuestions().empty());
    EXPECT_TRUE(menu->handleCommand("reset", {"btn_reset_mt"}));
    EXPECT_EQ(takeQuestions(), std::vector<std::string>{"MT_RESET_CONFIRM"});
    EXPECT_EQ(menu->pendingGame(), "Dizirorev");
    answer(*menu, 0, YMessageBox::kRight);
    EXPECT_EQ(resetAnim.seen, std::vector<std::string>{"hide"});
    EXPECT_EQ(leaderAnim.seen, std::vector<std::string>{"show"});
    EXPECT_TRUE(progressed("dizirorev"));
    EXPECT_TRUE(world.world.requestedScreens().empty());

    menu->handleCommand("reset", {"btn_reset_mt"});
    takeQuestions();
    answer(*menu, 0, YMessageBox::kLeft);
    EXPECT_FALSE(progressed("dizirorev"));
    EXPECT_EQ(world.world.requestedScreens().back().first, "Dizirorev");
    EXPECT_TRUE(menu->pendingGame().empty());
    unregisterCommandHandler(getCommandHandlers(), "reset_anim", nullptr);
    unregisterCommandHandler(getCommandHandlers(), "leader_anim", nullptr);
}

// --- Puzzles, quests and the main game's tree ---

// Rows mark solved puzzles; entering clears the puzzles' "new" marks (and
// the quests screen the quests').
TEST_F(EpisodeMenusTest, EnteringMarksSolvedPuzzlesAndClearsNewMarks) {
    complete("puzzle_a");
    for (const char* name : {"puzzle_a", "puzzle_b", "quest_a"}) game(name)->set("new", "1");
    auto* menu = world.screen<PuzzlesMenu>("Puzzles");
    menu->enter();
    Widget* rowA = menu->findChild("row_a", true);
    Widget* rowB = menu->findChild("row_b", true);
    EXPECT_TRUE(rowA->findChild("ready", true)->isVisible());
    EXPECT_EQ(dynamic_cast<YButton*>(rowA->findChild("play", true))->getState(), "ready");
    EXPECT_FALSE(rowB->findChild("ready", true)->isVisible());
    EXPECT_EQ(dynamic_cast<YButton*>(rowB->findChild("play", true))->getState(), "");
    EXPECT_TRUE(menu->findChild("row_ghost", true)->findChild("ready", true)->isVisible());
    EXPECT_EQ(game("puzzle_a")->getValue("new", ""), "0");
    EXPECT_EQ(game("puzzle_b")->getValue("new", ""), "0");
    EXPECT_EQ(game("quest_a")->getValue("new", ""), "1");
    world.screen<QuestsMenu>("Quests")->enter();
    EXPECT_EQ(game("quest_a")->getValue("new", ""), "0");
}

// A solved puzzle asks first; YES plays it as it stands, NO does nothing;
// "reset" YES restarts and plays it.
TEST_F(EpisodeMenusTest, PuzzlesAskBeforeReplayingAndResetting) {
    auto* menu = world.screen<PuzzlesMenu>("Puzzles");
    menu->enter();
    progress("puzzle_a");
    complete("puzzle_a");
    world.flow().setCurrentGame("main_game_1");

    EXPECT_TRUE(menu->handleCommand("play_episode", {"puzzle_a"}));
    EXPECT_EQ(takeQuestions(), std::vector<std::string>{"PUZZLE_GAME_CLICKED_COMPLETED_EPISODE"});
    answer(*menu, PuzzlesMenu::kCompletedTag, YMessageBox::kRight);
    EXPECT_EQ(current(), "main_game_1");
    answer(*menu, PuzzlesMenu::kCompletedTag, YMessageBox::kLeft);
    EXPECT_EQ(current(), "puzzle_a");
    EXPECT_TRUE(progressed("puzzle_a"));
    EXPECT_TRUE(game("puzzle_a")->isCompleted());

    world.flow().setCurrentGame("main_game_1");
    EXPECT_TRUE(menu->handleCommand("reset", {"puzzle_a"}));
    EXPECT_EQ(takeQuestions(), std::vector<std::string>{"PUZ_MSG_RESET_CONFIRM"});
    answer(*menu, PuzzlesMenu::kResetTag, YMessageBox::kLeft);
    EXPECT_FALSE(progressed("puzzle_a"));
    EXPECT_FALSE(game("puzzle_a")->isCompleted());
    EXPECT_EQ(current(), "puzzle_a");
    EXPECT_TRUE(takeQuestions().empty());
}

// Each menu's answer to each command, and names the games list lacks ignored.
TEST_F(EpisodeMenusTest, CommandAnswersOfTheThreeMenus) {
    auto* puzzles = world.screen<PuzzlesMenu>("Puzzles");
    auto* quests = world.screen<QuestsMenu>("Quests");
    auto* tree = world.screen<TreeMainGame>("Tree");
    const struct {
        CommandHandler* screen;
        const char* name;
        std::vector<std::string> params;
        bool answer;
    } cases[] = {
        {puzzles, "reset", {}, false},          {quests, "reset", {}, false},
        {tree, "reset", {}, true},              {puzzles, "play_episode", {}, true},
        {quests, "play_episode", {}, false},    {tree, "play_episode", {}, false},
        {puzzles, "refresh", {}, false},        {quests, "refresh", {}, false},
        {tree, "refresh", {}, false},           {puzzles, "other", {}, false},
        {puzzles, "show_reset", {}, true},      {quests, "show_reset", {}, true},
        {tree, "show_reset", {}, true},         {puzzles, "reset", {"gone"}, true},
        {quests, "reset", {"gone"}, true},      {tree, "reset", {"gone"}, true},
        {puzzles, "play_episode", {"gone"}, true}, {quests, "play_episode", {"gone"}, false},
        {tree, "play_episode", {"gone"}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.screen->handleCommand(c.name, c.params), c.answer) << c.name;
    EXPECT_TRUE(takeQuestions().empty());
    EXPECT_EQ(current(), "");
}

// A quest "reset" with a second parameter asks that key; a solved puzzle in
// the quests screen asks the puzzle text; a solved quest the quest text.
TEST_F(EpisodeMenusTest, QuestQuestionsTakeTheirTextFromTheCommandAndTheGameType) {
    auto* quests = world.screen<QuestsMenu>("Quests");
    EXPECT_TRUE(quests->handleCommand("reset", {"quest_a"}));
    EXPECT_TRUE(quests->handleCommand("reset", {"quest_a", "MY_RESET_TEXT"}));
    complete("puzzle_a");
    complete("quest_a");
    EXPECT_FALSE(quests->handleCommand("play_episode", {"puzzle_a"}));
    EXPECT_FALSE(quests->handleCommand("play_episode", {"quest_a"}));
    EXPECT_EQ(takeQuestions(), (std::vector<std::string>{"MESSAGEBOX_RESET_CONFIRM_QUEST", "MY_RESET_TEXT",
                                                         "PUZZLE_GAME_CLICKED_COMPLETED_EPISODE",
                                                         "QUEST_GAME_CLICKED_COMPLETED_EPISODE"}));
    progress("quest_a");
    world.flow().setCurrentGame("main_game_1");
    answer(*quests, QuestsMenu::kResetTag, YMessageBox::kLeft);
    EXPECT_FALSE(progressed("quest_a"));
    EXPECT_EQ(current(), "quest_a");
}

// Resetting "main_game" restarts every main episode, then restarts and
// starts "main_game_1"; entering announces the screen with the episode.
TEST_F(EpisodeMenusTest, TreeResetOfTheMainGameRestartsEveryMainEpisode) {
    auto* tree = world.screen<TreeMainGame>("Tree");
    std::vector<std::string> heard;
    struct Listener : EventListener {
        std::vector<std::string>* heard;
        bool onEvent(Event* event) override {
            const std::string* text = event->parameter.asText();
            heard->push_back(text ? *text : std::string("(none)"));
            return false;
        }
    } listener;
    listener.heard = &heard;
    EventManager::instance()->addListener(event_maingamemenu_willappear, &listener);
    tree->enter();
    world.flow().unlockGame("main_game_2", true);
    progress("main_game_2");
    progress("puzzle_a");
    progress("main_game_1");
    EXPECT_TRUE(tree->handleCommand("reset", {"main_game"}));
    EXPECT_EQ(takeQuestions(), std::vector<std::string>{"MESSAGEBOX_RESET_CONFIRM"});
    answer(*tree, TreeMainGame::kResetTag, YMessageBox::kRight);
    EXPECT_TRUE(progressed("main_game_2"));
    answer(*tree, TreeMainGame::kResetTag, YMessageBox::kLeft);
    EXPECT_FALSE(progressed("main_game_1"));
    EXPECT_FALSE(progressed("main_game_2"));
    EXPECT_TRUE(progressed("puzzle_a"));
    EXPECT_EQ(tree->pendingEpisode(), "main_game_1");
    EXPECT_EQ(current(), "main_game_1");
    tree->enter();
    EXPECT_EQ(heard, (std::vector<std::string>{"", "main_game_1"}));
    EventManager::instance()->removeListener(&listener);
}

// A solved episode asks before it is played again; the "no_mana" box's YES
// opens the money shop and nothing else.
TEST_F(EpisodeMenusTest, TreeAsksBeforeReplayingAndSendsToTheShopForMana) {
    auto* tree = world.screen<TreeMainGame>("Tree");
    complete("main_game_1");
    EXPECT_FALSE(tree->handleCommand("play_episode", {"main_game_1"}));
    EXPECT_EQ(takeQuestions(), std::vector<std::string>{"TREE_MAIN_GAME_CLICKED_COMPLETED_EPISODE"});
    answer(*tree, TreeMainGame::kCompletedTag, YMessageBox::kLeft);
    EXPECT_EQ(current(), "main_game_1");
    EXPECT_TRUE(game("main_game_1")->isCompleted());

    answer(*tree, TreeMainGame::kCompletedTag, YMessageBox::kLeft, "no_mana");
    EXPECT_EQ(world.world.requestedScreens().back().first, "ShopMoney");
    const size_t requests = world.world.requestedScreens().size();
    answer(*tree, TreeMainGame::kCompletedTag, YMessageBox::kRight, "no_mana");
    EXPECT_EQ(world.world.requestedScreens().size(), requests);
}

// The tiles and the play button address the tree as "cur_sublayout": the play
// menu's pane gives it that name, and shown as a screen of its own it takes
// the name itself, for as long as it is shown.
TEST_F(EpisodeMenusTest, TheTreeAnswersTheTilesShownAloneOrInThePlayMenusPane) {
    auto* tree = world.screen<TreeMainGame>("Tree");
    const char* name = PlayMenuLandscape::kSubLayoutHandler;
    tree->enter();
    EXPECT_EQ(getCommandHandlers()[name], tree);
    complete("main_game_1");
    EXPECT_FALSE(dispatchCommand(getCommandHandlers(), Command("play_episode", {"main_game_1"}, name)));
    EXPECT_EQ(takeQuestions(), std::vector<std::string>{"TREE_MAIN_GAME_CLICKED_COMPLETED_EPISODE"});
    tree->leave();
    EXPECT_EQ(getCommandHandlers().count(name) ? getCommandHandlers()[name] : nullptr, nullptr);

    Widget pane;
    pane.addChild(tree, 0, false);
    tree->enter();
    EXPECT_EQ(getCommandHandlers().count(name) ? getCommandHandlers()[name] : nullptr, nullptr)
        << "in the pane, the play menu names it";
    tree->leave();
    tree->detachFromParent();
}
