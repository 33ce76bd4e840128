// One analytics send of a 4 KB design event as the frame prepares it: the
// client stamp added to the body, the body written again and signed, and
// the headers made.

#include "promo/GameAnalytics.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string fourKilobyteEvent() {
    std::string annotations = R"("v":2,"user_id":"9F1C2E3A-0000-4000-8000-00000000ABCD","sdk_version":"rest api v2",)"
                              R"("os_version":"linux 6.1","manufacturer":"manufacturer","device":"unknown",)"
                              R"("platform":"linux","session_id":"11111111-2222-4333-8444-555555555555",)"
                              R"("session_num":12,"build_version":"3.1.61","category":"design",)";
    std::string event = "[ {" + annotations + R"("event_id":"player:)";
    while (event.size() < 4096 - 32) event += "x";
    event += R"(","value":42} ])";
    return event;
}

void BM_AnalyticsSendOf4KbEvent(benchmark::State& state) {
    GameAnalytics analytics;
    const std::string path = "/v2/0123456789abcdef0123456789abcdef/events";
    const std::string body = fourKilobyteEvent();
    for (auto _ : state) {
        const std::string sent = analytics.bodyToSend(path, body);
        auto headers = analytics.headersFor(sent);
        benchmark::DoNotOptimize(headers);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(body.size()));
}
BENCHMARK(BM_AnalyticsSendOf4KbEvent);

} // namespace
