/*
 * Brings each game's save to version 2 in steps. convertGameChain forces the version to -1 and
 * calls convertGame until it returns false. Below version 1, a game either inherits the opened
 * elements of its episode's inheritProgress game, converted first, or resets to its start
 * elements; both paths land on version 1, which the next call raises to 2. m_converting holds the
 * games being converted, so a parent cycle stops instead of recursing. create picks a registered
 * per-edition subclass by game id, falling back to this class.
 */
#include "online/convert/SaveConverterCommon.h"

#include <vector>

#include "core/Device.h"
#include "core/FactoryRegistry.h"
#include "game/Game.h"
#include "game/GameHost.h"
#include "game/LogicEpisode.h"
#include "utils/ofLog.h"

namespace {

// A converter that keeps answering true is cut off after this many steps:
// the plain steps need at most two.
const int kMaxStepsPerGame = 8;

} // namespace

bool SaveConverterCommon::convertGame(int saveVersion, const std::string&, Game* game)
{
    // Version 2 or above counts as done.
    if (!game || saveVersion >= 2)
        return false;
    if (saveVersion == 1) {
        game->start(Game::kContinue);
        game->setSaveVersion(2);
        game->save();
        // Returning false here ends the loop in convertGameChain at version 2.
        return false;
    }
    GameHost* host = getGameHost();
    LogicEpisode* episode = game->episode();
    Game* parent = nullptr;
    if (host && episode && !episode->inheritProgress.empty())
        parent = host->getGame(episode->inheritProgress);
    // A parent that is the game itself counts as none, so the game is reset.
    if (parent && parent != game) {
        // The parent is converted before its elements are copied; if it is already in conversion,
        // the guard returns at once.
        convertGameChain(parent);
        inheritFromParent(game, parent);
    } else {
        resetToStart(game);
    }
    return true;
}

void SaveConverterCommon::resetToStart(Game* game)
{
    if (!game)
        return;
    game->start(Game::kContinue);
    game->openStartElements(true);
    game->setSaveVersion(1);
    game->save();
}

void SaveConverterCommon::inheritFromParent(Game* game, Game* parent)
{
    if (!game)
        return;
    game->start(Game::kContinue);
    game->openStartElements(true);
    if (parent && parent != game) {
        parent->start(Game::kContinue);
        std::vector<std::string> names;
        // The parent's names are collected first, then each is opened in the child and marked
        // initial.
        for (const auto& entry : parent->openedElements())
            names.push_back(entry.first);
        for (const std::string& name : names) {
            game->openElement(name, 0, false);
            game->setInitial(name);
        }
    }
    game->setSaveVersion(1);
    game->save();
}

void SaveConverterCommon::convertGameChain(Game* game)
{
    if (!game || !m_converting.insert(game).second)
        return;
    const std::string name = game->episode() ? game->episode()->name : std::string();
    // Forcing -1 reruns the whole chain whatever version was stored. On the plain path, -1 to 1
    // returns true and 1 to 2 returns false, which takes one counted step.
    game->setSaveVersion(-1);
    int steps = 0;
    while (convertGame(game->getSaveVersion(), name, game)) {
        // The cap is reached only by a subclass whose convertGame keeps returning true.
        if (++steps >= kMaxStepsPerGame) {
            logMessage(OF_ERROR, "Save conversion of %s did not reach version 2 in %d steps", name.c_str(), steps);
            break;
        }
    }
    m_converting.erase(game);
}

std::unique_ptr<SaveConverterCommon> SaveConverterCommon::create(const std::string& gameId)
{
    // Example: the id PellixKavrin looks up PellixKavrinSaveConverter.
    std::unique_ptr<SaveConverterCommon> converter(FactoryRegistry::create<SaveConverterCommon>(gameId + "SaveConverter"));
    if (!converter)
        converter.reset(new SaveConverterCommon);
    return converter;
}

void convertOpenedElements(SaveConverterCommon& converter)
{
    GameHost* host = getGameHost();
    if (!host)
        return;
    for (Game* game : host->getGames())
        converter.convertGameChain(game);
}

void runCommonSaveConverter(bool afterRestore)
{
    Device* device = getDevice();
    std::unique_ptr<SaveConverterCommon> converter =
        SaveConverterCommon::create(device ? device->getGameID() : std::string());
    // convert runs only after a restore and before the chain conversion; convertExtra always runs
    // last.
    if (afterRestore)
        converter->convert();
    convertOpenedElements(*converter);
    converter->convertExtra();
}
