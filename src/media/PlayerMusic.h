#pragma once
// A streamed music track over the kit's sound player: one channel at a time,
// paused and resumed in place, started over on a new channel after a stop.
// It never tells its delegate that the track ended: the music manager sees
// that through isPlaying.

#include "kit/ofSoundPlayer.h"
#include "media/Sound.h"

#include <string>

class PlayerMusic : public Music {
public:
    explicit PlayerMusic(const std::string& path);

    // Resumes the paused channel, else starts the track on a new one.
    void play() override;
    void stop() override;
    // The channel's volume, kept for the next channel too.
    void setVolume(float level) override;
    bool isPlaying() override;
    void pause() override;
    double getPosition() override;
    bool canSeek() override { return true; }
    void setPosition(double milliseconds) override;
    void update(double& elapsedMs) override;

private:
    ofSoundPlayer m_player;
    ofSoundChannel m_channel = 0;
};
