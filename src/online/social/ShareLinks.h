#pragma once
// The addresses a share carries: the game's page with the post type, the
// picture of an element or an achievement on the share-picture host, and the
// endpoints they are built on. Read from the settings each time.

#include <string>

// The setting's address without trailing slashes; empty without settings.
std::string shareAddress(const char* settingKey);
// The game's page on the network with the post type of this build.
std::string makeShareLink();
// The picture address of an element ("Rain Cloud" → ".../rain_cloud.png").
std::string elementImagePath(const std::string& element);
// The picture address of an achievement: host, short game id with its
// suffix, "/achievements/", the id, ".png".
std::string achievementImagePath(const std::string& id);
