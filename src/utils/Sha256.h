#pragma once
// SHA-256 (FIPS 180-4), the hash under the HMAC signature of the analytics
// requests. The context is wiped by its final step.

#include <array>
#include <cstddef>
#include <cstdint>

struct Sha256Context {
    uint32_t state[8] = {};
    uint64_t bitCount = 0;
    uint8_t buffer[64] = {};
};

using Sha256Digest = std::array<uint8_t, 32>;

void sha256Init(Sha256Context& context);
void sha256Update(Sha256Context& context, const void* bytes, size_t length);
Sha256Digest sha256Final(Sha256Context& context);
