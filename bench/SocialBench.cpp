// The social request queue and the share texts: 1,000 requests queued behind
// a running one, each ending inside its own start when its turn comes (the
// lookup of the handler by name, the copy of the record, the hand-over under
// the queue's lock); and the network's long and short share texts built for
// every reaction of the shipped episodes in the shipped English texts.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../tests/core/LocalFilesDevice.h"
#include "../tests/core/TestServices.h"
#include "core/FactoryRegistry.h"
#include "game/LogicEpisode.h"
#include "game/ReactionInfo.h"
#include "media/Localization.h"
#include "online/SocialShareTexts.h"
#include "online/social/SocialRequestQueue.h"

namespace {

const char kNetwork[] = "bench_network";

class QuickNetwork : public SocialHandler {
public:
    QuickNetwork() : SocialHandler(kNetwork) {}
    void execute() override { finishRequest(); }
};

class HeldNetwork : public SocialHandler {
public:
    HeldNetwork() : SocialHandler(kNetwork) {}
    void execute() override {}
};

void BM_ThousandQueuedRequestsEndingAtOnce(benchmark::State& state) {
    FactoryRegistry::registerClass(kNetwork, &createFactoryObject<QuickNetwork>);
    SocialRequestQueue* queue = SocialRequestQueue::instance();
    SocialShareInfo record(kNetwork, "a share of a reaction", "https://img.example/pk/elements/en/steam.png",
                           "https://apps.example/game?post_type=pk_linux_paid");
    for (auto _ : state) {
        auto held = std::make_unique<HeldNetwork>();
        SocialHandler* running = held.get();
        queue->push(std::move(held));
        for (int i = 0; i < 1000; ++i) queue->request(record);
        // Ending the running one starts each waiting one in turn.
        running->finishRequest();
        benchmark::DoNotOptimize(queue->current());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ThousandQueuedRequestsEndingAtOnce);

void BM_ShareTextsOfTheShippedReactions(benchmark::State& state) {
    installDevice(std::make_unique<LocalFilesDevice>());
    char pattern[] = "/tmp/pk_social_bench_XXXXXX";
    const std::string folder = mkdtemp(pattern) ? pattern : "/tmp";
    {
        TestServices services(PK_DATA_DIR, folder);
        services.initConfig();
        Localization texts(std::string(PK_DATA_DIR) + "/localization", "EN");
        texts.getLanguages();
        std::set<std::string> characters;
        texts.setLanguage("EN", characters);
        Localization::setInstance(&texts);

        std::vector<LogicReactionInfo> reactions;
        for (const auto& game : std::filesystem::directory_iterator(std::string(PK_DATA_DIR) + "/data/games")) {
            ReactionTable table;
            LogicEpisode::loadReactionsCsv((game.path() / "reactions.csv").string(), table);
            reactions.insert(reactions.end(), table.begin(), table.end());
        }
        for (auto _ : state) {
            for (const LogicReactionInfo& reaction : reactions) {
                benchmark::DoNotOptimize(makeShareText(reaction));
                benchmark::DoNotOptimize(makeTweetText(reaction, "twitter"));
            }
        }
        state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(reactions.size()));
        state.counters["reactions"] = static_cast<double>(reactions.size());
        Localization::setInstance(nullptr);
    }
    installDevice(nullptr);
    if (folder != "/tmp") std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ShareTextsOfTheShippedReactions);

}  // namespace
