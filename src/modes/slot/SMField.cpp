/*
 * Composes the slot field row by row: each row is drawn from the rules, unless the spin's mode is
 * scripted and one betted row is rewritten to win. The mode follows the tutorial state and a
 * counter in the app settings, which fillField advances after each scripted spin past the
 * tutorial.
 */
#include "modes/slot/SMField.h"

#include <algorithm>
#include <vector>

#include "core/AppServices.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "utils/Random15.h"

namespace {

// The modes of the scripted spins after the tutorial, in order.
const int32_t kPromoModes[] = {2, 4, 0, 2};
// Equals the length of kPromoModes, so a counter below this limit always indexes inside that
// table.
constexpr uint32_t kPromoSpins = 4;

constexpr int32_t kTutorialSpinState = 3;
constexpr int32_t kTutorialDoneState = 4;

uint32_t promoCounter() {
    Config* config = appConfig();
    // Without a config the counter reads 0 and is never advanced, so every spin from tutorial
    // state 4 on takes mode 2.
    return config ? config->getUInt(ConfigKey::slotmachine_promo_state) : 0;
}

bool isPromoSpin(bool forSpin, int32_t tutorialState) {
    return forSpin && tutorialState >= kTutorialDoneState && promoCounter() < kPromoSpins;
}

}  // namespace

SMLine SMField::line(int32_t row) const { return {cell(0, row), cell(1, row), cell(2, row)}; }

void SMField::setLine(int32_t row, const SMLine& symbols) {
    for (int32_t column = 0; column < 3; ++column) m_cells[3 * row + column] = symbols[column];
}

int32_t slotFieldMode(bool forSpin, int32_t tutorialState) {
    if (!forSpin) return 0;
    if (tutorialState == kTutorialSpinState) return 2;
    if (isPromoSpin(forSpin, tutorialState)) return kPromoModes[promoCounter()];
    return 0;
}

bool fillField(SMField& field, const SMRules& rules, const SMBets& bets, bool forSpin, int32_t tutorialState) {
    const int32_t mode = slotFieldMode(forSpin, tutorialState);
    const bool promo = isPromoSpin(forSpin, tutorialState);
    bool changed = true;
    if (mode < 2) {
        for (int32_t row = 0; row < SMField::kLines; ++row) field.setLine(row, rules.drawLine());
    } else {
        std::vector<int32_t> betted;
        for (int32_t line = 0; line < SMField::kLines; ++line)
            if (bets[line] > 0) betted.push_back(line);
        if (betted.empty()) {
            changed = false;
        } else {
            // With bets {0, 5, 5}, betted is {1, 2}, and one of those two rows gets the scripted
            // line.
            const int32_t picked = betted[static_cast<size_t>(rand15()) % betted.size()];
            for (int32_t row = 0; row < SMField::kLines; ++row) {
                if (row != picked) {
                    field.setLine(row, rules.drawLine());
                } else if (mode >= 3) {
                    // Clamped to the number of winning symbols: mode 4 with eight symbols gives
                    // kinds 4, so the line is one of the first four kinds.
                    const int32_t kinds = std::min<int32_t>(mode, static_cast<int32_t>(rules.winning().size()));
                    field.setLine(row, rules.threeOfAKind(rand15() % kinds));
                } else {
                    field.setLine(row, rules.oneWinnerLine());
                }
            }
        }
    }
    // Counted even when no line was betted and the field stayed as it was.
    if (promo) {
        if (Config* config = appConfig())
            config->setUInt(ConfigKey::slotmachine_promo_state, promoCounter() + 1);
    }
    return changed;
}
