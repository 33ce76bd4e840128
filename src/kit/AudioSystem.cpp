/*
 * Plays sounds through OpenAL on a pool of sources made at init: each source is a Voice, each
 * loaded file a Sound, and both are named by nonzero ids from counters that skip 0. A sample is
 * decoded whole into one buffer, while a stream keeps its decoder and cycles four chunk buffers
 * through its source's queue; queueStream refills them whenever a voice is refreshed by update,
 * isPlaying, setPaused, busyChannelCount or takeVoice. Output goes to a real device, or to a
 * loopback device that the caller pulls with render, or that update drains by the clock when no
 * device opened. The public methods other than isInitialised take m_mutex, and the private helpers
 * run under it.
 */
#include "kit/AudioSystem.h"

#include "kit/AudioDecoder.h"
#include "utils/ofLog.h"
#include "utils/ofUtils.h"

#define AL_ALEXT_PROTOTYPES 1
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <deque>

namespace {

const int kStreamBuffers = 4;
const int kStreamChunkFrames = 8192;  // four chunks hold about 0.7 s at 44.1 kHz
// A sample decoded whole is capped so that a corrupt header cannot ask for
// gigabytes: 30 minutes of stereo at 48 kHz.
const uint64_t kMaxSampleFrames = 48000ull * 60 * 30;
const float kPi = 3.14159265358979323846f;

// These counters are shared by every AudioSystem, so ids stay distinct across instances.
AudioSoundId s_nextSoundId = 0;
AudioChannelId s_nextChannelId = 0;

template <typename T>
T nextId(T& counter) {
    // Zero is skipped on wraparound, so 0 can stay the "none" value that callers and free voices
    // use; a counter at its maximum wraps to 0 and is bumped to 1.
    if (++counter == 0) ++counter;
    return counter;
}

// Any count but 2 is sent as mono; decoders open only with 1 or 2 channels.
ALenum alFormat(int channels) { return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16; }

}  // namespace

// length is in frames. Only samples use buffer, and only streams use decoder, streamBuffers,
// chunk, queued and idle. A nonzero streamBuffers[0] marks the stream buffers as generated, for
// close and releaseSound.
struct AudioSystem::Sound {
    AudioSoundId id = 0;
    bool stream = false;
    int channels = 1;
    int rate = 44100;
    uint32_t length = 0;
    ALuint buffer = 0;                     // sample
    std::unique_ptr<AudioDecoder> decoder;  // stream
    ALuint streamBuffers[kStreamBuffers] = {0, 0, 0, 0};
    std::vector<int16_t> chunk;
    struct Queued {
        ALuint buffer;
        // startFrame is the file frame where the chunk begins, so getPositionMS can map the
        // source's offset back to the file even after a loop restarts it mid-queue.
        uint64_t startFrame;
        int frames;
    };
    std::deque<Queued> queued;
    std::vector<ALuint> idle;  // stream buffers not in the source's queue
    // decodePos is the file frame that the decoder will read next.
    uint64_t decodePos = 0;
    bool ended = false;           // the decoder has nothing more to give
    AudioChannelId playing = 0;   // a stream plays on one channel at a time
};

// serial grows with each play, so takeVoice can find the earliest-started sample. frequency is the
// rate in Hz last set, starting at the sound's own rate.
struct AudioSystem::Voice {
    ALuint source = 0;
    AudioChannelId id = 0;  // 0 while free
    AudioSoundId sound = 0;
    bool stream = false;
    bool paused = false;
    bool loop = false;
    float frequency = 44100.0f;
    float pan = 0.0f;
    uint64_t serial = 0;
};

AudioSystem::AudioSystem() = default;

AudioSystem::~AudioSystem() { close(); }

// When a context already exists, init returns true without changing the output or the pool.
// Loopback is used when it is asked for, or when a Device is asked for and none opens; only the
// second case sets m_clockDriven.
bool AudioSystem::init(int maxChannels, AudioOutput output, int loopbackRate) {
    ScopedLock lock(m_mutex);
    if (m_context) return true;
    m_output = output;
    m_clockDriven = false;
    ALCdevice* device = nullptr;
    if (output == AudioOutput::Device) device = alcOpenDevice(nullptr);
    if (!device) {
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
            logMessage(OF_ERROR, "AudioSystem: no sound device and no loopback mixer");
            return false;
        }
        if (output == AudioOutput::Device) {
            logMessage(OF_WARNING, "AudioSystem: no sound device; sounds play silently");
            m_clockDriven = true;
        }
        m_output = AudioOutput::Loopback;
        device = alcLoopbackOpenDeviceSOFT(nullptr);
        if (!device) {
            logMessage(OF_ERROR, "AudioSystem: could not open the loopback mixer");
            return false;
        }
        // A device's rate is read after the context exists; loopback uses the caller's rate or
        // 44100.
        m_rate = loopbackRate > 0 ? loopbackRate : 44100;
    }
    // No effect sends: nothing here uses effects, and the mixer keeps the
    // state of every send for each of its voices from the start (about
    // 0.75 MB for the two it gives by default).
    std::vector<ALCint> attrs = {ALC_MAX_AUXILIARY_SENDS, 0};
    if (m_output == AudioOutput::Loopback) {
        // A loopback context must be given its exact output format: stereo float at m_rate, which
        // is two values per frame, as update's frames*2 scratch and render's caller expect. HRTF
        // and the output limiter are off.
        attrs.insert(attrs.end(), {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                   ALC_FREQUENCY, m_rate, ALC_HRTF_SOFT, ALC_FALSE,
                                   ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE});
    }
    attrs.push_back(0);
    ALCcontext* context = alcCreateContext(device, attrs.data());
    // On failure the device is closed and m_context stays null, so a later init can try again.
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        logMessage(OF_ERROR, "AudioSystem: could not create the mixing context");
        return false;
    }
    m_device = device;
    m_context = context;
    if (m_output == AudioOutput::Device) {
        ALCint rate = 0;
        alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
        if (rate > 0) m_rate = rate;
    }
    // Without this extension applyPan leaves stereo sounds untouched.
    m_hasStereoAngles = alIsExtensionPresent("AL_EXT_STEREO_ANGLES");
    // The first clock-driven render in update counts elapsed time from here.
    m_lastRenderMs = ofGetSystemTime();
    for (int i = 0; i < maxChannels; ++i) {
        ALuint source = 0;
        alGetError();
        // Sources are made until the mixer refuses one, so the pool may end smaller than
        // maxChannels; its size then stays fixed until close.
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) break;
        auto voice = std::make_unique<Voice>();
        voice->source = source;
        m_voices.push_back(std::move(voice));
    }
    if (static_cast<int>(m_voices.size()) < maxChannels) {
        logMessage(OF_WARNING, "AudioSystem: only %d of %d channels available",
                   static_cast<int>(m_voices.size()), maxChannels);
    }
    return true;
}

bool AudioSystem::isInitialised() const { return m_context != nullptr; }

void AudioSystem::update() {
    ScopedLock lock(m_mutex);
    if (!m_context) return;
    if (m_clockDriven) {
        // No sound card: mix into nothing at the pace of the clock so that
        // channels still advance and finish on time.
        uint32_t now = ofGetSystemTime();
        // Unsigned subtraction stays right across a wrap of the millisecond clock, and one call
        // renders at most one second: at 48000 Hz, 50 ms gives 2400 frames and a 3 s stall gives
        // 48000. m_lastRenderMs moves only when a frame is due.
        uint32_t elapsed = now - m_lastRenderMs;
        int frames = static_cast<int>(std::min<uint64_t>(
            static_cast<uint64_t>(elapsed) * m_rate / 1000, static_cast<uint64_t>(m_rate)));
        if (frames > 0) {
            m_lastRenderMs = now;
            m_scratch.resize(static_cast<size_t>(frames) * 2);
            alcRenderSamplesSOFT(static_cast<ALCdevice*>(m_device), m_scratch.data(), frames);
        }
    }
    // Refreshing each busy voice refills its stream and frees it once it has finished.
    for (auto& voice : m_voices) {
        if (voice->id) refreshVoice(*voice);
    }
}

void AudioSystem::close() {
    ScopedLock lock(m_mutex);
    if (!m_context) return;
    // Voices are stopped and their sources deleted before any buffer goes, so the buffers are
    // detached when they are deleted. close leaves everything reset for another init.
    for (auto& voice : m_voices) {
        if (voice->id) stopVoice(*voice);
        alDeleteSources(1, &voice->source);
    }
    m_voices.clear();
    for (auto& entry : m_sounds) {
        Sound& sound = *entry.second;
        if (sound.buffer) alDeleteBuffers(1, &sound.buffer);
        if (sound.streamBuffers[0]) alDeleteBuffers(kStreamBuffers, sound.streamBuffers);
    }
    m_sounds.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(m_context));
    alcCloseDevice(static_cast<ALCdevice*>(m_device));
    m_context = nullptr;
    m_device = nullptr;
    m_clockDriven = false;
}

void AudioSystem::render(float* out, int frames) {
    ScopedLock lock(m_mutex);
    // render fills frames stereo float frames, so out must hold frames*2 floats. It does nothing
    // while the clock drives the mixer, so only one of render and update ever advances it.
    if (!m_context || m_output != AudioOutput::Loopback || m_clockDriven || frames <= 0) return;
    alcRenderSamplesSOFT(static_cast<ALCdevice*>(m_device), out, frames);
}

AudioSoundId AudioSystem::createSound(const std::string& path, bool stream) {
    ScopedLock lock(m_mutex);
    if (!m_context) return 0;
    std::unique_ptr<AudioDecoder> decoder = AudioDecoder::open(path);
    if (!decoder) {
        logMessage(OF_ERROR, "AudioSystem: cannot decode %s", path.c_str());
        return 0;
    }
    auto sound = std::make_unique<Sound>();
    sound->stream = stream;
    sound->channels = decoder->channels();
    sound->rate = decoder->sampleRate();
    if (stream) {
        // A stream's length is what the file declares, capped to 32 bits; a sample's is what it
        // actually decoded.
        sound->length = static_cast<uint32_t>(std::min<uint64_t>(decoder->lengthFrames(), UINT32_MAX));
        alGetError();
        alGenBuffers(kStreamBuffers, sound->streamBuffers);
        if (alGetError() != AL_NO_ERROR) {
            logMessage(OF_ERROR, "AudioSystem: no buffers for %s", path.c_str());
            return 0;
        }
        sound->chunk.resize(static_cast<size_t>(kStreamChunkFrames) * sound->channels);
        sound->decoder = std::move(decoder);
    } else {
        // Decode to the real end: a truncated file declares more than it holds.
        std::vector<int16_t> pcm;
        // The declared length only sizes the reserve, capped like the loop.
        uint64_t expected = std::min(decoder->lengthFrames(), kMaxSampleFrames);
        pcm.reserve(static_cast<size_t>(expected) * sound->channels);
        std::vector<int16_t> block(static_cast<size_t>(kStreamChunkFrames) * sound->channels);
        uint64_t frames = 0;
        while (frames < kMaxSampleFrames) {
            int got = decoder->read(block.data(), kStreamChunkFrames);
            if (got <= 0) break;
            pcm.insert(pcm.end(), block.begin(), block.begin() + got * sound->channels);
            frames += got;
        }
        // Frames fit in 32 bits: the cap is 86,400,000 frames, plus at most one chunk.
        sound->length = static_cast<uint32_t>(frames);
        alGetError();
        alGenBuffers(1, &sound->buffer);
        alBufferData(sound->buffer, alFormat(sound->channels), pcm.data(),
                     static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), sound->rate);
        if (alGetError() != AL_NO_ERROR) {
            if (sound->buffer) alDeleteBuffers(1, &sound->buffer);
            logMessage(OF_ERROR, "AudioSystem: could not buffer %s", path.c_str());
            return 0;
        }
    }
    // The id is given only after success, so a failed load uses none.
    sound->id = nextId(s_nextSoundId);
    AudioSoundId id = sound->id;
    m_sounds[id] = std::move(sound);
    return id;
}

void AudioSystem::releaseSound(AudioSoundId id) {
    ScopedLock lock(m_mutex);
    auto it = m_sounds.find(id);
    if (it == m_sounds.end()) return;
    // Voices on the sound stop first, which detaches its buffers from their sources before they
    // are deleted.
    for (auto& voice : m_voices) {
        if (voice->id && voice->sound == id) stopVoice(*voice);
    }
    Sound& sound = *it->second;
    if (sound.buffer) alDeleteBuffers(1, &sound.buffer);
    if (sound.streamBuffers[0]) alDeleteBuffers(kStreamBuffers, sound.streamBuffers);
    m_sounds.erase(it);
}

uint32_t AudioSystem::getLength(AudioSoundId id) {
    ScopedLock lock(m_mutex);
    Sound* sound = findSound(id);
    return sound ? sound->length : 0;
}

int AudioSystem::getSampleRate(AudioSoundId id) {
    ScopedLock lock(m_mutex);
    Sound* sound = findSound(id);
    return sound ? sound->rate : 0;
}

AudioChannelId AudioSystem::playSound(AudioSoundId id, bool paused) {
    ScopedLock lock(m_mutex);
    Sound* sound = findSound(id);
    if (!sound) return 0;
    // Stopping the stream's old voice frees its decoder and buffers for the new one.
    if (sound->stream && sound->playing) {
        // One decoder cannot feed two channels: a stream restarts on a new one.
        if (Voice* old = findVoice(sound->playing)) stopVoice(*old);
    }
    // takeVoice may steal the oldest sample when every voice is busy; it gives null only when
    // every voice plays a stream.
    Voice* voice = takeVoice();
    if (!voice) {
        logMessage(OF_WARNING, "AudioSystem: every channel plays music; sound not played");
        return 0;
    }
    voice->id = nextId(s_nextChannelId);
    voice->sound = id;
    voice->stream = sound->stream;
    voice->paused = paused;
    voice->loop = false;
    voice->frequency = static_cast<float>(sound->rate);
    voice->pan = 0.0f;
    voice->serial = ++m_playSerial;
    ALuint src = voice->source;
    // Every property a previous play may have left is reset. A listener-relative source with no
    // rolloff lets AL_POSITION pan without attenuating.
    alSourceRewind(src);
    alSourcei(src, AL_BUFFER, 0);
    alSourcef(src, AL_GAIN, 1.0f);
    alSourcef(src, AL_PITCH, 1.0f);
    alSourcei(src, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(src, AL_ROLLOFF_FACTOR, 0.0f);
    alSourcei(src, AL_LOOPING, AL_FALSE);
    applyPan(*voice, *sound);
    if (sound->stream) {
        // playing is set before startStreamAt, so a later play of this stream finds this voice.
        sound->playing = voice->id;
        startStreamAt(*sound, *voice, 0);
    } else {
        alSourcei(src, AL_BUFFER, static_cast<ALint>(sound->buffer));
        if (!paused) alSourcePlay(src);
    }
    return voice->id;
}

bool AudioSystem::isPlaying(AudioChannelId channel) {
    ScopedLock lock(m_mutex);
    Voice* voice = findVoice(channel);
    // refreshVoice frees a finished voice, so once this is false the channel id matches nothing.
    return voice && refreshVoice(*voice);
}

void AudioSystem::stop(AudioChannelId channel) {
    ScopedLock lock(m_mutex);
    if (Voice* voice = findVoice(channel)) stopVoice(*voice);
}

void AudioSystem::setPaused(AudioChannelId channel, bool paused) {
    ScopedLock lock(m_mutex);
    Voice* voice = findVoice(channel);
    // A finished voice has been freed by refreshVoice, so it is not resumed.
    if (!voice || !refreshVoice(*voice) || voice->paused == paused) return;
    voice->paused = paused;
    if (paused) {
        alSourcePause(voice->source);
    } else {
        alSourcePlay(voice->source);
    }
}

bool AudioSystem::getPaused(AudioChannelId channel) {
    ScopedLock lock(m_mutex);
    Voice* voice = findVoice(channel);
    return voice && voice->paused;
}

void AudioSystem::setVolume(AudioChannelId channel, float volume) {
    ScopedLock lock(m_mutex);
    if (Voice* voice = findVoice(channel)) {
        // The volume is clamped to 0..1 and kept only on the source; playSound resets it to 1.
        alSourcef(voice->source, AL_GAIN, std::min(1.0f, std::max(0.0f, volume)));
    }
}

void AudioSystem::setPan(AudioChannelId channel, float pan) {
    ScopedLock lock(m_mutex);
    Voice* voice = findVoice(channel);
    if (!voice) return;
    Sound* sound = findSound(voice->sound);
    if (!sound) return;
    voice->pan = std::min(1.0f, std::max(-1.0f, pan));
    applyPan(*voice, *sound);
}

float AudioSystem::getFrequency(AudioChannelId channel) {
    ScopedLock lock(m_mutex);
    Voice* voice = findVoice(channel);
    return voice ? voice->frequency : 0.0f;
}

void AudioSystem::setFrequency(AudioChannelId channel, float hz) {
    ScopedLock lock(m_mutex);
    Voice* voice = findVoice(channel);
    if (!voice) return;
    Sound* sound = findSound(voice->sound);
    // Zero, negative and NaN rates are rejected. Pitch is relative to the sound's rate: 22050 Hz
    // on a 44100 Hz sound gives pitch 0.5.
    if (!sound || !(hz > 0.0f)) return;
    voice->frequency = hz;
    alSourcef(voice->source, AL_PITCH, hz / static_cast<float>(sound->rate));
}

void AudioSystem::setLoop(AudioChannelId channel, bool loop) {
    ScopedLock lock(m_mutex);
    Voice* voice = findVoice(channel);
    if (!voice) return;
    voice->loop = loop;
    // Samples loop inside OpenAL; streams loop in queueStream, which seeks to 0 when a read gives
    // nothing.
    if (!voice->stream) {
        alSourcei(voice->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        return;
    }
    Sound* sound = findSound(voice->sound);
    if (loop && sound && sound->ended && sound->decoder->seek(0)) {
        // A short stream may be decoded to its end already: queue it again
        // behind what is still to play.
        sound->ended = false;
        sound->decodePos = 0;
        queueStream(*sound, *voice);
    }
}

float AudioSystem::getPositionMS(AudioChannelId channel) {
    ScopedLock lock(m_mutex);
    Voice* voice = findVoice(channel);
    if (!voice) return 0.0f;
    Sound* sound = findSound(voice->sound);
    if (!sound) return 0.0f;
    ALint offset = 0;
    alGetSourcei(voice->source, AL_SAMPLE_OFFSET, &offset);
    uint64_t frame = static_cast<uint64_t>(std::max(offset, 0));
    if (voice->stream) {
        // The offset counts from the first buffer still queued; find the
        // chunk it falls in, because a loop restarts the file mid-queue.
        uint64_t rest = frame;
        // With nothing queued, or an offset past every chunk, the position is the end of what was
        // decoded. For chunks at 0 and 8192 (8192 frames each), offset 10000 lands 1808 frames
        // into the second, giving frame 10000, or 1808 if a loop restarted that chunk at 0.
        frame = sound->queued.empty() ? sound->decodePos : sound->queued.back().startFrame +
                                                               sound->queued.back().frames;
        for (const auto& q : sound->queued) {
            if (rest < static_cast<uint64_t>(q.frames)) {
                frame = q.startFrame + rest;
                break;
            }
            rest -= q.frames;
        }
    }
    // For example, 22050 frames at 44100 Hz give 500 ms.
    return static_cast<float>(static_cast<double>(frame) * 1000.0 / sound->rate);
}

void AudioSystem::setPositionMS(AudioChannelId channel, float milliseconds) {
    ScopedLock lock(m_mutex);
    Voice* voice = findVoice(channel);
    if (!voice) return;
    Sound* sound = findSound(voice->sound);
    if (!sound) return;
    // Negative times clamp to 0, and a known length clamps to its last frame: 1500 ms at 44100 Hz
    // gives frame 66150.
    double ms = std::max(0.0f, milliseconds);
    uint64_t frame = static_cast<uint64_t>(ms * sound->rate / 1000.0);
    if (sound->length > 0) frame = std::min<uint64_t>(frame, sound->length - 1);
    if (voice->stream) {
        // A stream cannot jump within its queue, so it is stopped and refilled from the decoder at
        // that frame.
        alSourceStop(voice->source);
        startStreamAt(*sound, *voice, frame);
    } else {
        alSourcei(voice->source, AL_SAMPLE_OFFSET, static_cast<ALint>(frame));
    }
}

int AudioSystem::liveSoundCount() {
    ScopedLock lock(m_mutex);
    return static_cast<int>(m_sounds.size());
}

int AudioSystem::busyChannelCount() {
    ScopedLock lock(m_mutex);
    int busy = 0;
    for (auto& voice : m_voices) {
        // Counting also frees finished voices along the way.
        if (voice->id && refreshVoice(*voice)) ++busy;
    }
    return busy;
}

AudioSystem::Voice* AudioSystem::findVoice(AudioChannelId channel) {
    // Free voices hold id 0, so channel 0 must not be searched for.
    if (!channel) return nullptr;
    for (auto& voice : m_voices) {
        if (voice->id == channel) return voice.get();
    }
    return nullptr;
}

AudioSystem::Sound* AudioSystem::findSound(AudioSoundId id) {
    auto it = m_sounds.find(id);
    return it == m_sounds.end() ? nullptr : it->second.get();
}

// Whether the voice still plays (or is paused); frees it when it has finished.
bool AudioSystem::refreshVoice(Voice& voice) {
    if (!voice.id) return false;
    // A paused voice counts as playing, and its stream is not refilled meanwhile.
    if (voice.paused) return true;
    Sound* sound = findSound(voice.sound);
    if (!sound) {
        stopVoice(voice);
        return false;
    }
    ALint state = AL_STOPPED;
    if (voice.stream) {
        // Refilling before reading the state replaces buffers played since the last call.
        queueStream(*sound, voice);
        alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) {
            ALint queued = 0;
            ALint processed = 0;
            alGetSourcei(voice.source, AL_BUFFERS_QUEUED, &queued);
            alGetSourcei(voice.source, AL_BUFFERS_PROCESSED, &processed);
            // A stopped source that still has unplayed buffers has run dry; that is not the end of
            // the stream.
            if (queued > processed) {
                // The mixer ran dry before the last refill: carry on.
                alSourcePlay(voice.source);
                return true;
            }
        }
    } else {
        alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
    }
    // A stream ends only once queueStream has set ended and the source has played every queued
    // chunk.
    if (state == AL_PLAYING) return true;
    stopVoice(voice);
    return false;
}

void AudioSystem::stopVoice(Voice& voice) {
    // Detaching the buffer unqueues all stream buffers, so all four go back to idle; startStreamAt
    // seeks again before the next play.
    alSourceStop(voice.source);
    alSourcei(voice.source, AL_BUFFER, 0);
    if (voice.stream) {
        if (Sound* sound = findSound(voice.sound)) {
            sound->queued.clear();
            sound->idle.assign(sound->streamBuffers, sound->streamBuffers + kStreamBuffers);
            if (sound->playing == voice.id) sound->playing = 0;
        }
    }
    voice.id = 0;
    voice.sound = 0;
    voice.paused = false;
}

AudioSystem::Voice* AudioSystem::takeVoice() {
    Voice* oldestSample = nullptr;
    for (auto& voice : m_voices) {
        // The first free or finished voice is used; refreshVoice frees a finished one before it is
        // returned.
        if (!voice->id || !refreshVoice(*voice)) return voice.get();
        if (!voice->stream && (!oldestSample || voice->serial < oldestSample->serial)) {
            oldestSample = voice.get();
        }
    }
    // Failing that, the sample with the lowest serial (the earliest started) is stopped and
    // reused; streams are never taken.
    if (oldestSample) stopVoice(*oldestSample);
    return oldestSample;
}

// Unqueues what the mixer has played and refills it from the decoder.
void AudioSystem::queueStream(Sound& sound, Voice& voice) {
    ALint processed = 0;
    alGetSourcei(voice.source, AL_BUFFERS_PROCESSED, &processed);
    // Only buffers the mixer has finished are unqueued, oldest first, matching the front of
    // queued.
    for (int i = 0; i < processed && !sound.queued.empty(); ++i) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(voice.source, 1, &buffer);
        sound.queued.pop_front();
        sound.idle.push_back(buffer);
    }
    while (!sound.idle.empty() && !sound.ended) {
        int got = sound.decoder->read(sound.chunk.data(), kStreamChunkFrames);
        // At the end of a looping stream the decoder seeks to 0 and the read is tried once more;
        // decodePos > 0 keeps a file that yields nothing from looping forever.
        if (got <= 0 && voice.loop && sound.decodePos > 0 && sound.decoder->seek(0)) {
            sound.decodePos = 0;
            got = sound.decoder->read(sound.chunk.data(), kStreamChunkFrames);
        }
        if (got <= 0) {
            // ended stops refills until startStreamAt or setLoop seeks again.
            sound.ended = true;
            break;
        }
        ALuint buffer = sound.idle.back();
        sound.idle.pop_back();
        alBufferData(buffer, alFormat(sound.channels), sound.chunk.data(),
                     static_cast<ALsizei>(got * sound.channels * sizeof(int16_t)), sound.rate);
        alSourceQueueBuffers(voice.source, 1, &buffer);
        sound.queued.push_back({buffer, sound.decodePos, got});
        sound.decodePos += got;
    }
}

void AudioSystem::startStreamAt(Sound& sound, Voice& voice, uint64_t frame) {
    alSourceStop(voice.source);
    alSourcei(voice.source, AL_BUFFER, 0);
    sound.queued.clear();
    sound.idle.assign(sound.streamBuffers, sound.streamBuffers + kStreamBuffers);
    // A failed seek marks the stream ended, so nothing is queued.
    sound.ended = !sound.decoder->seek(frame);
    sound.decodePos = frame;
    queueStream(sound, voice);
    if (!voice.paused) alSourcePlay(voice.source);
}

void AudioSystem::applyPan(Voice& voice, const Sound& sound) {
    float p = voice.pan;
    // Pan maps onto the front half circle: 0 gives (0,0,-1) straight ahead, 1 gives (1,0,0) hard
    // right, and 0.6 gives (0.6,0,-0.8).
    if (sound.channels == 1) {
        // A point on the unit circle in front of the listener.
        alSource3f(voice.source, AL_POSITION, p, 0.0f, -std::sqrt(std::max(0.0f, 1.0f - p * p)));
    } else if (m_hasStereoAngles) {
        // Both speakers of a stereo sound swing towards the side of the pan.
        float left = kPi / 6.0f - p * (p > 0 ? 2.0f * kPi / 3.0f : kPi / 3.0f);
        // Angles are in radians with positive to the left. At p=0 they are ±π/6. At p=1 both reach
        // -π/2 (hard right), and at p=-1 both reach π/2.
        float right = -kPi / 6.0f - p * (p > 0 ? kPi / 3.0f : 2.0f * kPi / 3.0f);
        ALfloat angles[2] = {left, right};
        alSourcefv(voice.source, AL_STEREO_ANGLES, angles);
    }
}
