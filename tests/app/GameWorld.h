#pragma once
// A headless world for the tests of Game and the save converters: the
// desktop device (real files) answering a scripted build variant, an
// Application whose save folder is a fresh temporary folder, a games list
// (by default the copy of the world as it first shipped), games made from
// it, a game host over those games that records what the games hand it, and
// a recorder of the game model's events. For the shell's tests; the
// model's own tests have a world of their floor under tests/game.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "core/EventManager.h"
#include "core/ScriptableDevice.h"
#include "game/FirstEpisode.h"
#include "game/Game.h"
#include "game/GameHost.h"
#include "game/GameList.h"
#include "game/LogicEpisode.h"
#include "media/PictureDevice.h"
#include "core/FileText.h"

// Records the game model's events in order as "name:detail".
class EventLog : public EventListener {
public:
    EventLog()
    {
        for (const char* name : {event_element_opened, e_group_opened, event_element_reaction, e_game_unlocked,
                                 event_game_reset, event_check_achievement, event_game_complete})
            EventManager::instance()->addListener(name, this);
    }
    ~EventLog() override { EventManager::instance()->removeListener(this); }

    bool onEvent(Event* event) override
    {
        std::string detail;
        if (auto* element = event->parameter.asObject<Game::ElementInfo>())
            detail = element->name;
        else if (auto* group = event->parameter.asObject<ElementGroupInfo>())
            detail = group->name;
        else if (auto* record = event->parameter.asObject<Game::ReactionInfo>())
            detail = record->toString() + " x" + std::to_string(record->useCount);
        senders.push_back(event->sender);
        entries.push_back(event->name + (detail.empty() ? "" : ":" + detail));
        return false;
    }
    // Entries whose text starts with the prefix.
    std::vector<std::string> with(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const auto& entry : entries) {
            if (entry.compare(0, prefix.size(), prefix) == 0)
                found.push_back(entry);
        }
        return found;
    }
    void clear()
    {
        entries.clear();
        senders.clear();
    }

    std::vector<std::string> entries;
    std::vector<void*> senders;
};

class GameWorld : public GameHost {
public:
    explicit GameWorld(int variant = 4, const std::string& gamesList = firstWorldGamesList())
    {
        auto device = std::make_unique<PictureDevice>();
        device->numbers["getGameType"] = variant;
        m_device = device.get();
        installDevice(std::move(device));

        char pattern[] = "/tmp/pk_game_XXXXXX";
        folder = mkdtemp(pattern);
        app.setResourceFolder(PK_DATA_DIR);
        app.setDataFolder(folder);
        app.now = 1700000000;
        setApplication(&app);
        app.initConfig();
        list.load(gamesList);
        setGameHost(this);
    }
    ~GameWorld() override
    {
        setGameHost(nullptr);
        games.clear();
        setApplication(nullptr);
        installDevice(nullptr);
        std::filesystem::remove_all(folder);
    }

    // A new game of the package (replacing one made before), not started.
    Game* make(const std::string& name)
    {
        auto game = std::make_unique<Game>();
        game->setData(list.findPackage(name));
        Game* raw = game.get();
        games[name] = std::move(game);
        return raw;
    }
    Game* started(const std::string& name, int mode = Game::kContinue)
    {
        Game* game = make(name);
        game->start(mode);
        return game;
    }

    std::string savePath(const std::string& name) const
    {
        return folder + "/" + list.findPackage(name)->saveName;
    }
    PictureDevice& device() { return *m_device; }

    // GameHost
    Game* getGame(const std::string& name) override
    {
        auto it = games.find(name);
        return it == games.end() ? nullptr : it->second.get();
    }
    std::vector<Game*> getGames() override
    {
        std::vector<Game*> all;
        for (auto& entry : games)
            all.push_back(entry.second.get());
        return all;
    }
    Game* getCurrentGame() override { return current; }
    uint32_t countOpenedElements() override { return openedCount; }
    void addMainDoneReaction(const LogicReactionInfo& record) override { mainDone.push_back(record.toString()); }
    uint8_t getLightPower() override { return lightPower; }
    uint8_t getLightPowerStep() override { return lightStep; }
    void postOpenGraphComplete(const std::string& kind, const std::string& objectId) override
    {
        stories.push_back(kind + "/" + objectId);
    }

    std::string folder;
    Application app;
    GameList list;
    std::map<std::string, std::unique_ptr<Game>> games;
    Game* current = nullptr;
    uint32_t openedCount = 0;
    uint8_t lightPower = 100;
    uint8_t lightStep = 1;
    std::vector<std::string> mainDone;
    std::vector<std::string> stories;

private:
    PictureDevice* m_device = nullptr;
};

// "Fire,Water" style sources.
inline ReactionSource sources(std::initializer_list<std::string> names)
{
    return ReactionSource(names);
}
