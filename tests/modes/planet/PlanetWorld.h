#pragma once
// A headless world for the planet model: the small edition under fixtures/
// (a main package of main_game_1 and main_game_2, a quest of its own) with
// one started Game per package, the fixture planet file, and a PlanetHost
// over them whose files live in a scriptable in-memory device. The clock,
// the tick count and the screen are the world's to set.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/Config.h"
#include "core/Goods.h"
#include "core/ConfigKeys.h"
#include "core/ScriptableDevice.h"
#include "game/Game.h"
#include "game/GameList.h"
#include "game/LogicElementInfo.h"
#include "game/LogicEpisode.h"
#include "modes/planet/PlanetHost.h"

// Copies every file under the folder into the device, under its full path.
inline void plantFolder(ScriptableDevice& device, const std::string& folder) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        device.files[entry.path().string()] = text.str();
    }
}

class PlanetWorld : public PlanetHost {
public:
    static constexpr int64_t kNow = 1700000000;

    explicit PlanetWorld(const std::string& root = std::string(PK_TESTS_DIR) + "/modes/planet/fixtures",
                         const std::string& gamesList = "games.xml")
        : fixtures(root), imageRoot(root + "/resolution") {
        plantFolder(*device, root);
        settings.setDefaults();
        list.load(root + "/" + gamesList);
        for (const std::string& name : list.getPackagesInOrder()) {
            auto game = std::make_unique<Game>();
            game->setData(list.findPackage(name));
            game->start(Game::kContinue);
            games[name] = std::move(game);
        }
        current = list.getFirstPackageName();
    }

    Game& game(const std::string& name) { return *games.at(name); }
    // Opens the elements in the game, as reactions would.
    void open(const std::string& name, std::initializer_list<const char*> elements) {
        for (const char* element : elements) game(name).openElement(element, 0, false);
    }
    std::string savePath() { return dataPath("planet_save.xml"); }
    // How often the path was handed over for writing.
    size_t writesOf(const std::string& path) const {
        size_t n = 0;
        for (const std::string& written : writes) n += written == path ? 1 : 0;
        return n;
    }
    std::string& file(const std::string& path) { return device->files[path]; }

    const GameList* gameList() override { return &list; }
    Game* getGame(const std::string& name) override {
        auto it = games.find(name);
        return it == games.end() ? nullptr : it->second.get();
    }
    std::string currentGameName() override { return current; }
    std::string mainGameName() override { return list.getFirstPackageName(); }
    void setCurrentGame(const std::string& name) override {
        if (getGame(name)) current = name;
    }
    const LogicElementInfo* openedElementDefinition(const std::string& name) override {
        auto it = registry.find(name);
        return it == registry.end() ? nullptr : &it->second;
    }
    std::string currentScreenName() override { return screen; }
    Config* config() override { return &settings; }
    Goods* goods() override { return wallet; }
    int64_t now() override { return clock; }
    uint32_t systemTime() override { return ticks; }
    std::string dataPath(const std::string& relative) override { return "/save/" + relative; }
    std::string imagePath(const std::string& relative, int setIndex) override {
        return setIndex == 0 ? imageRoot + relative : std::string();
    }
    bool readResource(const std::string& path, std::string& text) override { return device->readResource(path, text); }
    bool readDocument(const std::string& path, std::string& text) override { return device->readDocument(path, text); }
    void writeDocument(const std::string& path, const std::string& text) override {
        writes.push_back(path);
        device->writeDocument(path, text);
    }
    bool deleteFile(const std::string& path) override {
        deleted.push_back(path);
        return device->deleteFile(path);
    }

    ScriptableDevice::Install device;
    std::string fixtures;
    std::string imageRoot;
    Config settings;
    GameList list;
    std::map<std::string, std::unique_ptr<Game>> games;
    std::string current;
    // The registry of opened elements, by name as it spells them.
    std::map<std::string, LogicElementInfo> registry;
    std::string screen;
    // Not owned; null: no goods catalogue.
    Goods* wallet = nullptr;
    int64_t clock = kNow;
    uint32_t ticks = 1234;
    std::vector<std::string> writes;
    std::vector<std::string> deleted;
};
