/*
 * Checks the AES decryption helpers against published single-block and CBC vectors, against
 * OpenSSL's encryption of random data, and for refusal of unsupported key sizes. Small helpers
 * turn hex text into bytes, build a key schedule from a hex key, and encipher with OpenSSL in CBC
 * mode without padding. Each test schedules a key first, then deciphers both into a separate
 * buffer and in place, and compares the result with the known plain text.
 */
#include "utils/Aes.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Takes two hex digits at a time, and an odd trailing digit is dropped: "abc" gives the single
// byte 0xab.
std::vector<uint8_t> fromHex(const std::string& hex) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// The bit count comes from the byte count, so a 32-digit hex key asks for 128 bits. A nonzero
// result fails the current test, but the key bytes are still returned.
std::vector<uint8_t> schedule(const std::string& keyHex, AesKeySchedule& ks) {
    std::vector<uint8_t> key = fromHex(keyHex);
    EXPECT_EQ(aesSetKey(int(key.size() * 8), key.data(), ks), 0);
    return key;
}

// Any size other than 16 or 24 bytes is labelled 256-bit. The name only appears in failure
// messages.
const char* cipherName(size_t keyBytes) {
    return keyBytes == 16 ? "AES-128-CBC" : keyBytes == 24 ? "AES-192-CBC" : "AES-256-CBC";
}

// Padding is off, so the output holds exactly the input's whole blocks. The buffer has 16 spare
// bytes for the final call and is then shrunk to what was written.
std::vector<uint8_t> opensslCbcEncrypt(const std::vector<uint8_t>& key, const uint8_t* iv,
                                       const std::vector<uint8_t>& plain) {
    const EVP_CIPHER* cipher = key.size() == 16 ? EVP_aes_128_cbc()
                               : key.size() == 24 ? EVP_aes_192_cbc()
                                                  : EVP_aes_256_cbc();
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    std::vector<uint8_t> out(plain.size() + 16);
    int n = 0, tail = 0;
    EVP_EncryptInit_ex(ctx, cipher, nullptr, key.data(), iv);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EVP_EncryptUpdate(ctx, out.data(), &n, plain.data(), int(plain.size()));
    EVP_EncryptFinal_ex(ctx, out.data() + n, &tail);
    EVP_CIPHER_CTX_free(ctx);
    out.resize(size_t(n + tail));
    return out;
}

}  // namespace

// FIPS 197 appendix B and C.1-C.3: one block under each key size.
TEST(Aes, DecryptBlockMatchesFips197) {
    const struct { const char* key; const char* plain; const char* cipher; } cases[] = {
        {"2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734",
         "3925841d02dc09fbdc118597196a0b32"},
        {"000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
         "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {"000102030405060708090a0b0c0d0e0f1011121314151617", "00112233445566778899aabbccddeeff",
         "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
         "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
    };
    for (const auto& c : cases) {
        AesKeySchedule ks;
        schedule(c.key, ks);
        std::vector<uint8_t> in = fromHex(c.cipher);
        uint8_t out[16];
        aesDecryptBlock(in.data(), ks, out);
        EXPECT_EQ(std::vector<uint8_t>(out, out + 16), fromHex(c.plain)) << c.key;
        aesDecryptBlock(in.data(), ks, in.data());  // in place
        EXPECT_EQ(in, fromHex(c.plain)) << c.key;
    }
}

// NIST SP 800-38A F.2.2, F.2.4 and F.2.6 (CBC deciphering, four blocks).
TEST(Aes, CbcDecryptMatchesSp80038a) {
    const std::string plain =
        "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
        "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";
    const struct { const char* key; const char* cipher; } cases[] = {
        {"2b7e151628aed2a6abf7158809cf4f3c",
         "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
         "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"},
        {"8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b",
         "4f021db243bc633d7178183a9fa071e8b4d9ada9ad7dedf4e5e738763f69145a"
         "571b242012fb7ae07fa9baac3df102e008b0e27988598881d920a9e64f5615cd"},
        {"603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
         "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
         "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b"},
    };
    const std::vector<uint8_t> iv = fromHex("000102030405060708090a0b0c0d0e0f");
    for (const auto& c : cases) {
        AesKeySchedule ks;
        schedule(c.key, ks);
        std::vector<uint8_t> in = fromHex(c.cipher);
        // The function is handed a copy of the iv, so the check below can see whether it writes to
        // the iv it was given.
        std::vector<uint8_t> ivCopy = iv;
        std::vector<uint8_t> out(in.size());
        aesCbcDecrypt(ks, ivCopy.data(), in.data(), out.data(), in.size());
        EXPECT_EQ(out, fromHex(plain)) << c.key;
        EXPECT_EQ(ivCopy, iv) << "the caller's iv must not change";
        // This time the shared iv is passed directly and input and output are the same buffer.
        aesCbcDecrypt(ks, iv.data(), in.data(), in.data(), in.size());
        EXPECT_EQ(in, fromHex(plain)) << "in place, " << c.key;
    }
}

TEST(Aes, SetKeyRefusesOtherSizesAndKeepsTheSchedule) {
    // Sizes 128, 192 and 256 only read 16, 24 and 32 of these bytes, so one 32-byte key serves
    // every case.
    const std::vector<uint8_t> key(32, 0x42);
    AesKeySchedule ks;
    ASSERT_EQ(aesSetKey(128, key.data(), ks), 0);
    // A snapshot of a valid schedule: each refused size must return 1 and leave every byte of the
    // schedule as it was, including for 0 and negative bit counts.
    AesKeySchedule before = ks;
    for (int bits : {0, 64, 127, 216, 255, 512, -128}) {
        EXPECT_EQ(aesSetKey(bits, key.data(), ks), 1) << bits;
        EXPECT_EQ(std::memcmp(&ks, &before, sizeof ks), 0) << bits;
    }
    // The round counts expected for each accepted key size are 10, 12 and 14.
    const struct { int bits; int rounds; } sizes[] = {{128, 10}, {192, 12}, {256, 14}};
    for (const auto& s : sizes) {
        EXPECT_EQ(aesSetKey(s.bits, key.data(), ks), 0);
        EXPECT_EQ(ks.rounds, s.rounds);
    }
}

// A partial last block stays as it was: 20 bytes give 16 deciphered and 4 copied.
TEST(Aes, CbcDecryptLeavesAPartialBlockEnciphered) {
    const std::vector<uint8_t> key = fromHex("2b7e151628aed2a6abf7158809cf4f3c");
    const uint8_t iv[16] = {0};
    std::vector<uint8_t> plain(16, 'p');
    std::vector<uint8_t> cipher = opensslCbcEncrypt(key, iv, plain);
    // Four more bytes make a 20-byte input whose tail is shorter than a block, so it should be
    // copied, not deciphered.
    for (uint8_t b : {0xde, 0xad, 0xbe, 0xef}) cipher.push_back(b);

    AesKeySchedule ks;
    schedule("2b7e151628aed2a6abf7158809cf4f3c", ks);
    std::vector<uint8_t> out(20, 0);
    aesCbcDecrypt(ks, iv, cipher.data(), out.data(), out.size());
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 16), plain);
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + 16, out.end()), (std::vector<uint8_t>{0xde, 0xad, 0xbe, 0xef}));

    // Deciphering in place must give the same 20 bytes as deciphering into a separate buffer.
    std::vector<uint8_t> inPlace = cipher;
    aesCbcDecrypt(ks, iv, inPlace.data(), inPlace.data(), inPlace.size());
    EXPECT_EQ(inPlace, out);

    // Five bytes is less than one block, so nothing is deciphered and the output equals the input.
    std::vector<uint8_t> shortInput = {1, 2, 3, 4, 5};
    std::vector<uint8_t> shortOut(5, 0);
    aesCbcDecrypt(ks, iv, shortInput.data(), shortOut.data(), shortOut.size());
    EXPECT_EQ(shortOut, shortInput);
}

// Random keys, ivs and lengths enciphered by OpenSSL come back through ours.
TEST(Aes, DeciphersWhatOpenSslEnciphers) {
    // The fixed seed gives the same 120 cases on every run. Plain text is 1 to 8 whole blocks (16
    // to 128 bytes), because the OpenSSL helper runs without padding.
    std::mt19937 rng(55);
    for (size_t keyBytes : {16, 24, 32}) {
        for (int round = 0; round < 40; ++round) {
            std::vector<uint8_t> key(keyBytes);
            for (auto& b : key) b = uint8_t(rng());
            uint8_t iv[16];
            for (auto& b : iv) b = uint8_t(rng());
            std::vector<uint8_t> plain(16 * (1 + rng() % 8));
            for (auto& b : plain) b = uint8_t(rng());
            std::vector<uint8_t> cipher = opensslCbcEncrypt(key, iv, plain);

            AesKeySchedule ks;
            ASSERT_EQ(aesSetKey(int(keyBytes * 8), key.data(), ks), 0);
            // Deciphered in place, so the cipher buffer itself must end up equal to the plain
            // text.
            aesCbcDecrypt(ks, iv, cipher.data(), cipher.data(), cipher.size());
            ASSERT_EQ(cipher, plain) << cipherName(keyBytes) << " round " << round;
        }
    }
}
