#pragma once
// Background music from "sounds/music.xml": a table of streamed tracks by
// name, and playlists that play their tracks in order or shuffled, each track
// a number of times in a row. Switching lists crossfades them; a single track
// played by name silences the lists until it is stopped; the music option
// "app" (the player's setting, off while the window has no focus) pauses
// and resumes the current list. The application owns one manager, loads it
// on the splash's loader thread and updates it once per frame; the lock
// makes that hand-over safe.

#include "media/Sound.h"
#include "core/IUpdatable.h"
#include "utils/Mutex.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class MusicManager : public IUpdatable, public MusicDelegate {
public:
    enum FadeState { kFadeNone = 0, kFadeIn = 1, kFadeOut = 2 };

    class PlayList : public IUpdatable {
    public:
        struct Item {
            Music* music;  // in the manager's table
            int min;
            int max;
        };

        explicit PlayList(const std::string& id) : name(id) {}

        // Moves to the item that plays next: the current one again until it
        // has played its repeat count, else the next in order or a random
        // other one.
        void next();
        // Sounds the current item (choosing one first when there is none).
        void start();
        // Plays the current item at its volume times the fade factor; a
        // paused item resumes where it was.
        void startItem();
        // Pauses the current item, keeping its position.
        void stop();
        void setFadeFactor(float factor);
        // 0 sets the factor to 1 and 1 sets it to 0 (fading starts there);
        // 2 fades out from where the factor is.
        void setFadeState(int state);
        // The fade step, then the next item once the current one has ended.
        void update(double& elapsedMs) override;

        Music* currentMusic() const;

        bool shuffle = false;
        std::vector<Item> items;
        bool playing = false;  // meant to sound
        int index = -1;        // -1 before the first item
        int playCount = 0;     // plays of the current item in a row
        int repeatTarget = 0;  // plays it is to have in a row
        std::string name;
        float fadeFactor = 1.0f;
        int fadeState = kFadeNone;
        double fadeElapsed = 0.0;  // milliseconds
        double crossfade = 0.0;    // milliseconds
    };

    MusicManager() = default;
    ~MusicManager() override;
    MusicManager(const MusicManager&) = delete;
    MusicManager& operator=(const MusicManager&) = delete;

    // Replaces the tracks and lists with those of the file ("Musics" root,
    // "Music" tracks, the first "PlayLists"). Paths resolve as in the sound
    // table. A missing or broken file leaves no music (logged).
    void load(const std::string& path, const std::string& resourceRoot);

    // Once per frame.
    void update(double& elapsedMs) override;
    // Crossfades to the list; the current list's id or an unknown one does
    // nothing. Where the device cannot play two tracks at once, the current
    // list fades out first and the new one fades in after it.
    void playList(const std::string& id);
    // Plays one track by name over the lists, which fall silent until it is
    // stopped. False while the music is off or for an unknown name.
    bool play(const std::string& name);
    // Stops the single track when it is the one named.
    void stopIfPlaying(const std::string& name);
    bool isPlaying();
    double getPosition();  // of the single track, milliseconds
    void setPosition(double milliseconds);
    bool canSeek();
    // The single track's name, or "".
    std::string currentName();
    // The sounding list's id, or "".
    std::string currentPlayListName();
    // The player's music option.
    void setOption(bool on);
    void onMusicFinished(BaseSound* sound) override;

    PlayList* findPlayList(const std::string& id);
    Music* findMusic(const std::string& name);

private:
    using Tracks = std::map<std::string, std::unique_ptr<Music>>;

    bool musicOn() const;
    void clear();

    Mutex m_lock;
    Tracks m_musics;
    Tracks::iterator m_currentMusic = m_musics.end();  // the single track
    std::map<std::string, bool> m_options;             // all true: music on
    // After the tracks their items point at.
    std::map<std::string, std::unique_ptr<PlayList>> m_playLists;
    PlayList* m_currentList = nullptr;
    PlayList* m_pendingList = nullptr;  // fades in once the current one is out
};
