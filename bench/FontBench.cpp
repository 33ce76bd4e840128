// The TrueType font: loading DejaVu Sans with 498 glyphs (kerning read for
// every pair) and with 500 (none read), and drawing strings after a warm-up,
// with the draw calls each string costs and the heap allocations each
// drawString makes (none are expected). Drawing goes to a backend that only
// counts, so the figures are the font's own work.

#include "AllocationCounter.h"
#include "CountingBackend.h"
#include "kit/GraphicsBackend.h"
#include "kit/ofFontCharacterSet.h"
#include "kit/ofTrueTypeFont.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <set>
#include <string>

namespace {

CountingBackend& countingBackend() {
    static CountingBackend* backend = [] {
        auto made = std::make_unique<CountingBackend>();
        CountingBackend* raw = made.get();
        ofSetGraphicsBackend(std::move(made));
        return raw;
    }();
    return *backend;
}

const std::string kSans = std::string(PK_DATA_DIR) + "/fonts/DejaVuSans.ttf";

// The default characters followed by as many from U+0400 up as make count glyphs.
std::shared_ptr<ofFontCharacterSet> glyphSet(uint32_t glyphs) {
    auto set = std::make_shared<ofFontCharacterSet>("");
    for (uint32_t code = 0x400; set->nextIndex() <= glyphs; ++code) set->add(code);
    return set;
}

void BM_LoadFont(benchmark::State& state) {
    countingBackend();
    const auto glyphs = static_cast<uint32_t>(state.range(0));
    auto set = glyphSet(glyphs);
    size_t pairs = 0;
    for (auto _ : state) {
        ofTrueTypeFont font;
        font.setCharacterSet(set);
        if (!font.loadFont(kSans, 18.0f)) state.SkipWithError("DejaVu Sans did not load");
        pairs = font.getKerningPairCount();
    }
    state.counters["glyphs"] = double(set->nextIndex() - 1);
    state.counters["kerning_pairs"] = double(pairs);
}

void BM_DrawString(benchmark::State& state) {
    CountingBackend& backend = countingBackend();
    static const std::string kTexts[] = {
        "The criminal meets the police: a case for the city.",
        "\xD0\x9F\xD1\x80\xD0\xB5\xD1\x81\xD1\x82\xD1\x83\xD0\xBF\xD0\xBD\xD0\xB8\xD0\xBA "
        "\xD0\xB2\xD1\x81\xD1\x82\xD1\x80\xD0\xB5\xD1\x87\xD0\xB0\xD0\xB5\xD1\x82 "
        "\xD0\xBF\xD0\xBE\xD0\xBB\xD0\xB8\xD1\x86\xD0\xB8\xD1\x8E.",
        std::string(300, 'x'),
    };
    const std::string& text = kTexts[state.range(0)];
    ofTrueTypeFont font;
    font.setCharacterSet(glyphSet(200));
    if (!font.loadFont(kSans, 18.0f)) state.SkipWithError("DejaVu Sans did not load");
    font.drawString(text, 0.0f, 0.0f);  // warm-up: the batch buffer is made here

    const long callsBefore = backend.drawCalls;
    const long allocationsBefore = g_allocations.load();
    for (auto _ : state) font.drawString(text, 10.0f, 20.0f);
    const double strings = double(state.iterations());
    state.counters["draw_calls_per_string"] = double(backend.drawCalls - callsBefore) / strings;
    state.counters["allocations_per_drawString"] = double(g_allocations.load() - allocationsBefore) / strings;
    state.counters["bytes"] = double(text.size());
}

}  // namespace

BENCHMARK(BM_LoadFont)->Arg(498)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawString)->Arg(0)->Arg(1)->Arg(2);
