#include "utils/Base64.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <random>
#include <string>
#include <vector>

namespace {

std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += char(v);
    return out;
}

std::string encode(const std::string& s) { return base64Encode(s.data(), s.size()); }

}  // namespace

// RFC 4648 section 10.
TEST(Base64, EncodesThePublishedVectors) {
    const struct { const char* plain; const char* encoded; } cases[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& c : cases) EXPECT_EQ(encode(c.plain), c.encoded) << c.plain;
    EXPECT_EQ(base64Encode(nullptr, 0), "");
    // The two characters past Z/z/9 in the standard alphabet.
    EXPECT_EQ(encode(bytes({0xfb, 0xff, 0xbf})), "+/+/");
}

// Decoding returns the decoded bytes plus zero bytes up to 3 * n / 4 + 1 in all.
TEST(Base64, DecodeReturnsBytesFollowedByZeroFill) {
    const struct { std::string text; std::string expected; } cases[] = {
        {"", bytes({0})},
        {"Zm9v", std::string("foo") + bytes({0})},
        {"Zm8=", std::string("fo") + bytes({0, 0})},
        {"Zg==", std::string("f") + bytes({0, 0, 0})},
        {"Zm9vYmFy", std::string("foobar") + bytes({0})},
        {"+/+/", bytes({0xfb, 0xff, 0xbf, 0})},
        // A space after two characters ends the data: one byte from a leftover pair.
        {"Zm Zm9v", std::string("f") + std::string(5, '\0')},
        // A line break or a foreign character stops decoding too.
        {"Zm9v\nYmFy", std::string("foo") + std::string(4, '\0')},
        {"Zm9v*YmFy", std::string("foo") + std::string(4, '\0')},
        // A single leftover character carries no whole byte.
        {"Zm9vY", std::string("foo") + std::string(1, '\0')},
        {"Zm9vYm", std::string("foob") + std::string(1, '\0')},
        // Decoding stops at the first "=", even mid-text.
        {"Zg==Zm9v", std::string("f") + std::string(6, '\0')},
    };
    for (const auto& c : cases) {
        std::string got = base64Decode(c.text);
        EXPECT_EQ(got.size(), 3 * c.text.size() / 4 + 1) << c.text;
        EXPECT_EQ(got, c.expected) << c.text;
    }
}

TEST(Base64, DecodeIntoWritesNoMoreThanTheDecodedBytes) {
    std::vector<unsigned char> buffer(8, 0xee);
    base64DecodeInto("Zm8=", buffer.data());
    EXPECT_EQ(buffer[0], 'f');
    EXPECT_EQ(buffer[1], 'o');
    for (size_t i = 2; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0xee) << i;
}

TEST(Base64, AgreesWithOpenSslOnRandomInput) {
    std::mt19937 rng(1234);
    for (size_t length = 0; length < 300; ++length) {
        std::vector<unsigned char> plain(length);
        for (auto& b : plain) b = static_cast<unsigned char>(rng());
        std::vector<unsigned char> expected(4 * ((length + 2) / 3) + 1);
        int written = EVP_EncodeBlock(expected.data(), plain.data(), int(length));
        std::string ours = base64Encode(plain.data(), plain.size());
        ASSERT_EQ(ours, std::string(reinterpret_cast<char*>(expected.data()), size_t(written)));

        std::string back = base64Decode(ours);
        ASSERT_EQ(back.size(), 3 * ours.size() / 4 + 1);
        EXPECT_EQ(back.substr(0, length), std::string(plain.begin(), plain.end()));
        EXPECT_EQ(back.substr(length), std::string(back.size() - length, '\0'));
    }
}

// Decoding takes whole groups of four at a time until a foreign character and
// the rest one by one: a character outside the alphabet at any place ends the
// data there, and whole groups before it decode as OpenSSL decodes them.
TEST(Base64, AForeignCharacterAnywhereEndsTheDataThere) {
    std::mt19937 rng(99);
    std::vector<unsigned char> plain(60);
    for (auto& b : plain) b = static_cast<unsigned char>(rng());
    const std::string text = base64Encode(plain.data(), plain.size());
    for (size_t cut = 0; cut <= text.size(); ++cut) {
        for (char foreign : {'*', '=', '\n', '\x80'}) {
            std::string broken = text;
            broken.insert(cut, 1, foreign);
            std::string expected = base64Decode(text.substr(0, cut));
            expected.resize(3 * broken.size() / 4 + 1, '\0');
            ASSERT_EQ(base64Decode(broken), expected) << cut;
        }
        if (cut % 4 != 0) continue;
        std::vector<unsigned char> reference(3 * cut / 4 + 1);
        const int written = EVP_DecodeBlock(reference.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                            static_cast<int>(cut));
        ASSERT_EQ(written, static_cast<int>(3 * cut / 4));
        EXPECT_EQ(base64Decode(text.substr(0, cut)).substr(0, size_t(written)),
                  std::string(reference.begin(), reference.begin() + written)) << cut;
    }
}
