#pragma once
// Plays one sound file: a player holds one loaded sound, opened whole as a
// sample (sound effects) or decoded while it plays as a stream (music), and
// any number of channels playing it; every play starts a new channel and
// answers its handle for the per-channel operations. All players share one
// process-wide mixer, created by the first load, updated once per frame and
// closed at exit, and one process-wide re-entrant sound lock that serialises
// every player operation (sounds load on loader threads while the main
// thread plays them).

#include "kit/AudioSystem.h"

#include <cstdint>
#include <string>
#include <vector>

using ofSoundChannel = AudioChannelId;  // 0: no channel

class ofSoundPlayer {
public:
    ofSoundPlayer();
    virtual ~ofSoundPlayer();
    ofSoundPlayer(const ofSoundPlayer&) = delete;
    ofSoundPlayer& operator=(const ofSoundPlayer&) = delete;

    // Resolves the path with ofToDataPath and replaces the loaded sound;
    // false (and a log line) when the file cannot be opened.
    bool loadSound(std::string path, bool stream = false);
    void unloadSound();
    void setMultiPlay(bool multiPlay);

    // 0 when nothing is loaded or no channel could be had.
    ofSoundChannel play();
    void stop();  // every channel
    void stopChannel(ofSoundChannel channel);
    void stopNewest();

    // Applied to every channel still playing and kept for later ones.
    void setPaused(bool paused);
    void setVolume(float volume);

    bool getIsPlaying();
    bool getIsPaused();
    bool hasChannel(ofSoundChannel channel);

    float getPositionMS(ofSoundChannel channel);
    void setPositionMS(ofSoundChannel channel, float milliseconds);
    void setLoop(ofSoundChannel channel, bool loop);
    bool getIsPausedChannel(ofSoundChannel channel);
    void setPausedChannel(ofSoundChannel channel, bool paused);
    void setVolumeChannel(ofSoundChannel channel, float volume);

    bool isLoaded() const { return m_loaded; }
    bool isStream() const { return m_stream; }
    uint32_t getLength() const { return m_length; }  // PCM samples per channel

private:
    bool channelPlaying(ofSoundChannel channel);
    void pruneFinished();

    AudioSoundId m_sound = 0;
    std::vector<ofSoundChannel> m_channels;  // oldest first
    uint32_t m_length = 0;
    bool m_loaded = false;
    bool m_stream = false;
    bool m_multiPlay = false;
    bool m_paused = false;
    float m_volume = 1.0f;
};

// The mixer every player shares. The first load initialises it for the sound
// device with 32 channels; a test may initialise it for loopback before that.
AudioSystem& ofSoundGetSystem();
// Once per frame, from the application's update.
void ofSoundUpdate();
// Closes the mixer; the next load opens it again.
void ofSoundShutdown();
