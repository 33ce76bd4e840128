#pragma once
// The one controller of play. The application owns it; every subsystem
// reaches the games through it. It reads the games list, makes and keeps one
// Game per package, knows the current game, counts progress over groups of
// games, applies the kids-safe option, holds the opened-elements registry,
// runs the light-power timer and animates the light display, and performs
// reactions for the play screens. It is the games' GameHost while it lives.
// init runs on the splash loader thread and hands the game-model work to the
// main thread; everything else runs on the main thread.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/EventListener.h"
#include "core/IReload.h"
#include "game/Game.h"
#include "game/GameHost.h"
#include "game/GameList.h"
#include "game/OpenedElementsManager.h"
#include "game/Pentagram.h"
#include "core/IUpdatable.h"
#include "core/LivenessToken.h"

struct Command;

// Distinct element names: opened, and counted at all.
struct ElementCount {
    uint32_t opened = 0;
    uint32_t total = 0;
};

// Opened counts of the main chain (start elements included), the quests and
// the puzzles.
struct ProgressSummary {
    uint32_t mainOpened = 0;
    uint32_t questOpened = 0;
    uint32_t puzzleOpened = 0;
};

class GameFlow : public IUpdatable, public IReload, public EventListener, public GameHost {
public:
    static constexpr char kGamesListFile[] = "data/pellix_morv.xml";

    // Joins the reload registry and "pentagram_power_changed" and becomes the
    // games' host. Reads nothing.
    GameFlow();
    ~GameFlow() override;
    GameFlow(const GameFlow&) = delete;
    GameFlow& operator=(const GameFlow&) = delete;

    // --- Lifecycle ---

    // Starts the light timer, loads the registry and the games list, makes
    // and starts a game per package, applies kids-safe mode, saves the
    // registry and sets the light display. On a thread other than the main
    // thread only the games list is read there; the rest is posted, in order,
    // to the application's main-thread queue.
    void init();
    // Tears every game down and runs init again; nothing before the first
    // init. Runs after the save folder was replaced.
    void reload() override;
    // Per frame: the light display, the registry's save, the current game's
    // update and the choice of the next screen.
    void update(double& elapsedMs) override;
    // The same for a frame time given as a value.
    void update(double&& elapsedMs) { update(elapsedMs); }

    // --- Games and the current game ---

    Game* getGame(const std::string& name) override;
    // Every game in ascending package-name order.
    std::vector<Game*> getGames() override;
    Game* getCurrentGame() override;
    const std::string& getCurrentGameName() const { return m_currentGameName; }
    bool isCurrentMain() const { return m_currentIsMain; }
    // Makes and starts the game of a package unless it exists.
    void createGame(const std::string& name);
    // Starts the named game when it is not current yet, then chooses the next
    // screen. A name without a game changes nothing.
    void setCurrentGame(const std::string& name);
    // Stores the main episode in the first package's game and saves it.
    void rememberMainEpisode(const std::string& name);
    // The game's property, else the setting "initgame_params_episode_name",
    // else the first main-chain game not completed (the last when all are).
    std::string resolveStartGameName();
    // Starts the game anew, and the games its "reset"="next" links lead to,
    // each once; then rebuilds the chain cache.
    void restartGame(const std::string& name);
    // Names of the games that are unlocked or unlocked by the games list.
    std::set<std::string> collectGames();
    // The game's own unlocked flag, or the games list's mark.
    static bool isUnlocked(Game* game);
    // Sets "new" to "0" in every game of the type that shows it and sends
    // "e_change_flag_new" when one changed.
    void clearNewFlag(const std::string& gameType);
    // Passes "options_kids_safe" to every game and the registry; no game is
    // current afterwards.
    void applyKidsSafe();
    bool isAdultGame(const std::string& name);
    // The screen that should follow: the current episode's layout, or "Groups".
    void chooseNextLayout();
    const std::string& getNextLayout() const { return m_nextLayout; }
    const std::string& getNextLayoutParam() const { return m_nextLayoutParam; }
    // Takes the queued "showLocation" notices; queues the current game's next
    // episode. Null when no game is current.
    Game* getShowLocationGame();
    // Takes the oldest "showLocation" notice; when it names the current game,
    // shows the "SWITCHED_TO_EPISODE" box with the episode's name.
    void showSwitchedToEpisodeMessage();

    // --- Progress ---

    // Over the main chain; games after the stop name add nothing to opened.
    ElementCount countElements(const std::string& stopName, bool includeStart);
    ElementCount countQuestElements();
    ElementCount countPuzzleElements();
    ProgressSummary getProgressSummary();
    // Rebuilds the reaction tables and done reactions of the current chain.
    void clearProgressCache();
    const ReactionTable& chainReactions() const { return m_chainReactions; }
    const Game::DoneReactions& chainDoneReactions() const { return m_chainDoneReactions; }
    // Sum of the "+" and "-" changes of the parameter over every done reaction.
    int32_t sumReactionParameter(const std::string& name);
    // Done reactions over every game in which the element is a source or a
    // result; a reaction done in two games counts twice.
    int countReactionsWith(const std::string& name);

    // --- Hints ---

    // The current game's hint draw; the record is left as it is without one.
    LogicReactionInfo& findHintInCurrentGame(LogicReactionInfo& record);
    // Spends a hint of level 2 or 3 (level 1 is free), counts it in a main
    // game and sends "event_hint_use" with the good's name.
    void useHint(int level);

    // --- Light power ---

    // Schedules the regeneration timer every 5 s for ever, once.
    void startLightTimer();
    const Pentagram& lightTimer() const { return m_lightTimer; }
    uint8_t elementLightCost(const std::string& name);
    // Sum over the result's names (each occurrence), wrapping at 256.
    uint8_t reactionLightCost(const ReactionResult& result);
    // The play screens' only way to perform a reaction: ghost mode from the
    // light left, the light spent, then the game's reaction; a reaction with
    // a result new to the game raises "reactions_count", and the settings
    // (before the game's save) and the registry of opened elements (after it)
    // are handed to the writer with the game's save. Sources the current game does not hold change nothing (one
    // log line). Always false.
    bool performReaction(const ReactionSource& sources, const ReactionResult& result);
    // The animated light percentage the light widgets show.
    double getDisplayCurrent() const { return m_displayCurrent; }
    double getDisplayFrom() const { return m_displayFrom; }
    double getDisplayTarget() const { return m_displayTarget; }
    bool isDisplayAnimating() const { return m_displayAnimating; }

    // Hears "pentagram_power_changed" only; never consumes it.
    bool onEvent(Event* event) override;

    // --- The rest of GameHost ---

    uint32_t countOpenedElements() override;
    void addMainDoneReaction(const LogicReactionInfo& record) override;
    uint8_t getLightPower() override;
    uint8_t getLightPowerStep() override;
    void postOpenGraphComplete(const std::string& kind, const std::string& objectId) override;

    const GameList& gameList() const { return m_gameList; }
    OpenedElementsManager& openedElements() { return m_openedElements; }

    // --- Episode commands and unlocks (GameFlowCommands.cpp) ---

    // Runs one episode command; false for null, an unknown name, a command
    // that lacks its parameter, and "show_teaser". A command that names a
    // screen stays not done until finishPendingCommand.
    bool executeCommand(Command* command);
    void setNextLayout(const std::string& layout, const std::string& param, Command* command);
    // The command waiting for its screen, or null.
    Command* getPendingCommand() const { return m_pendingCommand; }
    // Once the next screen has been shown: marks the waiting command done,
    // clears it and saves the current game.
    void finishPendingCommand();
    // Unlocks the game and gives its one-time unlock notification unless
    // silent; null for an unknown name. A game unlocked already, or by the
    // games list, is returned unchanged.
    Game* unlockGame(const std::string& name, bool silent);
    // Runs the "unlock" commands of every game whose conditions hold, each
    // game seen as current while its commands run.
    void unlockPass();
    // Opens in the target every element opened in the source; saves the target.
    void inheritProgress(const std::string& source, const std::string& target);
    // Buys the immediate arrival of a ghost element with mana; without enough
    // mana asks whether to go to the shop ("ShopMoney") and answers false.
    bool askBuyWithMana(const std::string& element, uint32_t price);

    // What makes the flow's seller of locked games: the shop stands above
    // the model, so the application hands the maker over at start. The flow
    // makes one at its first init and keeps it for its whole life.
    using UnlockOfferCreator = std::function<std::unique_ptr<EventListener>(GameFlow&)>;
    static void setUnlockOfferCreator(UnlockOfferCreator creator);
    EventListener* getUnlockOffers() const { return m_unlockOffers.get(); }

private:
    // init's steps before and after reading the games list.
    void beginInit();
    void finishInit();
    void initLightDisplay();
    void advanceLightDisplay(double elapsedMs);
    // The union of opened and visible names over the given games.
    ElementCount countTypeElements(const std::string& type);
    // The quest-failed box (tag 1) closed: the quest restarts and the
    // episode menu shows.
    void questFailedBoxClosed();

    GameList m_gameList;
    std::string m_currentGameName;
    std::map<std::string, std::unique_ptr<Game>> m_games;
    bool m_currentIsMain = false;
    std::string m_nextLayout;
    std::string m_nextLayoutParam;
    OpenedElementsManager m_openedElements;
    Pentagram m_lightTimer;
    double m_displayFrom = 0.0;
    double m_displayCurrent = 0.0;
    double m_displayTarget = 0.0;
    bool m_displayAnimating = false;
    ReactionTable m_chainReactions;
    Game::DoneReactions m_chainDoneReactions;

    // A command that ran and waits for its screen, with the screen it chose.
    struct WaitingCommand {
        Command* command = nullptr;
        std::string layout;
        std::string param;
    };
    // chooseNextLayout's last step: serves the current game's ready condition.
    // The waiting command, found again, is not run again: its screen is
    // chosen again and nothing else happens.
    void runPendingCommands(const WaitingCommand& waiting);
    // The command waiting for the next screen; owned by its condition.
    Command* m_pendingCommand = nullptr;
    // Guards against scripts that restart their own episode: nested command
    // runs are limited in depth, and one frame runs a bounded number of commands.
    int m_commandDepth = 0;
    int m_commandBudget = 0;
    // Tells the answers of boxes still open that the controller is gone.
    LivenessFlag m_liveness;
    // Made last, gone first: it points at the flow.
    std::unique_ptr<EventListener> m_unlockOffers;
};

// Quantity of the good "hint1".."hint3"; 0 when that good does not exist.
uint32_t getHintCount(int level);
// True while the application's time has not passed "initgame_params_final"
// or "initgame_params_final_buy".
bool isFinalMarkActive();
// The same with "initgame_params_nonpaired" and "initgame_params_nonpaired_buy".
bool isNonPairedMarkActive();
