// The timed offers' 5-second tick over 12 stored windows (classic mode, no
// trigger starting anything new) with the shop's questions after it, and
// the timed sale's per-frame update with three running sales.

#include "shop/AutoOffers.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "../tests/core/ScriptableDevice.h"
#include "app/Application.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "shop/AutoAction.h"
#include "shop/CommodityManager.h"
#include "shop/InAppManager.h"

namespace {

// A fixed clock, given to the application below, so the stored windows sit at the same place in
// time on every run.
const int64_t kBenchNow = 1700000000;

struct OffersWorld {
    OffersWorld() {
        std::ifstream in(std::string(PK_DATA_DIR) + "/shop/commodities.xml");
        std::stringstream catalogue;
        catalogue << in.rdbuf();
        // The raw pointer is kept for filling files and flags after ownership passes to
        // installDevice; it stays valid until installDevice(nullptr) in the destructor.
        device = new ScriptableDevice;
        installDevice(std::unique_ptr<Device>(device));
        device->files["/res/shop/commodities.xml"] = catalogue.str();
        std::string presets = "<Presets>";
        std::string windows = "<AutoOffers>";
        for (int i = 0; i < 12; ++i) {
            // Twelve offers: the first two under the fixed ids, the rest as bench_offer_2 to
            // bench_offer_11; each points at inapp1 to inapp6 in turn, so i = 7 gives inapp2.
            const std::string id = i < 2 ? (i == 0 ? "auto_offer_lt_100_mp" : "auto_offer_gt_32_elements")
                                         : "bench_offer_" + std::to_string(i);
            presets += "<Offer id=\"" + id + "\" period=\"3600\" bonus_type=\"inapp_mana_x2\" inapp_info_id=\"inapp" +
                       std::to_string(i % 6 + 1) + "\"/>";
            // Each window began 60 seconds before kBenchNow and ends 3600 after it, so all twelve
            // are open at the fixed clock.
            windows += "<Offer id=\"" + id + "\" timeStart=\"" + std::to_string(kBenchNow - 60) + "\" timeEnd=\"" +
                       std::to_string(kBenchNow + 3600) + "\"/>";
        }
        device->files["/res/data/auto_offers_presets.xml"] = presets + "</Presets>";
        device->files["/save/auto_offers.xml"] = windows + "</AutoOffers>";
        device->files["/save/auto_action.xml"] = "<Actions/>";
        application = std::make_unique<Application>();
        application->setResourceFolder("/res");
        application->setDataFolder("/save");
        setApplication(application.get());
        application->initConfig();
        application->loadCommodities();
        Config& config = *application->getConfig();
        config.setString(ConfigKey::auto_offers_enabled, "1");
        config.setBool(ConfigKey::inapp_mulx2_bonuses_enabled, true);
        config.setString(ConfigKey::auto_action_enable, "1");
        config.setString(ConfigKey::auto_action_info,
                         R"({"a": "mana450", "b": "mana1000", "c": "mana3000"})");
        // One x2 entry for each of the six in-app ids the presets name.
        for (int i = 1; i <= 6; ++i) config.setString("inapp" + std::to_string(i) + "_x2", R"({"id": "x"})");
        config.setUInt(ConfigKey::initgame_params_mana, 50);
        application->now = kBenchNow;
        // In-app support is switched on before the manager is made and asked for products, and the
        // offers start only after config, commodities and the manager exist.
        device->flags["isInAppEnabled"] = true;
        application->setInAppManager(std::make_unique<InAppManager>());
        application->getInAppManager()->requestProducts();
        AutoOffers::instance()->start();
        application->setTimedSale(std::make_unique<AutoAction>());
    }
    ~OffersWorld() {
        // AutoOffers is a process-wide instance that outlives this world, so it is restarted with
        // offers off and a presets path that names no file before the application goes away.
        application->getConfig()->setString(ConfigKey::auto_offers_enabled, "0");
        AutoOffers::instance()->setPresetsPath("/nothing");
        AutoOffers::instance()->start();
        application->setTimedSale(nullptr);
        application->setInAppManager(nullptr);
        // The global application pointer is cleared before the object is destroyed, and the device
        // is removed last.
        setApplication(nullptr);
        application.reset();
        installDevice(nullptr);
    }

    ScriptableDevice* device = nullptr;
    std::unique_ptr<Application> application;
};

void BM_OffersTickOverTwelveWindows(benchmark::State& state) {
    OffersWorld world;
    AutoOffers& offers = *AutoOffers::instance();
    // The same elapsed amount every round while the application's clock stays at kBenchNow, so
    // each call is one 5-second tick.
    double elapsed = 5000.0;
    for (auto _ : state) {
        offers.onTimer(elapsed);
        benchmark::DoNotOptimize(offers.secondsLeft());
        // inapp4 is one of the six ids the stored offers point at.
        benchmark::DoNotOptimize(offers.runningBonusType("inapp4"));
    }
    state.counters["windows"] = static_cast<double>(offers.windows().size());
}
BENCHMARK(BM_OffersTickOverTwelveWindows);

void BM_TimedSaleUpdatePerFrame(benchmark::State& state) {
    OffersWorld world;
    AutoAction& sale = *world.application->getTimedSale();
    // The three purchases name the keys a, b and c of auto_action_info, giving the three running
    // sales counted below.
    for (const char* bought : {"a", "b", "c"}) sale.onProductPurchased(bought);
    for (auto _ : state) sale.update();
    state.counters["sales"] = static_cast<double>(sale.actions().size());
}
BENCHMARK(BM_TimedSaleUpdatePerFrame);

} // namespace
