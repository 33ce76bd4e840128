/*
 * Gives every player one shared mixer: the first load initialises it, ofSoundUpdate advances it
 * each frame and ofSoundShutdown closes it. Each player keeps the mixer's handle for its loaded
 * sound and a list of the channels it started, oldest first. Finished channels are stopped and
 * dropped lazily, whenever a method prunes or checks them. Every entry point takes the same
 * process-wide lock, and methods call one another while holding it (loadSound calls unloadSound,
 * which calls stop), so that lock has to be re-entrant.
 */
#include "kit/ofSoundPlayer.h"

#include "utils/ofLog.h"
#include "utils/ofUtils.h"
#include "utils/Mutex.h"

#include <algorithm>

namespace {

// Voice count handed to the mixer when the first load initialises it.
const int kChannels = 32;

// Never destroyed: players that live in statics may unload after main returns.
Mutex& soundLock() {
    static Mutex* lock = new Mutex();
    return *lock;
}

AudioSystem& soundSystem() {
    // Never destroyed either, so a player unloading after main returns still finds its mixer.
    static AudioSystem* system = new AudioSystem();
    return *system;
}

}  // namespace

AudioSystem& ofSoundGetSystem() { return soundSystem(); }

void ofSoundUpdate() {
    // A sound loading on another thread holds the lock while it decodes; the
    // frame does not wait for it, and the mixer catches up at the next one.
    if (!soundLock().tryLock()) return;
    // adopt_lock hands the lock that tryLock already took to the ScopedLock, so it is released on
    // return and not taken a second time.
    ScopedLock lock(soundLock(), std::adopt_lock);
    if (soundSystem().isInitialised()) soundSystem().update();
}

void ofSoundShutdown() {
    ScopedLock lock(soundLock());
    if (soundSystem().isInitialised()) soundSystem().close();
}

ofSoundPlayer::ofSoundPlayer() = default;

ofSoundPlayer::~ofSoundPlayer() { unloadSound(); }

bool ofSoundPlayer::loadSound(std::string path, bool stream) {
    ScopedLock lock(soundLock());
    std::string resolved = ofToDataPath(path);
    // Each load puts the player back to single-play, so setMultiPlay has to be called again after
    // it.
    m_multiPlay = false;
    AudioSystem& system = soundSystem();
    if (!system.isInitialised()) system.init(kChannels);
    // The old sound goes before the new one is opened, so a failed load leaves the player empty
    // rather than holding its previous sound.
    unloadSound();
    m_sound = system.createSound(resolved, stream);
    if (!m_sound) {
        logMessage(OF_ERROR, "ofSoundPlayer: Could not load sound file %s", resolved.c_str());
        return false;
    }
    m_loaded = true;
    m_length = system.getLength(m_sound);
    m_stream = stream;
    return true;
}

void ofSoundPlayer::unloadSound() {
    ScopedLock lock(soundLock());
    if (!m_loaded) return;
    stop();
    // Streams are released too: each holds an open file and a decoder.
    soundSystem().releaseSound(m_sound);
    m_sound = 0;
    m_loaded = false;
    m_length = 0;
}

void ofSoundPlayer::setMultiPlay(bool multiPlay) {
    ScopedLock lock(soundLock());
    m_multiPlay = multiPlay;
}

ofSoundChannel ofSoundPlayer::play() {
    ScopedLock lock(soundLock());
    if (!m_loaded) return 0;
    AudioSystem& system = soundSystem();
    // With multi-play, the new channel joins the live ones once finished ones are dropped;
    // otherwise every channel is stopped first, so at most one plays.
    if (m_multiPlay) {
        pruneFinished();
    } else {
        stop();
    }
    // A player paused with setPaused starts its new channels paused too.
    ofSoundChannel channel = system.playSound(m_sound, m_paused);
    if (!channel) return 0;
    // The mixer starts every channel centred, at the sound's own rate and
    // not looping; only the player's volume needs carrying over.
    system.setVolume(channel, m_volume);
    // Appended last, which keeps the list oldest first for stopNewest and getIsPaused.
    m_channels.push_back(channel);
    return channel;
}

void ofSoundPlayer::stop() {
    ScopedLock lock(soundLock());
    for (ofSoundChannel channel : m_channels) soundSystem().stop(channel);
    m_channels.clear();
}

void ofSoundPlayer::stopChannel(ofSoundChannel channel) {
    ScopedLock lock(soundLock());
    auto it = std::find(m_channels.begin(), m_channels.end(), channel);
    if (it == m_channels.end() || !channelPlaying(channel)) return;
    m_channels.erase(it);
    soundSystem().stop(channel);
}

void ofSoundPlayer::stopNewest() {
    ScopedLock lock(soundLock());
    // Walks from newest to oldest. next(it).base() is the forward iterator of the same element:
    // from rbegin it gives end() - 1.
    for (auto it = m_channels.rbegin(); it != m_channels.rend(); ++it) {
        if (channelPlaying(*it)) {
            soundSystem().stop(*it);
            m_channels.erase(std::next(it).base());
            return;
        }
    }
}

void ofSoundPlayer::setPaused(bool paused) {
    ScopedLock lock(soundLock());
    // Finished channels are dropped first so only live ones are changed, and the flag is stored so
    // play starts later channels the same way.
    pruneFinished();
    for (ofSoundChannel channel : m_channels) soundSystem().setPaused(channel, paused);
    m_paused = paused;
}

void ofSoundPlayer::setVolume(float volume) {
    ScopedLock lock(soundLock());
    pruneFinished();
    for (ofSoundChannel channel : m_channels) soundSystem().setVolume(channel, volume);
    m_volume = volume;
}

bool ofSoundPlayer::getIsPlaying() {
    ScopedLock lock(soundLock());
    if (!m_loaded) return false;
    pruneFinished();
    return !m_channels.empty();
}

bool ofSoundPlayer::getIsPaused() {
    ScopedLock lock(soundLock());
    pruneFinished();
    // Judged by the newest live channel only.
    return !m_channels.empty() && soundSystem().getPaused(m_channels.back());
}

bool ofSoundPlayer::hasChannel(ofSoundChannel channel) {
    ScopedLock lock(soundLock());
    if (!m_loaded) return false;
    auto it = std::find(m_channels.begin(), m_channels.end(), channel);
    if (it == m_channels.end()) return false;
    // A channel that has finished is dropped from the list here, so the per-channel methods below
    // do nothing for it.
    if (channelPlaying(channel)) return true;
    m_channels.erase(it);
    return false;
}

float ofSoundPlayer::getPositionMS(ofSoundChannel channel) {
    ScopedLock lock(soundLock());
    return hasChannel(channel) ? soundSystem().getPositionMS(channel) : 0.0f;
}

void ofSoundPlayer::setPositionMS(ofSoundChannel channel, float milliseconds) {
    ScopedLock lock(soundLock());
    if (hasChannel(channel)) soundSystem().setPositionMS(channel, milliseconds);
}

void ofSoundPlayer::setLoop(ofSoundChannel channel, bool loop) {
    ScopedLock lock(soundLock());
    if (hasChannel(channel)) soundSystem().setLoop(channel, loop);
}

bool ofSoundPlayer::getIsPausedChannel(ofSoundChannel channel) {
    ScopedLock lock(soundLock());
    return hasChannel(channel) && soundSystem().getPaused(channel);
}

void ofSoundPlayer::setPausedChannel(ofSoundChannel channel, bool paused) {
    ScopedLock lock(soundLock());
    if (hasChannel(channel)) soundSystem().setPaused(channel, paused);
}

void ofSoundPlayer::setVolumeChannel(ofSoundChannel channel, float volume) {
    ScopedLock lock(soundLock());
    if (hasChannel(channel)) soundSystem().setVolume(channel, volume);
}

// Asking stops a channel that no longer plays, so that its voice is free.
bool ofSoundPlayer::channelPlaying(ofSoundChannel channel) {
    if (soundSystem().isPlaying(channel)) return true;
    soundSystem().stop(channel);
    return false;
}

void ofSoundPlayer::pruneFinished() {
    // The predicate stops each finished channel as it tests it, and remove_if keeps the survivors
    // in their order, oldest first.
    m_channels.erase(std::remove_if(m_channels.begin(), m_channels.end(),
                                    [this](ofSoundChannel c) { return !channelPlaying(c); }),
                     m_channels.end());
}
