/*
 * Exercises the Singleton base template through four small subclasses: one counts its
 * constructions, one refuses its first nothrow allocation, one is created from several threads at
 * once, and one is built on the stack to drive the alive flag. instance() is expected to create
 * the object on first use and return the same pointer afterwards. It should give null when
 * allocation fails and try again on the next call, and make exactly one object under concurrent
 * first calls.
 */
#include "core/Singleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <thread>
#include <vector>

namespace {

std::atomic<int> g_constructed{0};

class Service : public Singleton<Service> {
public:
    int value = 42;

private:
    // The friend declaration lets the base construct Service although its constructor is private.
    friend class Singleton<Service>;
    Service() { ++g_constructed; }
};

// Refuses its first allocation, as an exhausted heap would.
class Scarce : public Singleton<Scarce> {
public:
    // instance() is expected to allocate with the nothrow form, so returning null once makes the
    // first call see a failed allocation; s_refuse is then cleared and the second call succeeds.
    static void* operator new(size_t size, const std::nothrow_t&) noexcept {
        if (s_refuse) {
            s_refuse = false;
            return nullptr;
        }
        return ::operator new(size, std::nothrow);
    }
    static void operator delete(void* p) noexcept { ::operator delete(p); }
    static inline bool s_refuse = true;
};

class Raced : public Singleton<Raced> {
public:
    Raced() { ++g_racedConstructed; }
    static inline std::atomic<int> g_racedConstructed{0};
};

class Scoped : public Singleton<Scoped> {};

} // namespace

TEST(Singleton, FirstCallCreatesTheObjectAndLaterCallsReturnIt) {
    // Runs before any Service::instance() call, so no object exists yet.
    EXPECT_FALSE(Singleton<Service>::isAlive());
    Service* first = Service::instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->value, 42);
    EXPECT_EQ(Service::instance(), first);
    EXPECT_EQ(g_constructed, 1);
    EXPECT_TRUE(Service::isAlive());
}

TEST(Singleton, FailedAllocationGivesNullAndTheNextCallTriesAgain) {
    EXPECT_EQ(Scarce::instance(), nullptr);
    Scarce* second = Scarce::instance();
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(Scarce::instance(), second);
}

TEST(Singleton, AliveFlagFollowsTheObjectsLifetime) {
    {
        // Constructing directly shows isAlive follows the base's constructor and destructor, not
        // only objects made by instance().
        Scoped local; // a function-local static lives and dies like this
        EXPECT_TRUE(Scoped::isAlive());
    }
    EXPECT_FALSE(Scoped::isAlive());
}

TEST(SingletonConcurrency, FirstCallsFromManyThreadsMakeOneObject) {
    std::atomic<bool> go{false};
    std::vector<Raced*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&, i] {
            // Every thread waits on go, so their first instance() calls start as close together as
            // possible.
            while (!go)
                std::this_thread::yield();
            seen[i] = Raced::instance();
        });
    }
    go = true;
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(Raced::g_racedConstructed, 1);
    for (Raced* p : seen)
        EXPECT_EQ(p, seen[0]);
}
