// Feeds arbitrary bytes to the game save reader over the first episode of the
// world as it first shipped: whatever it takes in is saved again, and that
// save read into a fresh game must save the same.

#include <tinyxml.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/LocalFilesDevice.h"
#include "core/TestServices.h"
#include "game/FirstEpisode.h"
#include "game/Game.h"
#include "game/GameFactoryKeys.h"
#include "game/GameList.h"
#include "utils/XmlHelpers.h"

namespace {

struct World {
    World()
    {
        auto device = std::make_unique<LocalFilesDevice>();
        device->numbers["getGameType"] = 4;
        installDevice(std::move(device));
        services = std::make_unique<TestServices>(PK_DATA_DIR, "/nonexistent/pk_game_save_fuzz");
        services->initConfig();
        enterGameFactoryKeys();
        list.load(firstWorldGamesList());
        episode = list.findPackage("main_game_1");
        if (!episode)
            std::abort();
    }
    std::unique_ptr<TestServices> services;
    GameList list;
    LogicEpisode* episode = nullptr;
};

std::string savedText(Game& game)
{
    TiXmlDocument document;
    TiXmlElement* root = xmlAddElement(&document, "Save");
    game.save(root);
    return xmlPrintDocument(document);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World* world = new World();
    Game game;
    game.setData(world->episode);
    game.loadSave(std::string(reinterpret_cast<const char*>(data), size));
    const std::string first = savedText(game);

    Game again;
    again.setData(world->episode);
    again.loadSave(first);
    if (savedText(again) != first)
        std::abort();
    return 0;
}
