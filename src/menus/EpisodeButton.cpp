/*
 * Drives one episode tile from the current game flow. On enter it takes clicks of its buy button,
 * refreshes, and listens for unlock events, which refresh it again until it disappears. refresh
 * reads the game named like the tile, works out its unlocked, completed and adult states, and sets
 * the optional children's visibility from them. isNextToPlay walks the main chain to decide
 * whether the click invitation plays. A buy click sends "quest_unlock" with the tile's name as the
 * game.
 */
#include "menus/EpisodeButton.h"

#include <tinyxml.h>

#include "animation/AnimationController.h"
#include "core/AppServices.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/GameList.h"
#include "game/GameServices.h"
#include "media/Localization.h"
#include "ui/Label.h"
#include "ui/YButton.h"
#include "utils/Placeholders.h"
#include "utils/XmlHelpers.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"

namespace {

GameFlow* gameFlow() {
    return currentGameFlow();
}

void showIf(Widget* widget, bool visible) {
    if (widget) widget->setVisible(visible);
}

// The string tables hold a printf format; only its two numbers are filled,
// and a translation with other conversions keeps them as written.
std::string elementsText(Game& game) {
    // Example: 3 opened of 10 visible elements fill the two numbers with "3" and "10", in that
    // order.
    return formatPrintfPlaceholders(Localization::textFor("TITLE_EPISODE_ELEMENTS"), {std::to_string(game.openedElements().size()),
                                             std::to_string(game.visibleElements().size())});
}

} // namespace

EpisodeButton::~EpisodeButton() {
    // The bus may already be gone at shutdown, so it is only asked while alive; removing here also
    // covers a tile destroyed without passing through willDisappear.
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
}

void EpisodeButton::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    Widget::loadFromXml(basePath, element);
    // The current value is the default, so a missing attribute leaves hideProgress as it was, true
    // unless changed before.
    if (element) hideProgress = xmlGetInt(element, "hide_progress", hideProgress ? 1 : 0) != 0;
}

void EpisodeButton::enter() {
    Widget::enter();
    // Found anywhere below the tile; a child of another type with that name gets no delegate.
    if (auto* buy = dynamic_cast<YButton*>(findChild("icon_buy", true))) buy->setDelegate(this);
    refresh();
    // Listening starts after the first refresh and willDisappear stops it, so only a shown tile
    // reacts to unlocks.
    if (EventManager* bus = EventManager::instance()) bus->addListener(e_game_unlocked, this);
}

void EpisodeButton::willDisappear() {
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
    Widget::willDisappear();
}

void EpisodeButton::buttonClicked(YButton* button) {
    if (!button || button->getName() != "icon_buy") return;
    JsonDocument request("{}");
    // The request is {"game": <tile name>}, the tile being named after its game.
    request.addChild("game", JSON_STRING).setString(getName());
    sendEventByName("quest_unlock", this, EventParameter::fromJson(request));
}

bool EpisodeButton::onEvent(Event* event) {
    if (event && event->name == e_game_unlocked) refresh();
    // The event is never reported as handled, whatever it is.
    return false;
}

Game* EpisodeButton::game() const {
    GameFlow* flow = gameFlow();
    // Null when there is no flow or the flow has no game of this name.
    return flow ? flow->getGame(getName()) : nullptr;
}

void EpisodeButton::refresh() {
    GameFlow* flow = gameFlow();
    Game* episode = game();
    bool unlocked = false;
    bool completed = false;
    bool adultHidden = false;
    if (episode) {
        // The game's time is updated only when application services exist; otherwise it keeps the
        // time it had.
        if (appServices()) episode->setAppTime(appNow());
        unlocked = GameFlow::isUnlocked(episode);
        completed = episode->isCompleted();
        // A game the flow counts as adult shows as locked whatever its unlock state, and it also
        // hides the buy icon.
        adultHidden = flow->isAdultGame(getName());
        if (adultHidden) unlocked = false;
    }

    if (auto* play = dynamic_cast<YButton*>(findChild("play", true))) {
        play->setVisible(unlocked);
        // The "ready" look is used only if the play button has an image for that state; otherwise
        // the empty state name is set.
        const bool ready = completed && play->getStateImages().count("ready") != 0;
        play->setState(ready ? "ready" : std::string());
        if (episode)
            if (auto* stats = dynamic_cast<Label*>(play->findChild("statsElements", false)))
                stats->setText(true, elementsText(*episode));
    }
    showIf(findChild("ready", true), completed);
    showIf(findChild("locked", false), !unlocked);
    Widget* iconLocked = findChild("icon_locked", false);
    showIf(iconLocked, !unlocked);
    // The plain icon swaps with the locked icon only when the layout has a locked icon; without
    // one the plain icon keeps its visibility.
    if (iconLocked) showIf(findChild("icon", false), unlocked);
    // With hideProgress the progress shows only for an unlocked, unfinished episode; without it,
    // for any unlocked one.
    showIf(findChild("unloced_progress", true), hideProgress ? unlocked && !completed : unlocked);
    showIf(findChild("unloced_reset", true), unlocked);
    showIf(findChild("icon_buy", true), !adultHidden);

    // Only the next episode's invitation is started; refresh does not stop it on other tiles.
    if (isNextToPlay())
        if (auto* invite = dynamic_cast<AnimationController*>(findChild("anim_click_me", true))) invite->play(false);
}

bool EpisodeButton::isNextToPlay() {
    GameFlow* flow = gameFlow();
    Game* episode = game();
    if (!flow || !episode || episode->isCompleted() || !GameFlow::isUnlocked(episode)) return false;
    if (flow->isAdultGame(getName())) return false;
    if (episode->gameType() != "main") return false;
    const GameList& list = flow->gameList();
    // Walks the main chain in order; an unlocked, unfinished game met before this one means this
    // one is not next. Example: chain A, B, C with A completed and B, C unlocked: for B the walk
    // passes A and reaches B, true; for C it stops at B, false.
    for (const std::string& name : list.collectPackages(list.getFirstPackageName(), true)) {
        if (name == getName()) return true;
        Game* other = flow->getGame(name);
        if (other && GameFlow::isUnlocked(other) && !other->isCompleted()) return false;
    }
    // A name the chain lacks is never next.
    return false;
}
