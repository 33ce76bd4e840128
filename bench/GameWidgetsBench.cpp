// A condition checker entering with 20 conditions (each writing its two
// properties before one child evaluates its "show_if"), and 100 score
// messages arriving in one frame (each formatting the label's text and
// starting the animation by event).

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchResourceRoot.h"
#include "core/EventManager.h"
#include "core/YEvent.h"
#include "ui/FactoryKeys.h"
#include "widgets/ConditionCheckerWidget.h"
#include "widgets/ScoreWidget.h"

namespace {

void conditionCheckerEnter(benchmark::State& state) {
    BenchResourceRoot world("pk_bench_checker");
    world.start();
    registerLogicConditions();
    std::string xml = "<ConditionCheckerWidget>";
    for (int i = 0; i < 20; ++i) {
        // Half hold, half count progress without a game; both publish a text.
        xml += i % 2 ? "<Condition class=\"initial\" name=\"c" + std::to_string(i) + "\" value=\"1\" value_false=\"0\"/>"
                     : "<Condition class=\"progress_percents\" percents=\"50\" name=\"c" + std::to_string(i) + "\"/>";
    }
    xml += "<Widget name=\"shown\" show_if=\"$property.c19 == 1\"/></ConditionCheckerWidget>";
    TiXmlDocument document;
    document.Parse(xml.c_str());
    ConditionCheckerWidget checker;
    checker.loadFromXml("", document.RootElement());
    for (auto _ : state) {
        checker.enter();
        checker.leave();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 20);
}
BENCHMARK(conditionCheckerEnter);

void hundredScoreMessagesInOneFrame(benchmark::State& state) {
    BenchResourceRoot world("pk_bench_score");
    world.start();
    TiXmlDocument document;
    document.Parse("<ScoreWidget catch=\"e_bench_score\" send=\"e_bench_ani\" two=\"1\"><Text name=\"value\"/></ScoreWidget>");
    ScoreWidget score;
    score.loadFromXml("", document.RootElement());
    score.enter();
    std::vector<std::unique_ptr<YEvent>> messages;
    for (int i = 0; i < 100; ++i)
        messages.push_back(std::make_unique<YEvent>("e_bench_score", nullptr,
                                                    "{\"value\":[" + std::to_string(i) + ",100]}"));
    for (auto _ : state) {
        for (const auto& message : messages) EventManager::instance()->sendEvent(message.get());
        double frame = 16.0;
        score.update(frame);
    }
    score.leave();
    state.SetItemsProcessed(int64_t(state.iterations()) * 100);
}
BENCHMARK(hundredScoreMessagesInOneFrame);

}  // namespace
