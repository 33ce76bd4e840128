#pragma once
// The block buffering MD5 and SHA-256 share: both compress whole 64-byte
// blocks, so bytes that do not fill one wait in the context's buffer until a
// later update (or the final padding) completes it.

#include <cstddef>
#include <cstdint>
#include <cstring>

constexpr size_t kDigestBlockSize = 64;

// used is how many bytes already wait in buffer (the caller derives it from its
// bit count before adding length). compressBlock(const uint8_t* block) is called
// for every block completed, in order; the remainder is left in buffer.
template <typename CompressBlock>
void feedDigestBlocks(uint8_t (&buffer)[kDigestBlockSize], size_t used, const uint8_t* in, size_t length,
                      CompressBlock compressBlock) {
    if (used) {
        size_t take = kDigestBlockSize - used;
        if (length < take) {
            std::memcpy(buffer + used, in, length);
            return;
        }
        std::memcpy(buffer + used, in, take);
        compressBlock(static_cast<const uint8_t*>(buffer));
        in += take;
        length -= take;
    }
    for (; length >= kDigestBlockSize; in += kDigestBlockSize, length -= kDigestBlockSize) compressBlock(in);
    if (length) std::memcpy(buffer, in, length);
}
