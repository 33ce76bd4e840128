// The reward path and the bonus checker over the shipped catalogue: one
// showReward with a bought and a bonus pack (copy, merge, statistic, box
// queued, goods given), and one event walked over 20 waiting bonuses whose
// custom checks answer "not yet".

#include "shop/BonusChecker.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "../tests/core/ScriptableDevice.h"
#include "app/Application.h"
#include "core/Config.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/FactoryRegistry.h"
#include "shop/BonusHandler.h"
#include "shop/CommodityManager.h"
#include "ui/DialogManager.h"

namespace {

// A bonus handler that answers every check at once through its callback, passing the key, 1, an
// empty string and itself, so no check waits on anything outside the process.
class NotYetHandler : public BonusHandler {
public:
    void check(const std::string& key, CheckCallback callback) override { callback(key, 1, std::string(), this); }
};

// The device is installed and the catalogue text is placed at /res/shop/commodities.xml before the
// application is made, so loadCommodities, with the resource folder at /res, finds it in memory.
struct RewardBench {
    RewardBench() {
        std::ifstream in(std::string(PK_DATA_DIR) + "/shop/commodities.xml");
        std::stringstream text;
        text << in.rdbuf();
        // installDevice takes ownership; the raw pointer is kept only to fill files and stays
        // usable until installDevice(nullptr) in the destructor.
        device = new ScriptableDevice;
        installDevice(std::unique_ptr<Device>(device));
        device->files["/res/shop/commodities.xml"] = text.str();
        application = std::make_unique<Application>();
        application->setResourceFolder("/res");
        application->setDataFolder("/save");
        setApplication(application.get());
        application->initConfig();
        application->loadCommodities();
        application->now = 1700000000;
        // The name matches the "class" value written into each setting by the event benchmark, so
        // those custom bonuses are built as NotYetHandler.
        FactoryRegistry::registerClass("bench_not_yet", &createFactoryObject<NotYetHandler>);
        checker = BonusChecker::createInstance();
    }
    // Teardown runs in reverse: the checker goes while the application is still current, and the
    // device goes last.
    ~RewardBench() {
        BonusChecker::deleteInstance();
        setApplication(nullptr);
        application.reset();
        installDevice(nullptr);
    }
    // Empties the dialog queue and reports every box closed, as the player
    // dismissing them would, so the next reward deletes them.
    void drainDialogs() {
        // The loop ends when dequeue returns null; entries with no live dialog are dropped without
        // a close report.
        while (std::unique_ptr<DialogEntry> entry = application->getDialogManager().dequeue())
            if (Dialog* dialog = entry->liveDialog()) checker->dialogDidClose(dialog, 0);
    }

    ScriptableDevice* device = nullptr;
    std::unique_ptr<Application> application;
    BonusChecker* checker = nullptr;
};

void BM_ShowRewardWithTwoPacks(benchmark::State& state) {
    RewardBench world;
    CommodityManager& goods = *world.application->getCommodityManager();
    auto bought = goods.addBonusPackJson(R"({"name": "b1", "items": [{"name": "mana", "amount": 1000}]})");
    auto bonus = goods.addBonusPackJson(
        R"({"name": "b2", "items": [{"name": "mana", "amount": 200}, {"name": "hint1", "amount": 1}]})");
    int shown = 0;
    for (auto _ : state) {
        // Each call queues a reward box.
        world.checker->showReward(bought.get(), bonus.get(), "SHOP_INAPP_SUCCESS_MESSAGE", nullptr);
        // Every 64 calls the queue is drained outside the timing, so it does not keep growing over
        // the run.
        if (++shown % 64 == 0) {
            state.PauseTiming();
            world.drainDialogs();
            state.ResumeTiming();
        }
    }
    // The boxes still queued are closed before the checker and application are torn down.
    world.drainDialogs();
}
BENCHMARK(BM_ShowRewardWithTwoPacks);

void BM_CheckerEventOverTwentyEntries(benchmark::State& state) {
    RewardBench world;
    Config& config = *world.application->getConfig();
    // Keys shop_bonus_1 to shop_bonus_20, each a custom bonus of the registered test class.
    for (int i = 1; i <= 20; ++i) {
        const std::string key = "shop_bonus_" + std::to_string(i);
        config.setString(key, R"({"type": "custom", "class": "bench_not_yet"})");
        BonusChecker::setBonusState(key, 1, false);
    }
    world.checker->subscribeEvents();
    // Sets the clock one second past the value fixed at set-up.
    world.application->now += 1;
    for (auto _ : state) {
        sendEventByName(event_application_return, nullptr);
        // Running the main-thread tasks in the loop counts the work the event queues as part of
        // each iteration.
        world.application->runMainThreadTasks();
    }
}
BENCHMARK(BM_CheckerEventOverTwentyEntries);

}  // namespace
