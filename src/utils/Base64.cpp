#include "utils/Base64.h"

#include <vector>

namespace {

// A constant array rather than a string object, so that code running during
// static initialisation can already encode.
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
const char kPad = '=';

// The character's 6-bit value, or -1 for anything outside the alphabet ("="
// included), which ends the data.
int sextet(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::string base64Encode(const void* bytes, size_t length) {
    const unsigned char* in = static_cast<const unsigned char*>(bytes);
    std::string out;
    if (!in || length == 0) return out;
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

void base64DecodeInto(const std::string& text, unsigned char* output) {
    unsigned group = 0;
    int count = 0;
    for (unsigned char c : text) {
        int v = sextet(c);
        if (v < 0) break;
        group = (group << 6) | unsigned(v);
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
    std::vector<unsigned char> buffer(3 * text.size() / 4 + 1, 0);
    base64DecodeInto(text, buffer.data());
    return std::string(reinterpret_cast<const char*>(buffer.data()), buffer.size());
}
