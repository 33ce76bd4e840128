#pragma once
// Settings that must never leave the machine, be set from outside or be
// shown: the cipher key, the social networks' tokens and secrets, the push
// token and the cloud store's access signatures.

#include <string>

bool isSecretSetting(const std::string& key);
