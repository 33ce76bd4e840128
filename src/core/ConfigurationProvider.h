#pragma once
// Tells where a data file lives by its role: "game_file" (the games list) and
// "element_images_file" (the element image description); any other role gives
// the empty text. The application implements it.

#include <string>

class ConfigurationProvider {
public:
    virtual ~ConfigurationProvider() = default;
    virtual std::string getPath(const std::string& role) = 0;
};
