#pragma once
// The AES inverse cipher (FIPS 197) and CBC deciphering (NIST SP 800-38A): the
// settings store deciphers its enciphered values with it. Only the deciphering
// direction exists; no padding is checked or removed.

#include <cstddef>
#include <cstdint>

// Round count and the round keys of the equivalent inverse cipher.
struct AesKeySchedule {
    int rounds = 0;
    uint32_t roundKeys[60] = {};
};

// 0 for a 128-, 192- or 256-bit key; any other size answers 1 and leaves the
// schedule as it was, and it must then not be used.
int aesSetKey(int keyBits, const uint8_t* key, AesKeySchedule& schedule);

// One 16-byte block; input and output may be the same.
void aesDecryptBlock(const uint8_t* input, const AesKeySchedule& schedule, uint8_t* output);

// Deciphers the whole 16-byte blocks of input into output; trailing bytes of a
// partial block are copied still enciphered. The caller's iv is left as it is,
// and input and output may be the same buffer.
void aesCbcDecrypt(const AesKeySchedule& schedule, const uint8_t* iv, const uint8_t* input,
                   uint8_t* output, size_t length);
