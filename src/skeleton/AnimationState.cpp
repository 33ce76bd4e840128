/*
 * Drives playback per track: each track slot owns its current TrackEntry, and that entry owns the
 * queue behind it through next. update advances each track's time and hands leftover time to
 * queued entries whose start is reached. It records start, end, complete and key-event reports,
 * which deliver then passes to the listener in order. The listener is called only from deliver, so
 * a listener that changes tracks appends reports to the same list rather than running inside a
 * loop over entries. apply only reads entry times to pose the skeleton.
 */
#include "skeleton/AnimationState.h"

#include <algorithm>
#include <cmath>

#include "skeleton/Animation.h"

AnimationState::AnimationState() {
    // Room for a frame's reports, so a steady frame allocates nothing.
    m_reports.reserve(16);
}

AnimationState::~AnimationState() = default;

std::unique_ptr<TrackEntry>& AnimationState::track(int trackIndex) {
    // Grows the track vector on demand. Both callers check validTrack first, so it never exceeds
    // kMaxTracks slots.
    if (size_t(trackIndex) >= m_tracks.size()) m_tracks.resize(size_t(trackIndex) + 1);
    return m_tracks[size_t(trackIndex)];
}

TrackEntry* AnimationState::setAnimation(int trackIndex, const Animation& animation, bool loop) {
    if (!validTrack(trackIndex)) return nullptr;
    std::unique_ptr<TrackEntry>& current = track(trackIndex);
    if (current) report(End, trackIndex);
    // Assigning the new entry destroys the old one together with its whole queue.
    current = std::make_unique<TrackEntry>(animation, loop);
    TrackEntry* entry = current.get();
    report(Start, trackIndex);
    deliver();
    // The listener may have replaced it already.
    return getCurrent(trackIndex) == entry ? entry : nullptr;
}

TrackEntry* AnimationState::addAnimation(int trackIndex, const Animation& animation, bool loop, float delay) {
    if (!validTrack(trackIndex)) return nullptr;
    // An empty track starts the animation at once, and the delay is ignored.
    if (!track(trackIndex)) return setAnimation(trackIndex, animation, loop);
    TrackEntry* last = m_tracks[size_t(trackIndex)].get();
    while (last->next) last = last->next.get();
    auto entry = std::make_unique<TrackEntry>(animation, loop);
    if (delay > 0) {
        entry->startAt = delay;
    } else {
        float duration = last->animation->getDuration();
        float end = duration;
        // A looping entry ends at the end of its current loop. Duration 2 at time 3.5 gives end 4,
        // so a delay of -0.5 starts the next entry at 3.5.
        if (last->loop && duration > 0) end = (std::floor(last->time / duration) + 1) * duration;
        // The clamp keeps a large negative delay from starting the entry before the previous one's
        // own start.
        entry->startAt = std::max(end + delay, 0.0f);
    }
    last->next = std::move(entry);
    return last->next.get();
}

void AnimationState::clearTrack(int trackIndex) {
    if (!getCurrent(trackIndex)) return;
    // The report carries only the track index, so the entry can be freed before the report is
    // recorded.
    m_tracks[size_t(trackIndex)].reset();
    report(End, trackIndex);
    deliver();
}

void AnimationState::clearTracks() {
    for (size_t i = 0; i < m_tracks.size(); ++i) {
        if (!m_tracks[i]) continue;
        m_tracks[i].reset();
        report(End, int(i));
    }
    deliver();
}

TrackEntry* AnimationState::getCurrent(int trackIndex) const {
    if (trackIndex < 0 || size_t(trackIndex) >= m_tracks.size()) return nullptr;
    return m_tracks[size_t(trackIndex)].get();
}

void AnimationState::update(float delta) {
    // Written as !(delta > 0) so that NaN also counts as no time.
    if (!(delta > 0)) delta = 0;
    for (size_t i = 0; i < m_tracks.size(); ++i) {
        int trackIndex = int(i);
        float left = delta;
        while (TrackEntry* entry = m_tracks[i].get()) {
            TrackEntry* next = entry->next.get();
            // A queued entry takes over once the current one's time reaches its startAt; until
            // then, all remaining time goes to the current entry.
            if (!next || entry->time + left < next->startAt) {
                advance(trackIndex, *entry, entry->time + left);
                break;
            }
            // Play the entry up to the switch, hand the rest of the time to
            // the next one: its keys at time 0 fire in this same update.
            float used = std::max(next->startAt - entry->time, 0.0f);
            advance(trackIndex, *entry, entry->time + used);
            // The clamps keep the leftover non-negative when the switch was already overdue.
            left = std::max(left - used, 0.0f);
            report(End, trackIndex);
            std::unique_ptr<TrackEntry> following = std::move(entry->next);
            // Moving next out first keeps the following entry alive while the old current entry,
            // which owned it, is destroyed.
            m_tracks[i] = std::move(following);
            report(Start, trackIndex);
        }
    }
    deliver();
}

void AnimationState::advance(int trackIndex, TrackEntry& entry, float time) {
    float duration = entry.animation->getDuration();
    float from = entry.time;
    // first is true only on an entry's first advance, so keys exactly at its start fire once.
    bool first = !entry.begun;
    entry.time = time;
    entry.begun = true;
    if (entry.loop && duration > 0) {
        // These are the loop numbers of the old and new times. Equal numbers mean no loop end was
        // crossed, and keys are matched in that loop's local time.
        float loopsBefore = std::floor(from / duration);
        float loopsAfter = std::floor(time / duration);
        if (loopsAfter == loopsBefore) {
            reportKeys(trackIndex, entry, from - loopsBefore * duration, time - loopsBefore * duration, first);
            return;
        }
        // One report per update however many loop ends it crossed: a long
        // stall must not flood the listener.
        reportKeys(trackIndex, entry, from - loopsBefore * duration, duration, first);
        // loopCount is the number of whole plays so far, capped so the float fits an int. Example:
        // duration 2 and time 1.5 to 2.5 give keys in (1.5, 2], then Complete with 1, then keys in
        // [0, 0.5].
        report(Complete, trackIndex, nullptr, int(std::min(loopsAfter, 2e9f)));
        reportKeys(trackIndex, entry, 0, time - loopsAfter * duration, true);
        return;
    }
    // Once a non-looping entry is past its end, no more keys fire. Complete is reported only on
    // the update that crosses the end, or on the first update if it already lies there.
    if (first || from < duration) reportKeys(trackIndex, entry, from, std::min(time, duration), first);
    if (first ? time >= duration : (from < duration && time >= duration)) report(Complete, trackIndex, nullptr, 1);
}

void AnimationState::reportKeys(int trackIndex, const TrackEntry& entry, float from, float to, bool fromIncluded) {
    for (const SkeletonEvent& event : entry.animation->getEvents()) {
        // Events are sorted by time, so the scan stops at the first one past to.
        if (event.time > to) break;
        // The range is (from, to]; its start is included only with fromIncluded, so a key on a
        // boundary fires once.
        if (event.time > from || (fromIncluded && event.time == from)) report(KeyEvent, trackIndex, &event);
    }
}

void AnimationState::apply(Skeleton& skeleton) const {
    for (const auto& entry : m_tracks) {
        if (!entry) continue;
        float duration = entry->animation->getDuration();
        // Entry time keeps growing, so fmod wraps it into the loop, while a non-looping entry
        // holds its pose at the duration.
        float time = entry->loop && duration > 0 ? std::fmod(entry->time, duration)
                                                 : std::min(entry->time, duration);
        entry->animation->apply(skeleton, time);
    }
}

void AnimationState::report(EventType type, int trackIndex, const SkeletonEvent* event, int loopCount) {
    m_reports.push_back(Report{type, trackIndex, event, loopCount});
}

void AnimationState::deliver() {
    // Reports made by the listener itself join the end of this same list, so
    // everything arrives in the order it happened and no entry is freed
    // under a running loop.
    if (m_delivering) return;
    m_delivering = true;
    // An index is used, not an iterator, because the listener can push reports and reallocate the
    // vector mid-loop; each report is copied for the same reason.
    for (size_t n = 0; n < m_reports.size(); ++n) {
        Report report = m_reports[n];
        if (m_listener) m_listener(*this, report.trackIndex, report.type, report.event, report.loopCount);
    }
    // The list is cleared only after every report, including those the listener added, has been
    // delivered.
    m_reports.clear();
    m_delivering = false;
}
