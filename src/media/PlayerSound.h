#pragma once
// A sound effect over the kit's sound player: the file is decoded whole at
// construction and every play starts a new channel beside the others, so the
// channel is the playback's handle. A file that cannot be loaded leaves an
// object that plays nothing (the player logs the failure).

#include "kit/ofSoundPlayer.h"
#include "media/Sound.h"

#include <string>

class PlayerSound : public Sound {
public:
    explicit PlayerSound(const std::string& path);

    // Resumes the channels when they are paused, else starts a new one.
    void play() override;
    void stop() override;
    // Every live channel and every later one.
    void setVolume(float level) override;
    SoundHandle playInstance(int loop) override;
    void stopInstance(SoundHandle handle) override;

private:
    ofSoundPlayer m_player;
};
