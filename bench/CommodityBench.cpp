// The goods manager over the shipped catalogue: one frame's update of every
// good, loading the catalogue with the bonus packs the settings hold, and
// 10,000 random pack draws.

#include "shop/CommodityManager.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "../tests/core/ScriptableDevice.h"
#include "app/Application.h"
#include "core/Config.h"
#include "utils/Random15.h"

namespace {

const char kCataloguePath[] = "/res/shop/commodities.xml";

// The shipped catalogue in an in-memory device and an application whose
// settings hold the built-in packs and 30 more, as a server might send.
struct ShippedGoods {
    ShippedGoods() {
        std::ifstream in(std::string(PK_DATA_DIR) + "/shop/commodities.xml");
        std::stringstream text;
        text << in.rdbuf();
        device = new ScriptableDevice;
        installDevice(std::unique_ptr<Device>(device));
        device->files[kCataloguePath] = text.str();
        application = std::make_unique<Application>();
        application->setResourceFolder("/res");
        application->setDataFolder("/save");
        setApplication(application.get());
        application->initConfig();
        for (int i = 0; i < 30; ++i) {
            application->getConfig()->setString(
                "bonus_pack_bench_" + std::to_string(i),
                R"({"name": "bench_)" + std::to_string(i) + R"(", "day": )" + std::to_string(i % 8) +
                    R"(, "chance": 2, "items": [{"name": "hint1", "amount": 2}, {"name": "key", "amount": 1}]})");
        }
        application->loadCommodities();
    }
    ~ShippedGoods() {
        setApplication(nullptr);
        application.reset();
        installDevice(nullptr);
    }

    ScriptableDevice* device = nullptr;
    std::unique_ptr<Application> application;
};

ShippedGoods& shipped() {
    static ShippedGoods goods;
    return goods;
}

void BM_UpdateAllShippedGoods(benchmark::State& state) {
    CommodityManager& goods = *shipped().application->getCommodityManager();
    for (auto _ : state) goods.updateAll();
}
BENCHMARK(BM_UpdateAllShippedGoods);

void BM_LoadCatalogueAndSettingsPacks(benchmark::State& state) {
    const Config& config = *shipped().application->getConfig();
    for (auto _ : state) {
        CommodityManager goods;
        goods.load(kCataloguePath);
        goods.reloadConfigBonusPacks(config);
        benchmark::DoNotOptimize(goods.findBonusPack("welcome"));
    }
}
BENCHMARK(BM_LoadCatalogueAndSettingsPacks)->Unit(benchmark::kMicrosecond);

// The random pack of a paid purchase, drawn 10,000 times.
void BM_TenThousandPackDraws(benchmark::State& state) {
    CommodityManager& goods = *shipped().application->getCommodityManager();
    srand15(1);
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) benchmark::DoNotOptimize(goods.findBonusPack("bonuspack"));
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_TenThousandPackDraws)->Unit(benchmark::kMillisecond);

}  // namespace
