/*
 * Checks the HMAC-SHA256 helpers against published vectors and against OpenSSL's HMAC. The
 * streaming path, init then update then final on one HmacSha256Context, is exercised through
 * hmac(). The one-shot Base64 form is tried with empty input, a key holding a zero byte, keys and
 * messages of lengths around the 64-byte block, and calls from several threads at once.
 */
#include "utils/HmacSha256.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

#include "utils/Base64.h"

namespace {

// Each pair of hex digits becomes one byte.
std::string fromHex(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out += char(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

// Lower-case hex, two digits per byte, to match the expected strings.
std::string toHex(const Sha256Digest& d) {
    std::string out;
    char buf[3];
    for (uint8_t b : d) {
        snprintf(buf, sizeof buf, "%02x", b);
        out += buf;
    }
    return out;
}

Sha256Digest hmac(const std::string& key, const std::string& data) {
    HmacSha256Context context;
    hmacSha256Init(context, key.data(), key.size());
    hmacSha256Update(context, data.data(), data.size());
    return hmacSha256Final(context);
}

// OpenSSL's HMAC over the full key length, then EVP_EncodeBlock, which writes 4 characters per 3
// bytes plus a terminator; 32 bytes need 4 * 11 = 44 characters plus one, hence the buffer size.
std::string opensslHmacBase64(const std::string& key, const std::string& data) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    HMAC(EVP_sha256(), key.data(), int(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
         data.size(), out, &n);
    std::vector<unsigned char> text(4 * ((n + 2) / 3) + 1);
    int written = EVP_EncodeBlock(text.data(), out, int(n));
    return std::string(reinterpret_cast<char*>(text.data()), size_t(written));
}

}  // namespace

// RFC 4231 test cases 1-4, 6 and 7 (case 5 checks a truncated output). Cases 6
// and 7 use a 131-byte key, which must be hashed first.
TEST(HmacSha256, MatchesRfc4231) {
    const std::string longKey(131, '\xaa');
    const struct { std::string key; std::string data; const char* mac; } cases[] = {
        {std::string(20, '\x0b'), "Hi There",
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {std::string(20, '\xaa'), std::string(50, '\xdd'),
         "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        {fromHex("0102030405060708090a0b0c0d0e0f10111213141516171819"), std::string(50, '\xcd'),
         "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
        {longKey, "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {longKey,
         "This is a test using a larger than block-size key and a larger than block-size data. "
         "The key needs to be hashed before being used by the HMAC algorithm.",
         "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
    };
    for (const auto& c : cases) EXPECT_EQ(toHex(hmac(c.key, c.data)), c.mac) << c.data;
}

TEST(HmacSha256, Base64FormIsAlways44CharactersAndStopsKeyAtZero) {
    std::string mac = hmacSha256Base64("Jefe", "what do ya want for nothing?");
    // 44 characters is 32 digest bytes in Base64 with one '=' of padding.
    EXPECT_EQ(mac, "W9zBRr9gdU5qBCQmCJV1x1oAPwidJzmDnexYuWTsOEM=");
    EXPECT_EQ(hmacSha256Base64("", "").size(), 44u);
    // The key is read only up to its first zero byte, so the key "Jefe", a zero byte and "tail"
    // signs the same as "Jefe".
    EXPECT_EQ(hmacSha256Base64(std::string("Jefe\0tail", 9), "what do ya want for nothing?"), mac);
}

// Keys on both sides of the 64-byte block: up to 64 bytes are zero-padded,
// longer ones hashed first. Messages of every length around the block too.
TEST(HmacSha256, AgreesWithOpenSslForKeysAroundTheBlockSize) {
    // A fixed seed keeps the random keys and messages the same on every run.
    std::mt19937 rng(2024);
    const size_t keyLengths[] = {0, 1, 20, 63, 64, 65, 100, 128, 200};
    for (size_t keyLength : keyLengths) {
        // SHA-256 padding adds at least 9 bytes, so 55 still fits in one 64-byte block and 56 does
        // not; 64 is exactly one block and the larger lengths span several.
        for (size_t messageLength : {0, 1, 55, 56, 64, 119, 200}) {
            std::string key(keyLength, '\0');
            for (auto& c : key) c = char(1 + rng() % 255);  // no zero bytes: the whole key counts
            std::string message(messageLength, '\0');
            for (auto& c : message) c = char(rng());
            EXPECT_EQ(hmacSha256Base64(key, message), opensslHmacBase64(key, message))
                << "key " << keyLength << " message " << messageLength;
        }
    }
}

// Signatures made at the same time on several threads each keep their own value.
TEST(HmacSha256, ConcurrentCallsDoNotShareAResult) {
    const int kThreads = 4;
    std::vector<std::string> got(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &got] {
            std::string key = "key" + std::to_string(t);
            std::string last;
            // Two thousand calls per thread widen the window in which any shared state would mix
            // results between threads.
            for (int i = 0; i < 2000; ++i) last = hmacSha256Base64(key, "message");
            // Each thread writes only its own slot, so got needs no lock, and the joins below
            // finish every write before the checks.
            got[size_t(t)] = last;
        });
    }
    for (auto& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(got[size_t(t)], opensslHmacBase64("key" + std::to_string(t), "message")) << t;
    }
}
