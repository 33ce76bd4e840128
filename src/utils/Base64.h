#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks). Used by the
// settings decipher, the cloud save payload and the analytics signature.
// Decoding never fails: it stops at the first "=" or foreign character.

#include <cstddef>
#include <string>

// "" for an empty input; otherwise a multiple of four characters.
std::string base64Encode(const void* bytes, size_t length);

// Writes the decoded bytes to output, which must hold 3 * n / 4 + 1 bytes for a
// text of n characters. Nothing is reported and no count is returned.
void base64DecodeInto(const std::string& text, unsigned char* output);

// The decoded bytes followed by zero bytes, 3 * n / 4 + 1 bytes in all, so a
// caller that wants text can read it up to the first zero byte.
std::string base64Decode(const std::string& text);
