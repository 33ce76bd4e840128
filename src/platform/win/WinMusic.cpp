#include "platform/win/WinMusic.h"

WinMusic::WinMusic(const std::string& path) {
    name = path;
    m_player.loadSound(path, true);
}

void WinMusic::play() {
    if (m_channel && m_player.getIsPausedChannel(m_channel)) {
        m_player.setPausedChannel(m_channel, false);
    } else {
        m_channel = m_player.play();
    }
}

void WinMusic::stop() {
    m_player.stopChannel(m_channel);
    m_channel = 0;
}

// The player's volume, not only the channel's: a list fading in starts its
// track silent, and a new channel must not begin at full volume.
void WinMusic::setVolume(float level) { m_player.setVolume(level); }

bool WinMusic::isPlaying() { return m_player.getIsPlaying() && !m_player.getIsPaused(); }

void WinMusic::pause() { m_player.setPausedChannel(m_channel, true); }

double WinMusic::getPosition() { return m_player.getPositionMS(m_channel); }

void WinMusic::setPosition(double milliseconds) {
    m_player.setPositionMS(m_channel, static_cast<float>(milliseconds));
}

void WinMusic::update(double& elapsedMs) { (void)elapsedMs; }
