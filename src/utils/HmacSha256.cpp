/*
 * Builds HMAC-SHA256 on the streaming SHA-256 steps. Init hashes the key xored with the inner pad,
 * and update adds message bytes to that same hash. Final then reruns the hash on the same context
 * over the outer pad and the inner digest. Final zeroes the stored key, so a context gives one
 * value and must be initialised again before the next.
 */
#include "utils/HmacSha256.h"

#include <cstring>

#include "utils/Base64.h"

namespace {

const uint8_t kInnerPad = 0x36;
const uint8_t kOuterPad = 0x5c;

}  // namespace

void hmacSha256Init(HmacSha256Context& context, const void* key, size_t keyLength) {
    std::memset(context.keyPad, 0, sizeof context.keyPad);
    // A key longer than a block is replaced by its 32-byte digest, and the rest of the block stays
    // zero. A null or empty key leaves an all-zero block.
    if (keyLength > sizeof context.keyPad) {
        Sha256Context keyHash;
        sha256Init(keyHash);
        sha256Update(keyHash, key, keyLength);
        Sha256Digest digest = sha256Final(keyHash);
        std::memcpy(context.keyPad, digest.data(), digest.size());
    } else if (key && keyLength) {
        std::memcpy(context.keyPad, key, keyLength);
    }
    uint8_t pad[64];
    for (size_t i = 0; i < sizeof pad; ++i) pad[i] = context.keyPad[i] ^ kInnerPad;
    sha256Init(context.sha);
    sha256Update(context.sha, pad, sizeof pad);
    std::memset(pad, 0, sizeof pad);
}

void hmacSha256Update(HmacSha256Context& context, const void* bytes, size_t length) {
    sha256Update(context.sha, bytes, length);
}

Sha256Digest hmacSha256Final(HmacSha256Context& context) {
    Sha256Digest inner = sha256Final(context.sha);
    uint8_t pad[64];
    for (size_t i = 0; i < sizeof pad; ++i) pad[i] = context.keyPad[i] ^ kOuterPad;
    sha256Init(context.sha);
    sha256Update(context.sha, pad, sizeof pad);
    sha256Update(context.sha, inner.data(), inner.size());
    Sha256Digest result = sha256Final(context.sha);
    std::memset(pad, 0, sizeof pad);
    std::memset(context.keyPad, 0, sizeof context.keyPad);
    return result;
}

std::string hmacSha256Base64(const std::string& key, const std::string& message) {
    HmacSha256Context context;
    const char* keyBytes = key.c_str();
    hmacSha256Init(context, keyBytes, std::strlen(keyBytes));
    hmacSha256Update(context, message.data(), message.size());
    Sha256Digest value = hmacSha256Final(context);
    return base64Encode(value.data(), value.size());
}
