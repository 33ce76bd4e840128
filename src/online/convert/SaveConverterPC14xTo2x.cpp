/*
 * Converts a kept 1.4.x settings file into the current settings when isOldPCSave accepts it. A
 * fixed table of settings is copied, the old session count is added to the current one and the old
 * sound options are applied. Episodes and found elements are then loaded, and the first package's
 * game records the episode name. The result is false only for an unrecognised save and true
 * otherwise, even with no game flow.
 */
#include "online/convert/SaveConverterPC14xTo2x.h"

#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/GameList.h"
#include "utils/StringUtils.h"

namespace {

// Each row is one setting taken from the old file, passed to copyOldSetting as old name then
// current key.
const char* const kCopied[][2] = {
    {"sound", "options_sound"},
    {"voice", "options_voice"},
    {"music", "options_music"},
    {"pin_code", "options_pin_code"},
    {"kids_safe", "options_kids_safe"},
    {"language", "options_language"},
    {"tap_points", "tap_points"},
    {"hint1", "initgame_params_hint1"},
    {"hint2", "initgame_params_hint2"},
    {"hint3", "initgame_params_hint3"},
    {"money", "initgame_params_mana"},
    {"show_final", "initgame_params_final_buy"},
    {"show_unpaired", "initgame_params_nonpaired_buy"},
    {"luck", "initgame_params_luck_buy"},
    {"no_repeat", "initgame_params_disable_repetitions_buy"},
    {"pentagram", "initgame_params_light_power"},
    {"pentatype", "initgame_params_light_type"},
};

}  // namespace

bool SaveConverterPC14xTo2x::convert(Config& current, const Config& old) {
    if (!isOldPCSave(old)) return false;
    for (const auto& pair : kCopied) copyOldSetting(current, old, pair[0], pair[1]);
    if (old.hasKey("session_count")) {
        // Adds rather than replaces: 7 old sessions and 3 current ones store 10.
        const uint32_t sum = parseUInt(old.getString("session_count")) +
                             current.getUInt(ConfigKey::social_net_session_number);
        current.setInt(ConfigKey::social_net_session_number, static_cast<int32_t>(sum));
    }
    applyOldSoundOptions();
    std::string episode = convertOldEpisodes(old);
    loadFoundElements("found_elements_save.txt", episode);
    GameFlow* flow = converterFlow();
    // Without a flow the settings are converted but no game learns its episode name; it still
    // counts as converted.
    if (!flow) return true;
    const GameList& list = flow->gameList();
    const std::vector<std::string> packages = list.collectPackages(list.getFirstPackageName(), true);
    // With no episode from the old save, the last package collected from the first one is used;
    // with no packages an empty name is still written.
    if (episode.empty() && !packages.empty()) episode = packages.back();
    if (Game* first = flow->getGame(list.getFirstPackageName())) {
        first->set("initgame_params_episode_name", episode);
        first->save();
    }
    // A fan pass in the old save grants 500 of the "mana" good.
    if (oldFlag(old, "has_fan_pass")) addOldGood("mana", 500);
    // The store saves the changed settings itself.
    return true;
}
