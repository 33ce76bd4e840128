// Decoding 1 MiB of Base64 text (a listed cloud save is that large or more),
// beside OpenSSL's block decoder on the same text.

#include <benchmark/benchmark.h>

#include <openssl/evp.h>

#include <random>
#include <string>
#include <vector>

#include "utils/Base64.h"

namespace {

std::string megabyteOfText()
{
    // 3 << 18 is 786,432 bytes, a multiple of 3, so the encoding is exactly 1,048,576 characters
    // with no padding; the fixed seed gives the same text every run.
    std::vector<unsigned char> bytes(3 << 18);
    std::mt19937 random(7);
    for (unsigned char& byte : bytes)
        byte = static_cast<unsigned char>(random());
    return base64Encode(bytes.data(), bytes.size());
}

void decodeOurs(benchmark::State& state)
{
    const std::string text = megabyteOfText();
    // 3 × 1,048,576 / 4 + 1 = 786,433 bytes, one more than the decoded data needs.
    std::vector<unsigned char> out(3 * text.size() / 4 + 1);
    for (auto _ : state) {
        base64DecodeInto(text, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    // Throughput counts encoded input characters, the same measure as the OpenSSL benchmark below.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(decodeOurs)->Unit(benchmark::kMicrosecond);

void decodeOpenSsl(benchmark::State& state)
{
    const std::string text = megabyteOfText();
    std::vector<unsigned char> out(3 * text.size() / 4 + 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                                 static_cast<int>(text.size())));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(decodeOpenSsl)->Unit(benchmark::kMicrosecond);

} // namespace
