#pragma once
// Settings that must never leave the machine, be set from outside or be
// shown: the cipher key, the social networks' tokens and secrets, the push
// token and the cloud store's access signatures. The settings store writes
// them to the player's file sealed (sealSecret) under its cipher key, never
// in the clear; the cipher key itself, which they are sealed under, is the
// one written as it is.

#include <string>

bool isSecretSetting(const std::string& key);

// The value as the settings file keeps it: "sealed:" and the Base64 of a
// random nonce, the AES-128-GCM ciphertext and its tag under the 16-byte key.
// Empty when the key has another length or the cipher fails.
std::string sealSecret(const std::string& key, const std::string& plain);
// Whether the text is a sealed value.
bool isSealedSecret(const std::string& text);
// The plain value of a sealed one; false when the key has another length or
// the text was not sealed under this key or has been changed.
bool unsealSecret(const std::string& key, const std::string& sealed, std::string& plain);
