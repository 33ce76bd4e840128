/*
 * Converts a kept 1.6.x settings file when isOldPMSave accepts it, then saves the current settings
 * itself. It copies a short table of settings, applies the sound options, turns old extra hints
 * into goods and loads episodes and main found elements. Mini-game saves are converted only when
 * the old save had games. Each quest with its own found-element file is unlocked and brought to
 * its opened state.
 */
#include "online/convert/SaveConverterPM16xTo2x.h"

#include "core/Config.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "utils/KeyValueList.h"

#include <algorithm>

namespace {

const char* const kCopied16x[][2] = {
    {"sound", "options_sound"},       {"voice", "options_voice"},         {"music", "options_music"},
    {"pin_code", "options_pin_code"}, {"kids_safe", "options_kids_safe"}, {"tap_points", "tap_points"},
};

// The good's count was paid in hints of both kinds: one of each per two old
// extra hints, at least one.
void convertExtraHints(const Config& old) {
    // Worked: 5 extra hints give 2 of each, 1 gives max(0,1)=1, and -3 gives max(-1,1)=1.
    const int32_t extra = old.getInt("extra_hints");
    if (extra == 0) return;
    const uint32_t each = static_cast<uint32_t>(std::max<int32_t>(extra / 2, 1));
    addOldGood("hint1", each);
    addOldGood("hint2", each);
}

}  // namespace

bool SaveConverterPM16xTo2x::convert(Config& current, const Config& old) {
    if (!isOldPMSave(old)) return false;
    for (const auto& pair : kCopied16x) copyOldSetting(current, old, pair[0], pair[1]);
    applyOldSoundOptions();
    convertExtraHints(old);
    const std::string episode = convertOldEpisodes(old);
    loadFoundElements("found_elements_save.txt", episode);
    if (oldFlag(old, "has_games")) {
        convertTetrix();
        convertMatch();
    }
    if (oldFlag(old, "has_fan_pass")) addOldGood("mana", 500);
    for (int q = 1; q <= 3; ++q) {
        const std::string game = "quest_" + std::to_string(q);
        // A quest whose file does not load is skipped whole; otherwise it is unlocked, its teasers
        // are marked shown, its tutorials are finished and its initial elements are opened, in
        // that order.
        if (!loadFoundElements("found_elements_save_q" + std::to_string(q) + ".txt", game)) continue;
        if (GameFlow* flow = converterFlow()) flow->unlockGame(game, true);
        forEachInitialCommand(game, markTeaserShown);
        finishTutorials(game);
        forEachInitialCommand(game, markElementOpened);
    }
    current.save();
    return true;
}

bool SaveConverterPM16xTo2x::convertMatch() { return convertMiniGameSave("match_save.txt", "zevudura"); }

bool SaveConverterPM16xTo2x::convertTetrix() {
    if (!convertMiniGameSave("tetrix_save.txt", "dizirorev")) return false;
    GameFlow* flow = converterFlow();
    Game* game = flow ? flow->getGame("dizirorev") : nullptr;
    // False here means the mini-game save was already converted but its keys were not renamed.
    if (!game) return false;
    KeyValueList list = parseKeyValueList(game->getValue("userData", ""));
    const char* const renamed[][2] = {{"formatVersion", "version"}, {"curLevel", "level"}, {"scores", "score"}};
    for (const auto& pair : renamed)
        if (keyValueHas(pair[0], list)) list[pair[1]] = list[pair[0]];
    game->set("userData", keyValueListToString(list));
    game->save();
    return true;
}
