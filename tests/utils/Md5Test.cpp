/*
 * Checks the MD5 helpers: md5Hex against published vectors and OpenSSL's EVP_md5, and the
 * streaming Md5Context path, where md5HexDigest only gives a value after md5Init, md5Update and
 * md5Final have run in that order.
 */
#include "utils/Md5.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <random>
#include <string>

namespace {

// Reference digest from OpenSSL, as lower-case hex.
std::string opensslMd5Hex(const std::string& data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(data.data(), data.size(), digest, &length, EVP_md5(), nullptr);
    std::string out;
    char hex[3];
    for (unsigned i = 0; i < length; ++i) {
        snprintf(hex, sizeof hex, "%02x", digest[i]);
        out += hex;
    }
    return out;
}

}  // namespace

// RFC 1321 appendix A.5.
TEST(Md5, HexMatchesThePublishedSuite) {
    const struct { const char* text; const char* hex; } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases) EXPECT_EQ(md5Hex(c.text), c.hex) << c.text;
}

TEST(Md5, HashesEveryByteOfTheTextIncludingZeros) {
    std::string withZero("ab\0cd", 5);
    EXPECT_EQ(md5Hex(withZero), opensslMd5Hex(withZero));
    // The std::string carries its own length, so the zero byte and what follows are hashed and the
    // digest differs from that of "ab".
    EXPECT_NE(md5Hex(withZero), md5Hex("ab"));
}

TEST(Md5, HexDigestIsEmptyUntilFinalised) {
    Md5Context context;
    md5Init(context);
    md5Update(context, "abc", 3);
    // Before md5Final the hex digest is empty, not a partial value.
    EXPECT_EQ(md5HexDigest(context), "");
    md5Final(context);
    EXPECT_EQ(md5HexDigest(context), "900150983cd24fb0d6963f7d28e17f72");
}

// Lengths around the 55/56/64-byte padding boundaries, fed whole and in odd
// pieces, against OpenSSL.
TEST(Md5, AgreesWithOpenSslAcrossBlockBoundaries) {
    std::mt19937 rng(99);
    for (size_t length = 0; length < 260; ++length) {
        std::string data(length, '\0');
        for (auto& c : data) c = char(rng());
        std::string expected = opensslMd5Hex(data);
        std::string whole = md5Hex(data);
        ASSERT_EQ(whole, expected) << length;
        ASSERT_EQ(whole.size(), 32u);

        Md5Context context;
        md5Init(context);
        // Step sizes cycle from 1 to 7 bytes, so pieces cross the 64-byte block edges at different
        // offsets.
        size_t step = 1 + length % 7;
        // std::min keeps the last piece within the data.
        for (size_t i = 0; i < length; i += step) md5Update(context, data.data() + i, std::min(step, length - i));
        md5Final(context);
        ASSERT_EQ(md5HexDigest(context), expected) << length;
    }
}
