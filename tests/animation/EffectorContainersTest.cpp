// The chain and the group share their finished test and their ownership
// rules, so they are tested together.
#include "animation/EffectorChain.h"
#include "animation/EffectorGroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Logs its updates with their delta, its draws and its deletion.
class Step : public Effector {
public:
    // The log pointer may be null, in which case note() records nothing, so a Step can also run
    // silently.
    Step(const std::string& id, double durationMs, Log* log) : Effector(durationMs), m_id(id), m_log(log) {}
    // Logging "deleted" from the destructor lets the tests see exactly when, and whether, a
    // container deletes a member it owns.
    ~Step() override { note("deleted"); }
    // The delta is logged as received, truncated to an int, before the base class advances time; a
    // line such as "b update 0" therefore proves the next member was handed a zero delta.
    void update(double& elapsedMs) override {
        note("update " + std::to_string(static_cast<int>(elapsedMs)));
        Effector::update(elapsedMs);
    }
    // Progress is ignored; the step marks itself finished only once endReached() reports the end,
    // as the concrete kinds do.
    void apply(float) override {
        if (endReached()) m_finished = true;
    }
    void draw() override { note("draw"); }

private:
    void note(const std::string& what) {
        if (m_log) m_log->push_back(m_id + " " + what);
    }
    std::string m_id;
    Log* m_log;
};

// Each 100 ms frame ends the head exactly, so within that same update the chain deletes it and
// starts the next member with a zero delta; the next frame then runs that member to its own end.
TEST(EffectorChain, HandsOverWithAZeroDeltaAndEmptiesAfterTheLast) {
    Log log;
    EffectorChain chain;
    for (const char* id : {"a", "b", "c"}) chain.add(new Step(id, 100.0, &log));
    const Log expected[] = {
        {"a update 100", "a deleted", "b update 0"},
        {"b update 100", "b deleted", "c update 0"},
        {"c update 100", "c deleted"},
    };
    // Every frame gets a fresh 100 ms delta, and after the update it must still read 100.
    for (const Log& frame : expected) {
        log.clear();
        double delta = 100.0;
        chain.update(delta);
        EXPECT_EQ(log, frame);
        EXPECT_EQ(delta, 100.0) << "the caller's delta is left alone";
    }
    // After the third frame no member is left, and an empty chain reports itself finished.
    EXPECT_TRUE(chain.empty());
    EXPECT_TRUE(chain.isFinished());
}

// A 150 ms update over a 100 ms head leaves 50 ms over, which is not passed on: the second member
// still shows zero active time.
TEST(EffectorChain, NextMemberStartsAtItsOwnTimeZeroAndOnlyTheHeadDraws) {
    Log log;
    EffectorChain chain;
    chain.add(new Step("a", 100.0, &log));
    auto* second = new Step("b", 100.0, &log);
    chain.add(second);
    chain.add(nullptr);  // skipped as finished
    double delta = 150.0;
    chain.update(delta);
    EXPECT_EQ(second->activeTime(), 0.0);
    log.clear();
    // Only the current head draws; the finished first member has already been deleted, so only b
    // appears in the log.
    chain.draw();
    EXPECT_EQ(log, Log{"b draw"});
    EXPECT_FALSE(chain.isFinished());
    // 100 ms ends b; the null entry behind it counts as finished, so the chain is left empty.
    delta = 100.0;
    chain.update(delta);
    EXPECT_TRUE(chain.empty());
}

// Unlike the chain, the group gives every member the same full delta; a member that finishes is
// deleted in that same update, and the others carry on.
TEST(EffectorGroup, MembersRunTogetherAndLeaveAsTheyFinish) {
    Log log;
    EffectorGroup group;
    group.add(new Step("short", 100.0, &log));
    group.add(new Step("long", 300.0, &log));
    double delta = 150.0;
    group.update(delta);
    // The log order shows that short is deleted before long is updated.
    EXPECT_EQ(log, (Log{"short update 150", "short deleted", "long update 150"}));
    ASSERT_EQ(group.size(), 1u);
    EXPECT_FALSE(group.isFinished());
    log.clear();
    group.draw();
    EXPECT_EQ(log, Log{"long draw"});
    // Long reaches 150 + 200 = 350 ms of its 300, finishes and is deleted, leaving the group empty
    // and finished.
    delta = 200.0;
    group.update(delta);
    EXPECT_TRUE(group.empty());
    EXPECT_TRUE(group.isFinished());
}

TEST(EffectorGroup, NamesFindAndEraseTheirMembers) {
    Log log;
    EffectorGroup group;
    auto* first = new Step("first", 100.0, &log);
    auto* second = new Step("second", 100.0, &log);
    auto* other = new Step("other", 100.0, &log);
    // A name maps to the first member added under it; a second member with the same name is still
    // added, and an empty name leaves a member unnamed.
    group.addNamed(first, "fade");
    EXPECT_EQ(group.find("fade"), first);
    group.addNamed(second, "fade");
    group.addNamed(other, "");  // a plain member
    EXPECT_EQ(group.find("fade"), first);
    EXPECT_EQ(group.find("Fade"), nullptr) << "names are case-sensitive";
    EXPECT_EQ(group.find(""), nullptr);

    // Erasing by name removes and deletes every member with that name, in the order they were
    // added, and leaves unnamed members in place.
    group.eraseByName("fade");
    EXPECT_EQ(log, (Log{"first deleted", "second deleted"}));
    EXPECT_EQ(group.find("fade"), nullptr);
    ASSERT_EQ(group.size(), 1u);
    EXPECT_EQ(group.at(0), other);
    // An unknown name leaves the group as it is.
    group.eraseByName("missing");
    EXPECT_EQ(group.size(), 1u);

    // erase by place drops the member's name too.
    auto* named = new Step("named", 100.0, &log);
    group.addNamed(named, "move");
    // Index 1 is the member just added, behind other at index 0.
    group.erase(1);
    EXPECT_EQ(group.find("move"), nullptr);
    EXPECT_EQ(group.size(), 1u);
    group.erase(5);  // no such place
    EXPECT_EQ(group.size(), 1u);
}

// The second argument to add and addNamed is ownership; the one-argument add used elsewhere owns
// its member, as the "left" count below shows.
TEST(EffectorContainers, OwnedMembersAreDeletedUnownedOnlyUnlinked) {
    // An unowned member that finishes, is erased or cleared stays usable by
    // its creator; owned ones are deleted, also when the container goes.
    Log log;
    auto kept = std::make_unique<Step>("kept", 50.0, &log);
    {
        EffectorGroup group;
        group.add(kept.get(), false);
        group.add(new Step("owned", 500.0, &log), true);
        // The 60 ms update ends kept's 50 ms; it is unlinked but not deleted, while owned runs on,
        // so one member remains.
        double delta = 60.0;
        group.update(delta);
        EXPECT_TRUE(kept->isFinished());
        EXPECT_EQ(group.size(), 1u);
        // After a reset the same unowned object can join the group again, this time under a name.
        kept->reset();
        group.addNamed(kept.get(), "again", false);
        // Clearing deletes only the owned member and merely unlinks kept.
        group.clear();
        EXPECT_TRUE(group.empty());
        EXPECT_EQ(std::count(log.begin(), log.end(), "owned deleted"), 1);
        group.add(new Step("left", 500.0, &log));
    }
    {
        EffectorChain chain;
        // The chain's destructor deletes a member that never started.
        chain.add(new Step("waiting", 500.0, &log));
    }
    EXPECT_EQ(std::count(log.begin(), log.end(), "left deleted"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "waiting deleted"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "kept deleted"), 0);
    double delta = 10.0;
    // Updating kept after both containers are gone works only because nothing deleted it.
    kept->update(delta);  // still a live object
}

// A container with members is not finished, and finish() on a container neither ends nor removes
// them.
TEST(EffectorContainers, EmptyIsFinishedAndFinishChangesNothing) {
    Log log;
    EffectorChain chain;
    EffectorGroup group;
    EXPECT_TRUE(chain.isFinished());
    EXPECT_TRUE(group.isFinished());
    chain.add(new Step("c", 100.0, &log));
    group.add(new Step("g", 100.0, &log));
    chain.finish();
    group.finish();
    EXPECT_FALSE(chain.isFinished());
    EXPECT_FALSE(group.isFinished());
    EXPECT_EQ(chain.size(), 1u);
    EXPECT_EQ(group.size(), 1u);
}

// Inside the chain, a finishes after 10 of the 40 ms and b starts at zero, yet after still
// receives the full 40 ms: the chain does not use up the group's delta.
TEST(EffectorContainers, AChainInAGroupDoesNotStealTheFollowingMembersDelta) {
    Log log;
    EffectorGroup group;
    auto* chain = new EffectorChain;
    chain->add(new Step("a", 10.0, &log));
    chain->add(new Step("b", 100.0, &log));
    group.add(chain);
    group.add(new Step("after", 100.0, &log));
    double delta = 40.0;
    group.update(delta);
    EXPECT_EQ(log, (Log{"a update 40", "a deleted", "b update 0", "after update 40"}));
}

}  // namespace
