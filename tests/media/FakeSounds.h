#pragma once
// Sound objects that only remember what was done to them, and the factory
// that makes them, for the sound table and music manager tests. Loader
// threads create and play effects, so the shared log takes a lock and lets a
// test wait for what a thread is about to do.

#include "media/SoundFactory.h"
#include "../utils/Waiting.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace fakesound {

struct Played {
    std::string path;
    float level;  // the volume the sound was set to when it played
};

class SoundLog {
public:
    void add(std::vector<std::string> SoundLog::*list, const std::string& entry) {
        std::lock_guard<std::mutex> lock(m_mutex);
        (this->*list).push_back(entry);
        m_changed.notify_all();
    }
    void addPlay(const Played& played) {
        std::lock_guard<std::mutex> lock(m_mutex);
        plays.push_back(played);
        m_changed.notify_all();
    }
    // Waits up to five seconds for the condition, checked under the lock.
    bool waitUntil(const std::function<bool()>& condition) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, waiting::scaled(std::chrono::seconds(5)), condition);
    }
    template <class T>
    T read(const std::function<T()>& reader) {
        std::lock_guard<std::mutex> lock(m_mutex);
        return reader();
    }
    std::vector<Played> playsCopy() {
        return read<std::vector<Played>>([this] { return plays; });
    }

    std::vector<std::string> created;  // "path" or "path loop" per asked sound
    std::vector<std::string> destroyed;
    std::vector<std::string> stops;    // "path" for stop, "path #handle" for one
    std::vector<Played> plays;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
};

class FakeSound : public Sound {
public:
    FakeSound(const std::string& path, SoundLog& log) : m_log(log) { name = path; }
    ~FakeSound() override { m_log.add(&SoundLog::destroyed, name); }

    void play() override { m_log.addPlay({name, m_level}); }
    void stop() override { m_log.add(&SoundLog::stops, name); }
    void setVolume(float level) override { m_level = level; }
    SoundHandle playInstance(int loop) override {
        (void)loop;
        m_log.addPlay({name, m_level});
        return ++m_handles;
    }
    void stopInstance(SoundHandle handle) override {
        m_log.add(&SoundLog::stops, name + " #" + std::to_string(handle));
    }

private:
    SoundLog& m_log;
    float m_level = 1.0f;
    SoundHandle m_handles = 0;
};

// A track that advances its position by the updates it is given while it
// plays, and ends by itself at its length. Starts, resumes and pauses go to
// the shared event list as "start name", "resume name", "pause name".
class FakeMusic : public Music {
public:
    FakeMusic(const std::string& path, std::vector<std::string>& events) : m_events(events) { name = path; }

    void play() override {
        if (m_paused) {
            m_paused = false;
            m_events.push_back("resume " + name);
            return;
        }
        m_playing = true;
        position = 0.0;
        m_events.push_back("start " + name);
    }
    void stop() override {
        m_playing = false;
        m_paused = false;
        position = 0.0;
        m_events.push_back("stop " + name);
    }
    void setVolume(float value) override { level = value; }
    bool isPlaying() override { return m_playing && !m_paused; }
    void pause() override {
        if (!m_playing || m_paused) return;
        m_paused = true;
        m_events.push_back("pause " + name);
    }
    double getPosition() override { return position; }
    bool canSeek() override { return true; }
    void setPosition(double milliseconds) override { position = milliseconds; }
    void update(double& elapsedMs) override {
        if (!isPlaying()) return;
        position += elapsedMs;
        if (position < length) return;
        m_playing = false;
        if (reportsEnd && delegate) delegate->onMusicFinished(this);
    }
    bool paused() const { return m_paused; }

    float level = 1.0f;
    double position = 0.0;
    double length = 1e9;
    bool reportsEnd = false;

private:
    std::vector<std::string>& m_events;
    bool m_playing = false;
    bool m_paused = false;
};

// Makes FakeSound and FakeMusic objects; paths containing "refused" get
// none. Every sound asked for is logged, made or not.
class FakeSoundFactory : public SoundFactory {
public:
    FakeSoundFactory(SoundLog& log, std::vector<std::string>& musicEvents) : m_log(log), m_events(musicEvents) {}

    std::unique_ptr<Sound> createSound(const std::string& path, bool loop) override {
        m_log.add(&SoundLog::created, loop ? path + " loop" : path);
        if (path.find("refused") != std::string::npos) return nullptr;
        return std::make_unique<FakeSound>(path, m_log);
    }
    std::unique_ptr<Music> createMusic(const std::string& path) override {
        if (path.find("refused") != std::string::npos) return nullptr;
        return std::make_unique<FakeMusic>(path, m_events);
    }

private:
    SoundLog& m_log;
    std::vector<std::string>& m_events;
};

}  // namespace fakesound
