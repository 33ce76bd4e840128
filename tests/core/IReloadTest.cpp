/*
 * Exercises the global IReload list with managers that append their name to g_log, which SetUp
 * clears before each test. The tests cover registration order, duplicates and null, removal when
 * an object is destroyed, removal during a walk, unregister waiting for a reload running on
 * another thread, and registration churn racing reloadAll. Objects on the stack are destroyed at
 * the end of each test, which takes them off the shared list, so no test leaves entries behind for
 * the next.
 */
#include "core/IReload.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<std::string> g_log;

class Manager : public IReload {
public:
    explicit Manager(std::string name) : m_name(std::move(name)) {}
    // Records which managers were reloaded, and in what order, in the shared g_log.
    void reload() override { g_log.push_back(m_name); }

private:
    std::string m_name;
};

class IReloadTest : public ::testing::Test {
protected:
    void SetUp() override { g_log.clear(); }
};

} // namespace

TEST_F(IReloadTest, ReloadsInRegistrationOrderAndOnceEach) {
    IReload::reloadAll(); // nothing listed: nothing happens
    EXPECT_TRUE(g_log.empty());

    Manager settings("settings"), flow("flow"), log("log");
    IReload::registerReloadable(&flow);
    IReload::registerReloadable(&settings);
    IReload::registerReloadable(&flow);
    IReload::registerReloadable(nullptr);
    IReload::registerReloadable(&log);
    IReload::reloadAll();
    // flow comes first because it was registered first; registering it a second time and
    // registering nullptr add no entries.
    EXPECT_EQ(g_log, (std::vector<std::string>{"flow", "settings", "log"}));

    g_log.clear();
    IReload::unregisterReloadable(&settings);
    IReload::unregisterReloadable(&settings); // not listed any more: ignored
    IReload::reloadAll();
    // Removing settings keeps the other entries in their order.
    EXPECT_EQ(g_log, (std::vector<std::string>{"flow", "log"}));
}

TEST_F(IReloadTest, DestroyedObjectLeavesTheList) {
    auto doomed = std::make_unique<Manager>("doomed");
    Manager kept("kept");
    IReload::registerReloadable(doomed.get());
    IReload::registerReloadable(&kept);
    // The object is destroyed without an explicit unregister, and reloadAll shows that it was
    // still removed.
    doomed.reset();
    IReload::reloadAll();
    EXPECT_EQ(g_log, std::vector<std::string>{"kept"});
}

namespace {

// Deletes a later manager while reloading: that one must not be reached.
class Killer : public IReload {
public:
    std::unique_ptr<Manager> victim;
    void reload() override {
        g_log.push_back("killer");
        victim.reset();
    }
};

} // namespace

// Destroying victim inside killer's reload removes it from the list during the walk, and the walk
// still goes on to after.
TEST_F(IReloadTest, ObjectRemovedDuringTheWalkIsNotReloaded) {
    Killer killer;
    killer.victim = std::make_unique<Manager>("victim");
    Manager after("after");
    IReload::registerReloadable(&killer);
    IReload::registerReloadable(killer.victim.get());
    IReload::registerReloadable(&after);
    IReload::reloadAll();
    EXPECT_EQ(g_log, (std::vector<std::string>{"killer", "after"}));
}

namespace {

class SlowManager : public IReload {
public:
    std::atomic<bool> entered{false};
    std::atomic<bool> unregistering{false};
    std::atomic<bool> finished{false};
    void reload() override {
        entered = true;
        while (!unregistering)
            std::this_thread::yield();
        // Give a non-waiting unregister ample time to return too early.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        finished = true;
    }
};

} // namespace

// The reloader thread enters reload and spins until unregistering is set, then sleeps 50 ms. The
// main thread sets the flag and calls unregister, which must block until reload returns; finished
// being true proves that it waited.
TEST_F(IReloadTest, ThreadUnregisteringWaitsForARunningReload) {
    SlowManager slow;
    IReload::registerReloadable(&slow);
    std::thread reloader([] { IReload::reloadAll(); });
    while (!slow.entered)
        std::this_thread::yield();
    slow.unregistering = true;
    IReload::unregisterReloadable(&slow);
    // Once unregister has returned the caller may destroy the object.
    EXPECT_TRUE(slow.finished);
    reloader.join();
}

namespace {

class CountingManager : public IReload {
public:
    ~CountingManager() override {
        // Unregistering happens before alive is cleared, so any reload reaching this object after
        // that point fails the EXPECT in reload.
        unregisterReloadable(this);
        alive = false; // reloads after this point would be a use after free
    }
    void reload() override {
        EXPECT_TRUE(alive.load());
        ++reloads;
    }
    std::atomic<bool> alive{true};
    std::atomic<int> reloads{0};
};

} // namespace

TEST_F(IReloadTest, ConcurrentRegistrationWhileReloading) {
    std::atomic<bool> stop{false};
    std::vector<std::thread> workers;
    for (int t = 0; t < 3; ++t) {
        // Each worker builds, registers and destroys up to 300 managers while the main thread runs
        // reloadAll 300 times.
        workers.emplace_back([&stop] {
            for (int i = 0; i < 300 && !stop; ++i) {
                auto m = std::make_unique<CountingManager>();
                IReload::registerReloadable(m.get());
                std::this_thread::yield();
                m.reset();
            }
        });
    }
    for (int i = 0; i < 300; ++i)
        IReload::reloadAll();
    // Stops workers that are still looping once the reloads are done.
    stop = true;
    for (std::thread& w : workers)
        w.join();
}
