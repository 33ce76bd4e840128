#pragma once
// The mixer behind the sound player, over OpenAL Soft: one device and
// context, a fixed pool of voices (channels), and sounds that are either
// decoded whole at load (samples) or decoded while they play (streams).
// Sounds and channels are named by ids that never repeat, so a stale id of a
// finished channel or a released sound is simply ignored. One system is in
// use per process (OpenAL's current context is process-wide); every operation
// takes the system's own lock.
//
// When all voices are busy a new play steals the voice of the oldest playing
// sample; voices that play streams (music) are never stolen, and when no
// voice can be had the play answers 0.

#include "utils/Mutex.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

using AudioSoundId = uint32_t;    // 0: no sound
using AudioChannelId = uint32_t;  // 0: no channel

enum class AudioOutput {
    Device,    // the sound card; without one, a silent mixer timed by the clock
    Loopback,  // mixed only by render(), for exact tests
};

class AudioSystem {
public:
    AudioSystem();
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    bool init(int maxChannels, AudioOutput output = AudioOutput::Device, int loopbackRate = 44100);
    bool isInitialised() const;
    // Once per frame: refills streams and frees the voices that have finished.
    void update();
    // Stops everything and releases every sound and the device.
    void close();
    // Loopback output only: mixes the next frames as interleaved stereo floats.
    void render(float* out, int frames);

    // 0 when the file cannot be decoded (logged).
    AudioSoundId createSound(const std::string& path, bool stream);
    // Stops the sound's channels and frees its buffers or decoder.
    void releaseSound(AudioSoundId sound);
    uint32_t getLength(AudioSoundId sound);  // PCM samples per channel
    int getSampleRate(AudioSoundId sound);

    AudioChannelId playSound(AudioSoundId sound, bool paused);
    // True while the channel plays or is paused.
    bool isPlaying(AudioChannelId channel);
    void stop(AudioChannelId channel);
    void setPaused(AudioChannelId channel, bool paused);
    bool getPaused(AudioChannelId channel);
    void setVolume(AudioChannelId channel, float volume);  // 0 to 1
    void setPan(AudioChannelId channel, float pan);        // -1 left, 0 centre, 1 right
    float getFrequency(AudioChannelId channel);            // Hz
    void setFrequency(AudioChannelId channel, float hz);
    void setLoop(AudioChannelId channel, bool loop);
    float getPositionMS(AudioChannelId channel);
    void setPositionMS(AudioChannelId channel, float milliseconds);

    int liveSoundCount();
    int busyChannelCount();

private:
    struct Sound;
    struct Voice;

    Voice* findVoice(AudioChannelId channel);
    Sound* findSound(AudioSoundId sound);
    bool refreshVoice(Voice& voice);
    void stopVoice(Voice& voice);
    Voice* takeVoice();
    void queueStream(Sound& sound, Voice& voice);
    void startStreamAt(Sound& sound, Voice& voice, uint64_t frame);
    void applyPan(Voice& voice, const Sound& sound);

    Mutex m_mutex;
    void* m_device = nullptr;   // ALCdevice
    void* m_context = nullptr;  // ALCcontext
    AudioOutput m_output = AudioOutput::Device;
    bool m_clockDriven = false;  // no sound card: mix silently by the clock
    uint32_t m_lastRenderMs = 0;
    int m_rate = 44100;
    std::vector<float> m_scratch;
    std::vector<std::unique_ptr<Voice>> m_voices;
    std::map<AudioSoundId, std::unique_ptr<Sound>> m_sounds;
    uint64_t m_playSerial = 0;
    bool m_hasStereoAngles = false;
};
