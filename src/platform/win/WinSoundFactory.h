#pragma once
// The sound factory of this platform: effects as WinSound, music as WinMusic,
// both over the kit's sound player. The shell installs it for the process.

#include "media/SoundFactory.h"

class WinSoundFactory : public SoundFactory {
public:
    std::unique_ptr<Sound> createSound(const std::string& path, bool loop) override;
    std::unique_ptr<Music> createMusic(const std::string& path) override;
};
