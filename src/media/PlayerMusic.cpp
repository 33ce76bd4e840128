#include "media/PlayerMusic.h"

PlayerMusic::PlayerMusic(const std::string& path) {
    name = path;
    m_player.loadSound(path, true);
}

void PlayerMusic::play() {
    if (m_channel && m_player.getIsPausedChannel(m_channel)) {
        m_player.setPausedChannel(m_channel, false);
    } else {
        m_channel = m_player.play();
    }
}

void PlayerMusic::stop() {
    m_player.stopChannel(m_channel);
    m_channel = 0;
}

// The player's volume, not only the channel's: a list fading in starts its
// track silent, and a new channel must not begin at full volume.
void PlayerMusic::setVolume(float level) { m_player.setVolume(level); }

bool PlayerMusic::isPlaying() { return m_player.getIsPlaying() && !m_player.getIsPaused(); }

void PlayerMusic::pause() { m_player.setPausedChannel(m_channel, true); }

double PlayerMusic::getPosition() { return m_player.getPositionMS(m_channel); }

void PlayerMusic::setPosition(double milliseconds) {
    m_player.setPositionMS(m_channel, static_cast<float>(milliseconds));
}

void PlayerMusic::update(double& elapsedMs) { (void)elapsedMs; }
