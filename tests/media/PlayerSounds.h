#pragma once
// The sound factory of the tests from the media layer up: effects and music
// tracks over the kit's sound player, as the platform's factory makes them.

#include <memory>
#include <string>

#include "media/PlayerMusic.h"
#include "media/PlayerSound.h"
#include "media/SoundFactory.h"

class PlayerSoundFactory : public SoundFactory {
public:
    std::unique_ptr<Sound> createSound(const std::string& path, bool) override {
        return std::make_unique<PlayerSound>(path);
    }
    std::unique_ptr<Music> createMusic(const std::string& path) override { return std::make_unique<PlayerMusic>(path); }
};
