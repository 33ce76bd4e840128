/*
 * Bytes are encoded three at a time into four characters of the standard alphabet, with "="
 * padding. Decoding looks each character up in a compile-time table and stops at the first
 * character outside the alphabet. base64Decode sizes a zeroed buffer and lets base64DecodeInto
 * fill it.
 */
#include "utils/Base64.h"

#include <vector>

namespace {

// A constant array rather than a string object, so that code running during
// static initialisation can already encode.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
const char kPad = '=';

// Each character's 6-bit value; kForeign for anything outside the alphabet
// ("=" included), which ends the data.
const unsigned char kForeign = 0x80;

struct SextetTable {
    unsigned char value[256];
    // value() zero-initialises the array, because a constexpr constructor must initialise every
    // member before the loops write it.
    constexpr SextetTable() : value() {
        for (int c = 0; c < 256; ++c) value[c] = kForeign;
        for (int i = 0; i < 64; ++i) value[static_cast<unsigned char>(kAlphabet[i])] = static_cast<unsigned char>(i);
    }
};
constexpr SextetTable kSextets;

}  // namespace

std::string base64Encode(const void* bytes, size_t length) {
    const unsigned char* in = static_cast<const unsigned char*>(bytes);
    std::string out;
    if (!in || length == 0) return out;
    // Each started group of three bytes becomes four characters, so 5 bytes reserve 8.
    out.reserve((length + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= length; i += 3) {
        unsigned v = (unsigned(in[i]) << 16) | (unsigned(in[i + 1]) << 8) | in[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    size_t rest = length - i;
    // One leftover byte gives two characters and two pads, two leftover bytes give three and one
    // pad: "M" becomes "TQ==" and "Ma" becomes "TWE=".
    if (rest == 1) {
        unsigned v = unsigned(in[i]) << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kPad;
        out += kPad;
    } else if (rest == 2) {
        unsigned v = (unsigned(in[i]) << 16) | (unsigned(in[i + 1]) << 8);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kPad;
    }
    return out;
}

// output must have room for 3·size/4 bytes, rounded down; nothing here checks it. Text after the
// first foreign character is ignored.
void base64DecodeInto(const std::string& text, unsigned char* output) {
    const unsigned char* in = reinterpret_cast<const unsigned char*>(text.data());
    const size_t length = text.size();
    size_t i = 0;
    // Whole groups while all four characters are in the alphabet.
    for (; i + 4 <= length; i += 4) {
        const unsigned a = kSextets.value[in[i]];
        const unsigned b = kSextets.value[in[i + 1]];
        const unsigned c = kSextets.value[in[i + 2]];
        const unsigned d = kSextets.value[in[i + 3]];
        // A group holding any foreign character, such as a pad, is handed to the slower loop
        // below.
        if ((a | b | c | d) & kForeign) break;
        const unsigned group = (a << 18) | (b << 12) | (c << 6) | d;
        output[0] = static_cast<unsigned char>(group >> 16);
        output[1] = static_cast<unsigned char>(group >> 8);
        output[2] = static_cast<unsigned char>(group);
        output += 3;
    }
    // The rest, up to the first character outside the alphabet.
    unsigned group = 0;
    int count = 0;
    for (; i < length; ++i) {
        const unsigned v = kSextets.value[in[i]];
        if (v & kForeign) break;
        group = (group << 6) | v;
        if (++count == 4) {
            *output++ = static_cast<unsigned char>(group >> 16);
            *output++ = static_cast<unsigned char>(group >> 8);
            *output++ = static_cast<unsigned char>(group);
            group = 0;
            count = 0;
        }
    }
    // A lone leftover character carries only six bits: no whole byte.
    if (count == 2) {
        *output++ = static_cast<unsigned char>(group >> 4);
    } else if (count == 3) {
        *output++ = static_cast<unsigned char>(group >> 10);
        *output++ = static_cast<unsigned char>(group >> 2);
    }
}

std::string base64Decode(const std::string& text) {
    // 3·n/4 bounds the bytes that n characters decode to; the buffer starts zeroed.
    std::vector<unsigned char> buffer(3 * text.size() / 4 + 1, 0);
    base64DecodeInto(text, buffer.data());
    return std::string(reinterpret_cast<const char*>(buffer.data()), buffer.size());
}
