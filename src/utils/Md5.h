#pragma once
// MD5 (RFC 1321). The game-server client signs its queries with md5Hex and the
// device id is an md5Hex of the adapter address; the context steps are the
// standard's own, for callers that feed data in pieces.

#include <cstddef>
#include <cstdint>
#include <string>

struct Md5Context {
    bool finalized = false;
    uint32_t count[2] = {0, 0};  // bit count, low word first
    uint32_t state[4] = {0, 0, 0, 0};
    uint8_t buffer[64] = {};
    uint8_t digest[16] = {};
};

void md5Init(Md5Context& context);
void md5Update(Md5Context& context, const void* bytes, size_t length);
void md5Final(Md5Context& context);

// The digest as 32 lower-case hexadecimal digits; "" while not finalised.
std::string md5HexDigest(const Md5Context& context);

// Start, update with every byte of the text, final.
void md5Digest(Md5Context& context, const std::string& text);

std::string md5Hex(const std::string& text);
