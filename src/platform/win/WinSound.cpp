/*
 * A sound effect over the kit's sound player, loaded with multi-play so one sample can overlap
 * itself. Play and stop act on the player as a whole, while handles track single channels.
 */
#include "platform/win/WinSound.h"

WinSound::WinSound(const std::string& path) {
    name = path;
    m_player.loadSound(path, false);
    m_player.setMultiPlay(true);
}

void WinSound::play() {
    if (m_player.getIsPlaying() && m_player.getIsPaused()) {
        m_player.setPaused(false);
    } else {
        m_player.play();
    }
}

void WinSound::stop() { m_player.stop(); }

void WinSound::setVolume(float level) { m_player.setVolume(level); }

SoundHandle WinSound::playInstance(int loop) {
    ofSoundChannel channel = m_player.play();
    // A zero channel is returned as handle 0 without setting the loop, and stopInstance ignores 0.
    if (channel) m_player.setLoop(channel, loop != 0);
    return static_cast<SoundHandle>(channel);
}

void WinSound::stopInstance(SoundHandle handle) {
    if (handle != 0) m_player.stopChannel(static_cast<ofSoundChannel>(handle));
}
