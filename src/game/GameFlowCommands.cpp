// The episode command interpreter of GameFlow, the unlocks and the purchase
// of a ghost element with mana.

#include "game/GameFlow.h"

#include <memory>

#include "core/AppServices.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/Device.h"
#include "core/EventManager.h"
#include "core/Goods.h"
#include "core/SimpleMessageQueue.h"
#include "game/GameServices.h"
#include "game/LogicEpisode.h"
#include "game/NotificationMng.h"
#include "utils/ofLog.h"
#include "core/Command.h"
#include "utils/CSVParser.h"
#include "utils/StringUtils.h"
#include "utils/json/JsonDocument.h"

namespace {

// How deeply runPendingCommands may nest when a command it runs leads back into it: calls at
// depths 0 to 3 run commands, and a call at depth 4 logs and returns at once.
constexpr int kMaxCommandDepth = 4;
// Tag carried by the quest-failed message box built for the "failed" command.
constexpr int32_t kQuestFailedTag = 1;
// GameMessage's answer for the left button.
constexpr int32_t kBoxLeftButton = 1;
// Budget shared by an outermost runPendingCommands call and every call nested in it, since it is
// refilled only at depth 0.
constexpr int kCommandsPerRun = 256;

// Key of a per-game value: once it holds "1", unlockGame no longer builds the unlock notification
// for that game.
const char kSendUnlockNotification[] = "sendUnlockNotification";

// Gives an empty string when the command has no parameters, so callers can read the first
// parameter without checking first.
std::string firstParam(const Command& command)
{
    return command.params.empty() ? std::string() : command.params[0];
}

// Builds the REACTION_RESULT payload; for game "ep1" and element "fire" it gives
// {"game":"ep1","results":[{"name":"fire","new":true}]}.
std::string reactionResultMessage(const std::string& game, const std::string& element)
{
    JsonDocument document("{}");
    JsonValue root = document.root();
    root.addChild("game", JSON_STRING).setString(game);
    JsonValue result = root.addChild("results", JSON_ARRAY).addChild("", JSON_OBJECT);
    result.addChild("name", JSON_STRING).setString(element);
    result.addChild("new", JSON_BOOL).setBool(true);
    return document.write();
}

} // namespace

// Runs the current game's pending commands in order. The loop stops at the waiting command, whose
// layout is set instead of running it again. It also stops at a command left not done, which is
// one waiting for its screen or one executeCommand did not handle, and when the current game
// changes. The budget and depth limits keep a run from going on without end.
void GameFlow::runPendingCommands(const WaitingCommand& waiting)
{
    // Only the outermost call refills the budget, so nested calls draw from the same 256.
    if (m_commandDepth == 0)
        m_commandBudget = kCommandsPerRun;
    if (m_commandDepth >= kMaxCommandDepth) {
        logMessage(OF_ERROR, "Episode %s switches episodes within its own commands; the rest waits for the next frame",
                   m_currentGameName.c_str());
        return;
    }
    ++m_commandDepth;
    Game* game = getCurrentGame();
    while (game) {
        Command* command = game->nextPendingCommand();
        if (!command)
            break;
        if (command == waiting.command) {
            // Posting its message again would replace the one the screen is
            // about to show, and each replacement counts as an error.
            setNextLayout(waiting.layout, waiting.param, command);
            break;
        }
        // The post-decrement lets exactly 256 commands run: with the budget at 256, the 256th
        // command finds 1 and runs, and the 257th finds 0 and logs.
        if (m_commandBudget-- <= 0) {
            logMessage(OF_ERROR, "Episode %s keeps running commands (last \"%s\"); the rest waits for the next frame",
                       m_currentGameName.c_str(), command->name.c_str());
            break;
        }
        // The result is not looked at; the loop goes by the command's done flag.
        executeCommand(command);
        // A command that switched the episode has had the new one served.
        if (!command->done || getCurrentGame() != game)
            break;
    }
    // Balances the increment above; the early return for too deep a nesting happens before the
    // increment, so it leaves the depth as it was.
    --m_commandDepth;
}

// Records the screen to show next and the command it belongs to; that command stays not done until
// finishPendingCommand marks it.
void GameFlow::setNextLayout(const std::string& layout, const std::string& param, Command* command)
{
    m_nextLayout = layout;
    m_nextLayoutParam = param;
    m_pendingCommand = command;
}

// Marks the command passed to setNextLayout as done and saves the current game; with none pending,
// or on a second call, it does nothing.
void GameFlow::finishPendingCommand()
{
    if (!m_pendingCommand)
        return;
    m_pendingCommand->done = true;
    m_pendingCommand = nullptr;
    if (Game* game = getCurrentGame())
        game->save();
}

// Runs one command by its name. It returns true when the name is handled and false for an unknown
// name or a missing required parameter. Commands that open a screen (finish, open_element,
// show_layout, and show_teaser with a parameter) leave done unset and hand themselves to
// setNextLayout, so runPendingCommands halts on them until finishPendingCommand. Every other
// handled command sets done itself.
bool GameFlow::executeCommand(Command* command)
{
    if (!command)
        return false;
    Command& cmd = *command;
    const std::string& name = cmd.name;
    const bool hasParam = !cmd.params.empty();
    // Empty when there is no parameter; set_status uses it even then, and stores an empty status.
    const std::string p0 = firstParam(cmd);
    AppServices* services = appServices();
    Game* game = getCurrentGame();
    // Looks up the current game at call time, so after next_episode switches games it saves the
    // new one.
    auto saveCurrent = [this] {
        if (Game* current = getCurrentGame())
            current->save();
    };
    // Sender passed with the events below, as the GameFlow.
    void* self = static_cast<GameFlow*>(this);

    if (name == "finish") {
        setNextLayout("MainMenu", "", command);
        return true;
    }
    if (name == "show_teaser") {
        if (hasParam)
            setNextLayout("Teaser", p0, command);
        return false;
    }
    if (name == "teaser_shown") {
        cmd.done = true;
        saveCurrent();
        sendEventByName(event_teaser_shown, nullptr);
        return true;
    }
    // Queues the result message for the ReactionResult screen, opens the element with no ghost
    // time and without raising its count if already held, then leaves the command pending for that
    // screen.
    if (name == "open_element") {
        if (!hasParam || !game)
            return false;
        if (services)
            services->getMessageQueue().addMessage("REACTION_RESULT", reactionResultMessage(m_currentGameName, p0));
        game->openElement(p0, 0, false);
        setNextLayout("ReactionResult", "", command);
        return true;
    }
    if (name == "show_blitz") {
        cmd.done = true;
        return true;
    }
    // Marks the command done and saves the old game before switching, so its save records the
    // command as finished. A target that is already completed is started as a new game; any other
    // is entered. An unknown name leaves the current game in place, but the command still counts
    // as done.
    if (name == "next_episode") {
        if (!hasParam)
            return false;
        cmd.done = true;
        saveCurrent();
        if (collectGames().count(p0)) {
            Game* next = getGame(p0);
            next->start(next->isCompleted() ? Game::kNewGame : Game::kEnter);
            next->save();
            setCurrentGame(p0);
        }
        // Saves whichever game is now current: the new one after a switch, or the old one again.
        saveCurrent();
        return true;
    }
    if (name == "unlock") {
        if (!hasParam)
            return false;
        // Not silent, so the unlock notification may be posted.
        unlockGame(p0, false);
        cmd.done = true;
        return true;
    }
    // The parameter is one CSV row "source,target", for example "ep1,ep2" copies ep1's opened
    // elements into ep2. Fields may be quoted with '"'. A row with fewer than two fields marks the
    // command done with no effect.
    if (name == "inherit_progress") {
        if (!hasParam)
            return false;
        CSVParser parser(',', '"');
        parser.parse(p0);
        const CSVTable* table = parser.table();
        if (table && table->rowCount() > 0 && table->rows()[0].size() >= 2)
            inheritProgress(table->rows()[0][0], table->rows()[0][1]);
        cmd.done = true;
        return true;
    }
    if (name == "set_reaction_background") {
        if (!hasParam)
            return false;
        if (GameServices* screens = gameServices())
            screens->preloadImage(p0);
        if (game)
            game->set("REACTION_BACKGROUND_FILENAME", p0);
        cmd.done = true;
        return true;
    }
    // The mana reward is added only when it is positive. The game is then marked completed, and
    // only a game of type "quest" sends the quest-completed event.
    if (name == "complete") {
        Config* config = services ? services->getConfig() : nullptr;
        Goods* goods = services ? services->getGoods() : nullptr;
        int32_t reward = config ? config->getInt(ConfigKey::initgame_params_new_episode_reward) : 0;
        if (goods && reward > 0)
            goods->addGood("mana", static_cast<uint32_t>(reward), false);
        cmd.done = true;
        if (game) {
            game->setCompleted(true);
            if (game->gameType() == "quest" && game->isCompleted())
                sendEventByName(event_quest_completed, self, EventParameter::fromObject(game));
        }
        return true;
    }
    if (name == "failed") {
        GameMessage box;
        box.layoutFile = "/message_box/message_box_loose.xml";
        box.text = "MESSAGEBOX_QUEST_FAILED";
        box.leftCaption = "MESSAGEBOX_QUEST_FAILED_OK";
        box.tag = kQuestFailedTag;
        // Whichever way the box closes, the quest starts again.
        box.answered = [alive = m_liveness.token(), this](int32_t) {
            if (alive.isAlive())
                questFailedBoxClosed();
        };
        showGameMessage(std::move(box));
        cmd.done = true;
        return true;
    }
    // Any layout named by the parameter; the command stays pending until that screen finishes.
    if (name == "show_layout") {
        if (!hasParam)
            return false;
        setNextLayout(p0, "", command);
        return true;
    }
    // Marked done even when there is no config to change.
    if (name == "enable_daily_bonus") {
        if (Config* config = services ? services->getConfig() : nullptr)
            config->setBool(ConfigKey::social_net_db_enabled, true);
        cmd.done = true;
        return true;
    }
    if (name == "set_status") {
        if (game) {
            game->set("game_status", p0);
            sendEventByName(game_status_change, self, EventParameter::fromObject(game));
        }
        cmd.done = true;
        return true;
    }
    // Saves before the event, so the done flag is stored whatever the promotion handler does.
    if (name == "promo_dialog") {
        if (!hasParam)
            return false;
        cmd.done = true;
        saveCurrent();
        sendEventByName(promote_game, self, EventParameter::fromText(cmd.params[0]));
        return true;
    }
    if (name == "add_element_to_open_list") {
        if (!hasParam)
            return false;
        cmd.done = true;
        saveCurrent();
        if (game) {
            // Only an element the current game knows is recorded; an unknown name still marks the
            // command done.
            if (Game::ElementInfo* element = game->findElement(p0))
                m_openedElements.recordElement(game, element);
        }
        return true;
    }
    // An unknown name leaves done unset, so runPendingCommands stops at this command.
    return false;
}

// Gives null for an unknown game. An already unlocked game is returned untouched, with no
// notification and no save of the opened-elements record. Otherwise it unlocks the game and, the
// first time only, builds the unlock notice.
Game* GameFlow::unlockGame(const std::string& name, bool silent)
{
    Game* game = getGame(name);
    if (!game)
        return nullptr;
    if (isUnlocked(game))
        return game;
    game->unlock();

    // The flag is set and saved before the silent check, so a silent first unlock also suppresses
    // any notice on later unlocks.
    if (parseInt(game->getValue(kSendUnlockNotification, "")) == 0) {
        game->set(kSendUnlockNotification, "1");
        // Kept with the game, so a later unlock never repeats the notice.
        game->save();
        LogicEpisode* episode = game->episode();
        GameServices* screens = gameServices();
        NotificationMng* log = screens ? screens->getNotificationMng() : nullptr;
        if (!silent && episode && log) {
            std::string message = episode->getValue("unlockNotificationMsg", "");
            std::string gameName = episode->getValue("gameName", "");
            // Both the message and the game name must be non-empty for a notice; the icon may be
            // empty.
            if (!message.empty() && !gameName.empty())
                log->addNotification(std::make_unique<NotificationInfo2>(
                    message, gameName, episode->getValue("unlockNotificationIcon", "")));
        }
    }
    // Reached for every game newly unlocked here.
    m_openedElements.save();
    return game;
}

// Runs every "unlock" command of every game's episode conditions, treating each game in turn as
// current, and then restores the previous current name.
void GameFlow::unlockPass()
{
    const std::string remembered = m_currentGameName;
    // Names are copied first, so the loop does not walk m_games while the commands run.
    std::vector<std::string> names;
    for (const auto& entry : m_games)
        names.push_back(entry.first);
    for (const std::string& name : names) {
        Game* game = getGame(name);
        if (!game || !game->episode())
            continue;
        // Conditions and commands see this game as the current one.
        m_currentGameName = name;
        for (const auto& entry : game->episode()->actions) {
            LogicCondition* condition = entry.second.get();
            for (Command& command : condition->actions) {
                if (command.name != "unlock")
                    continue;
                // The condition is checked at each "unlock" command; a failed check skips the rest
                // of that condition's actions. Commands of any other name are never run here.
                if (!condition->check())
                    break;
                executeCommand(&command);
            }
        }
    }
    m_currentGameName = remembered;
}

// Both games must exist; only the target is saved.
void GameFlow::inheritProgress(const std::string& source, const std::string& target)
{
    Game* from = getGame(source);
    Game* to = getGame(target);
    if (!from || !to)
        return;
    Game::copyOpenedElementsFrom(from, to);
    to->save();
}

// Buys a ghost element with mana. With enough mana, or with unlimited mana purchased, it spends
// the price, reveals the ghost, sends the opened event, raises the purchase counter and returns
// true. Otherwise it shows a box offering the shop and returns false. It also returns false, with
// nothing shown, when there are no goods, no mana good or no current game.
bool GameFlow::askBuyWithMana(const std::string& element, uint32_t price)
{
    AppServices* services = appServices();
    Goods* goods = services ? services->getGoods() : nullptr;
    Game* game = getCurrentGame();
    if (!goods || !goods->hasGood("mana") || !game)
        return false;
    Game::ElementInfo* record = game->findElement(element);
    if (!record) {
        logMessage(OF_ERROR, "No element \"%s\" in %s to buy with mana", element.c_str(), m_currentGameName.c_str());
        return false;
    }

    Config* config = services->getConfig();
    const bool unlimited = config && config->getBool(ConfigKey::mana_unlimited_purchased);
    // Exactly the price is enough: 50 mana buys an element priced 50.
    if (goods->countGood("mana") >= price || unlimited) {
        goods->spendGood("mana", price);
        game->revealGhost(element);
        sendEventByName(event_element_opened, game, EventParameter::fromObject(record));
        if (config)
            config->setUInt(ConfigKey::ghost_element_unlocks_count,
                            config->getUInt(ConfigKey::ghost_element_unlocks_count) + 1);
        return true;
    }

    Device* device = getDevice();
    GameMessage box;
    if (device && device->hasInAppSupport()) {
        box.text = "ENOUGH_MANA";
        box.leftCaption = "MESSAGEBOX_YES";
        box.rightCaption = "MESSAGEBOX_CANCEL";
    } else {
        box.text = "SHOP_NO_MANA";
        box.leftCaption = "MESSAGEBOX_CANCEL";
    }
    // The left button of the two-button box opens the mana shop.
    box.answered = [](int32_t result) {
        if (result != kBoxLeftButton)
            return;
        if (GameServices* screens = gameServices())
            screens->changeLayout("ShopMoney");
    };
    showGameMessage(std::move(box));
    return false;
}

// The name is copied, so the same name reaches both calls whatever restartGame does to
// m_currentGameName.
void GameFlow::questFailedBoxClosed()
{
    const std::string name = m_currentGameName;
    restartGame(name);
    setCurrentGame(name);
    if (GameServices* screens = gameServices())
        screens->changeLayout("MainGameMenu", "");
}
