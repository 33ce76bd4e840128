/*
 * Exercises the flow controller's command handling on a scripted world. Each test builds a
 * ScriptWorld, makes an episode current or runs a Command directly, then checks the next layout,
 * the pending command, posted messages, recorded events, message boxes and saved files. A command
 * that needs a screen stays pending and not done until the application confirms that screen;
 * showNextScreen plays that part by changing the layout and then finishing the pending command.
 * The end-to-end test follows one episode through its initial condition, unlock, completion and a
 * reload, so its steps depend on running in that order.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "game/FirstEpisode.h"
#include "game/GameFlow.h"
#include "game/ScriptWorld.h"
#include "core/Command.h"
#include "utils/json/JsonDocument.h"

namespace {

// Counts the recorded screen changes that name the given layout, so a test can tell that a screen
// was asked for once, more than once or never.
size_t pendingLayouts(ScriptWorld& world, const std::string& layout)
{
    // Each matching request adds one; requests are counted over the whole life of the world unless
    // a test clears them.
    size_t found = 0;
    for (const auto& request : world.requestedScreens())
        found += request.first == layout ? 1 : 0;
    return found;
}

// What the application's "game_layout" command does once the next screen is up.
void showNextScreen(ScriptWorld& world)
{
    // The layout changes before finishPendingCommand runs: the pending command is only marked done
    // once its screen is up, which the tests check right after this call.
    world.screens.changeLayout(world.flow().getNextLayout(), "");
    world.flow().finishPendingCommand();
}

// One episode played from its start to a reload. Later checks depend on earlier steps, such as the
// mana set here and the notice counted after the unlock.
TEST(GameFlowCommands, ScriptedEpisodeRunsEndToEnd)
{
    ScriptWorld world;
    // The reward read on completion; with the 5 mana set next, completion must leave 5 + 25 = 30.
    world.config().setInt("initgame_params_new_episode_reward", 25);
    world.setMana(5);
    // Made before any game is current, so it catches the unlock and completion events sent during
    // the later frames.
    EventRecorder events{e_game_unlocked, game_status_change, event_game_complete};
    GameFlow& flow = world.flow();
    Game& first = world.game("first");
    // The second episode starts locked, so the unlock condition's effect shows.
    ASSERT_FALSE(world.game("second").isUnlocked());

    // The initial condition: the status, then an element with its result screen.
    flow.setCurrentGame("first");
    EXPECT_EQ(first.getValue("game_status", ""), "playing");
    EXPECT_TRUE(first.isElementOpened("Steam"));
    // Opening Steam asks for the reaction result screen. The open_element command stays pending
    // and not done until the application confirms that screen.
    EXPECT_EQ(flow.getNextLayout(), "ReactionResult");
    Command* waiting = flow.getPendingCommand();
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(waiting->name, "open_element");
    EXPECT_FALSE(waiting->done);
    {
        // popMessage removes the message, so the later hasMessage checks see only results posted
        // again.
        JsonDocument message(world.services->messages.popMessage("REACTION_RESULT"));
        EXPECT_EQ(message.child("game").asString(), "first");
        JsonValue result = message.child("results").at(0);
        EXPECT_EQ(result.child("name").asString(), "Steam");
        EXPECT_TRUE(result.child("new").asBool());
        EXPECT_EQ(message.child("results").childCount(), 1);
    }
    // Until the application confirms the screen, every frame chooses it
    // again, without running the command (and posting its result) again.
    flow.update(16);
    // The very same Command object is still pending after a frame: the frame chooses the screen
    // again without running the command anew.
    EXPECT_EQ(flow.getPendingCommand(), waiting);
    EXPECT_EQ(flow.getNextLayout(), "ReactionResult");
    EXPECT_FALSE(world.services->messages.hasMessage("REACTION_RESULT"));
    // Confirming the screen finishes the command. The next frame then falls back to the episode's
    // own layout, Groups, with nothing pending.
    showNextScreen(world);
    EXPECT_TRUE(waiting->done);
    EXPECT_EQ(flow.getPendingCommand(), nullptr);
    flow.update(16);
    EXPECT_EQ(flow.getNextLayout(), "Groups");
    EXPECT_EQ(flow.getPendingCommand(), nullptr);

    // The unlock condition: the next episode opens with its notice, once.
    first.openElement("Stone", 0, false);
    first.openElement("Sand", 0, false);
    // Two frames while the unlock condition holds: the unlock event is still counted once, and
    // only one notice reaches the log.
    flow.update(16);
    flow.update(16);
    EXPECT_TRUE(world.game("second").isUnlocked());
    EXPECT_EQ(events.count(e_game_unlocked), 1u);
    ASSERT_EQ(world.log().notifications().size(), 1u);
    // The notice is a NotificationInfo2; its message key, the second episode's name key and its
    // icon are checked below.
    auto* notice = dynamic_cast<NotificationInfo2*>(world.log().notifications()[0].get());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->msg, "NOTE_UNLOCKED");
    EXPECT_EQ(notice->val1, "SECOND_NAME");
    EXPECT_EQ(notice->icon, "icons/second.png");

    // Completion: the reward, the completed game, then the main menu.
    first.openElement("Glass", 0, false);
    first.openElement("Wine", 0, false);
    // One frame after Glass and Wine is enough for the completion condition to run.
    flow.update(16);
    EXPECT_TRUE(first.isCompleted());
    EXPECT_EQ(events.count(event_game_complete), 1u);
    // 5 set at the start plus the configured reward of 25.
    EXPECT_EQ(world.mana(), 30u);
    EXPECT_EQ(flow.getNextLayout(), "MainMenu");
    showNextScreen(world);
    // Each screen was asked for exactly once over the whole test: the waiting ReactionResult was
    // not requested again by the frames that chose it.
    EXPECT_EQ(pendingLayouts(world, "ReactionResult"), 1u);
    EXPECT_EQ(pendingLayouts(world, "MainMenu"), 1u);

    // Everything done was saved: a reload runs nothing again.
    flow.reload();
    // After the reload, making the episode current again must not rerun its initial condition,
    // unlock, reward or notice, because their effects were saved; the checks below cover each.
    flow.setCurrentGame("first");
    EXPECT_EQ(flow.getNextLayout(), "Groups");
    EXPECT_EQ(flow.getPendingCommand(), nullptr);
    EXPECT_TRUE(world.game("first").isCompleted());
    EXPECT_TRUE(world.game("second").isUnlocked());
    EXPECT_EQ(world.mana(), 30u);
    EXPECT_EQ(world.log().notifications().size(), 1u);
    EXPECT_FALSE(world.services->messages.hasMessage("REACTION_RESULT"));
}

TEST(GameFlowCommands, AnOpenElementCommandWaitingForItsScreenRunsOnce)
{
    // Uses the first-episode fixture, whose script opens Volcano once the reactions from
    // reactionsToHeatFive bring its heat to 5.
    ScriptWorld world(firstEpisodeFixture());
    GameFlow& flow = world.flow();
    Game& game = world.play("main_game_1");
    EventRecorder statistics{event_common_send_stat_cstring, event_element_opened};
    // The six reactions in order; the last one reaches heat 5, so the script opens Volcano and
    // leaves open_element waiting for its result screen.
    for (const std::vector<std::string>& pair : reactionsToHeatFive())
        world.react(pair);
    ASSERT_TRUE(game.isElementOpened("Volcano"));
    Command* waiting = flow.getPendingCommand();
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(waiting->name, "open_element");

    // Cleared so only what the waiting frames send is recorded.
    statistics.clear();
    // Five frames while the screen is unconfirmed: each must reuse the waiting command instead of
    // running it again.
    for (int frame = 0; frame < 5; ++frame) {
        flow.update(16);
        EXPECT_EQ(flow.getPendingCommand(), waiting);
        EXPECT_EQ(flow.getNextLayout(), "ReactionResult");
    }
    // No statistic or element event at all during those frames.
    EXPECT_TRUE(statistics.names.empty()) << "no replaced result, no error statistic, nothing opened again";
    // Exactly one REACTION_RESULT was posted for Volcano, and its count stayed at 1, so nothing
    // was opened twice.
    JsonDocument message(world.services->messages.popMessage("REACTION_RESULT"));
    EXPECT_EQ(message.child("results").at(0).child("name").asString(), "Volcano");
    EXPECT_FALSE(world.services->messages.hasMessage("REACTION_RESULT"));
    EXPECT_EQ(game.findElement("Volcano")->count, 1u);

    showNextScreen(world);
    EXPECT_TRUE(waiting->done);
    flow.update(16);
    EXPECT_EQ(flow.getNextLayout(), "Groups");
}

TEST(GameFlowCommands, ACommandWaitingWhenItsEpisodeRestartsRunsAgain)
{
    ScriptWorld world;
    GameFlow& flow = world.flow();
    Game& first = world.play("first"); // its initial condition opens Steam and waits
    ASSERT_NE(flow.getPendingCommand(), nullptr);
    // The first run's result is cleared, so the check after the restart sees only a newly posted
    // one.
    world.services->messages.clearMessages("REACTION_RESULT");

    // As the quest-failed box does: the episode starts anew and is made current.
    flow.restartGame("first");
    // restartGame resets the episode without running its initial condition; that runs once it is
    // made current again, which posts a new result and asks for the result screen.
    EXPECT_FALSE(first.isElementOpened("Steam"));
    flow.setCurrentGame("first");
    EXPECT_TRUE(first.isElementOpened("Steam"));
    EXPECT_TRUE(world.services->messages.hasMessage("REACTION_RESULT"));
    EXPECT_EQ(flow.getNextLayout(), "ReactionResult");
}

TEST(GameFlowCommands, TheNextScreenIsTheEpisodeLayoutOrGroups)
{
    ScriptWorld world;
    world.play("quest");
    // The quest episode names its own layout; the open episode falls back to Groups.
    EXPECT_EQ(world.flow().getNextLayout(), "QuestScreen");
    world.play("open");
    EXPECT_EQ(world.flow().getNextLayout(), "Groups");
    // The Groups fallback carries no layout parameter.
    EXPECT_EQ(world.flow().getNextLayoutParam(), "");
}

TEST(GameFlowCommands, CommandsWithoutTheirParameterDoNothingAndAnswerFalse)
{
    ScriptWorld world;
    world.play("open");
    EventRecorder events{promote_game, e_game_unlocked};
    GameFlow& flow = world.flow();
    // Each listed command is given an empty parameter list, and the unknown name is handled the
    // same way: each must answer false, stay not done, leave nothing pending and keep Groups as
    // the next screen.
    for (const char* name : {"show_teaser", "open_element", "next_episode", "unlock", "inherit_progress",
                             "set_reaction_background", "show_layout", "promo_dialog", "add_element_to_open_list",
                             "no_such_command"}) {
        Command command(name, {}, "");
        EXPECT_FALSE(flow.executeCommand(&command)) << name;
        EXPECT_FALSE(command.done) << name;
        EXPECT_EQ(flow.getPendingCommand(), nullptr) << name;
        EXPECT_EQ(flow.getNextLayout(), "Groups") << name;
    }
    // A null command is refused as well.
    EXPECT_FALSE(flow.executeCommand(nullptr));
    EXPECT_FALSE(world.services->messages.hasMessage("REACTION_RESULT"));
    // None of the commands sent a promotion or an unlock event.
    EXPECT_TRUE(events.names.empty());
    // The current game is untouched by all these refusals.
    EXPECT_EQ(flow.getCurrentGameName(), "open");
}

TEST(GameFlowCommands, SimpleCommandsAndTheScreensTheyWaitFor)
{
    ScriptWorld world;
    Game& quest = world.play("quest");
    GameFlow& flow = world.flow();
    // Set false so that one of the immediate commands below can be seen turning it back on, as
    // checked after that loop.
    world.config().setBool("social_net_db_enabled", false);
    EventRecorder events{event_teaser_shown, promote_game, game_status_change};

    // One row per command that waits for a screen: its name, parameters, its return value, and the
    // layout and parameter it asks for. show_teaser answers false yet still waits.
    struct Screen {
        const char* name;
        std::vector<std::string> params;
        bool result;
        const char* layout;
        const char* layoutParam;
    };
    const Screen screens[] = {
        {"finish", {}, true, "MainMenu", ""},
        {"show_teaser", {"intro"}, false, "Teaser", "intro"},
        {"show_layout", {"Shop"}, true, "Shop", ""},
    };
    // Each command is pending and not done until finishPendingCommand, which marks it done before
    // the next row runs.
    for (const Screen& s : screens) {
        Command command(s.name, s.params, "");
        EXPECT_EQ(flow.executeCommand(&command), s.result) << s.name;
        EXPECT_FALSE(command.done) << s.name;
        EXPECT_EQ(flow.getNextLayout(), s.layout);
        EXPECT_EQ(flow.getNextLayoutParam(), s.layoutParam);
        EXPECT_EQ(flow.getPendingCommand(), &command);
        flow.finishPendingCommand();
        EXPECT_TRUE(command.done) << s.name;
    }

    // Commands that finish at once: each answers true and is done without any screen.
    std::vector<Command> done{Command("teaser_shown", {}, ""),
                              Command("show_blitz", {}, ""),
                              Command("set_reaction_background", {"bg/tower.png"}, ""),
                              Command("enable_daily_bonus", {}, ""),
                              Command("set_status", {}, ""),
                              Command("promo_dialog", {"PellixCastr"}, ""),
                              Command("add_element_to_open_list", {"Lens"}, "")};
    // A status set beforehand, so set_status with no parameter can be seen leaving it empty.
    quest.set("game_status", "old");
    for (Command& command : done) {
        EXPECT_TRUE(flow.executeCommand(&command)) << command.name;
        EXPECT_TRUE(command.done) << command.name;
    }
    EXPECT_EQ(quest.getValue("REACTION_BACKGROUND_FILENAME", ""), "bg/tower.png");
    // The background file is handed to the screens for preloading as well as stored on the game.
    EXPECT_EQ(world.screens.preloads, std::vector<std::string>{"bg/tower.png"}) << "decoded ahead of the reaction";
    EXPECT_TRUE(world.config().getBool("social_net_db_enabled"));
    EXPECT_EQ(quest.getValue("game_status", "unset"), "");
    // Only three events, in list order: from teaser_shown with no sender, from set_status with the
    // flow as sender and the quest as parameter, and from promo_dialog carrying its name as text.
    ASSERT_EQ(events.names, (std::vector<std::string>{event_teaser_shown, game_status_change, promote_game}));
    EXPECT_EQ(events.senders[0], nullptr);
    EXPECT_EQ(events.senders[1], static_cast<void*>(&flow));
    EXPECT_EQ(events.parameters[1].asObject<Game>(), &quest);
    EXPECT_EQ(events.texts[2], "PellixCastr");
    // The check accepts Lens recorded either under any quest's entry or among the main elements.
    const auto& quests = world.flow().openedElements().questElements();
    bool recorded = false;
    for (const auto& entry : quests)
        recorded = recorded || entry.second.count("Lens");
    EXPECT_TRUE(recorded || world.flow().openedElements().mainElements().count("Lens"));
}

TEST(GameFlowCommands, UnlockGivesItsNoticeOncePerGame)
{
    {
        ScriptWorld world;
        world.play("first");
        EventRecorder events{e_game_unlocked};
        // The open episode is already open by the games list.
        Command open("unlock", {"open"}, "");
        EXPECT_TRUE(world.flow().executeCommand(&open));
        EXPECT_TRUE(open.done) << "a game open by the games list is left alone, the command still done";
        // Left alone: it gets no notification flag.
        EXPECT_FALSE(world.game("open").has("sendUnlockNotification"));
        // An unknown name gives null.
        EXPECT_EQ(world.flow().unlockGame("nowhere", false), nullptr);

        // Unlocking with a notice marks the game with sendUnlockNotification "1"; the second call
        // returns the same game but sends no second unlock event.
        EXPECT_EQ(world.flow().unlockGame("second", true), &world.game("second"));
        EXPECT_EQ(world.game("second").getValue("sendUnlockNotification", ""), "1");
        EXPECT_EQ(world.flow().unlockGame("second", false), &world.game("second"));
        EXPECT_EQ(events.count(e_game_unlocked), 1u);
        EXPECT_TRUE(world.log().notifications().empty());
    }
    {
        ScriptWorld world;
        // The flag set beforehand stands for a notice already given, so the unlock that follows
        // adds nothing to the log.
        world.game("second").set("sendUnlockNotification", "1");
        world.flow().unlockGame("second", false);
        EXPECT_TRUE(world.game("second").isUnlocked());
        EXPECT_TRUE(world.log().notifications().empty()) << "a notice given before is not given again";
    }
}

TEST(GameFlowCommands, UnlockPassRunsOnlyUnlockCommandsOfHoldingConditions)
{
    ScriptWorld world;
    Game& first = world.game("first");
    // Stone alone does not satisfy the second episode's unlock condition; Stone and Sand together
    // do.
    first.openElement("Stone", 0, false);
    world.flow().unlockPass();
    EXPECT_FALSE(world.game("second").isUnlocked());
    first.openElement("Sand", 0, false);
    world.flow().unlockPass();
    EXPECT_TRUE(world.game("second").isUnlocked());
    EXPECT_EQ(world.log().notifications().size(), 1u);
    // No game is made current, and the initial commands wait for play.
    EXPECT_EQ(world.flow().getCurrentGame(), nullptr);
    // The initial condition of first did not run: Steam is not open and no result was posted.
    EXPECT_FALSE(first.isElementOpened("Steam"));
    EXPECT_FALSE(world.services->messages.hasMessage("REACTION_RESULT"));
}

TEST(GameFlowCommands, NextEpisodeMovesOnlyToGamesThatCanBePlayed)
{
    ScriptWorld world;
    world.play("first");
    GameFlow& flow = world.flow();
    // The second episode is still locked: the command is done, but the current game stays first.
    Command locked("next_episode", {"second"}, "");
    EXPECT_TRUE(flow.executeCommand(&locked));
    EXPECT_TRUE(locked.done);
    EXPECT_EQ(flow.getCurrentGameName(), "first");

    Game& quest = world.game("quest");
    // Lamp is opened and the quest completed, so entering it shows it starting anew: Lamp gone,
    // its start element Base present.
    quest.openElement("Lamp", 0, false);
    quest.setCompleted(true);
    Command next("next_episode", {"quest"}, "");
    EXPECT_TRUE(flow.executeCommand(&next));
    EXPECT_EQ(flow.getCurrentGameName(), "quest");
    EXPECT_FALSE(quest.isElementOpened("Lamp")) << "a completed episode begins anew";
    EXPECT_TRUE(quest.isElementOpened("Base"));
}

TEST(GameFlowCommands, AnEpisodeThatKeepsEnteringItselfStopsWithinTheFrame)
{
    ScriptWorld world;
    EventRecorder events{game_status_change};
    world.play("loop"); // would recurse for ever: entering resets its initial condition
    EXPECT_EQ(world.flow().getCurrentGameName(), "loop");
    // More than one status change shows the episode re-entered itself; at most 256 shows the
    // controller cut the chain short.
    EXPECT_GT(events.names.size(), 1u);
    EXPECT_LE(events.names.size(), 256u);
    events.clear();
    // A later frame keeps to the same bound.
    world.flow().update(16);
    EXPECT_LE(events.names.size(), 256u) << "each frame runs a bounded number of commands";
}

TEST(GameFlowCommands, InheritProgressNeedsTwoNames)
{
    ScriptWorld world;
    world.play("first");
    world.game("first").openElement("Stone", 0, false);
    // A single name is accepted and done but copies nothing.
    Command single("inherit_progress", {"first"}, "");
    EXPECT_TRUE(world.flow().executeCommand(&single));
    EXPECT_TRUE(single.done);
    EXPECT_FALSE(world.game("open").isElementOpened("Stone"));

    // Source and target go in one comma-separated parameter; the copy reaches the open game and
    // its save file.
    Command both("inherit_progress", {"first,open"}, "");
    EXPECT_TRUE(world.flow().executeCommand(&both));
    EXPECT_TRUE(world.game("open").isElementOpened("Stone"));
    EXPECT_NE(readFileText(world.path("open_save.xml")).find("Stone"), std::string::npos);
}

TEST(GameFlowCommands, CompletingAQuestAnnouncesIt)
{
    ScriptWorld world;
    EventRecorder events{event_quest_completed};

    world.play("first");
    // Completing a main episode sends no quest event.
    Command mainComplete("complete", {}, "");
    world.flow().executeCommand(&mainComplete);
    EXPECT_TRUE(events.names.empty());

    world.play("quest");
    Command questComplete("complete", {}, "");
    // Completing the quest announces it once, from the flow, with the quest as parameter.
    EXPECT_TRUE(world.flow().executeCommand(&questComplete));
    EXPECT_TRUE(world.game("quest").isCompleted());
    ASSERT_EQ(events.names.size(), 1u);
    EXPECT_EQ(events.senders[0], static_cast<void*>(&world.flow()));
    EXPECT_EQ(events.parameters[0].asObject<Game>(), &world.game("quest"));
}

TEST(GameFlowCommands, AFailedQuestAsksAndThenRestarts)
{
    ScriptWorld world;
    // Lamp is open, so the restart that follows the answer can be seen removing it.
    Game& quest = world.play("quest", {"Lamp"});
    Command failed("failed", {}, "");
    EXPECT_TRUE(world.flow().executeCommand(&failed));
    EXPECT_TRUE(failed.done);
    ASSERT_EQ(world.screens.boxes.size(), 1u);
    const GameMessage& box = world.screens.boxes[0];
    EXPECT_EQ(box.layoutFile, "/message_box/message_box_loose.xml");
    EXPECT_EQ(box.text, "MESSAGEBOX_QUEST_FAILED");
    EXPECT_EQ(box.leftCaption, "MESSAGEBOX_QUEST_FAILED_OK");
    EXPECT_EQ(box.rightCaption, "");
    EXPECT_EQ(box.tag, 1);
    ASSERT_TRUE(box.answered);
    EXPECT_TRUE(quest.isElementOpened("Lamp"));

    // Answering with the middle button closes the box, restarts the quest, keeps it current and
    // asks once for MainGameMenu with an empty transition.
    world.screens.answerOldestBox(TestGameServices::kMiddle);
    EXPECT_TRUE(world.screens.boxes.empty());
    EXPECT_FALSE(quest.isElementOpened("Lamp"));
    EXPECT_EQ(world.flow().getCurrentGameName(), "quest");
    const auto requests = world.requestedScreens();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.front().first, "MainGameMenu");
    EXPECT_EQ(requests.front().second, "");
}

TEST(GameFlowCommands, GhostElementsAreBoughtWithEnoughMana)
{
    ScriptWorld world;
    Game& first = world.play("first");
    // An hour after the world's clock, so both elements are ghosts; Sand ends one second later so
    // the save can tell the two apart.
    const uint32_t ghostUntil = static_cast<uint32_t>(FlowWorld::kNow + 3600);
    first.openElement("Glass", ghostUntil, false);
    first.openElement("Sand", ghostUntil + 1, false);
    EventRecorder events{event_element_opened};

    world.setMana(10);
    // Exactly 10 mana for a cost of 10 pays in full, leaving 0, and sends one opening event from
    // the game.
    EXPECT_TRUE(world.flow().askBuyWithMana("Glass", 10));
    EXPECT_EQ(world.mana(), 0u);
    EXPECT_TRUE(first.isElementOpened("Glass"));
    ASSERT_EQ(events.names.size(), 1u);
    EXPECT_EQ(events.senders[0], static_cast<void*>(&first));
    ASSERT_NE(events.parameters[0].asObject<Game::ElementInfo>(), nullptr);
    EXPECT_EQ(events.parameters[0].asObject<Game::ElementInfo>()->name, "Glass");
    EXPECT_EQ(world.config().getUInt("ghost_element_unlocks_count"), 1u);
    // Glass's ghost_time is gone from the save while Sand's remains.
    const std::string saved = readFileText(world.path("first_save.xml"));
    EXPECT_EQ(saved.find("ghost_time=\"" + std::to_string(ghostUntil) + "\""), std::string::npos);
    EXPECT_NE(saved.find("ghost_time=\"" + std::to_string(ghostUntil + 1) + "\""), std::string::npos);
    EXPECT_TRUE(world.screens.boxes.empty());

    // Bought unlimited mana pays without spending.
    world.config().setBool("mana_unlimited_purchased", true);
    // Pays 50 with 0 mana, spending nothing.
    EXPECT_TRUE(world.flow().askBuyWithMana("Sand", 50));
    EXPECT_EQ(world.mana(), 0u);
    world.config().setBool("mana_unlimited_purchased", false);

    // Unknown elements cost nothing.
    world.setMana(100);
    // An unknown element answers false and leaves the 100 mana alone.
    EXPECT_FALSE(world.flow().askBuyWithMana("Nothing", 1));
    EXPECT_EQ(world.mana(), 100u);
}

TEST(GameFlowCommands, TooLittleManaAsksWhetherToGoToTheShop)
{
    ScriptWorld world;
    Game& first = world.play("first");
    // A ghost costing 10 with 9 mana, one short.
    first.openElement("Glass", static_cast<uint32_t>(FlowWorld::kNow + 3600), false);
    world.setMana(9);

    struct Case {
        bool inApps;
        int result;
        const char* text;
        const char* left;
        const char* right;
        bool toShop;
    };
    // With in-app support the box offers yes and cancel, and only the left answer asks for
    // ShopMoney; without it the box has a single cancel caption and never leads to the shop.
    const Case cases[] = {
        {true, TestGameServices::kLeft, "ENOUGH_MANA", "MESSAGEBOX_YES", "MESSAGEBOX_CANCEL", true},
        {true, TestGameServices::kRight, "ENOUGH_MANA", "MESSAGEBOX_YES", "MESSAGEBOX_CANCEL", false},
        {true, TestGameServices::kClosed, "ENOUGH_MANA", "MESSAGEBOX_YES", "MESSAGEBOX_CANCEL", false},
        {false, TestGameServices::kMiddle, "SHOP_NO_MANA", "MESSAGEBOX_CANCEL", "", false},
    };
    for (const Case& c : cases) {
        world.device().flags["hasInAppSupport"] = c.inApps;
        EXPECT_FALSE(world.flow().askBuyWithMana("Glass", 10));
        EXPECT_EQ(world.mana(), 9u);
        EXPECT_FALSE(first.isElementOpened("Glass"));
        ASSERT_EQ(world.screens.boxes.size(), 1u);
        const GameMessage& box = world.screens.boxes[0];
        EXPECT_EQ(box.layoutFile, "");
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.leftCaption, c.left);
        EXPECT_EQ(box.rightCaption, c.right);
        EXPECT_EQ(box.tag, 0);
        world.screens.answerOldestBox(c.result);
        EXPECT_TRUE(world.screens.boxes.empty());
        EXPECT_EQ(pendingLayouts(world, "ShopMoney"), c.toShop ? 1u : 0u) << c.result;
        // Cleared so each case counts only its own shop request.
        world.screens.screens.clear();
    }

    world.flow().applyKidsSafe(); // no game is current any more
    // With no current game nothing is bought and no box is shown.
    EXPECT_FALSE(world.flow().askBuyWithMana("Glass", 1));
    EXPECT_TRUE(world.screens.boxes.empty());
}

} // namespace
