// Pricing a finished spin and carrying its effects out in their order: the
// screen's side recorded by a host, the log's and the glows' announcements
// heard on the bus, and the voices and sounds played from the shipped table.

#include "modes/slot/SMSpinResult.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/modes/slot/SlotWorld.h"

namespace {

// The screen's side of a spin, written into the world's journal.
class JournalHost : public SMSpinHost {
public:
    // Keeps a reference to the journal, so the journal must outlive the host; in the fixture the
    // world is declared before the host, so it is built first and destroyed last.
    explicit JournalHost(Journal& journal) : m_journal(journal) {}

    // Each lock change is journalled, so the expected journals show whether a spin result unlocked
    // the screen and when.
    void setLocked(bool locked) override { note(locked ? "lock" : "unlock"); }
    bool jackpotFlag() const override { return jackpot; }
    // Only this call lowers the flag; the losing test checks that the flag is still true to prove
    // that a loss never reaches it.
    void clearJackpotFlag() override {
        jackpot = false;
        note("clear jackpot");
    }
    void unlockAchievement(const std::string& id) override { note("achievement " + id); }
    void showScoreUp(int32_t amount, int32_t line) override {
        note("score up " + std::to_string(amount) + " on " + std::to_string(line));
    }
    void addPendingWin(int32_t amount) override { note("pending win " + std::to_string(amount)); }
    void commitMoney() override { note("commit"); }
    int32_t tutorialState() const override { return tutorial; }
    void setTutorialState(int32_t state) override {
        tutorial = state;
        note("tutorial " + std::to_string(state));
    }
    void rebet() override { note("rebet"); }
    // The name handed back here is what shows up as "play sm_win" in the journal, so the win sound
    // is played by the name the host gives.
    std::string winSound() const override { return "sm_win"; }

    // Public so that each test can preset the pending jackpot before applying a result.
    bool jackpot = false;
    // Starts at 5, and the host writes nothing unless the result sets a new state; the winning
    // test starts at 3 and expects "tutorial 4".
    int32_t tutorial = 5;

private:
    // The "host " prefix keeps the host's entries apart from the "event " and "play " entries in
    // the same journal.
    void note(const std::string& entry) { m_journal.push_back("host " + entry); }
    Journal& m_journal;
};

SMField fieldOf(const SMLine& row0, const SMLine& row1, const SMLine& row2) {
    SMField field;
    field.setLine(0, row0);
    field.setLine(1, row1);
    field.setLine(2, row2);
    return field;
}

// A row that prices at nothing under the default rules, as the losing test shows, used to fill
// rows that must not win.
const SMLine kLoss = {"Religion", "Soul", "Life"};

class SMSpinResultTest : public testing::Test {
protected:
    // Declared first, so its journal exists before the host and the listener below bind references
    // to it.
    SlotWorld world;
    SMRules rules = SMRules::defaults();
    JournalHost host{world.journal};
    // Hears the log change, the jackpot and the three glow events, journalling each by name and
    // keeping its sender for the sender check.
    JournalListener events{world.journal, {e_sm_log_change, e_sm_jeckpot, "e_sm_win_glow_0", "e_sm_win_glow_1",
                                           "e_sm_win_glow_2"}};
    int screen = 0;  // stands for the screen as the events' sender
};

}  // namespace

TEST_F(SMSpinResultTest, OnlyBettedLinesArePricedAndEachPaysMultiplierTimesBet) {
    const SMField field = fieldOf({"Lust", "Lust", "Religion"}, {"Demon", "Demon", "Demon"}, {"Soul", "Pride", "Life"});
    const SMSpinOutcome outcome = evaluateSpin(rules, field, {10, 0, 5});
    ASSERT_EQ(outcome.lines.size(), 2u);
    EXPECT_EQ(outcome.lines[0].line, 0);
    EXPECT_EQ(outcome.lines[0].multiplier, 3);
    EXPECT_EQ(outcome.lines[0].win, 30);
    EXPECT_EQ(outcome.lines[0].record, (SMLogRecord{"Lust", "Lust", "Religion", 3, 30}));
    EXPECT_EQ(outcome.lines[1].line, 2);
    EXPECT_EQ(outcome.lines[1].win, 10);
    EXPECT_EQ(outcome.total, 40);
    EXPECT_FALSE(outcome.jackpotLine) << "the unbetted 1000 line counts for nothing";
    EXPECT_TRUE(evaluateSpin(rules, field, {0, 5, 0}).jackpotLine);
}

TEST_F(SMSpinResultTest, AWinningSpinRunsItsEffectsInOrder) {
    host.jackpot = true;
    host.tutorial = 3;
    const SMField field = fieldOf({"Lust", "Lust", "Religion"}, kLoss, {"Greed", "Demon", "Greed"});
    applySpinResult(evaluateSpin(rules, field, {10, 5, 5}), host, &screen);
    // Each winning line runs log change, glow, achievements and score-up in turn; then come the
    // jackpot, the total, the voice and the sound, the commit, the tutorial step and the rebet,
    // all after a single unlock.
    const Journal expected = {
        "host unlock",
        "event e_sm_log_change",
        "event e_sm_win_glow_0",
        "host achievement 701342",
        "host score up 30 on 0",
        "event e_sm_log_change",
        "event e_sm_win_glow_2",
        "host achievement 701342",
        "host achievement 701352",
        "host score up 75 on 2",
        "event e_sm_jeckpot",
        "host clear jackpot",
        "host pending win 105",
        "play voice_slot_machine_win",
        "play sm_win",
        "host commit",
        "host tutorial 4",
        "host rebet",
    };
    EXPECT_EQ(world.journal, expected);
    // The log announces its own changes, so only events sent by someone other than the log must
    // name the screen pointer that was passed in.
    for (void* sender : events.senders) {
        if (sender != &SMLog::instance()) { EXPECT_EQ(sender, &screen); }
    }
    ASSERT_EQ(SMLog::instance().records().size(), 2u);
    EXPECT_EQ(SMLog::instance().records()[1], (SMLogRecord{"Greed", "Demon", "Greed", 15, 75}));
}

TEST_F(SMSpinResultTest, ALosingSpinKeepsAPendingJackpotAndUnlocksNothing) {
    host.jackpot = true;
    const SMField field = fieldOf(kLoss, {"Lust", "Envy", "Greed"}, kLoss);
    applySpinResult(evaluateSpin(rules, field, {5, 5, 5}), host, &screen);
    // A loss still unlocks, commits and rebets, but it adds no log entry, glow, pending win or win
    // sound, and it plays the loss voice.
    const Journal expected = {"host unlock", "play voice_slot_machine_loss", "host commit", "host rebet"};
    EXPECT_EQ(world.journal, expected);
    EXPECT_TRUE(host.jackpot);
    EXPECT_TRUE(SMLog::instance().records().empty());
}

TEST_F(SMSpinResultTest, AThousandLineUnlocksAllFourAchievementsAndTheJackpotByItself) {
    const SMField field = fieldOf(kLoss, {"Demon", "Demon", "Demon"}, kLoss);
    // The host's jackpot flag stays false here, so the single jackpot event comes from the 1000
    // line itself.
    applySpinResult(evaluateSpin(rules, field, {0, 5, 0}), host, &screen);
    const Journal achievements = world.entries("host achievement");
    EXPECT_EQ(achievements, (Journal{"host achievement 701342", "host achievement 701352", "host achievement 701362",
                                     "host achievement 701372"}));
    EXPECT_EQ(world.entries("event e_sm_jeckpot").size(), 1u);
    // A multiplier of 1000 on a bet of 5 gives 5000.
    EXPECT_EQ(world.entries("host pending win"), Journal{"host pending win 5000"});
}

TEST_F(SMSpinResultTest, TheAchievementsOfAMultiplierIncludeThoseBelowIt) {
    // Pairs of multiplier and achievement count: 0 unlocks none, 2 to 5 unlock one, 8 to 20 two,
    // 30 to 100 three, and 1000 all four.
    const std::pair<int32_t, size_t> cases[] = {{0, 0}, {2, 1}, {3, 1}, {5, 1}, {8, 2},   {20, 2},
                                                {30, 3}, {50, 3}, {100, 3}, {1000, 4}};
    for (const auto& c : cases) EXPECT_EQ(slotAchievementsFor(c.first).size(), c.second) << c.first;
}

TEST_F(SMSpinResultTest, VoicesAndTheWinSoundFollowTheirSwitches) {
    // With voices off, only the win sound may play.
    world.sounds().voicesEnabled = false;
    const SMField win = fieldOf({"Lust", "Soul", "Life"}, kLoss, kLoss);
    applySpinResult(evaluateSpin(rules, win, {5, 0, 0}), host, &screen);
    EXPECT_EQ(world.entries("play "), Journal{"play sm_win"});

    // Cleared so that only the second spin's plays are checked.
    world.journal.clear();
    world.sounds().voicesEnabled = true;
    world.sounds().soundsEnabled = false;
    applySpinResult(evaluateSpin(rules, win, {5, 0, 0}), host, &screen);
    EXPECT_EQ(world.entries("play "), Journal{"play voice_slot_machine_win"});
}
