#pragma once
// What the platform plays: a sound effect whose plays overlap, and a
// streamed music track. Only the installed SoundFactory makes them; the sound
// table and the music manager own what it makes.

#include "core/IUpdatable.h"

#include <string>

// Anything playable.
class BaseSound {
public:
    virtual ~BaseSound() = default;
    // Starts the sound, or resumes it when it is paused.
    virtual void play() = 0;
    // Stops every playback of the object.
    virtual void stop() = 0;
    // The playback volume, 0 to 1. Never writes `volume`: that field is the
    // configured level, which the music crossfade multiplies every frame.
    virtual void setVolume(float level) = 0;

    std::string name;     // the sound file's path
    float volume = 1.0f;  // configured level, stored here by the tables
};

// A playback of a Sound; 0 is none.
using SoundHandle = int;

// A sound effect: every instance plays beside the others.
class Sound : public BaseSound {
public:
    // A new, overlapping playback; 0 when none could be started.
    virtual SoundHandle playInstance(int loop) = 0;
    // Stops the playback of that handle; 0 does nothing.
    virtual void stopInstance(SoundHandle handle) = 0;
};

class Music;

// Told when a Music's track has ended by itself.
class MusicDelegate {
public:
    virtual ~MusicDelegate() = default;
    virtual void onMusicFinished(BaseSound* sound) = 0;
};

// A streamed track. The per-frame update (IUpdatable) comes from the music
// manager.
class Music : public BaseSound, public IUpdatable {
public:
    // Playing and not paused.
    virtual bool isPlaying() = 0;
    // Pauses, keeping the position for the next play.
    virtual void pause() = 0;
    virtual double getPosition() = 0;  // milliseconds
    virtual bool canSeek() = 0;
    virtual void setPosition(double milliseconds) = 0;

    MusicDelegate* delegate = nullptr;  // not owned
};
