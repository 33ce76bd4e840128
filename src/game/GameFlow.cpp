/*
 * Implements the play controller: it reads the games list, builds one Game per package through the
 * factory, tracks the current game, and answers progress, hint and light-power questions from the
 * games it holds. init is split into beginInit, the list load and finishInit, so that the
 * game-model steps run on the main thread while only the list read may run elsewhere; reload
 * empties every game and cached chain state and then runs init again. Each frame, update animates
 * the light display, saves the opened-elements registry, updates the current game and chooses the
 * next layout. Reactions go through performReaction, which spends light and fixes the order in
 * which the settings, the game's save and the registry are written. The chain caches are rebuilt
 * by clearProgressCache, which restartGame and applyKidsSafe call.
 */
#include "game/GameFlow.h"

#include "core/AppServices.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/EventManager.h"
#include "game/LightPower.h"
#include "game/LogicEpisode.h"
#include "utils/ofLog.h"
#include "core/Goods.h"
#include "core/MainThreadQueue.h"
#include "core/SimpleMessageQueue.h"
#include "core/TextSource.h"
#include "game/GameServices.h"
#include "core/FactoryRegistry.h"
#include "utils/Placeholders.h"
#include "utils/StringUtils.h"

#include <algorithm>
#include <cmath>

namespace {

// Message-queue channel: getShowLocationGame fills it with the next episode's name, and
// showSwitchedToEpisodeMessage pops it.
const char kShowLocation[] = "showLocation";
// Used both as a channel and as an episode property key: "1" is queued only when the next episode
// has this property.
const char kFirstShowPlanet[] = "firstShowPlanet";

Config* flowConfig()
{
    return appConfig();
}

// A whole unsigned decimal number that is not 0; anything else is off.
bool settingIsOn(const char* key)
{
    Config* store = flowConfig();
    if (!store)
        return false;
    bool whole = false;
    // The setting is off when parseUInt reports the text as not whole, and also when it reads 0.
    uint32_t value = parseUInt(store->getString(key), whole);
    return whole && value != 0;
}

Goods* flowGoods()
{
    AppServices* services = appServices();
    // Null while the application services are not up; every caller below then treats hints as
    // absent.
    return services ? services->getGoods() : nullptr;
}

std::string hintGoodName(int level)
{
    // Level 2 gives the good name "hint2"; getHintCount and useHint both look goods up through
    // this name.
    return "hint" + std::to_string(level);
}

// The keys are kept built: the element pictures ask for both marks every
// frame, and a key this long would otherwise cost a heap block per question.
bool markActive(const std::string& key, const std::string& boughtKey)
{
    Config* store = flowConfig();
    if (!store)
        return false;
    const int64_t now = appNow();
    // The mark stays active up to and including either stored time. The plain limit and the bought
    // limit count alike, so a purchase only has to write its own key.
    return now <= static_cast<int64_t>(store->getUInt(key)) || now <= static_cast<int64_t>(store->getUInt(boughtKey));
}

} // namespace

// --- Lifecycle ---

GameFlow::GameFlow()
{
    // These three registrations are the ones the destructor undoes; from here on, game code
    // reaches this object as its host.
    IReload::registerReloadable(this);
    EventManager::instance()->addListener(pentagram_power_changed, this);
    setGameHost(this);
}

GameFlow::~GameFlow()
{
    // Out of the registries first, so that nothing reaches a half-gone controller.
    m_liveness.markDead();
    IReload::unregisterReloadable(this);
    // The event manager can be torn down before this controller, so the listener is removed only
    // while the manager is still alive.
    if (EventManager::isAlive())
        EventManager::instance()->removeListener(this);
    // The host slot is cleared only if it still points here, so a host set later is kept.
    if (getGameHost() == this)
        setGameHost(nullptr);
    m_games.clear();
    m_openedElements.unsubscribe();
}

void GameFlow::init()
{
    AppServices* services = appServices();
    // Without services or a queue, or when already on the main thread, all three steps run inline
    // and in order.
    MainThreadQueue* queue = services ? &services->getMainThreadQueue() : nullptr;
    // With services the list path is resolved through them; otherwise it is used exactly as given.
    const std::string listPath = services ? services->resourcePath(kGamesListFile) : std::string(kGamesListFile);
    if (!queue || queue->isOwnerThread()) {
        beginInit();
        m_gameList.load(listPath);
        finishInit();
        return;
    }
    // The loader thread only reads the games list; the games, the registry
    // and the timer belong to the main thread, which runs the steps in order.
    queue->post([this] { beginInit(); });
    // finishInit is posted only after this load returns, so it cannot start before the list is
    // read; beginInit may run on the main thread while the load is still going.
    m_gameList.load(listPath);
    queue->post([this] { finishInit(); });
}

void GameFlow::beginInit()
{
    // Nothing here needs the games list, which is why this part can run before the list is loaded.
    startLightTimer();
    m_openedElements.init();
}

namespace {

GameFlow::UnlockOfferCreator& unlockOfferCreator()
{
    // Function-local static: one creator shared by every GameFlow. It has to be set before the
    // first init that should make unlock offers.
    static GameFlow::UnlockOfferCreator creator;
    return creator;
}

}  // namespace

void GameFlow::setUnlockOfferCreator(UnlockOfferCreator creator)
{
    unlockOfferCreator() = std::move(creator);
}

void GameFlow::finishInit()
{
    // Made at most once per flow: the second finishInit that a reload triggers keeps the existing
    // offers object.
    if (!m_unlockOffers && unlockOfferCreator())
        m_unlockOffers = unlockOfferCreator()(*this);
    // One game per package, in list order; createGame skips any name that already has a game.
    for (const std::string& name : m_gameList.getPackages())
        createGame(name);
    // Runs after every game exists; it also clears the current game name.
    applyKidsSafe();
    // Unlock commands run once every game exists, so conditions can look at any game; the registry
    // save that follows writes what they changed.
    unlockPass();
    m_openedElements.save();
    // The display starts at the current light percentage with no animation, including whatever the
    // unlock commands changed.
    initLightDisplay();
}

void GameFlow::reload()
{
    // With no games there is nothing to tear down, and reload then does not start init a second
    // time.
    if (m_games.empty())
        return;
    // The pending command and the chain caches refer to the games being destroyed, so everything
    // tied to them is reset before init rebuilds it.
    m_games.clear();
    m_openedElements.unsubscribe();
    m_openedElements.clearMain();
    // The quest part goes too: kept, it would mix the replaced folder's
    // quests into the new one at the next save.
    m_openedElements.clearQuests();
    m_gameList.clear();
    m_currentGameName.clear();
    m_nextLayout.clear();
    m_nextLayoutParam.clear();
    m_currentIsMain = false;
    m_pendingCommand = nullptr;
    m_chainReactions.clear();
    m_chainDoneReactions.clear();
    // The screens showed the replaced games; those nobody holds go now.
    if (GameServices* services = gameServices())
        services->purgeUnusedScreens();
    // Reads the list again and recreates every game from the new save folder.
    init();
}

void GameFlow::update(double& elapsedMs)
{
    // The light display and the registry save run even when no game is current.
    advanceLightDisplay(elapsedMs);
    m_openedElements.save();
    Game* game = getCurrentGame();
    if (!game)
        return;
    // The game gets the application time before its update, so time-based checks inside it see
    // this frame's time.
    if (appServices())
        game->setAppTime(appNow());
    game->update(elapsedMs);
    // The layout is chosen again every frame; this also serves any command that the current game
    // has become ready to run.
    chooseNextLayout();
}

// --- Games ---

Game* GameFlow::getGame(const std::string& name)
{
    // An empty name stands for "no current game", so getCurrentGame returns null without a map
    // lookup.
    if (name.empty())
        return nullptr;
    auto it = m_games.find(name);
    return it == m_games.end() ? nullptr : it->second.get();
}

std::vector<Game*> GameFlow::getGames()
{
    std::vector<Game*> games;
    // m_games is a std::map, which gives the ascending name order.
    games.reserve(m_games.size());
    for (auto& entry : m_games)
        games.push_back(entry.second.get());
    return games;
}

Game* GameFlow::getCurrentGame()
{
    return getGame(m_currentGameName);
}

bool GameFlow::isUnlocked(Game* game)
{
    // Either flag is enough: a game the list unlocks stays unlocked even if its own flag was never
    // set.
    return game->isUnlocked() || (game->episode() && game->episode()->unlocked);
}

void GameFlow::createGame(const std::string& name)
{
    // An existing game is kept as it is, together with its progress.
    if (getGame(name))
        return;
    LogicEpisode* episode = m_gameList.findPackage(name);
    if (!episode) {
        logMessage(OF_ERROR, "no package \"%s\" in the games list; no game made", name.c_str());
        return;
    }
    // Example: an episode with gameType "quest" asks the factory for "quest"; an empty gameType
    // asks for "main", which GameCreators maps to Game.
    const std::string type = episode->gameType.empty() ? std::string("main") : episode->gameType;
    // The free factory function never returns null, because it falls back to a plain Game.
    std::unique_ptr<Game> game = ::createGame(type);
    game->setData(episode);
    Game* raw = game.get();
    // The game is stored in the map before it starts, so getGame can already reach it while it
    // starts and loads its save.
    m_games[name] = std::move(game);
    raw->setSavePath(raw->saveFilePath());
    raw->start(Game::kContinue);
    if (appServices())
        raw->setAppTime(appNow());
    Game::Count count;
    // When the first value of the game's own element count is nonzero, the game is unlocked as
    // soon as it is created.
    if (raw->countElements(count, false, false, false).first != 0)
        raw->unlock();
}

void GameFlow::setCurrentGame(const std::string& name)
{
    Game* game = getGame(name);
    if (!game)
        return;
    // Choosing the current game again does not restart it; only the layout is chosen again.
    if (name != m_currentGameName) {
        m_currentGameName = name;
        // Cached so that isCurrentMain needs no string comparison.
        m_currentIsMain = game->gameType() == "main";
        game->start(Game::kContinue);
        // Only games of type "main" are remembered as the episode to resume.
        if (m_currentIsMain)
            rememberMainEpisode(name);
        m_openedElements.save();
    }
    chooseNextLayout();
}

void GameFlow::rememberMainEpisode(const std::string& name)
{
    // The value is kept in the first package's game, which is the first place resolveStartGameName
    // looks.
    Game* main = getGame(m_gameList.getFirstPackageName());
    if (!main)
        return;
    main->set(ConfigKey::initgame_params_episode_name, name);
    main->save();
}

std::string GameFlow::resolveStartGameName()
{
    if (Game* main = getGame(m_gameList.getFirstPackageName())) {
        std::string name = main->getValue(ConfigKey::initgame_params_episode_name, "");
        if (!name.empty())
            return name;
    }
    if (Config* store = flowConfig()) {
        std::string name = store->getString(ConfigKey::initgame_params_episode_name);
        if (!name.empty())
            return name;
    }
    // Last fallback. Example: with chain A, B, C where A is completed and B is not, B is returned;
    // if all three are completed, C; an empty chain gives an empty name.
    const std::vector<std::string> chain = m_gameList.collectPackages(m_gameList.getFirstPackageName(), true);
    for (const std::string& name : chain) {
        Game* game = getGame(name);
        if (!game || !game->isCompleted())
            return name;
    }
    return chain.empty() ? std::string() : chain.back();
}

void GameFlow::restartGame(const std::string& name)
{
    // "reset"="next" links may run in a circle; each game restarts once.
    std::set<std::string> restarted;
    // insert returns false for a name already seen, which ends the loop; with links A→B→A, A and B
    // each restart exactly once.
    for (std::string current = name; restarted.insert(current).second;) {
        Game* game = getGame(current);
        if (!game)
            break;
        game->start(Game::kNewGame);
        // Its commands are undone: one that waited for its screen must run
        // anew, not only have its screen chosen again.
        if (game == getCurrentGame())
            m_pendingCommand = nullptr;
        LogicEpisode* episode = game->episode();
        if (!episode || !episode->resetWithNext)
            break;
        // If the returned name has no game, the next pass breaks out of the loop.
        current = m_gameList.getNext(current);
    }
    // The caches are rebuilt once, after every restart, so they reflect the reset games.
    clearProgressCache();
}

std::set<std::string> GameFlow::collectGames()
{
    std::set<std::string> names;
    for (auto& entry : m_games) {
        // Uses isUnlocked, so games unlocked by the list are included too.
        if (isUnlocked(entry.second.get()))
            names.insert(entry.first);
    }
    return names;
}

void GameFlow::clearNewFlag(const std::string& gameType)
{
    if (gameType.empty())
        return;
    bool changed = false;
    for (auto& entry : m_games) {
        Game* game = entry.second.get();
        // Skips games whose "new" value already parses to 0, so a repeated call saves nothing and
        // sends no event.
        if (game->gameType() != gameType || parseInt(game->getValue("new", "")) == 0)
            continue;
        game->set("new", "0");
        game->save();
        changed = true;
    }
    // A single event covers the whole batch, and it is sent only if at least one game changed.
    if (changed)
        sendEventByName(e_change_flag_new, static_cast<GameFlow*>(this));
}

void GameFlow::applyKidsSafe()
{
    const bool kidsSafe = settingIsOn(ConfigKey::options_kids_safe);
    // Every game gets the same flag. The current name is cleared so that the next setCurrentGame
    // sees a different name and starts its game again under the new mode.
    for (auto& entry : m_games)
        entry.second->setKidsSafe(kidsSafe);
    m_currentGameName.clear();
    m_openedElements.applyKidsSafe();
    // With no current game, this only empties the chain caches.
    clearProgressCache();
}

bool GameFlow::isAdultGame(const std::string& name)
{
    Game* game = getGame(name);
    // Without kids-safe mode no game counts as adult, whatever its episode says.
    if (!game || !game->episode() || !settingIsOn(ConfigKey::options_kids_safe))
        return false;
    return parseInt(game->episode()->getValue("adult", "")) != 0;
}

void GameFlow::chooseNextLayout()
{
    Game* game = getCurrentGame();
    if (!game)
        return;
    // The previous command and screen are captured before they are reset, so runPendingCommands
    // can recognise the waiting command and choose its screen again instead of running it twice.
    WaitingCommand waiting{m_pendingCommand, m_nextLayout, m_nextLayoutParam};
    m_nextLayout = game->episode() ? game->episode()->layout : std::string();
    // "Groups" is used when the episode is missing or has no layout.
    if (m_nextLayout.empty())
        m_nextLayout = "Groups";
    m_nextLayoutParam.clear();
    m_pendingCommand = nullptr;
    runPendingCommands(waiting);
}

Game* GameFlow::getShowLocationGame()
{
    AppServices* services = appServices();
    SimpleMessageQueue* messages = services ? &services->getMessageQueue() : nullptr;
    // Older notices are dropped even when no game is current, so a stale name never reaches
    // showSwitchedToEpisodeMessage.
    if (messages)
        messages->clearMessages(kShowLocation);
    Game* game = getCurrentGame();
    if (!game)
        return nullptr;
    const std::string next = m_gameList.getNext(m_currentGameName);
    // At the end of the list there is no next name, so no notice is queued.
    if (messages && !next.empty()) {
        messages->addMessage(kShowLocation, next);
        // The next episode's first planet showing, when its episode asks for one.
        Game* nextGame = getGame(next);
        if (nextGame && nextGame->episode() && nextGame->episode()->has(kFirstShowPlanet)) {
            // Cleared first, so at most one "1" waits in the queue.
            messages->clearMessages(kFirstShowPlanet);
            messages->addMessage(kFirstShowPlanet, "1");
        }
    }
    return game;
}

void GameFlow::showSwitchedToEpisodeMessage()
{
    AppServices* services = appServices();
    if (!services)
        return;
    // The notice is popped even when no box is shown, so it cannot trigger on a later switch.
    const std::string shown = services->getMessageQueue().popMessage(kShowLocation);
    Game* game = getCurrentGame();
    if (!game || shown != m_currentGameName)
        return;
    const std::string episodeName = game->episode() ? game->episode()->getValue("gameName", "") : std::string();
    // A translation is no printf format: only its "%s" is filled.
    GameMessage box;
    // The episode's "gameName" value is itself a text key and is translated before it fills the
    // placeholder.
    box.text = formatPrintfPlaceholders(lookupText("SWITCHED_TO_EPISODE"), {lookupText(episodeName)});
    box.leftCaption = "MESSAGEBOX_CONTINUE";
    showGameMessage(std::move(box));
}

// --- Progress ---

ElementCount GameFlow::countElements(const std::string& stopName, bool includeStart)
{
    std::set<std::string> opened;
    std::set<std::string> total;
    bool stopped = false;
    // A static empty set, so the reference below is always bound to a live set.
    static const std::set<std::string> kNothing;
    for (const std::string& name : m_gameList.collectPackages(m_gameList.getFirstPackageName(), true)) {
        LogicEpisode* episode = m_gameList.findPackage(name);
        // Start elements are excluded per episode unless includeStart is set; a package without an
        // episode excludes nothing.
        const std::set<std::string>& excluded = includeStart || !episode ? kNothing : episode->startElements;
        if (Game* game = getGame(name)) {
            // Once the stop package has been passed, later games still add to total but no longer
            // to opened.
            if (isUnlocked(game) && !stopped) {
                for (const auto& entry : game->openedElements()) {
                    if (!excluded.count(entry.first))
                        opened.insert(entry.first);
                }
            }
            for (const auto& entry : game->visibleElements()) {
                if (!excluded.count(entry.first))
                    total.insert(entry.first);
            }
        }
        // stopped is set only after the stop game itself has counted. Example: chain A, B, C with
        // stop B counts opened elements in A and B and totals in all three.
        if (!stopName.empty() && stopName == name)
            stopped = true;
    }
    ElementCount count;
    // Names are collected in sets, so an element opened in two episodes counts once.
    count.opened = static_cast<uint32_t>(opened.size());
    count.total = static_cast<uint32_t>(total.size());
    return count;
}

ElementCount GameFlow::countTypeElements(const std::string& type)
{
    std::set<std::string> opened;
    std::set<std::string> total;
    for (auto& entry : m_games) {
        Game* game = entry.second.get();
        if (game->gameType() != type)
            continue;
        // A quest or puzzle counts once the player has found something in
        // it: its start elements alone are no progress of theirs, and an
        // open episode never played would count as played.
        const LogicEpisode* episode = game->episode();
        bool played = false;
        for (const auto& element : game->openedElements())
            played = played || !episode || !episode->startElements.count(element.first);
        if (isUnlocked(game) && played) {
            for (const auto& element : game->openedElements())
                opened.insert(element.first);
        }
        // Visible elements add to total for every game of the type, whether locked or unplayed.
        for (const auto& element : game->visibleElements())
            total.insert(element.first);
    }
    ElementCount count;
    count.opened = static_cast<uint32_t>(opened.size());
    count.total = static_cast<uint32_t>(total.size());
    return count;
}

ElementCount GameFlow::countQuestElements()
{
    return countTypeElements("quest");
}

ElementCount GameFlow::countPuzzleElements()
{
    return countTypeElements("puzzle");
}

ProgressSummary GameFlow::getProgressSummary()
{
    ProgressSummary summary;
    // The main count includes start elements, unlike countOpenedElements.
    summary.mainOpened = countElements(std::string(), true).opened;
    summary.questOpened = countQuestElements().opened;
    summary.puzzleOpened = countPuzzleElements().opened;
    return summary;
}

void GameFlow::clearProgressCache()
{
    // Emptied first; with no current game the caches stay empty.
    m_chainReactions.clear();
    m_chainDoneReactions.clear();
    if (m_currentGameName.empty())
        return;
    for (const std::string& name : m_gameList.collectPackages(m_currentGameName, true)) {
        Game* game = getGame(name);
        if (!game)
            continue;
        const ReactionTable& table = game->getReactionTable();
        m_chainReactions.insert(table.begin(), table.end());
        m_chainDoneReactions.insert(game->doneReactions().begin(), game->doneReactions().end());
    }
}

int32_t GameFlow::sumReactionParameter(const std::string& name)
{
    // Summed in unsigned arithmetic: 32-bit wrapping, never undefined.
    uint32_t sum = 0;
    for (auto& entry : m_games) {
        for (const Game::ReactionInfo& reaction : entry.second->doneReactions()) {
            for (const ReactionParamChange& change : reaction.paramChanges) {
                if (change.name != name)
                    continue;
                // parseInt's result is converted to unsigned, so wrapping stays defined. Example:
                // changes "+" 5 and "-" 7 leave 4294967294, which the final cast returns as -2.
                // Any op other than "+" or "-" is ignored.
                const uint32_t value = static_cast<uint32_t>(parseInt(change.value));
                if (change.op == "+")
                    sum += value;
                else if (change.op == "-")
                    sum -= value;
            }
        }
    }
    return static_cast<int32_t>(sum);
}

int GameFlow::countReactionsWith(const std::string& name)
{
    int count = 0;
    for (auto& entry : m_games) {
        for (const Game::ReactionInfo& reaction : entry.second->doneReactions()) {
            // Each matching reaction counts once, even when the element is both a source and a
            // result.
            if (reaction.source.contains(name) || reaction.result.contains(name))
                ++count;
        }
    }
    return count;
}

// --- Hints ---

LogicReactionInfo& GameFlow::findHintInCurrentGame(LogicReactionInfo& record)
{
    Game* game = getCurrentGame();
    // Without a current game, the caller's own record is returned unchanged.
    return game ? game->findHintBySources(record) : record;
}

void GameFlow::useHint(int level)
{
    Goods* stock = flowGoods();
    const std::string name = hintGoodName(level);
    if (stock && stock->hasGood(name)) {
        // Level 1 is free: the good only has to exist.
        if (level != 1)
            stock->spendGood(name, 1);
        Game* game = getCurrentGame();
        if (game && game->gameType() == "main")
            game->set("HINT_USED", std::to_string(parseInt(game->getValue("HINT_USED", "")) + 1));
        sendEventByName(event_hint_use, static_cast<GameFlow*>(this), EventParameter::fromText(name));
    }
    // Heard whether or not a good of the level exists.
    if (GameServices* services = gameServices())
        services->playSound("hint");
}

uint32_t getHintCount(int level)
{
    Goods* stock = flowGoods();
    return stock ? stock->countGood(hintGoodName(level)) : 0;
}

bool isFinalMarkActive()
{
    static const std::string key(ConfigKey::initgame_params_final);
    static const std::string bought(ConfigKey::initgame_params_final_buy);
    return markActive(key, bought);
}

bool isNonPairedMarkActive()
{
    static const std::string key(ConfigKey::initgame_params_nonpaired);
    static const std::string bought(ConfigKey::initgame_params_nonpaired_buy);
    return markActive(key, bought);
}

// --- Light power ---

void GameFlow::startLightTimer()
{
    // Without services there is no scheduler, so the timer does not start.
    if (AppServices* services = appServices())
        m_lightTimer.start(services->getScheduler());
}

uint8_t GameFlow::elementLightCost(const std::string& name)
{
    if (name.empty())
        return 0;
    Config* store = flowConfig();
    if (!store)
        return 0;
    // Light type 1 uses the regular keys; every other type uses the advanced ones.
    const bool regular = getLightType() == 1;
    Game* game = getCurrentGame();
    // Known means already opened in the current game; with no current game, every element counts
    // as new.
    const bool known = game && game->openedElements().count(name) > 0;
    const char* key = regular ? (known ? ConfigKey::lightpower_inc_by_regular_old : ConfigKey::lightpower_inc_by_regular_new)
                              : (known ? ConfigKey::lightpower_inc_by_advanced_old
                                       : ConfigKey::lightpower_inc_by_advanced_new);
    // The stored value is narrowed to 8 bits.
    return static_cast<uint8_t>(store->getUInt(key));
}

uint8_t GameFlow::reactionLightCost(const ReactionResult& result)
{
    uint8_t cost = 0;
    for (const std::string& name : result.names())
        cost = static_cast<uint8_t>(cost + elementLightCost(name));
    return cost;
}

bool GameFlow::performReaction(const ReactionSource& sources, const ReactionResult& result)
{
    Game* game = getCurrentGame();
    if (!game)
        return false;
    // The screens check this as well; the model does not trust them, since a
    // used-up source would otherwise make its result again for free.
    if (!game->holdsSources(sources)) {
        logMessage(OF_ERROR, "Reaction of %s refused: %s does not hold these sources", sources.toString().c_str(),
                   m_currentGameName.c_str());
        return false;
    }
    // Decided before the reaction opens its results, as the result screen
    // decides which results are new.
    const Game::ElementRefMap& opened = game->openedElements();
    const bool discovers = std::any_of(result.names().begin(), result.names().end(),
                                       [&](const std::string& name) { return opened.find(name) == opened.end(); });
    // The light before spending, used below to clamp the new value.
    const uint8_t light = static_cast<uint8_t>(::getLightPower());
    // Ghost mode is decided from the light the game sees before any of it is spent.
    game->setGhostMode(!game->hasEnoughLightForReaction());
    // Light type 3 spends nothing, and neither does a game that does not allow wasting light.
    if (game->allowWasteLight() && getLightType() != 3) {
        const uint8_t cost = reactionLightCost(result);
        if (cost >= 1)
            setLightPower(cost > light ? 0 : static_cast<uint32_t>(light - cost));
    }
    // Everything the reaction changes goes to the writer in this one step:
    // the discovery count and the light in the settings, the game's save, the
    // registry of opened elements. The writer writes them one file after
    // another in the order handed over, so the settings go first: a game
    // killed between two of the files then keeps a count that is at most one
    // reaction ahead, never behind the elements the save holds. The registry
    // comes after the save, since the start rebuilds it from the saves.
    Config* config = appConfig();
    // The count rises only for a reaction whose result includes an element not yet opened in this
    // game.
    if (config && discovers)
        config->setUInt(ConfigKey::reactions_count, config->getUInt(ConfigKey::reactions_count) + 1);
    if (config && config->isDirty())
        config->save();
    game->performReaction(sources);
    m_openedElements.save();
    // Whatever the reaction's listeners changed in the settings.
    if (config && config->isDirty())
        config->save();
    return false;
}

void GameFlow::initLightDisplay()
{
    // All three values start equal, so nothing animates at the start.
    m_displayFrom = m_displayCurrent = m_displayTarget = getLightPowerPercent();
    m_displayAnimating = false;
}

void GameFlow::advanceLightDisplay(double elapsedMs)
{
    if (!m_displayAnimating)
        return;
    const double low = std::fmin(m_displayFrom, m_displayTarget);
    const double high = std::fmax(m_displayFrom, m_displayTarget);
    // The speed is 35% of the whole distance per second, so an animation takes just under three
    // seconds. Example: from 40 to 60 at 16 ms per frame, the value moves 0.112 per frame.
    const double step = std::fabs(m_displayFrom - m_displayTarget) * 0.35 * elapsedMs / 1000.0;
    if (m_displayCurrent < m_displayTarget)
        m_displayCurrent = std::fmin(m_displayCurrent + step, m_displayTarget);
    else
        m_displayCurrent = std::fmax(m_displayCurrent - step, m_displayTarget);
    // Clamped to the span between start and target, so an overshoot never leaves it.
    m_displayCurrent = std::fmin(std::fmax(m_displayCurrent, low), high);
    // Stops within 0.1 of the target, and the shown value stays where it stopped.
    if (std::fabs(m_displayCurrent - m_displayTarget) <= 0.1)
        m_displayAnimating = false;
}

bool GameFlow::onEvent(Event* event)
{
    if (event && event->name == pentagram_power_changed) {
        // A new change starts from the old target, not from the shown value. Example: shown 50 on
        // the way from 40 to 60, then a change to 70: the span becomes 60 to 70, and the next
        // clamp jumps the shown value to 60.
        m_displayFrom = m_displayTarget;
        m_displayTarget = getLightPowerPercent();
        m_displayAnimating = true;
    }
    // Returning false leaves the event for the other listeners.
    return false;
}

// --- The rest of GameHost ---

uint32_t GameFlow::countOpenedElements()
{
    // Unlike getProgressSummary, start elements are left out here.
    return countElements(std::string(), false).opened;
}

void GameFlow::addMainDoneReaction(const LogicReactionInfo& record)
{
    // Goes straight into the chain cache, so it counts before the next clearProgressCache rebuild.
    m_chainDoneReactions.insert(Game::ReactionInfo(record));
}

uint8_t GameFlow::getLightPower()
{
    return static_cast<uint8_t>(::getLightPower());
}

uint8_t GameFlow::getLightPowerStep()
{
    return static_cast<uint8_t>(::getLightPowerStep());
}

void GameFlow::postOpenGraphComplete(const std::string& kind, const std::string& objectId)
{
    GameServices* services = gameServices();
    if (!services) {
        // Without the game services the story is dropped, and only a verbose log line records it.
        logMessage(OF_VERBOSE, "no social queue for the \"%s\" story %s", kind.c_str(), objectId.c_str());
        return;
    }
    services->postCompletionStory(kind, objectId);
}
