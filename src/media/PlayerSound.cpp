/*
 * Plays a sound effect from a file that is loaded whole and set to multi-play, so each play call
 * starts a new channel and playInstance returns that channel as its handle.
 */
#include "media/PlayerSound.h"

PlayerSound::PlayerSound(const std::string& path) {
    name = path;
    m_player.loadSound(path, false);
    m_player.setMultiPlay(true);
}

void PlayerSound::play() {
    if (m_player.getIsPlaying() && m_player.getIsPaused()) {
        m_player.setPaused(false);
    } else {
        m_player.play();
    }
}

void PlayerSound::stop() { m_player.stop(); }

void PlayerSound::setVolume(float level) { m_player.setVolume(level); }

SoundHandle PlayerSound::playInstance(int loop) {
    ofSoundChannel channel = m_player.play();
    // A zero channel means nothing started; it comes back as handle 0, which stopInstance ignores.
    if (channel) m_player.setLoop(channel, loop != 0);
    return static_cast<SoundHandle>(channel);
}

void PlayerSound::stopInstance(SoundHandle handle) {
    if (handle != 0) m_player.stopChannel(static_cast<ofSoundChannel>(handle));
}
