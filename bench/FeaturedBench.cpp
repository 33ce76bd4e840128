// The featured banner list: reading a start reply of 100 banners, and the
// per-frame ask for the next banner while every banner rests.

#include "core/AppServices.h"
#include "promo/FeaturedManager.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string replyOf(int count) {
    std::string text = "<result><code>0</code><Banners>";
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        text += "<banner id=\"banner_" + n + "\" priority=\"" + std::to_string(i % 7) + "\" url=\"https://s.example/" + n +
                "\" image=\"https://p.example/b" + n + ".png\" target=\"t\" reward=\"0\"/>";
    }
    return text + "</Banners></result>";
}

void BM_ParseStartReplyOf100Banners(benchmark::State& state) {
    const std::string reply = replyOf(100);
    FeaturedManager manager;
    for (auto _ : state) {
        manager.parseBanners(reply, false);
        benchmark::DoNotOptimize(manager.hasBanners());
    }
}
BENCHMARK(BM_ParseStartReplyOf100Banners);

void BM_NextBannerPerFrameWhileAllRest(benchmark::State& state) {
    FeaturedManager manager;
    std::string cached;
    // Clicked at the clock's present: every one rests for a day.
    const std::string click = std::to_string(appNow());
    for (int i = 0; i < 100; ++i)
        cached += "<banner id=\"b" + std::to_string(i) + "\" image=\"b.png\" click=\"" + click + "\"/>\n";
    manager.parseBanners(cached, true);
    for (auto _ : state) benchmark::DoNotOptimize(manager.nextBanner().id.empty());
}
BENCHMARK(BM_NextBannerPerFrameWhileAllRest);

}  // namespace
