// One frame's update of the goods with all three hint goods empty and
// waiting for their recharge, with the allocations of those frames.

#include "shop/CommodityHint.h"

#include <benchmark/benchmark.h>

#include <memory>

#include "../tests/core/ScriptableDevice.h"
#include "AllocationCounter.h"
#include "app/Application.h"
#include "shop/CommodityManager.h"

namespace {

// The catalogue holds only the three hint goods, so updateAll walks just these.
void BM_UpdateAllWithThreeHintsWaiting(benchmark::State& state) {
    // Ownership passes to installDevice; the raw pointer is kept only to place the catalogue file.
    auto* device = new ScriptableDevice;
    installDevice(std::unique_ptr<Device>(device));
    device->files["/res/goods.xml"] =
        R"(<Commodities><Commodity name="hint1"/><Commodity name="hint2"/><Commodity name="hint3"/></Commodities>)";
    auto application = std::make_unique<Application>();
    application->setResourceFolder("/res");
    application->setDataFolder("/save");
    setApplication(application.get());
    application->initConfig();
    // The clock is fixed here and never moved in the loop.
    application->now = 1700000000;
    CommodityManager& goods = *application->getCommodityManager();
    goods.load("/res/goods.xml");
    // Each hint spends one before timing begins.
    for (const char* name : {"hint1", "hint2", "hint3"}) goods.findCommodity(name)->spend(1);

    // Allocations are counted over all iterations and divided by the frame count, which is
    // replaced by 1 when no frame ran.
    const long before = g_allocations.load();
    int64_t frames = 0;
    for (auto _ : state) {
        goods.updateAll();
        ++frames;
    }
    state.counters["allocations_per_frame"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames ? frames : 1);
    // Reports 1 when hint3 still has a count of 0 after the loop, and 0 otherwise.
    state.counters["waiting"] = goods.findCommodity("hint3")->count() == 0 ? 1.0 : 0.0;

    // Teardown runs in reverse: the application is made not current and destroyed before the
    // device is removed.
    setApplication(nullptr);
    application.reset();
    installDevice(nullptr);
}
BENCHMARK(BM_UpdateAllWithThreeHintsWaiting);

}  // namespace
