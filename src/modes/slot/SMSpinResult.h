#pragma once
// What a finished spin comes to: the price of each betted line, and the
// effects that follow in their fixed order once the reels have stopped (log
// records, glows, achievements, popups, the jackpot, voices and sounds, the
// money, the tutorial, the next bets). The pricing is pure; the effects that
// belong to the screen go through SMSpinHost, which the screen implements.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "modes/slot/SMField.h"
#include "modes/slot/SMLog.h"
#include "modes/slot/SMRules.h"

// The paying part of one line.
struct SMLinePrize {
    int32_t line = 0;
    int32_t multiplier = 0;
    // Multiplier times the line's bet.
    int32_t win = 0;
    SMLogRecord record;
};

struct SMSpinOutcome {
    // The betted lines, in line order, paying or not.
    std::vector<SMLinePrize> lines;
    int32_t total = 0;
    // A line paid 1000.
    bool jackpotLine = false;
};

// The screen's side of a spin's end.
class SMSpinHost {
public:
    virtual ~SMSpinHost() = default;

    virtual void setLocked(bool locked) = 0;
    // Set by the screen's "jackpot" command until a winning spin uses it.
    virtual bool jackpotFlag() const = 0;
    virtual void clearJackpotFlag() = 0;
    virtual void unlockAchievement(const std::string& id) = 0;
    // The "+amount" popup over a line; nothing is asked for 0.
    virtual void showScoreUp(int32_t amount, int32_t line) = 0;
    virtual void addPendingWin(int32_t amount) = 0;
    // Announces the win and settles the mana for the spin.
    virtual void commitMoney() = 0;
    virtual int32_t tutorialState() const = 0;
    virtual void setTutorialState(int32_t state) = 0;
    // Bets the same again for the next spin, as far as the mana goes.
    virtual void rebet() = 0;
    // The sound the screen's layout names in its property "sfx_sm_win".
    virtual std::string winSound() const = 0;
};

// The achievements a line multiplier earns: 2 or more "701342", 8 "701352",
// 30 "701362", 1000 "701372", each including those below it.
std::vector<std::string> slotAchievementsFor(int32_t multiplier);

// Prices the lines whose bet is above 0.
SMSpinOutcome evaluateSpin(const SMRules& rules, const SMField& field, const SMBets& bets);

// Carries a spin's end out in order: the controls unlocked; for each betted
// line that pays, its log record (saved and announced by the log), then the
// glow "e_sm_win_glow_<line>", the achievements and the score-up popup; then
// on a win "e_sm_jeckpot" when the jackpot flag was set or a line paid 1000,
// the flag cleared, the pending win raised, the voice "slot_machine_win" and
// the win sound, or on a loss the voice "slot_machine_loss" with the flag
// left set; then the money committed, tutorial state 3 turned 4, and the
// bets placed again. Events go out with `sender` as their sender.
void applySpinResult(const SMSpinOutcome& outcome, SMSpinHost& host, void* sender);
