#pragma once
// PBKDF2 with HMAC-SHA256 (RFC 8018), for secrets the player chooses and the
// program must recognise later without keeping them.

#include <cstddef>
#include <cstdint>
#include <string>

// The derived key of `length` bytes; empty for 0 iterations or length 0.
std::string pbkdf2HmacSha256(const std::string& password, const std::string& salt, uint32_t iterations,
                             size_t length);
