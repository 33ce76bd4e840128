// Rebuilding the free-mana list over eight listed bonuses (four kinds, two of
// them completed and due again), filled into the shipped money shop's rows;
// and the walk of the unlock price keys for a locked quest whose price sits
// in the last key.

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchScreen.h"
#include "core/Config.h"
#include "game/GameFlow.h"
#include "shop/CommodityManager.h"
#include "shop/UnlockGameWidget.h"
#include "widgets/BonusScrollList.h"

namespace {

struct ShopScreen : BenchScreen {
    ShopScreen() {
        // If mkdtemp fails, folder stays empty and the empty string becomes the data folder.
        char pattern[] = "/tmp/pk_bench_bonus_XXXXXX";
        if (mkdtemp(pattern)) folder = pattern;
        application.setDataFolder(folder);
        application.initConfig();
        application.getCommodityManager()->load(application.resourcePath("shop/commodities.xml"));
        // The settings written below name this pack in their "id" field.
        application.getCommodityManager()->addBonusPackJson(
            R"({"name": "free_mana", "items": [{"name": "mana", "amount": 25}]})");
        Config& config = *application.getConfig();
        const char* kinds[] = {"site", "twitter", "facebook", "video"};
        // i % 4 picks the kind: i = 0 gives site, 3 gives video, and 4 starts again at site, so
        // each kind is listed twice.
        for (int i = 0; i < 8; ++i) {
            const std::string key = "shop_bonus_" + std::to_string(i + 1);
            config.setString(key, std::string(R"({"type": ")") + kinds[i % 4] +
                                      R"(", "action": "timed", "uri": "https://example.invalid", "id": "free_mana", )"
                                      R"("timeout": 60})");
            // Only the first two entries, shop_bonus_1 and shop_bonus_2, are stored as completed,
            // each with a last use of 1.
            if (i < 2) {
                config.setString(key + "_state", "completed");
                config.setString(key + "_last_use", "1");
            }
        }
        screen.loadFromFile("shop_money.xml");
        // list is null when the layout has no bonus_list or it is another widget type; the rebuild
        // benchmark skips in that case.
        list = dynamic_cast<BonusScrollList*>(screen.findChild("bonus_list", true));
        screen.enter();
    }
    // The screen is left before its data folder goes; the error_code form of remove_all reports a
    // failed removal without throwing.
    ~ShopScreen() {
        screen.leave();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::string folder;
    Widget screen;
    BonusScrollList* list = nullptr;
};

void BM_BonusListRebuildOverEightBonuses(benchmark::State& state) {
    ShopScreen shop;
    if (!shop.list) {
        state.SkipWithError("the money shop has no bonus list");
        return;
    }
    for (auto _ : state) {
        // The whole list is rebuilt in every iteration, and listedKeys().size() is kept live so
        // the rebuild cannot be optimised away.
        shop.list->rebuild();
        benchmark::DoNotOptimize(shop.list->listedKeys().size());
    }
}
BENCHMARK(BM_BonusListRebuildOverEightBonuses);

void BM_UnlockPriceKeyWalk(benchmark::State& state) {
    ShopScreen shop;
    GameFlow& flow = *shop.application.getGameFlow();
    // init runs before getUnlockOffers is asked for the seller; if the offers are missing or of
    // another type, the cast yields null and the benchmark skips.
    flow.init();
    auto* seller = dynamic_cast<UnlockGameWidget*>(flow.getUnlockOffers());
    if (!seller) {
        state.SkipWithError("no seller");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(seller->unlockPrice("main_game_2"));
}
BENCHMARK(BM_UnlockPriceKeyWalk);

}  // namespace
