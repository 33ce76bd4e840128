#pragma once
// Reads a sound file as 16-bit interleaved PCM, whole or piece by piece: Ogg
// Vorbis through libvorbisfile, WAV (and the other formats libsndfile knows)
// through libsndfile. Mono and stereo only. Owned by the sound that plays it.

#include <cstdint>
#include <memory>
#include <string>

class AudioDecoder {
public:
    // Null when the file is missing, not a sound, or has more than two channels.
    static std::unique_ptr<AudioDecoder> open(const std::string& path);

    virtual ~AudioDecoder() = default;

    int channels() const { return m_channels; }
    int sampleRate() const { return m_sampleRate; }
    // Length in frames (PCM samples per channel) as the file declares it.
    uint64_t lengthFrames() const { return m_lengthFrames; }

    // Up to `frames` frames into `out`; fewer at the end, 0 once nothing is left.
    virtual int read(int16_t* out, int frames) = 0;
    virtual bool seek(uint64_t frame) = 0;

protected:
    int m_channels = 0;
    int m_sampleRate = 0;
    uint64_t m_lengthFrames = 0;
};
