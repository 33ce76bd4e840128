/*
 * Exercises AnimationState's track queue, looping, listener callbacks and track limits on the
 * small skeleton kTimed. SetUp loads that skeleton and installs record as the listener, which
 * appends each callback to one shared string. Each test advances time with update, then compares
 * that string and the name of the playing animation. The hook scope member is declared first, so
 * it is built before the loaded skeleton and destroyed after it.
 */
#include "skeleton/AnimationState.h"

#include <gtest/gtest.h>

#include <cmath>

#include "skeleton/SkeletonTestSupport.h"

namespace {

// "loop" lasts 1 s with "ping" at 0.5 s, "short" 0.5 s, "zero" nothing but a
// "ping" at 0.
const std::string kTimed = R"({
 "bones": [{"name": "root"}],
 "events": {"ping": {"string": "p"}},
 "animations": {
   "loop": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}},
            "events": [{"time": 0.5, "name": "ping"}]},
   "short": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.5, "angle": 60}]}}},
   "zero": {"events": [{"time": 0, "name": "ping"}]}
 }})";

// What the listener heard, as "start end complete1 ping:p ...".
std::string& heard() {
    // Kept as a function-local static so the captureless listener can reach it; SetUp clears it
    // before each test.
    static std::string text;
    return text;
}

// The names are indexed by the event type's value, so their order must follow that enumeration.
// Complete appends its loop count and a key event its name and string, giving for example
// "complete2" or "event:ping:p".
void record(AnimationState&, int, AnimationState::EventType type, const SkeletonEvent* event, int loopCount) {
    static const char* const names[] = {"start", "end", "complete", "event"};
    if (!heard().empty()) heard() += " ";
    heard() += names[type];
    if (type == AnimationState::Complete) heard() += std::to_string(loopCount);
    if (event) heard() += ":" + event->data->name + ":" + event->stringValue;
}

class AnimationStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        heard().clear();
        m_loaded = loadSkeleton(kTimed);
        ASSERT_TRUE(m_loaded.data);
        m_state.setListener(&record);
    }
    const Animation& animation(const char* name) { return *m_loaded.data->findAnimation(name); }
    // An empty track gives "" so EXPECT_STREQ can check for no animation; the returned pointer
    // lives as long as the loaded skeleton.
    const char* playing(int track = 0) {
        TrackEntry* entry = m_state.getCurrent(track);
        return entry ? entry->animation->getName().c_str() : "";
    }

    SkeletonHookScope m_scope;
    LoadedSkeleton m_loaded;
    AnimationState m_state;
};

TEST_F(AnimationStateTest, QueuedEntriesStartWhereTheirDelayRuleSays) {
    struct Case {
        const char* first;
        bool loop;
        float addAt;
        float delay;
        float startsAt;
    };
    const Case cases[] = {
        {"loop", true, 0.3f, 0, 1.0f},      // at the end of the loop it is in
        {"loop", true, 1.3f, 0, 2.0f},
        {"loop", true, 0.3f, -0.25f, 0.75f},
        {"loop", true, 0.3f, 0.6f, 0.6f},   // above 0: from the start of the entry before
        {"loop", true, 1.3f, 0.6f, 1.3f},   // ... which has passed: at once
        {"short", false, 0.2f, 0, 0.5f},
        {"short", false, 0.2f, -0.1f, 0.4f},
        {"short", false, 0.9f, 0, 0.9f},    // already over
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " add at " + std::to_string(c.addAt) + " delay " +
                     std::to_string(c.delay));
        m_state.setAnimation(0, animation(c.first), c.loop);
        m_state.update(c.addAt);
        ASSERT_TRUE(m_state.addAnimation(0, animation("zero"), false, c.delay));
        // The old animation is checked only when the switch lies more than 0.01 s ahead, because
        // update stops 0.01 s short of it. For "loop" added at 1.3 with delay 0, the loop in
        // progress ends at 2.0, so update(0.69) reaches 1.99 and loop still plays.
        if (c.startsAt - c.addAt > 0.01f) {
            m_state.update(c.startsAt - c.addAt - 0.01f);
            EXPECT_STREQ(playing(), c.first);
        }
        // Stepping 0.02 s crosses the switch. When the start had already passed at adding time, as
        // with "short" over at 0.5 but queued at 0.9, the new entry starts at once and keeps the
        // whole 0.02 s.
        m_state.update(0.02f);
        EXPECT_STREQ(playing(), "zero");
        // The time past the switch belongs to the new entry.
        EXPECT_NEAR(m_state.getCurrent(0)->time, c.startsAt > c.addAt ? 0.01f : 0.02f, 1e-4);
    }
}

TEST_F(AnimationStateTest, AnEntryQueuedBehindAQueuedOneCountsFromThatOne) {
    m_state.setAnimation(0, animation("loop"), true);
    m_state.update(0.3f);
    m_state.addAnimation(0, animation("short"), false, 0);  // starts at 1.0
    m_state.addAnimation(0, animation("loop"), true, 0);    // at short's end, 1.5
    // Times reached: 0.99 still in loop, 1.01 short from 1.0, 1.48 still short, 1.52 loop again,
    // 0.02 s into its run because short ended at 1.5.
    m_state.update(0.69f);
    EXPECT_STREQ(playing(), "loop");
    m_state.update(0.02f);
    EXPECT_STREQ(playing(), "short");
    m_state.update(0.47f);
    EXPECT_STREQ(playing(), "short");
    m_state.update(0.04f);
    EXPECT_STREQ(playing(), "loop");
    EXPECT_NEAR(m_state.getCurrent(0)->time, 0.02f, 1e-4);
}

TEST_F(AnimationStateTest, TheMascotWavesAtTheEndOfItsIdleLoop) {
    LoadedSkeleton mascot = loadMascot();
    ASSERT_TRUE(mascot.data);
    const Animation& idle = *mascot.data->findAnimation("idle");
    const Animation& wave = *mascot.data->findAnimation("wave");
    for (float addAt : {0.3f, 1.3f}) {
        SCOPED_TRACE(addAt);
        AnimationState state;
        state.setAnimation(0, idle, true);
        state.update(addAt);
        state.addAnimation(0, wave, false, 0);
        // The mascot's idle loop lasts 1 s, so the wave begins at the next whole second: 1.0 when
        // added at 0.3, 2.0 when added at 1.3. Each pass uses a fresh state with no listener.
        float start = std::floor(addAt) + 1;
        state.update(start - addAt - 0.01f);
        EXPECT_EQ(state.getCurrent(0)->animation, &idle);
        state.update(0.02f);
        EXPECT_EQ(state.getCurrent(0)->animation, &wave);
        EXPECT_NEAR(state.getCurrent(0)->time, 0.01f, 1e-4);
    }
}

TEST_F(AnimationStateTest, ReportsStartEndAndCompleteInOrder) {
    m_state.setAnimation(0, animation("short"), false);
    EXPECT_EQ(heard(), "start");
    m_state.update(0.4f);
    m_state.update(0.2f);
    // Updates reach 0.4, 0.6 and 1.6 s; short lasts 0.5 s and does not loop, so complete is told
    // once, with count 1.
    m_state.update(1);
    EXPECT_EQ(heard(), "start complete1");  // once, however long it stays
    // It holds its last pose.
    Skeleton skeleton(*m_loaded.data);
    m_state.apply(skeleton);
    EXPECT_FLOAT_EQ(skeleton.getRootBone()->rotation, 60);

    // Replacing the track ends short before loop starts; clearing then ends loop.
    m_state.setAnimation(0, animation("loop"), true);
    m_state.clearTrack(0);
    EXPECT_EQ(heard(), "start complete1 end start end");
    EXPECT_STREQ(playing(), "");
    m_state.clearTrack(0);  // nothing left to end
    EXPECT_EQ(heard(), "start complete1 end start end");

    // A zero-length animation completes on its first update, its key at 0 included.
    heard().clear();
    m_state.setAnimation(0, animation("zero"), true);
    m_state.update(0);
    // This later update adds nothing, so the zero-length loop does not complete again.
    m_state.update(0.5f);
    EXPECT_EQ(heard(), "start event:ping:p complete1");
}

TEST_F(AnimationStateTest, AKeyedEventFiresOncePerLoopAlsoWhenAnUpdateSpansTheLoopEnd) {
    struct Step {
        float delta;
        const char* heard;
    };
    const Step steps[] = {
        {0.4f, ""},                                     // to 0.4
        {0.2f, "event:ping:p"},                         // 0.6
        {0.35f, ""},                                    // 0.95
        {0.1f, "complete1"},                            // 1.05
        {0.5f, "event:ping:p"},                         // 1.55
        {0.9f, "complete2"},                            // 2.45: over the end, short of 0.5
        {0.2f, "event:ping:p"},                         // 2.65
        {1.0f, "complete3 event:ping:p"},               // 3.65: across the end and 0.5 after it
        // 5.55: a stall over two loop ends gives one complete and the keys
        // of the loop it ends in, not a flood.
        {1.9f, "complete5 event:ping:p"},
    };
    m_state.setAnimation(0, animation("loop"), true);
    heard().clear();
    for (const Step& step : steps) {
        m_state.update(step.delta);
        EXPECT_EQ(heard(), step.heard) << "after " << step.delta;
        heard().clear();
    }
    // The pose wraps with the loop: 5.55 s is 0.55 of the way from 0 to 90.
    Skeleton skeleton(*m_loaded.data);
    m_state.apply(skeleton);
    // 5.55 s wraps to 0.55 of the 1 s loop, and 0.55 × 90 = 49.5 degrees.
    EXPECT_NEAR(skeleton.getRootBone()->rotation, 49.5f, 1e-3);

    m_state.setAnimation(0, animation("loop"), true);
    heard().clear();
    m_state.update(0.4f);
    m_state.update(1.2f);  // from 0.4 to 1.6 passes 0.5 and 1.5
    // Callbacks across a loop end come in time order: the key at 0.5, the completion at 1.0, then
    // the key at 1.5 of the next loop.
    EXPECT_EQ(heard(), "event:ping:p complete1 event:ping:p");
}

TEST_F(AnimationStateTest, TheListenerMayChangeTheTrackWhileBeingTold) {
    const Animation* next = &animation("short");
    // The listener is captureless, so the animation to switch to reaches it through the owner
    // pointer, cast back to the type stored here.
    m_state.setOwner(&next);
    m_state.setListener([](AnimationState& state, int track, AnimationState::EventType type,
                           const SkeletonEvent* event, int loopCount) {
        record(state, track, type, event, loopCount);
        if (type == AnimationState::KeyEvent)
            state.setAnimation(track, **static_cast<const Animation**>(state.getOwner()), false);
        if (type == AnimationState::Complete) state.clearTrack(track);
    });
    m_state.setAnimation(0, animation("loop"), true);
    m_state.update(0.6f);
    // The key at 0.5 fires, and the listener's setAnimation ends loop and starts short within that
    // same update.
    EXPECT_EQ(heard(), "start event:ping:p end start");
    EXPECT_STREQ(playing(), "short");
    m_state.update(1);
    // short lasts 0.5 s, so the next second completes it, and the listener's clearTrack ends it,
    // leaving the track empty.
    EXPECT_EQ(heard(), "start event:ping:p end start complete1 end");
    EXPECT_STREQ(playing(), "");
}

TEST_F(AnimationStateTest, TracksOutsideTheRangeAreRefusedAndTracksPlayApart) {
    // Valid tracks run from 0 to kMaxTracks - 1; refused calls return null and tell the listener
    // nothing.
    EXPECT_EQ(m_state.setAnimation(-1, animation("loop"), true), nullptr);
    EXPECT_EQ(m_state.setAnimation(AnimationState::kMaxTracks, animation("loop"), true), nullptr);
    EXPECT_EQ(m_state.addAnimation(-1, animation("loop"), true, 0), nullptr);
    EXPECT_EQ(m_state.getCurrent(7), nullptr);
    EXPECT_EQ(heard(), "");

    // No entry before: at once.
    ASSERT_TRUE(m_state.addAnimation(2, animation("short"), false, 5));
    EXPECT_STREQ(playing(2), "short");
    EXPECT_STREQ(playing(0), "");
    m_state.setAnimation(0, animation("loop"), true);
    m_state.update(0.25f);
    // Later tracks are applied over earlier ones.
    Skeleton skeleton(*m_loaded.data);
    m_state.apply(skeleton);
    // After 0.25 s, short on track 2 is at 30 degrees, half of 60, while loop on track 0 would be
    // at 22.5. A result of 30 means the later track's pose overwrote the earlier one.
    EXPECT_FLOAT_EQ(skeleton.getRootBone()->rotation, 30);
    m_state.clearTracks();
    EXPECT_STREQ(playing(2), "");
    EXPECT_EQ(heard(), "start start end end");
}

}  // namespace
