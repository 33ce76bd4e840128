#include "utils/json/JsonValue.h"

#include "utils/json/JsonDocument.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace {

// Two readers walk one list by index at the same moment, one forward (as
// most readers walk) and one backward, so each keeps moving the cache the
// other starts from, ahead of it or behind it: every lookup still finds the
// child at its index, and under ThreadSanitizer (which runs every test) the
// cache they share is no race.
TEST(JsonValue, TwoThreadsWalkingOneListByIndexAtOnceFindEveryChild) {
    constexpr int kCount = 3000;
    std::string text = "{\"list\":[";
    for (int i = 0; i < kCount; ++i) text += (i ? "," : "") + std::to_string(i);
    text += "]}";
    JsonDocument document(text);
    const JsonValue list = document.child("list");
    ASSERT_EQ(list.childCount(), kCount);

    std::atomic<int> waiting{2};
    const auto walk = [&](bool forward, int& wrong) {
        // Both walks start together, or one could be over before the other
        // begins.
        --waiting;
        while (waiting.load() > 0) std::this_thread::yield();
        for (int round = 0; round < 4; ++round) {
            for (int step = 0; step < kCount; ++step) {
                const int index = forward ? step : kCount - 1 - step;
                if (list.at(index).asInt() != index) ++wrong;
            }
        }
    };
    int wrongForward = 0, wrongBackward = 0;
    std::thread backward(walk, false, std::ref(wrongBackward));
    walk(true, wrongForward);
    backward.join();
    EXPECT_EQ(wrongForward, 0);
    EXPECT_EQ(wrongBackward, 0);
}

}  // namespace
