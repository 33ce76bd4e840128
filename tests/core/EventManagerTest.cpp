#include "core/EventManager.h"
#include "utils/Waiting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Records its calls into a shared log and answers as told; an optional action
// runs inside onEvent.
class Recorder : public EventListener {
public:
    Recorder(std::string tag, std::vector<std::string>* log, bool consume = false)
        : m_tag(std::move(tag)), m_log(log), m_consume(consume) {}
    ~Recorder() override { EventManager::instance()->removeListener(this); }

    bool onEvent(Event* event) override {
        if (m_log) m_log->push_back(m_tag);
        lastName = event->name;
        lastSender = event->sender;
        lastParameter = event->parameter.asObject<int>();
        if (action) action(event);
        return m_consume;
    }

    std::function<void(Event*)> action;
    std::string lastName;
    void* lastSender = nullptr;
    int* lastParameter = nullptr;

private:
    std::string m_tag;
    std::vector<std::string>* m_log;
    bool m_consume;
};

std::string joined(const std::vector<std::string>& log) {
    std::string out;
    for (const std::string& entry : log) out += entry + ",";
    return out;
}

// Each test uses its own names: the bus lives as long as the process.
TEST(EventManager, CallsListenersInOrderUntilOneConsumes) {
    EventManager* bus = EventManager::instance();
    std::vector<std::string> log;
    Recorder a("a", &log), b("b", &log, true), c("c", &log);
    bus->addListener("order_consumed", &a);
    bus->addListener("order_consumed", &b);
    bus->addListener("order_consumed", &c);
    EXPECT_TRUE(sendEventByName("order_consumed", nullptr));
    EXPECT_EQ("a,b,", joined(log));

    log.clear();
    Recorder x("x", &log), y("y", &log);
    bus->addListener("order_all", &x);
    bus->addListener("order_all", &y);
    int sender = 0, parameter = 0;
    EXPECT_FALSE(sendEventByName("order_all", &sender, EventParameter::fromObject(&parameter)));
    EXPECT_EQ("x,y,", joined(log));
    EXPECT_EQ(&sender, y.lastSender);
    EXPECT_EQ(&parameter, y.lastParameter);
    EXPECT_EQ("order_all", y.lastName);
}

TEST(EventManager, RegistrationAndRemovalRules) {
    EventManager* bus = EventManager::instance();
    std::vector<std::string> log;
    Recorder a("a", &log), b("b", &log);

    // Registering twice keeps the first position and one call per send.
    bus->addListener("rules", &a);
    bus->addListener("rules", &b);
    bus->addListener("rules", &a);
    EXPECT_FALSE(sendEventByName("rules", nullptr));
    EXPECT_EQ("a,b,", joined(log));

    // Names are compared byte for byte.
    log.clear();
    EXPECT_FALSE(sendEventByName("Rules", nullptr));
    EXPECT_FALSE(sendEventByName("never_registered", nullptr));
    EXPECT_FALSE(bus->sendEvent(nullptr));
    EXPECT_TRUE(log.empty());

    // An empty name or a null listener changes nothing.
    bus->addListener("", &a);
    bus->addListener("rules", nullptr);
    bus->removeListenerFromEvent("rules", nullptr);
    bus->removeListenerFromEvent("", &a);
    bus->removeListenerFromEvent("no_such_name", &a);
    bus->removeListener(nullptr);
    EXPECT_FALSE(sendEventByName("", nullptr));
    EXPECT_FALSE(sendEventByName("rules", nullptr));
    EXPECT_EQ("a,b,", joined(log));

    // Removal from one name leaves the others.
    log.clear();
    bus->addListener("rules_other", &a);
    bus->removeListenerFromEvent("rules", &a);
    sendEventByName("rules", nullptr);
    sendEventByName("rules_other", nullptr);
    EXPECT_EQ("b,a,", joined(log));

    // Removing everywhere, or destroying, leaves names with no one to call.
    log.clear();
    bus->removeListener(&a);
    {
        Recorder temporary("t", &log);
        bus->addListener("rules", &temporary);
    }
    bus->removeListenerFromEvent("rules", &b);
    EXPECT_FALSE(sendEventByName("rules", nullptr));
    EXPECT_FALSE(sendEventByName("rules_other", nullptr));
    EXPECT_TRUE(log.empty());

    // A removed listener registers again at the end.
    bus->addListener("rules", &b);
    bus->addListener("rules", &a);
    sendEventByName("rules", nullptr);
    EXPECT_EQ("b,a,", joined(log));
}

TEST(EventManager, ChangesDuringASendApplyToTheWalk) {
    EventManager* bus = EventManager::instance();
    std::vector<std::string> log;
    Recorder first("first", &log), second("second", &log), late("late", &log), nested("nested", &log);
    auto* doomed = new Recorder("doomed", &log);
    bus->addListener("during", &first);
    bus->addListener("during", &second);
    bus->addListener("during", doomed);
    bus->addListener("during_nested", &nested);

    // The first listener removes the second, destroys the third, registers a
    // new one, and sends another event from inside the send.
    first.action = [&](Event*) {
        bus->removeListenerFromEvent("during", &second);
        delete doomed;
        doomed = nullptr;
        bus->addListener("during", &late);
        sendEventByName("during_nested", nullptr);
        first.action = nullptr;
    };
    EXPECT_FALSE(sendEventByName("during", nullptr));
    EXPECT_EQ("first,nested,", joined(log));

    log.clear();
    sendEventByName("during", nullptr);
    EXPECT_EQ("first,late,", joined(log));

    // A listener may remove itself while it is being called.
    log.clear();
    late.action = [&](Event*) { bus->removeListener(&late); };
    sendEventByName("during", nullptr);
    sendEventByName("during", nullptr);
    EXPECT_EQ("first,late,first,", joined(log));
}

TEST(EventManager, ListenerExceptionsPassThroughAndReleaseTheListener) {
    EventManager* bus = EventManager::instance();
    Recorder thrower("thrower", nullptr);
    thrower.action = [](Event*) { throw std::runtime_error("listener failed"); };
    bus->addListener("throwing", &thrower);
    EXPECT_THROW(sendEventByName("throwing", nullptr), std::runtime_error);
    // Removal from another thread must not wait for the call that ended by throwing.
    std::thread remover([&] { bus->removeListener(&thrower); });
    remover.join();
    EXPECT_FALSE(sendEventByName("throwing", nullptr));
}

TEST(EventManager, DestroyingAListenerNeverCreatesTheBus) {
    // The threadsafe style runs the statement in a fresh process, where no
    // earlier test has made the bus.
    struct Plain : EventListener {
        bool onEvent(Event*) override { return false; }
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            { Plain unused; }
            std::exit(EventManager::isAlive() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
    EventManager::instance();
    EXPECT_TRUE(EventManager::isAlive());
}

// A listener stuck inside onEvent on one thread while the main thread removes
// it and the one after it: the removal returns only once the call is over,
// and the send never reaches the removed second listener.
TEST(EventManager, RemovalFromAnotherThreadWaitsForTheRunningCall) {
    EventManager* bus = EventManager::instance();
    std::atomic<bool> entered{false}, release{false}, finished{false};
    std::atomic<int> secondCalls{0};
    Recorder slow("slow", nullptr), second("second", nullptr);
    slow.action = [&](Event*) {
        entered = true;
        while (!release) std::this_thread::yield();
        finished = true;
    };
    second.action = [&](Event*) { ++secondCalls; };
    bus->addListener("slow_send", &slow);
    bus->addListener("slow_send", &second);

    std::thread sender([] { sendEventByName("slow_send", nullptr); });
    while (!entered) std::this_thread::yield();
    bus->removeListenerFromEvent("slow_send", &second);
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        release = true;
    });
    bus->removeListener(&slow);
    EXPECT_TRUE(finished);
    sender.join();
    releaser.join();
    EXPECT_EQ(0, secondCalls);
}

// Senders, registrations and removals on several threads at once. Each
// listener notes a call that starts after its removal has returned.
TEST(EventManager, ConcurrentSendsAndRemovalsNeverReachRemovedListeners) {
    EventManager* bus = EventManager::instance();
    struct Counted : EventListener {
        ~Counted() override { EventManager::instance()->removeListener(this); }
        bool onEvent(Event*) override {
            if (removed.load()) ++lateCalls;
            ++calls;
            return false;
        }
        std::atomic<bool> removed{false};
        std::atomic<int> calls{0};
        std::atomic<int> lateCalls{0};
    };
    const int kListeners = 16;
    const int kRounds = 300;
    std::vector<std::unique_ptr<Counted>> listeners;
    for (int i = 0; i < kListeners; ++i) listeners.push_back(std::make_unique<Counted>());

    std::atomic<bool> stop{false};
    std::vector<std::thread> senders;
    for (int t = 0; t < 3; ++t) {
        senders.emplace_back([&] {
            while (!stop) {
                sendEventByName("busy_a", nullptr);
                sendEventByName("busy_b", nullptr);
            }
        });
    }
    // On a loaded machine the senders may not get a time slice while the
    // changers run their rounds; one delivered event first makes the run mean
    // something.
    listeners[0]->removed = false;
    bus->addListener("busy_a", listeners[0].get());
    const auto deadline = waiting::deadline(std::chrono::seconds(30));
    while (listeners[0]->calls.load() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    bus->removeListener(listeners[0].get());

    std::vector<std::thread> changers;
    for (int t = 0; t < 2; ++t) {
        changers.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                for (int i = t; i < kListeners; i += 2) {
                    Counted* l = listeners[i].get();
                    l->removed = false;
                    bus->addListener("busy_a", l);
                    bus->addListener("busy_b", l);
                }
                for (int i = t; i < kListeners; i += 2) {
                    Counted* l = listeners[i].get();
                    if (round % 2) {
                        bus->removeListener(l);
                    } else {
                        bus->removeListenerFromEvent("busy_a", l);
                        bus->removeListenerFromEvent("busy_b", l);
                    }
                    l->removed = true;
                }
            }
        });
    }
    for (auto& changer : changers) changer.join();
    stop = true;
    for (auto& sender : senders) sender.join();

    int calls = 0;
    for (const auto& l : listeners) {
        EXPECT_EQ(0, l->lateCalls.load());
        calls += l->calls;
    }
    EXPECT_GT(calls, 0);
}

// Listeners deleted on one thread while another keeps sending to them.
TEST(EventManager, ListenersDestroyedWhileAnotherThreadSends) {
    EventManager* bus = EventManager::instance();
    struct Busy : EventListener {
        ~Busy() override { EventManager::instance()->removeListener(this); }
        bool onEvent(Event*) override {
            payload.assign(64, 'x');  // touches the listener's own memory
            return false;
        }
        std::string payload;
    };
    std::atomic<bool> stop{false};
    std::thread sender([&] {
        while (!stop) sendEventByName("deleted_while_sending", nullptr);
    });
    for (int round = 0; round < 2000; ++round) {
        auto* listener = new Busy();
        bus->addListener("deleted_while_sending", listener);
        std::this_thread::yield();
        delete listener;
    }
    stop = true;
    sender.join();
    EXPECT_FALSE(sendEventByName("deleted_while_sending", nullptr));
}

}  // namespace
