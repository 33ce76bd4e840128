/*
 * The S-box and inverse-round tables are built once from GF(2^8) arithmetic. aesSetKey expands a
 * key into the equivalent inverse cipher's round keys in reverse order. Each block is then
 * deciphered with four table lookups per column word, and CBC chains the blocks. A schedule must
 * be filled by aesSetKey before the deciphering functions read it.
 */
#include "utils/Aes.h"

#include <cstring>

namespace {

// This multiplies by x modulo x^8+x^4+x^3+x+1: a top bit shifted out folds back as 0x1b, so 0x80
// gives 0x1b and 0x57 gives 0xae.
uint8_t xtime(uint8_t x) { return uint8_t((x << 1) ^ ((x & 0x80) ? 0x1b : 0)); }

// Shift-and-add: each set bit of b adds a times that power of x, so gmul(a, 0x13) sums a, xtime(a)
// and a·x^4.
uint8_t gmul(uint8_t a, uint8_t b) {
    uint8_t product = 0;
    while (b) {
        if (b & 1) product ^= a;
        a = xtime(a);
        b >>= 1;
    }
    return product;
}

uint32_t rotr8(uint32_t x) { return (x >> 8) | (x << 24); }

// The S-box, its inverse and the four inverse-round tables (inverse S-box and
// InvMixColumns combined, one per byte position). Derived from the field
// arithmetic rather than typed in, and built once on first use; a function
// static makes that first use safe from any thread.
struct AesTables {
    uint8_t sbox[256];
    uint8_t inverseSbox[256];
    uint32_t td[4][256];

    AesTables() {
        // Walk the multiplicative group with generator 3 to pair every
        // element with its inverse.
        uint8_t inverse[256] = {0};
        uint8_t power[255];
        uint8_t x = 1;
        for (int i = 0; i < 255; ++i) {
            power[i] = x;
            // x ^ xtime(x) is x times 3, so power[i] holds 3 to the i.
            x = uint8_t(x ^ xtime(x));
        }
        // 3^i times 3^(255−i) is 3^255 = 1; zero has no inverse and keeps 0.
        for (int i = 0; i < 255; ++i) inverse[power[i]] = power[(255 - i) % 255];
        for (int v = 0; v < 256; ++v) {
            uint8_t b = inverse[v];
            uint8_t s = b;
            // This is the affine step: b xored with its left rotations by one to four bits, then
            // with 0x63.
            for (int r = 1; r <= 4; ++r) s ^= uint8_t((b << r) | (b >> (8 - r)));
            s ^= 0x63;
            sbox[v] = s;
            inverseSbox[s] = uint8_t(v);
        }
        for (int v = 0; v < 256; ++v) {
            uint8_t s = inverseSbox[v];
            // This is one InvMixColumns column of the byte, with coefficients 0e, 09, 0d, 0b from
            // the top byte down; td[t] is that word rotated right by 8·t bits, for the byte in row
            // t.
            uint32_t word = (uint32_t(gmul(s, 0x0e)) << 24) | (uint32_t(gmul(s, 0x09)) << 16) |
                            (uint32_t(gmul(s, 0x0d)) << 8) | uint32_t(gmul(s, 0x0b));
            for (int t = 0; t < 4; ++t) {
                td[t][v] = word;
                word = rotr8(word);
            }
        }
    }
};

const AesTables& tables() {
    static const AesTables instance;
    return instance;
}

uint32_t loadBigEndian(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

void storeBigEndian(uint32_t v, uint8_t* p) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

uint32_t subWord(const AesTables& t, uint32_t w) {
    return (uint32_t(t.sbox[w >> 24]) << 24) | (uint32_t(t.sbox[(w >> 16) & 0xff]) << 16) |
           (uint32_t(t.sbox[(w >> 8) & 0xff]) << 8) | uint32_t(t.sbox[w & 0xff]);
}

// InvMixColumns of one round-key word: the td tables undo the S-box they
// contain when fed the S-box of each byte.
uint32_t inverseMixColumn(const AesTables& t, uint32_t w) {
    // td[t][sbox[x]] is the InvMixColumns share of inverseSbox[sbox[x]], which is x itself.
    return t.td[0][t.sbox[w >> 24]] ^ t.td[1][t.sbox[(w >> 16) & 0xff]] ^
           t.td[2][t.sbox[(w >> 8) & 0xff]] ^ t.td[3][t.sbox[w & 0xff]];
}

}  // namespace

int aesSetKey(int keyBits, const uint8_t* key, AesKeySchedule& schedule) {
    int rounds;
    switch (keyBits) {
    case 128: rounds = 10; break;
    case 192: rounds = 12; break;
    case 256: rounds = 14; break;
    default: return 1;
    }
    const AesTables& t = tables();
    const int keyWords = keyBits / 32;
    // Counting the words of all round keys gives 44 for 128 bits, 52 for 192 and 60 for 256, which
    // is why w and roundKeys hold 60.
    const int totalWords = 4 * (rounds + 1);

    uint32_t w[60];
    for (int i = 0; i < keyWords; ++i) w[i] = loadBigEndian(key + 4 * i);
    uint8_t rcon = 1;
    for (int i = keyWords; i < totalWords; ++i) {
        uint32_t temp = w[i - 1];
        if (i % keyWords == 0) {
            // Every keyWords-th word is rotated one byte left, substituted, and xored with rcon in
            // its top byte; rcon runs 1, 2, 4 … 0x80, 0x1b, 0x36.
            temp = subWord(t, (temp << 8) | (temp >> 24)) ^ (uint32_t(rcon) << 24);
            rcon = xtime(rcon);
        } else if (keyWords > 6 && i % keyWords == 4) {
            temp = subWord(t, temp);
        }
        w[i] = w[i - keyWords] ^ temp;
    }

    // Equivalent inverse cipher: round keys in reverse order, the inner ones
    // passed through InvMixColumns.
    schedule.rounds = rounds;
    for (int r = 0; r <= rounds; ++r) {
        for (int c = 0; c < 4; ++c) {
            // Decryption round r uses encryption round rounds−r, so the schedule starts with the
            // last encryption key.
            uint32_t word = w[4 * (rounds - r) + c];
            if (r != 0 && r != rounds) word = inverseMixColumn(t, word);
            schedule.roundKeys[4 * r + c] = word;
        }
    }
    // The expanded words are zeroed before the stack frame is left.
    std::memset(w, 0, sizeof w);
    return 0;
}

void aesDecryptBlock(const uint8_t* input, const AesKeySchedule& schedule, uint8_t* output) {
    const AesTables& t = tables();
    const uint32_t* rk = schedule.roundKeys;
    uint32_t s0 = loadBigEndian(input) ^ rk[0];
    uint32_t s1 = loadBigEndian(input + 4) ^ rk[1];
    uint32_t s2 = loadBigEndian(input + 8) ^ rk[2];
    uint32_t s3 = loadBigEndian(input + 12) ^ rk[3];
    // Each inner round does InvShiftRows, InvSubBytes and InvMixColumns as lookups: the row-t byte
    // of new column j comes from column (j−t) mod 4, so t0 takes rows 1 to 3 from s3, s2 and s1.
    for (int r = 1; r < schedule.rounds; ++r) {
        rk += 4;
        uint32_t t0 = t.td[0][s0 >> 24] ^ t.td[1][(s3 >> 16) & 0xff] ^ t.td[2][(s2 >> 8) & 0xff] ^
                      t.td[3][s1 & 0xff] ^ rk[0];
        uint32_t t1 = t.td[0][s1 >> 24] ^ t.td[1][(s0 >> 16) & 0xff] ^ t.td[2][(s3 >> 8) & 0xff] ^
                      t.td[3][s2 & 0xff] ^ rk[1];
        uint32_t t2 = t.td[0][s2 >> 24] ^ t.td[1][(s1 >> 16) & 0xff] ^ t.td[2][(s0 >> 8) & 0xff] ^
                      t.td[3][s3 & 0xff] ^ rk[2];
        uint32_t t3 = t.td[0][s3 >> 24] ^ t.td[1][(s2 >> 16) & 0xff] ^ t.td[2][(s1 >> 8) & 0xff] ^
                      t.td[3][s0 & 0xff] ^ rk[3];
        s0 = t0;
        s1 = t1;
        s2 = t2;
        s3 = t3;
    }
    rk += 4;
    const uint8_t* si = t.inverseSbox;
    // The final round has no InvMixColumns, so it looks up plain inverse S-box bytes, with the
    // same row shifting.
    auto last = [si](uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        return (uint32_t(si[a >> 24]) << 24) | (uint32_t(si[(b >> 16) & 0xff]) << 16) |
               (uint32_t(si[(c >> 8) & 0xff]) << 8) | uint32_t(si[d & 0xff]);
    };
    storeBigEndian(last(s0, s3, s2, s1) ^ rk[0], output);
    storeBigEndian(last(s1, s0, s3, s2) ^ rk[1], output + 4);
    storeBigEndian(last(s2, s1, s0, s3) ^ rk[2], output + 8);
    storeBigEndian(last(s3, s2, s1, s0) ^ rk[3], output + 12);
}

void aesCbcDecrypt(const AesKeySchedule& schedule, const uint8_t* iv, const uint8_t* input,
                   uint8_t* output, size_t length) {
    if (length == 0) return;
    // Copying first also carries a trailing partial block across unchanged.
    if (output != input) std::memmove(output, input, length);
    uint8_t previous[16];
    uint8_t current[16];
    std::memcpy(previous, iv, 16);
    for (size_t offset = 0; offset + 16 <= length; offset += 16) {
        // Deciphering in place overwrites the ciphertext that the next block
        // chains on, so keep it first.
        std::memcpy(current, output + offset, 16);
        aesDecryptBlock(current, schedule, output + offset);
        // The plaintext is the deciphered block xored with the previous ciphertext block, or with
        // the iv for the first block.
        for (int i = 0; i < 16; ++i) output[offset + i] ^= previous[i];
        std::memcpy(previous, current, 16);
    }
}
