/*
 * convert only clears the once-flag, so after a restore the following convertExtra works again.
 * convertExtra proceeds only when a config and flow exist, the flag is unset and both seasonal
 * games exist. Once past those checks it sets the flag at the end, whether or not either main
 * episode was completed.
 */
#include "online/convert/PMSaveConverter.h"

#include "core/AppServices.h"
#include "core/Config.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/OpenedElementsManager.h"
#include "online/convert/SaveConverter.h"
#include "utils/StringUtils.h"

namespace {

const char kFlag[] = "convert_xmas_ok";

}  // namespace

void PMSaveConverter::convert() {
    if (Config* config = appConfig()) config->setBool(kFlag, false);
}

void PMSaveConverter::convertExtra() {
    Config* config = appConfig();
    GameFlow* flow = converterFlow();
    if (!config || !flow) return;
    // The stored text counts as set only when it is wholly a nonzero number.
    if (isWholeNonZero(config->getString(kFlag))) return;
    Game* snow = flow->getGame("snow");
    Game* tree = flow->getGame("xmastree");
    if (!snow || !tree) return;
    const auto& registry = flow->openedElements().mainElements();
    // Both lookups happen before main_game_2 is started, and the third openElement argument is
    // true only for an element the registry lacked then.
    const bool hadSnow = registry.count("Snow") > 0;
    const bool hadIce = registry.count("Ice") > 0;
    if (Game* second = flow->getGame("main_game_2")) {
        second->start(Game::kContinue);
        if (second->isCompleted()) {
            second->openElement("Snow", 0, !hadSnow);
            second->openElement("Ice", 0, !hadIce);
            second->save();
        }
    }
    if (Game* first = flow->getGame("main_game_1")) {
        first->start(Game::kContinue);
        if (first->isCompleted()) {
            for (const char* name : {"snow", "xmastree", "firework"}) {
                Game* seasonal = flow->getGame(name);
                if (!seasonal) continue;
                seasonal->start(Game::kContinue);
                flow->unlockGame(name, true);
            }
        }
    }
    config->setBool(kFlag, true);
}
