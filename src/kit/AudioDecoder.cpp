/*
 * Chooses a decoder by the file's first four bytes: files that begin with the Ogg capture pattern
 * "OggS" go to libvorbisfile, and every other file goes to libsndfile. Each decoder's open fills
 * the channel count, rate and declared length that the base class exposes, and rejects anything
 * but mono or stereo. read and seek then work on the opened library handle. A decoder whose open
 * fails is dropped at once, and its destructor still releases whatever handle the library opened.
 */
#include "kit/AudioDecoder.h"

#include <sndfile.h>
#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstring>

namespace {

class VorbisDecoder : public AudioDecoder {
public:
    ~VorbisDecoder() override {
        // m_open is set only once ov_fopen has succeeded, so ov_clear runs only on an opened file,
        // including one that open went on to reject.
        if (m_open) ov_clear(&m_file);
    }

    bool open(const std::string& path) {
        if (ov_fopen(path.c_str(), &m_file) != 0) return false;
        m_open = true;
        vorbis_info* info = ov_info(&m_file, -1);
        if (!info || info->channels < 1 || info->channels > 2 || info->rate <= 0) return false;
        m_channels = info->channels;
        m_sampleRate = static_cast<int>(info->rate);
        // Passing -1 totals every link of a chained stream; a negative error result, such as from
        // an unseekable stream, becomes length 0.
        ogg_int64_t total = ov_pcm_total(&m_file, -1);
        m_lengthFrames = total > 0 ? static_cast<uint64_t>(total) : 0;
        return true;
    }

    int read(int16_t* out, int frames) override {
        int done = 0;
        while (done < frames) {
            int section = 0;
            // The arguments 0, 2 and 1 ask for little-endian, 16-bit, signed samples. Output goes
            // after the frames already read, and the byte budget covers only the frames still
            // wanted: for stereo with frames 8192 and done 1000, writing starts 2000 samples in
            // with a budget of 28768 bytes.
            long bytes = ov_read(&m_file, reinterpret_cast<char*>(out + done * m_channels),
                                 (frames - done) * m_channels * 2, 0, 2, 1, &section);
            if (bytes == OV_HOLE) continue;  // a gap in the stream; the data goes on after it
            if (bytes <= 0) break;
            // A chained stream that changes its layout cannot go on in one buffer format.
            vorbis_info* info = ov_info(&m_file, section);
            if (!info || info->channels != m_channels) break;
            // Bytes become frames, so 4096 bytes of stereo count as 1024 frames.
            done += static_cast<int>(bytes / (2 * m_channels));
        }
        return done;
    }

    bool seek(uint64_t frame) override {
        return ov_pcm_seek(&m_file, static_cast<ogg_int64_t>(frame)) == 0;
    }

private:
    OggVorbis_File m_file;
    bool m_open = false;
};

class SndfileDecoder : public AudioDecoder {
public:
    ~SndfileDecoder() override {
        if (m_file) sf_close(m_file);
    }

    bool open(const std::string& path) {
        SF_INFO info;
        // A zeroed format field lets libsndfile detect the file's format when opening it for
        // reading.
        std::memset(&info, 0, sizeof(info));
        m_file = sf_open(path.c_str(), SFM_READ, &info);
        if (!m_file) return false;
        if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0) return false;
        m_channels = info.channels;
        m_sampleRate = info.samplerate;
        m_lengthFrames = info.frames > 0 ? static_cast<uint64_t>(info.frames) : 0;
        return true;
    }

    int read(int16_t* out, int frames) override {
        // sf_readf_short counts frames, not samples, and converts the file's own sample type to
        // 16-bit; an error or the end gives 0.
        sf_count_t got = sf_readf_short(m_file, out, frames);
        return got > 0 ? static_cast<int>(got) : 0;
    }

    bool seek(uint64_t frame) override {
        return sf_seek(m_file, static_cast<sf_count_t>(frame), SEEK_SET) >= 0;
    }

private:
    SNDFILE* m_file = nullptr;
};

bool startsWithOggMagic(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char magic[4] = {0, 0, 0, 0};
    size_t got = std::fread(magic, 1, sizeof(magic), f);
    std::fclose(f);
    // Only a full four-byte match counts; a shorter or unopenable file goes on to libsndfile,
    // whose open then decides.
    return got == sizeof(magic) && std::memcmp(magic, "OggS", 4) == 0;
}

}  // namespace

std::unique_ptr<AudioDecoder> AudioDecoder::open(const std::string& path) {
    if (startsWithOggMagic(path)) {
        auto vorbis = std::make_unique<VorbisDecoder>();
        // An Ogg file that vorbisfile cannot open is not retried with libsndfile.
        if (vorbis->open(path)) return vorbis;
        return nullptr;
    }
    auto snd = std::make_unique<SndfileDecoder>();
    if (snd->open(path)) return snd;
    return nullptr;
}
