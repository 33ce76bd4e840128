#include "platform/win/WinSoundFactory.h"

#include "platform/win/WinMusic.h"
#include "platform/win/WinSound.h"

// Looping is asked per playback (Sound::playInstance); the table's flag
// changes nothing here.
std::unique_ptr<Sound> WinSoundFactory::createSound(const std::string& path, bool loop) {
    (void)loop;
    return std::make_unique<WinSound>(path);
}

std::unique_ptr<Music> WinSoundFactory::createMusic(const std::string& path) {
    return std::make_unique<WinMusic>(path);
}
