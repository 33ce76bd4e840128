#pragma once
// Makes the platform's sound objects. The shell installs one factory for the
// process before anything is loaded; the sound table's loader threads ask it
// too. This base makes nothing.

#include "media/Sound.h"

#include <memory>
#include <string>

class SoundFactory {
public:
    virtual ~SoundFactory() = default;
    // A sound effect played from the file; null when none can be made. The
    // loop flag is the table's; the platform decides what to do with it.
    virtual std::unique_ptr<Sound> createSound(const std::string& path, bool loop);
    // A streamed track; null when none can be made.
    virtual std::unique_ptr<Music> createMusic(const std::string& path);
};

// The process-wide factory; null while none is installed. installSoundFactory
// deletes the one installed before: no sound may be loading then.
SoundFactory* getSoundFactory();
void installSoundFactory(std::unique_ptr<SoundFactory> factory);
