/*
 * Animates the portrait play menu's entries. On enter, each direct child of "content_widget"
 * starts off screen, or at the corner when a "PLAY_MENU" message selects it. An effector in
 * m_moves then carries it to its layout frame, with a delay set by its height on the screen. A
 * button click snaps every entry home and flies them all apart at once. The moves advance only in
 * update, and enter and leave both empty m_moves, so no move from a past visit keeps running.
 */
#include "menus/PlayMenu.h"

#include <algorithm>
#include <cmath>

#include "animation/EffectorWidgetMove.h"
#include "core/AppServices.h"
#include "core/SimpleMessageQueue.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/GameServices.h"
#include "game/LogicEpisode.h"
#include "media/ScreenScaler.h"
#include "menus/MenuServices.h"
#include "ui/UiServices.h"
#include "utils/CSVParser.h"

namespace {

const char kContent[] = "content_widget";
const char kEntryPrefix[] = "widget_";
const char kSelectionMessage[] = "PLAY_MENU";
const char kMainGameButton[] = "main_game";

// Every move of the menu lasts a tenth of a second.
constexpr double kMoveMs = 100.0;
// The spread of the fall: an entry at the top waits this long.
constexpr double kFallSpreadMs = 700.0;

// Where the layout puts the entry.
ofPoint home(const Widget& entry) {
    const ofRectangle frame = entry.getInitialFrame();
    return ofPoint(frame.x, frame.y, 0.0f);
}

}  // namespace

float PlayMenu::screenHeight() const {
    const uint32_t design = ScreenScaler::instance().designHeight;
    if (design > 0) return static_cast<float>(design);
    // Without a design size (a screen read on its own) the screen's own
    // frame stands for it.
    const float own = getFrame().height;
    // Falling back to 1 keeps the delay formulas in enter finite, since they divide by this
    // height.
    return own > 0.0f ? own : 1.0f;
}

void PlayMenu::startMove(Widget* entry, const ofPoint& to, double delayMs, EasingFunction curve) {
    EffectorWidgetMove* move = EffectorWidgetMove::create(entry, to, 0.0f, 0.0f, curve);
    // A negative delay, such as enter computes for entries far below the screen, starts the move
    // at once.
    move->delay = std::max(delayMs, 0.0);
    move->duration = kMoveMs;
    m_moves.add(move, true);
}

Widget* PlayMenu::takeSelectedEntry(Widget* content) {
    AppServices* services = appServices();
    if (!services) return nullptr;
    // Popping removes the message, so the selection applies to this entering only.
    const std::string message = services->getMessageQueue().popMessage(kSelectionMessage);
    if (message.empty()) return nullptr;
    CSVParser csv;
    csv.parse(message);
    // Only a message of exactly one row counts. Its first cell is the entry's name without
    // "widget_".
    if (!csv.table() || csv.table()->rowCount() != 1) return nullptr;
    return content->findChild(kEntryPrefix + csv.cell(0, 0), false);
}

void PlayMenu::enter() {
    Layout::enter();
    m_moves.clear();
    Widget* content = findChild(kContent, true);
    if (!content) return;
    content->setButtonDelegate(this, true);
    Widget* selected = takeSelectedEntry(content);
    const float height = screenHeight();
    // Unused when nothing is selected, since the branches below test selected first.
    const float selectedY = selected ? home(*selected).y : 0.0f;
    for (Widget* entry : content->getChildren()) {
        const ofPoint at = home(*entry);
        double delayMs;
        if (entry == selected) {
            entry->setPosition(0.0f, 0.0f);
            delayMs = kMoveMs;
        } else if (selected) {
            // Entries above the selected one start at -300, and the rest start just below the
            // screen.
            entry->setPosition(at.x, selectedY > at.y ? -300.0f : height + 100.0f);
            // The delay grows with distance from the selected entry. With height 1000, the
            // selected entry at y 600 and this one at 200, it is 400 × 700 / 1000 + 100 = 380 ms.
            delayMs = std::fabs(selectedY - at.y) * kFallSpreadMs / height + kMoveMs;
        } else {
            // The lower the entry, the sooner it falls; one at -100 waits
            // the whole spread.
            entry->setPosition(at.x, -300.0f);
            // With height 1000, an entry at y 400 waits (1 − 500/1000) × 700 = 350 ms. An entry at
            // y 1500 gives −420, which startMove clamps to 0.
            delayMs = (1.0 - std::fabs(at.y + 100.0f) / height) * kFallSpreadMs;
        }
        startMove(entry, at, delayMs, &easeSinDiminish);
    }
}

void PlayMenu::leave() {
    Layout::leave();
    m_moves.clear();
}

void PlayMenu::update(double& elapsedMs) {
    Layout::update(elapsedMs);
    // The group gets its own copy, so whatever it does with the reference never reaches the
    // caller's elapsedMs.
    double delta = elapsedMs;
    m_moves.update(delta);
}

bool PlayMenu::handleCommand(const std::string& name, const std::vector<std::string>& params) {
    MenuServices* menus = menuServices();
    UiServices* screens = uiServices();
    if (name == "main_game") {
        if (!menus || !screens) return true;
        GameFlow& flow = *currentGameFlow();
        const std::string game = flow.gameList().getFirstPackageName();
        const Game* played = flow.getGame(game);
        const LogicEpisode* listed = flow.gameList().findPackage(game);
        const std::string layout = params.empty() ? std::string() : params[0];
        const std::string transition = params.size() > 1 ? params[1] : std::string();
        // Either the game itself or the games list may report the unlock. With neither, the
        // episode is started through the menu services instead of changing the layout.
        if ((played && played->isUnlocked()) || (listed && listed->unlocked))
            screens->changeLayout(layout, transition);
        else
            menus->handleCommand("play_episode", {game, transition, "1"});
        return true;
    }
    if (name == "play_episode") {
        if (params.empty() || !menus) return true;
        // onFirstShowPlanet gets the episode name before the same parameters are forwarded
        // unchanged.
        menus->onFirstShowPlanet(params[0]);
        menus->handleCommand("play_episode", params);
        return true;
    }
    return false;
}

void PlayMenu::buttonClicked(YButton* button) {
    // A null button and the "main_game" button leave the entries where they are.
    if (!button || button->getName() == kMainGameButton) return;
    Widget* content = findChild(kContent, true);
    Widget* clicked = content ? content->findChild(kEntryPrefix + button->getName(), false) : nullptr;
    if (!clicked) return;
    // A fall still running would pull its entry back home after the flight.
    m_moves.clear();
    const float height = screenHeight();
    const float clickedY = home(*clicked).y;
    for (Widget* entry : content->getChildren()) {
        const ofPoint at = home(*entry);
        // Each entry is snapped home first, so every flight starts from its layout frame, even in
        // the middle of a fall.
        entry->setPositionPoint(at);
        const ofPoint target =
            entry == clicked ? ofPoint(0.0f, 0.0f, 0.0f) : ofPoint(at.x, clickedY > at.y ? -100.0f : height + 100.0f, 0.0f);
        startMove(entry, target, 0.0, &easeLinear);
    }
}
