#pragma once
// The sound table: every short sound of the game (clicks, dialog sounds,
// reaction effects, spoken lines) played by name from "sounds/sounds.xml".
// A name may have several variants, one chosen at random per play. A variant
// marked "preload" gets its sound object while the table loads; the others
// get theirs on their first play, from a short loader thread, and lose it
// again in unloadAll. The application owns one table; the splash's loader
// thread loads it while the main thread may already play.
//
// Locks: the table lock guards both tables and the loader list; each variant
// has its own lock for its sound object. The table lock is taken first and is
// never held while a sound plays; loader threads take only their variant's.

#include "kit/ofxThread.h"
#include "media/Sound.h"
#include "utils/Mutex.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// One variant of a name.
struct SoundEntry {
    std::string path;  // resolved
    float volume = 1.0f;
    bool loop = false;  // only handed to the factory
    bool preload = false;

    // Guards sound and loading.
    std::mutex lock;
    std::unique_ptr<Sound> sound;  // null until made
    bool loading = false;          // a loader thread is making sound
};

// Makes one variant's sound object off the main thread and, when asked,
// plays it once it exists. The table starts it and deletes it once done.
class SoundLoadThread : public ofxThread {
public:
    SoundLoadThread(SoundEntry& entry, bool playWhenLoaded);
    ~SoundLoadThread() override;

    bool isDone() const { return m_done.load(); }

protected:
    void threadedFunction() override;

private:
    SoundEntry* m_entry;  // lives until the table has waited for this thread
    bool m_playWhenLoaded;
    std::atomic<bool> m_done{false};
};

class SoundLoader {
public:
    enum class Table { Sounds, Voices };

    SoundLoader() = default;
    ~SoundLoader();
    SoundLoader(const SoundLoader&) = delete;
    SoundLoader& operator=(const SoundLoader&) = delete;

    // Replaces both tables with those of the file ("Sounds" root, "Sound" and
    // "Voice" elements). Paths are resolved against the file's folder, or the
    // resource root when they begin with "/". A missing or broken file leaves
    // both tables empty (logged).
    void load(const std::string& path, const std::string& resourceRoot);

    // Plays one variant of the name and answers the playback's handle; 0 when
    // the name is unknown or the variant is still being made (it then plays
    // as soon as it is made).
    SoundHandle playSound(const std::string& name, Table table = Table::Sounds);
    // playSound on the effect table while soundsEnabled, else 0.
    SoundHandle playIfEnabled(const std::string& name);
    // playSound on the voice table while voicesEnabled, else 0.
    SoundHandle playVoice(const std::string& name);
    // Every variant of the name that has a sound: that playback, or all of
    // them for handle 0.
    void stopSound(const std::string& name, Table table, SoundHandle handle);

    // Waits for the loaders still running, then frees every sound object that
    // was made on first play; preloaded ones stay.
    void unloadAll();
    // Deletes the loader threads that have finished.
    void reapFinished();

    // Callers that play with playSound test these themselves first. Set from
    // the player's options.
    std::atomic<bool> soundsEnabled{true};
    std::atomic<bool> voicesEnabled{true};

private:
    using Variants = std::vector<std::unique_ptr<SoundEntry>>;
    using Entries = std::map<std::string, Variants>;

    Entries& entries(Table table) { return table == Table::Sounds ? m_sounds : m_voices; }
    void waitForLoaders();
    void clearTables();

    Mutex m_lock;
    Entries m_sounds;
    Entries m_voices;
    std::vector<std::unique_ptr<SoundLoadThread>> m_loaders;
};
