/*
 * Tests the incremental SHA-256 functions. sha256Hex feeds a text through init, update and final
 * in pieces of a chosen size, so each digest is checked both whole and split across block edges.
 * The expected digests come from published examples and from OpenSSL's EVP_Digest on random data.
 * One test checks that final leaves every byte of the context zero.
 */
#include "utils/Sha256.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <random>
#include <string>

namespace {

std::string hex(const uint8_t* p, size_t n) {
    std::string out;
    char buf[3];
    for (size_t i = 0; i < n; ++i) {
        snprintf(buf, sizeof buf, "%02x", p[i]);
        out += buf;
    }
    return out;
}

// Pieces of step bytes with a shorter last one; an empty text makes no update call at all and goes
// straight to final.
std::string sha256Hex(const std::string& data, size_t step) {
    Sha256Context context;
    sha256Init(context);
    for (size_t i = 0; i < data.size(); i += step) {
        sha256Update(context, data.data() + i, std::min(step, data.size() - i));
    }
    Sha256Digest digest = sha256Final(context);
    return hex(digest.data(), digest.size());
}

}  // namespace

// FIPS 180-4 examples (one block, two blocks, a million "a") and the empty message.
TEST(Sha256, MatchesThePublishedExamples) {
    const struct { std::string text; const char* hex; } cases[] = {
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    };
    for (const auto& c : cases) {
        // First the whole text in one update, then in 13-byte pieces, which split the 64-byte
        // blocks at shifting offsets.
        EXPECT_EQ(sha256Hex(c.text, c.text.size() ? c.text.size() : 1), c.hex) << c.text.size();
        EXPECT_EQ(sha256Hex(c.text, 13), c.hex) << c.text.size();
    }
}

TEST(Sha256, FinalWipesTheContext) {
    Sha256Context context;
    sha256Init(context);
    sha256Update(context, "secret", 6);
    sha256Final(context);
    // Every byte of the context is read, so buffered input, length counters and chaining state
    // must all have been cleared.
    const unsigned char* raw = reinterpret_cast<const unsigned char*>(&context);
    for (size_t i = 0; i < sizeof context; ++i) ASSERT_EQ(raw[i], 0) << i;
}

TEST(Sha256, AgreesWithOpenSslAcrossBlockBoundaries) {
    std::mt19937 rng(7);
    // Lengths 0 to 259 pass 55 and 56, where padding first needs a second block, and several
    // multiples of 64. The piece size 1 + length % 11 varies from 1 to 11 bytes with the length.
    for (size_t length = 0; length < 260; ++length) {
        std::string data(length, '\0');
        for (auto& c : data) c = char(rng());
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int n = 0;
        EVP_Digest(data.data(), data.size(), digest, &n, EVP_sha256(), nullptr);
        ASSERT_EQ(sha256Hex(data, 1 + length % 11), hex(digest, n)) << length;
    }
}
