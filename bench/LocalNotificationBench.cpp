// The default schedule of local reminders over the shipped games list and
// notification texts: the candidate episodes, a hint reaction for each text
// and the texts filled in, handed to the scripted device, whose record is
// emptied after each run.

#include "app/Application.h"
#include "game/GameFlow.h"
#include "media/Localization.h"
#include "online/LocalNotificationScheduler.h"

#include <benchmark/benchmark.h>

#include <set>

#include "BenchApplication.h"

namespace {

void BM_ScheduleDefaultOverShippedGames(benchmark::State& state) {
    BenchApplication bench;
    Localization texts(std::string(PK_DATA_DIR) + "/localization", "EN");
    texts.getLanguages();
    std::set<std::string> characters;
    texts.setLanguage("EN", characters);
    Localization::setInstance(&texts);
    bench.app->getGameFlow()->init();
    LocalNotificationScheduler scheduler;
    scheduler.load(bench.app->resourcePath(LocalNotificationScheduler::kFile));
    auto* device = dynamic_cast<ScriptedAnswers<WinDevice>*>(getDevice());
    for (auto _ : state) {
        scheduler.scheduleDefault();
        if (device) {
            device->calls.clear();
            device->schedules.clear();
        }
    }
    Localization::setInstance(nullptr);
}
BENCHMARK(BM_ScheduleDefaultOverShippedGames)->Unit(benchmark::kMicrosecond);

} // namespace
