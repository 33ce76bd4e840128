// One achievements check over the shipped games list, as it runs after every
// reaction: once the edition's rules alone, and once the whole check the
// achievements manager makes of "event_check_achievement" (the checker made
// by its key, the rules, the state file written). Every game holds every
// element and has done every reaction, so each rule walks as much as it ever
// will; every achievement is earned before timing, so no unlock is timed.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "../tests/core/ScriptableDevice.h"
#include "app/AchievementsCheckerPellixKavrin.h"
#include "app/Application.h"
#include "core/EventManager.h"
#include "game/AchievementsMng.h"
#include "game/Conditions.h"
#include "game/GameFlow.h"
#include "game/LogicEpisode.h"
#include "online/convert/SaveConverterCommon.h"
#include "platform/win/WinDevice.h"
#include "ui/FactoryKeys.h"

namespace {

// A save that holds every element of the episode and every reaction done.
std::string everythingSave(const LogicEpisode& episode)
{
    std::string text = "<Save><ElementList>";
    for (const auto& entry : episode.elements.elements)
        text += "<Element name=\"" + entry.first + "\" count=\"1\" discovered=\"1\"/>";
    text += "</ElementList><AllReactions>";
    for (const LogicReactionInfo& record : episode.reactions) {
        text += "<Reaction count=\"1\"><Source>";
        for (const std::string& name : record.source.names())
            text += "<Element name=\"" + name + "\"/>";
        text += "</Source><Result>";
        for (const std::string& name : record.result.names())
            text += "<Element name=\"" + name + "\"/>";
        text += "</Result></Reaction>";
    }
    return text + "</AllReactions></Save>";
}

class CheckWorld {
public:
    CheckWorld()
    {
        std::string pattern = "/tmp/pk_achievements_bench_XXXXXX";
        folder = mkdtemp(&pattern[0]);
        installDevice(std::make_unique<ScriptedAnswers<WinDevice>>());
        app = std::make_unique<Application>();
        app->setResourceFolder(PK_DATA_DIR);
        app->setDataFolder(folder);
        setApplication(app.get());
        app->initConfig();
        registerLogicConditions();
        flow().init();
        runCommonSaveConverter(false);
        flow().setCurrentGame("main_game_1");
        for (Game* game : flow().getGames())
            game->loadSave(everythingSave(*game->episode()));
        manager = std::make_unique<AchievementsMng>();
        sendEventByName(event_check_achievement, nullptr);
    }
    ~CheckWorld()
    {
        manager.reset();
        app.reset();
        installDevice(nullptr);
        std::filesystem::remove_all(folder);
    }
    GameFlow& flow() { return *app->getGameFlow(); }

    std::string folder;
    std::unique_ptr<Application> app;
    std::unique_ptr<AchievementsMng> manager;
};

void BM_EditionRulesOverShippedList(benchmark::State& state)
{
    CheckWorld world;
    Game& current = *world.flow().getCurrentGame();
    AchievementsCheckerPellixKavrin checker;
    const std::string text = "criminal,police,alcatraz,\n";
    for (auto _ : state)
        checker.check(world.manager.get(), text, current.openedElements(), current.openedGroups());
    state.SetLabel(std::to_string(world.flow().getGames().size()) + " games");
}
BENCHMARK(BM_EditionRulesOverShippedList)->Unit(benchmark::kMicrosecond);

void BM_CheckAchievementEventOverShippedList(benchmark::State& state)
{
    CheckWorld world;
    const std::string text = "criminal,police,alcatraz,\n";
    for (auto _ : state)
        sendEventByName(event_check_achievement, nullptr, EventParameter::fromText(text));
}
BENCHMARK(BM_CheckAchievementEventOverShippedList)->Unit(benchmark::kMicrosecond);

} // namespace
