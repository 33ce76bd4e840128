#pragma once
// A running application over an edition laid out as the older ones shipped
// (tests/online/fixtures/old_edition): four main episodes with a bonus one
// between the first two, quests, mini-games and the seasonal episodes, and
// the goods "mana", "hint1" and "hint2". startAs loads the player's settings
// as the named edition and runs the start-up save conversion.

#include "app/ScriptWorld.h"
#include "core/FileText.h"
#include "game/LogicEpisode.h"
#include "online/convert/SaveConverter.h"
#include "utils/KeyValueList.h"

#include <map>
#include <string>

class OldEditionWorld : public ScriptWorld {
public:
    OldEditionWorld() : ScriptWorld(std::string(PK_TESTS_DIR) + "/online/fixtures/old_edition") {
        writeFileText(path("goods.xml"), "<Commodities><Commodity name=\"mana\"/><Commodity name=\"hint1\"/>"
                                         "<Commodity name=\"hint2\"/></Commodities>");
        app->getCommodityManager()->load(path("goods.xml"));
    }

    // The settings text and the old files as the older edition left them,
    // then the start-up conversion.
    void startAs(const std::string& gameId, const std::string& settings,
                 const std::map<std::string, std::string>& files = {}) {
        device().texts["getGameID"] = gameId;
        writeFileText(path("config.txt"), settings);
        for (const auto& file : files) writeFileText(path(file.first), file.second);
        app->initConfig();
        app->convertSaves(false);
    }

    uint32_t good(const std::string& name) { return app->getCommodityManager()->findCommodity(name)->count(); }
    bool commandDone(const std::string& gameName, const std::string& condition, const std::string& command) {
        LogicCondition* found = game(gameName).episode()->actions.find(condition);
        Command* action = found ? found->findAction(command) : nullptr;
        return action && action->done;
    }
};
