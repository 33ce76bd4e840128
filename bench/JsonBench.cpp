#include <benchmark/benchmark.h>

#include <string>

#include "utils/json/JsonDocument.h"

namespace {

// A server-reply-like document of about the given size: objects with
// strings, ints, 64-bit ints, floats, bools and a nested array each.
std::string makeDocument(size_t bytes) {
    std::string text = "{\"items\":[";
    for (int i = 0; text.size() < bytes; ++i) {
        if (i) text += ',';
        text += "{\"name\":\"element_" + std::to_string(i) + "\",\"id\":" + std::to_string(i) +
                ",\"stamp\":1700000000" + std::to_string(1000 + i % 9000) + ",\"weight\":" +
                std::to_string(i) + ".25,\"open\":true,\"tags\":[\"a\\n\",\"\\u00e9\",null]}";
    }
    text += "]}";
    return text;
}

void parse(benchmark::State& state) {
    const std::string text = makeDocument(size_t(state.range(0)));
    for (auto _ : state) {
        JsonDocument doc(text);
        benchmark::DoNotOptimize(doc.child("items").childCount());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(parse)->Arg(1024)->Arg(100 * 1024);

void writeBack(benchmark::State& state) {
    JsonDocument doc(makeDocument(size_t(state.range(0))));
    for (auto _ : state) benchmark::DoNotOptimize(doc.write(""));
}
BENCHMARK(writeBack)->Arg(1024)->Arg(100 * 1024);

// A list walked by index, as most readers of lists do: linear in its length
// (a promotion cache of a megabyte holds some 350,000 items).
void walkByIndex(benchmark::State& state) {
    std::string text = "[";
    for (int64_t i = 0; i < state.range(0); ++i) text += i ? ",{}" : "{}";
    text += "]";
    JsonDocument doc(text);
    for (auto _ : state) {
        JsonValue list = doc.root();
        int64_t found = 0;
        for (int i = 0; i < list.childCount(); ++i) found += list.at(i).isValid();
        benchmark::DoNotOptimize(found);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(walkByIndex)->RangeMultiplier(8)->Range(1 << 10, 1 << 19)->Complexity();

}  // namespace
