#pragma once
// Plays animations on numbered tracks, one at a time per track (no mixing):
// each track has a current entry and a queue of entries waiting behind it.
// update moves time on, switches queued entries in and reports start, end,
// complete and keyed events to one listener; apply poses a skeleton from
// every track's current entry. Owned by whoever drives it, with the
// SkeletonData its animations come from outliving it.
//
// When a queued entry starts (the delay it was added with):
//   delay > 0   that many seconds after the entry before it started;
//   delay <= 0  at the entry before's end plus the delay, where the end of a
//               looping entry is the end of the loop it is in when the add
//               is made;
//   no entry before it on the track: at once.

#include <memory>
#include <vector>

class Animation;
class Skeleton;
struct SkeletonEvent;

struct TrackEntry {
    TrackEntry(const Animation& animation, bool loop) : animation(&animation), loop(loop) {}

    const Animation* animation;
    bool loop;
    // Seconds since the entry started; grows past the end of an animation
    // (loops wrap when the pose is taken).
    float time = 0;
    // The time of the entry before at which this one starts.
    float startAt = 0;
    // Set once the first update reached the entry (keys at time 0 fire then).
    bool begun = false;
    std::unique_ptr<TrackEntry> next;
};

class AnimationState {
public:
    enum EventType { Start, End, Complete, KeyEvent };
    // event is the keyed event for KeyEvent, null otherwise; loopCount is the
    // number of whole plays done for Complete. The listener may set, add and
    // clear animations (they are reported after what is being reported), but
    // must not destroy the state.
    using Listener = void (*)(AnimationState& state, int trackIndex, EventType type, const SkeletonEvent* event,
                              int loopCount);

    AnimationState();
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    void setListener(Listener listener) { m_listener = listener; }
    // Whatever the user wants the listener to find; the state never reads it.
    void setOwner(void* owner) { m_owner = owner; }
    void* getOwner() const { return m_owner; }

    // Replaces the track's entries (end for the current one) and starts the
    // animation (start). Tracks 0..kMaxTracks-1; others give null, as does a
    // listener that replaced the new entry at once. The entry is valid until
    // the track moves past it.
    TrackEntry* setAnimation(int trackIndex, const Animation& animation, bool loop);
    // Queues the animation behind the track's last entry (see above).
    TrackEntry* addAnimation(int trackIndex, const Animation& animation, bool loop, float delay);
    // Drops the track's entries, with end for the current one.
    void clearTrack(int trackIndex);
    void clearTracks();
    // Null when the track plays nothing.
    TrackEntry* getCurrent(int trackIndex) const;

    // Seconds; a negative delta counts as none.
    void update(float delta);
    void apply(Skeleton& skeleton) const;

    static constexpr int kMaxTracks = 64;

private:
    struct Report {
        EventType type;
        int trackIndex;
        const SkeletonEvent* event;
        int loopCount;
    };

    bool validTrack(int trackIndex) const { return trackIndex >= 0 && trackIndex < kMaxTracks; }
    std::unique_ptr<TrackEntry>& track(int trackIndex);
    void advance(int trackIndex, TrackEntry& entry, float time);
    void reportKeys(int trackIndex, const TrackEntry& entry, float from, float to, bool fromIncluded);
    void report(EventType type, int trackIndex, const SkeletonEvent* event = nullptr, int loopCount = 0);
    void deliver();

    std::vector<std::unique_ptr<TrackEntry>> m_tracks;
    std::vector<Report> m_reports;
    bool m_delivering = false;
    Listener m_listener = nullptr;
    void* m_owner = nullptr;
};
