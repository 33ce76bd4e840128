#pragma once
// HMAC-SHA256 (RFC 2104, block size 64), used to sign the analytics requests.
// Each call returns its own value, so signatures made on different threads
// never share a result buffer.

#include <cstddef>
#include <cstdint>
#include <string>

#include "utils/Sha256.h"

struct HmacSha256Context {
    uint8_t keyPad[64] = {};  // the key, zero-padded (or its digest when longer than a block)
    Sha256Context sha;
};

void hmacSha256Init(HmacSha256Context& context, const void* key, size_t keyLength);
void hmacSha256Update(HmacSha256Context& context, const void* bytes, size_t length);
Sha256Digest hmacSha256Final(HmacSha256Context& context);

// The key is the key text's bytes up to its first zero byte; the result is the
// 32-byte value in Base64, always 44 characters.
std::string hmacSha256Base64(const std::string& key, const std::string& message);
