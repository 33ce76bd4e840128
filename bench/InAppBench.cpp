// The purchase path over the shipped catalogue: one store answer recorded
// and granted with its durable writes (the purchase store written and
// waited for, the settings holding the grant and its mark written and
// waited for, the reward box queued), and one update with nothing to do.

#include "shop/InAppManager.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "../tests/core/ScriptableDevice.h"
#include "app/Application.h"
#include "core/Config.h"
#include "shop/BonusChecker.h"
#include "ui/DialogManager.h"
#include "BenchLength.h"

namespace {

struct PurchaseBench {
    // The device is installed before the Application is made, and setApplication comes before
    // initConfig and loadCommodities. The shipped catalogue is read from PK_DATA_DIR and served to
    // the device at "/res/shop/commodities.xml", which matches the resource folder "/res" set
    // below. The clock is pinned to a fixed value, and start runs only after the manager has been
    // handed to the application.
    PurchaseBench() {
        std::ifstream in(std::string(PK_DATA_DIR) + "/shop/commodities.xml");
        std::stringstream text;
        text << in.rdbuf();
        device = new ScriptableDevice;
        installDevice(std::unique_ptr<Device>(device));
        device->files["/res/shop/commodities.xml"] = text.str();
        device->flags["isInAppEnabled"] = true;
        device->flags["buyInApp"] = true;
        application = std::make_unique<Application>();
        application->setResourceFolder("/res");
        application->setDataFolder("/save");
        setApplication(application.get());
        application->initConfig();
        application->loadCommodities();
        application->now = 1700000000;
        checker = BonusChecker::createInstance();
        auto made = std::make_unique<InAppManager>();
        made->setStorePath(application->dataPath(InAppManager::kStoreFile));
        // The raw pointer is taken before the move, because `made` is empty once setInAppManager
        // owns the manager.
        manager = made.get();
        application->setInAppManager(std::move(made));
        manager->start();
    }
    // Teardown runs roughly in reverse order: the manager is detached from the application first,
    // then the checker goes, the global application is cleared before it is destroyed, and the
    // device is uninstalled last.
    ~PurchaseBench() {
        application->setInAppManager(nullptr);
        BonusChecker::deleteInstance();
        setApplication(nullptr);
        application.reset();
        installDevice(nullptr);
    }
    // Every queued dialog entry is dequeued, and each one that still has a live dialog is reported
    // to the checker as closed with 0.
    void drainDialogs() {
        while (std::unique_ptr<DialogEntry> entry = application->getDialogManager().dequeue())
            if (Dialog* dialog = entry->liveDialog()) checker->dialogDidClose(dialog, 0);
    }

    // The device is owned through installDevice, so this pointer is only for reaching its scripted
    // orders and answers.
    ScriptableDevice* device = nullptr;
    std::unique_ptr<Application> application;
    BonusChecker* checker = nullptr;
    InAppManager* manager = nullptr;
};

// Each iteration uses a new ticket (T1, T2, …), whose completed order is added outside the timing.
// Only buy, the store's answer and one update are timed. The dialog queue is drained untimed after
// every 64th iteration (T64, T128, …).
void BM_RecordAndGrantAPurchase(benchmark::State& state) {
    PurchaseBench world;
    int serial = 0;
    for (auto _ : state) {
        const std::string ticket = "T" + std::to_string(++serial);
        state.PauseTiming();
        world.device->completedOrders.insert({"mana200", ticket});
        state.ResumeTiming();
        world.manager->buy("mana200");
        world.device->purchaseAnswer("mana200", ticket, true, "Ok");
        world.manager->update(16.0);
        if (serial % 64 == 0) {
            state.PauseTiming();
            world.drainDialogs();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_RecordAndGrantAPurchase)->Iterations(fullOrShort(2000, 1));

// One untimed update runs first, so the timed updates start from a manager with nothing pending.
void BM_CleanUpdate(benchmark::State& state) {
    PurchaseBench world;
    world.manager->update(16.0);
    for (auto _ : state) world.manager->update(16.0);
}
BENCHMARK(BM_CleanUpdate);

} // namespace
