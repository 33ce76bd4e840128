/*
 * Derives the key block by block. Each block starts from an HMAC of the salt and a block counter
 * under the password, chains further HMACs of the previous output for the remaining iterations,
 * and XORs all of them together. Blocks are appended until length bytes are gathered.
 */
#include "utils/Pbkdf2.h"

#include <algorithm>

#include "utils/HmacSha256.h"

std::string pbkdf2HmacSha256(const std::string& password, const std::string& salt, uint32_t iterations,
                             size_t length) {
    std::string key;
    if (iterations == 0 || length == 0) return key;
    key.reserve(length);
    // The keyed state is made once and copied for every HMAC of the chain.
    HmacSha256Context keyed;
    hmacSha256Init(keyed, password.data(), password.size());
    for (uint32_t block = 1; key.size() < length; ++block) {
        // The counter starts at 1 and is written big-endian.
        const uint8_t index[4] = {static_cast<uint8_t>(block >> 24), static_cast<uint8_t>(block >> 16),
                                  static_cast<uint8_t>(block >> 8), static_cast<uint8_t>(block)};
        HmacSha256Context context = keyed;
        hmacSha256Update(context, salt.data(), salt.size());
        hmacSha256Update(context, index, sizeof index);
        Sha256Digest u = hmacSha256Final(context);
        Sha256Digest t = u;
        for (uint32_t i = 1; i < iterations; ++i) {
            context = keyed;
            hmacSha256Update(context, u.data(), u.size());
            u = hmacSha256Final(context);
            for (size_t j = 0; j < t.size(); ++j) t[j] ^= u[j];
        }
        // The last block is cut short: length 40 takes 32 bytes from block 1 and 8 from block 2.
        const size_t take = std::min(t.size(), length - key.size());
        key.append(reinterpret_cast<const char*>(t.data()), take);
    }
    return key;
}
