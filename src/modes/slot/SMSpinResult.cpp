/*
 * Prices a finished spin line by line, then carries its effects out through the screen's host.
 * evaluateSpin reads each betted line of the field, asks the rules for its multiplier, multiplies
 * it by the bet, sums the wins and notes any line that paid the jackpot multiplier.
 * applySpinResult then walks the priced lines in line order, so log records, glows, achievements
 * and popups follow that order. The effects for the whole spin come after the loop: sounds, the
 * money commit, the tutorial step and the rebet.
 */
#include "modes/slot/SMSpinResult.h"

#include "core/EventManager.h"
#include "media/MediaServices.h"
#include "media/SoundLoader.h"

namespace {

// A line multiplier of exactly this value marks the jackpot; it is the largest of the rules' kind
// multipliers.
constexpr int32_t kJackpotMultiplier = 1000;
// The screen sets state 3 when a tutorial spin starts; settling that spin moves it to 4, the step
// that shows the win table.
constexpr int32_t kSMSpinResultTutorialSpinState = 3;
constexpr int32_t kSMSpinResultTutorialDoneState = 4;

struct AchievementStep {
    int32_t least;
    const char* id;
};
// The thresholds are in ascending order, and a multiplier collects every id whose least it
// reaches: 30 yields the first three ids, 5 only the first and 1 none.
const AchievementStep kAchievementSteps[] = {{2, "701342"}, {8, "701352"}, {30, "701362"}, {1000, "701372"}};

}  // namespace

std::vector<std::string> slotAchievementsFor(int32_t multiplier) {
    std::vector<std::string> ids;
    for (const AchievementStep& step : kAchievementSteps)
        if (multiplier >= step.least) ids.push_back(step.id);
    return ids;
}

SMSpinOutcome evaluateSpin(const SMRules& rules, const SMField& field, const SMBets& bets) {
    SMSpinOutcome outcome;
    for (int32_t line = 0; line < SMField::kLines; ++line) {
        const int32_t bet = bets[line];
        // Lines without a bet are left out entirely, so outcome.lines holds only betted lines.
        if (bet <= 0) continue;
        const SMLine symbols = field.line(line);
        SMLinePrize prize;
        prize.line = line;
        prize.multiplier = rules.lineMultiplier(symbols);
        // For example, three of a kind worth 15 on a bet of 10 wins 150.
        prize.win = prize.multiplier * bet;
        prize.record = SMLogRecord{symbols[0], symbols[1], symbols[2], prize.multiplier, prize.win};
        outcome.total += prize.win;
        // Once any line pays 1000, the flag stays set for the rest of the loop.
        outcome.jackpotLine = outcome.jackpotLine || prize.multiplier == kJackpotMultiplier;
        outcome.lines.push_back(prize);
    }
    return outcome;
}

void applySpinResult(const SMSpinOutcome& outcome, SMSpinHost& host, void* sender) {
    host.setLocked(false);
    // Read before anything is cleared; only the winning branch below clears the command's flag, so
    // a losing spin keeps it for a later win.
    const bool jackpot = host.jackpotFlag() || outcome.jackpotLine;
    for (const SMLinePrize& prize : outcome.lines) {
        // Betted lines that pay nothing get no log record, glow, achievement or popup.
        if (prize.multiplier <= 0) continue;
        SMLog::instance().add(prize.record);
        sendEventByName(e_sm_win_glow_ + std::to_string(prize.line), sender);
        for (const std::string& id : slotAchievementsFor(prize.multiplier)) host.unlockAchievement(id);
        if (prize.win > 0) host.showScoreUp(prize.win, prize.line);
    }
    SoundLoader* sounds = mediaSounds();
    if (outcome.total > 0) {
        if (jackpot) sendEventByName(e_sm_jeckpot, sender);
        host.clearJackpotFlag();
        host.addPendingWin(outcome.total);
        if (sounds) {
            sounds->playVoice("slot_machine_win");
            sounds->playIfEnabled(host.winSound());
        }
    } else if (sounds) {
        sounds->playVoice("slot_machine_loss");
    }
    // The commit happens on wins and losses alike, after the pending win was raised, so a loss
    // still spends the staked bets.
    host.commitMoney();
    if (host.tutorialState() == kSMSpinResultTutorialSpinState) host.setTutorialState(kSMSpinResultTutorialDoneState);
    // The rebet comes last, so it stakes against the mana as just settled.
    host.rebet();
}
