/*
 * Shared detection, hand-off and conversion steps for old-edition settings. Detection goes by keys
 * alone: no version key plus max_episode marks an old save. applyOldConfig parses the kept text
 * and passes it to the converter. The helpers act through converterFlow on the running flow's
 * games, editing their episodes' commands and saving each game they change. Each helper returns
 * quietly, or false, when the device, services, flow, game or episode it needs is missing.
 */
#include "online/convert/SaveConverter.h"

#include "core/AppServices.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/Device.h"
#include "core/Goods.h"
#include "game/Conditions.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/GameList.h"
#include "game/GameServices.h"
#include "game/LogicEpisode.h"
#include "menus/TutorialCondition.h"
#include "online/OnlineServices.h"
#include "utils/StringUtils.h"
#include "utils/ofLog.h"

#include <memory>
#include <vector>

namespace {

// What an old text file of the player may be at most; the old games wrote a
// name list or a mini-game's state, a few kilobytes.
const size_t kMaxOldFileBytes = size_t{1} << 20;

// text is cleared first, so every failing path leaves it empty; a file over the limit is read
// whole and then discarded with a warning.
bool readOldFile(const std::string& file, std::string& text) {
    text.clear();
    Device* device = getDevice();
    AppServices* folders = appServices();
    if (!device || !folders) return false;
    if (!device->readDocument(folders->dataPath(file), text)) return false;
    if (text.size() > kMaxOldFileBytes) {
        logMessage(OF_WARNING, "old save \"%s\" is %zu bytes; not converted", file.c_str(), text.size());
        text.clear();
        return false;
    }
    return true;
}

Game* findGame(const std::string& name) {
    GameFlow* flow = converterFlow();
    return flow ? flow->getGame(name) : nullptr;
}

}  // namespace

// The first-edition test is the second-edition test plus the two princess keys, so every old
// first-edition save also passes isOldPCSave.
bool isOldPMSave(const Config& old) {
    return !old.hasKey(ConfigKey::version) && old.hasKey("max_episode") && old.hasKey("has_save_princess") &&
           old.hasKey("passed_save_princess");
}

bool isOldPCSave(const Config& old) { return !old.hasKey(ConfigKey::version) && old.hasKey("max_episode"); }

bool convertSaveOfEdition(const Config& parsed) {
    Device* device = getDevice();
    if (!device) return false;
    const std::string gameId = device->getGameID();
    if (gameId == "PellixMorv") return isOldPMSave(parsed);
    if (gameId == "PellixCastr") return isOldPCSave(parsed);
    return false;
}

bool applyOldConfig(Config* store, SaveConverter& converter) {
    if (!store) return false;
    // A null result, as when no text was kept, returns false without calling the converter.
    std::unique_ptr<Config> old = store->createFromText();
    if (!old) return false;
    const bool converted = converter.convert(*store, *old);
    // The kept text is cleared only on success, so a refused conversion keeps it.
    if (converted) store->clearRawUserText();
    return converted;
}

void copyOldSetting(Config& current, const Config& old, const std::string& oldKey, const std::string& newKey) {
    if (old.hasKey(oldKey)) current.setString(newKey, old.getString(oldKey));
}

bool oldFlag(const Config& old, const std::string& key) { return isWholeNonZero(old.getString(key)); }

void applyOldSoundOptions() {
    if (OnlineServices* services = onlineServices()) services->applySoundOptions();
}

GameFlow* converterFlow() { return currentGameFlow(); }

bool loadFoundElements(const std::string& file, const std::string& gameName) {
    Game* game = findGame(gameName);
    if (!game) return false;
    std::string text;
    if (!readOldFile(file, text)) return false;
    std::vector<std::string> names;
    splitString(names, text, "\r\n", true);
    if (names.empty()) return false;
    for (const std::string& name : names) game->openElement(name, 0, false);
    Game::Count count;
    // Equal counts, e.g. 12 and 12, mean every element is open, and finishGame then completes the
    // game.
    game->countElements(count, true, false, false);
    if (count.first == count.second) finishGame(game);
    game->save();
    return true;
}

bool finishGame(Game* game) {
    // An already completed game is left untouched, so repeated calls do not re-run its unlocks.
    if (!game || game->isCompleted()) return false;
    game->setCompleted(true);
    LogicEpisode* episode = game->episode();
    if (!episode) return true;
    // Without an episode the game is only marked completed; with one, all its elements open even
    // when it has no check_finish.
    for (const auto& entry : episode->elements.elements) game->openElement(entry.first, 0, false);
    LogicCondition* finish = episode->actions.find("check_finish");
    if (!finish) return true;
    for (Command& command : finish->actions) {
        if (command.name != "unlock") continue;
        // Each unlock command is marked done even without a parameter; only its first parameter
        // names the game unlocked.
        command.done = true;
        if (!command.params.empty())
            if (GameFlow* flow = converterFlow()) flow->unlockGame(command.params[0], true);
    }
    return true;
}

void forEachInitialCommand(const std::string& gameName, const std::function<void(Game&, Command&)>& callback) {
    Game* game = findGame(gameName);
    LogicEpisode* episode = game ? game->episode() : nullptr;
    if (!episode) return;
    for (const auto& entry : episode->actions) {
        // Only actions whose condition is an initial one are visited.
        if (!dynamic_cast<Conditions::Initial*>(entry.second.get())) continue;
        for (Command& command : entry.second->actions) callback(*game, command);
    }
}

void markTeaserShown(Game&, Command& command) {
    if (command.name == "show_teaser" && !command.done) command.done = true;
}

void markElementOpened(Game& game, Command& command) {
    if (command.name != "open_element" || command.done) return;
    command.done = true;
    if (!command.params.empty()) game.openElement(command.params[0], 0, false);
}

void finishTutorials(const std::string& gameName) {
    Game* game = findGame(gameName);
    LogicEpisode* episode = game ? game->episode() : nullptr;
    if (!episode) return;
    for (const auto& entry : episode->actions)
        if (auto* tutorial = dynamic_cast<TutorialCondition*>(entry.second.get())) tutorial->skipToEnd();
}

void markNavigationDone(const std::string& gameName) {
    Game* game = findGame(gameName);
    LogicEpisode* episode = game ? game->episode() : nullptr;
    if (!episode) return;
    for (const auto& entry : episode->actions)
        for (Command& command : entry.second->actions)
            if ((command.name == "show_layout" || command.name == "next_episode") && !command.done)
                command.done = true;
}

std::string convertOldEpisodes(const Config& old) {
    GameFlow* flow = converterFlow();
    if (!flow) return std::string();
    const int32_t maxEpisode = old.getInt("max_episode");
    const int32_t episode = old.getInt("episode");
    const GameList& list = flow->gameList();
    std::string current;
    int32_t i = 1;
    // i counts only main packages, so other packages neither use up an episode number nor get
    // unlocked. Example: max_episode 3 and episode 2: the first main package is unlocked and
    // finished, the second unlocked and returned, the third only unlocked, and the loop stops at
    // the fourth.
    for (const std::string& name : list.collectPackages(list.getFirstPackageName(), true)) {
        if (i > maxEpisode) break;
        LogicEpisode* package = list.findPackage(name);
        if (!package || package->gameType != "main") continue;
        flow->unlockGame(name, true);
        if (i == episode)
            current = name;
        else if (i < episode)
            finishGame(flow->getGame(name));
        ++i;
        forEachInitialCommand(name, markTeaserShown);
        finishTutorials(name);
        forEachInitialCommand(name, markElementOpened);
        markNavigationDone(name);
        if (Game* game = flow->getGame(name)) game->save();
    }
    return current;
}

void addOldGood(const std::string& name, uint32_t amount) {
    AppServices* services = appServices();
    Goods* goods = services ? services->getGoods() : nullptr;
    // A good the store does not know is skipped silently.
    if (goods && goods->hasGood(name)) goods->addGood(name, amount, false);
}

bool SaveConverter::convertMiniGameSave(const std::string& file, const std::string& gameName) {
    Game* game = findGame(gameName);
    // A non-empty converter value marks an earlier conversion, so each game takes its file once.
    if (!game || !game->getValue("converter", "").empty()) return false;
    std::string text;
    if (!readOldFile(file, text)) return false;
    std::string joined;
    joined.reserve(text.size());
    for (size_t at = 0; at < text.size(); ++at) {
        // Only a CR directly followed by LF is dropped, together with that LF; lone CR or LF
        // characters stay. Example: "a\r\nb\rc" becomes "ab\rc".
        if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') {
            ++at;
            continue;
        }
        joined += text[at];
    }
    // The game is saved only after it is unlocked and both values are set.
    if (GameFlow* flow = converterFlow()) flow->unlockGame(gameName, true);
    game->set("userData", joined);
    game->set("converter", version());
    game->save();
    return true;
}
