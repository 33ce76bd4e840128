// Latency of an immediate request to a local echo server, with the queue idle
// and with a slow queued GET under way. Queued requests go out on helper
// threads while the worker's event loop answers immediate ones, so the second
// figure shows whether an immediate answer still waits behind the queue.

#include "core/ofxHttpUtils.h"

#include "../tests/core/HttpTestServer.h"

#include <benchmark/benchmark.h>

#include <thread>

namespace {

httptest::EchoServer& server() {
    static httptest::EchoServer echo;
    return echo;
}

void BM_ImmediateRequest(benchmark::State& state) {
    if (!server().ok()) {
        state.SkipWithError("echo server did not start");
        return;
    }
    const bool slowQueue = state.range(0) != 0;
    // The listeners outlive the client: its stop still answers the queued
    // GET in flight.
    httptest::RecordingListener immediate;
    httptest::RecordingListener queued;
    ofxHttpUtils client;
    size_t answered = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (slowQueue) {
            client.addUrl(server().url("/slow?delay=0.05"), &queued);
            // Let the worker get into the queued request first.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        state.ResumeTiming();
        client.sendLibeventRequest(OFX_HTTP_GET, server().authority(), "/fast", {}, "", &immediate);
        if (!immediate.waitFor(++answered)) {
            state.SkipWithError("no answer");
            break;
        }
    }
    state.SetLabel(slowQueue ? "behind a 50 ms queued GET" : "queue idle");
}
BENCHMARK(BM_ImmediateRequest)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
