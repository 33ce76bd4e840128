/*
 * Drives the landscape play screen around a game widget, which it finds as the child "game".
 * Commands reach handleCommand, which looks up their name in the table the constructor builds.
 * Events reach onEvent. Both lead to requests to the game widget, toolbar updates, or hint and
 * navigation steps. enter must run before either is useful: it finds the game widget, registers
 * the screen as the "layout_groups" handler and subscribes to four events; leave and the
 * destructor undo the registration and subscriptions. update refreshes the log button's badge
 * every frame from the notification manager, and m_badgePicture holds at most one acquired
 * picture.
 */
#include "screens/LayoutGroupsLandscape.h"

#include <algorithm>

#include "core/AppServices.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/SimpleMessageQueue.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/GameServices.h"
#include "game/NotificationMng.h"
#include "game/ReactionInfo.h"
#include "media/MediaServices.h"
#include "utils/ofLog.h"
#include "media/ImageManager.h"
#include "media/SoundLoader.h"
#include "screens/CombineSteps.h"
#include "screens/GroupLandscapeGameWidget.h"
#include "screens/StatusBarControl.h"
#include "shop/BoxServices.h"
#include "ui/ChangeWidgetController.h"
#include "ui/UiServices.h"
#include "menus/MenuServices.h"
#include "ui/YButton.h"
#include "ui/YImage.h"
#include "utils/json/JsonDocument.h"
#include "widgets/ActionNotification.h"
#include "widgets/CommodityPresenter.h"
#include "shop/GlowTutorial.h"

namespace {

// enter registers this screen in the command handler table under this key, and leave and the
// destructor unregister it under the same key.
const char kHandlerName[] = "layout_groups";
const char kNeedBuyHintEvent[] = "event_artifact_need_buy_hint";
const char kNextEpisodeEvent[] = "e_next_episode";
const char kLayoutGroupsLandscapeWillAppearEvent[] = "e_layout_groups_will_appear";
const char kLayoutGroupsLandscapeTransitionFromPlanet[] = "msg_id_transition_from_planet";
const char kLayoutGroupsLandscapeLogPage[] = "log_panel";
const char kLayoutGroupsLandscapeSearchPage[] = "search_panel";
const char kHintElement[] = "HINT_ELEMENT";
const char kShowLocation[] = "showLocation";
// The transition name passed to switchPage when a hint of kind 1 changes the panes.
const char kLayoutGroupsLandscapePageTransition[] = "crossfade2";

// Returns whatever currentGameFlow gives, which may be null; every caller checks for that.
GameFlow* layoutGroupsLandscapeGameFlow() {
    return currentGameFlow();
}

// Null when there is no flow or when the flow has no current game.
Game* layoutGroupsLandscapeCurrentGame() {
    GameFlow* flow = layoutGroupsLandscapeGameFlow();
    return flow ? flow->getCurrentGame() : nullptr;
}

// Kept as strings so that the per-frame comparison allocates nothing.
const std::string& badgeFor(int newEntries) {
    static const std::string kNone;
    static const std::string kPictures[] = {"interface/new1.png", "interface/new2.png", "interface/new3.png"};
    // Zero or a negative count gives the empty string, which setLogBadge treats as no badge. For
    // example, 2 gives the second picture, and 5 is capped at 3 by min and gives the third.
    if (newEntries <= 0) return kNone;
    return kPictures[std::min(newEntries, 3) - 1];
}

void toApplication(const std::string& command, const std::vector<std::string>& params) {
    // Does nothing when no menu services exist.
    if (MenuServices* menus = menuServices()) menus->handleCommand(command, params);
}

}  // namespace

LayoutGroupsLandscape::LayoutGroupsLandscape() {
    // Each entry maps a command name to an operation on the screen. handleCommand runs the
    // operation it finds and ignores names it does not know.
    m_commands = {
        {"grp_layout_changed", [](LayoutGroupsLandscape& s, const Params&) { s.updateToolbar(); }},
        {"close_groups", [](LayoutGroupsLandscape& s, const Params&) { s.closeGroups(); }},
        {"close_group", [](LayoutGroupsLandscape& s, const Params& p) {
             // "close_group" needs a side as its first parameter and a game widget; without either
             // it does nothing.
             if (p.empty() || !s.m_gameWidget) return;
             // "right" or "1" selects side 1 and anything else selects side 0, so {"left"} returns
             // side 0 to its grid.
             s.m_gameWidget->queueReturnToGrid(p[0] == "right" || p[0] == "1" ? 1 : 0);
         }},
        {"left_pane", [](LayoutGroupsLandscape& s, const Params& p) { s.switchPane(0, p); }},
        {"right_pane", [](LayoutGroupsLandscape& s, const Params& p) { s.switchPane(1, p); }},
        {"initialize", [](LayoutGroupsLandscape& s, const Params&) { s.showFirstHintReaction(); }},
        {"next_episode", [](LayoutGroupsLandscape& s, const Params&) { s.nextEpisode(); }},
        {"layout", [](LayoutGroupsLandscape&, const Params& p) { toApplication("layout", p); }},
        {"location", [](LayoutGroupsLandscape& s, const Params&) { s.location(); }},
    };
}

LayoutGroupsLandscape::~LayoutGroupsLandscape() {
    // leave does the same. Repeating it here means the event manager and the handler table no
    // longer point at this screen after it is destroyed, even if leave never ran.
    EventManager::instance()->removeListener(this);
    unregisterCommandHandler(getCommandHandlers(), kHandlerName, this);
}

void LayoutGroupsLandscape::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    Layout::loadFromXml(basePath, element);
    // The backdrop and the status bar's strip are small pictures stretched
    // over much of the window, which a software renderer would filter again
    // in every frame.
    for (Widget* found : {findChild("bkg", false), findChild("strip", true)})
        if (auto* image = dynamic_cast<YImage*>(found)) image->setPrerendered(true);
    GlowTutorial::start(this);
    CommodityPresenter::create(this);
    ActionNotification::create(this);
}

// --- Life cycle ---

void LayoutGroupsLandscape::enter() {
    Layout::enter();
    // Looked up again on every entry. It is null when there is no child "game" of this type, and
    // every user of m_gameWidget checks for that.
    m_gameWidget = dynamic_cast<BaseGroupLandscapeGameWidget*>(findChild("game", true));
    // The screen is registered only while entered; leave and the destructor remove it.
    getCommandHandlers()[kHandlerName] = this;
    // Sets the toolbar to match the game before the first frame.
    updateToolbar();
    EventManager* events = EventManager::instance();
    // onEvent acts on these four events; leave removes the listener.
    for (const char* name : {event_artifact_use_hint, kNeedBuyHintEvent, event_update_buttons, kNextEpisodeEvent})
        events->addListener(name, this);

    Game* game = layoutGroupsLandscapeCurrentGame();
    // A puzzle's target, a quest's closing line: the bar says from the first
    // frame what this kind of episode is about.
    if (game) StatusBarControl::showPageOf(*this, game->gameType());
    // When there is too little light for a reaction, the player is told at once through the
    // "msg_box" command.
    if (game && !game->hasEnoughLightForReaction())
        dispatchCommand(getCommandHandlers(), Command("msg_box", {"no_enough_light"}, std::string()));
    if (GameFlow* flow = layoutGroupsLandscapeGameFlow()) flow->showSwitchedToEpisodeMessage();
    sendIntroEvents();
    sendEventByName(kLayoutGroupsLandscapeWillAppearEvent, this);

    // The value is copied into the game only when the layout sets a non-empty one; otherwise the
    // game's earlier value stays.
    const std::string background = getValue("reaction_bkg", std::string());
    if (game && !background.empty()) game->StringStringProperty::set("reaction_game_background", background);
}

void LayoutGroupsLandscape::sendIntroEvents() {
    AppServices* services = appServices();
    JsonDocument play("{\"cmd\":\"play\"}");
    // The planet message is used once. It is cleared here, so the next entry without a new message
    // sends "e_ui_init" instead of the scene and UI events.
    if (services && services->getMessageQueue().hasMessage(kLayoutGroupsLandscapeTransitionFromPlanet)) {
        services->getMessageQueue().clearMessages(kLayoutGroupsLandscapeTransitionFromPlanet);
        sendEventByName("e_show_scene", this, EventParameter::fromJson(play));
        sendEventByName("e_ui_show", this, EventParameter::fromJson(play));
    } else {
        sendEventByName("e_ui_init", this, EventParameter::fromJson(play));
    }
}

void LayoutGroupsLandscape::leave() {
    // The base leave runs first. The handler and the listener are then dropped, so no command or
    // event reaches the screen after it has left.
    Layout::leave();
    unregisterCommandHandler(getCommandHandlers(), kHandlerName, this);
    EventManager::instance()->removeListener(this);
}

void LayoutGroupsLandscape::unloadResources() {
    // This runs before the base unloads, while the badge widget can still be found, so the
    // acquired picture is given back.
    releaseLogBadge();
    Layout::unloadResources();
}

void LayoutGroupsLandscape::update(double& elapsedMs) {
    // Runs every frame. setLogBadge returns at once when the picture has not changed, so the usual
    // frame does no work on the badge.
    if (m_badgeOn) {
        GameServices* services = gameServices();
        NotificationMng* log = services ? services->getNotificationMng() : nullptr;
        setLogBadge(badgeFor(log ? log->newInLogCount() : 0));
    }
    Layout::update(elapsedMs);
}

// --- Toolbar and badge ---

void LayoutGroupsLandscape::updateToolbar() {
    // Without a game widget there is nothing to base visibility on, and the toolbar keeps its
    // current state.
    if (!m_gameWidget) return;
    Widget* toolbar = findChild("toolbar", true);
    if (!toolbar) return;
    auto show = [toolbar](const char* name, bool visible) {
        if (Widget* child = toolbar->findChild(name, true)) child->setVisible(visible);
    };
    // When the grids are shown, pause is visible and back is hidden; when any group is open, it is
    // the reverse.
    const bool grids = m_gameWidget->isShowingGrids();
    show("pause", grids);
    show("back", !grids);
    Game* game = layoutGroupsLandscapeCurrentGame();
    // A completed game swaps both hint buttons for "next_episode". When there is no game, the
    // hints show and next_episode is hidden.
    const bool completed = game && game->isCompleted();
    show("next_episode", completed);
    show("hint", !completed);
    show("hint1", !completed);
}

// Null when there is no toolbar, no "log" child, "log" is not a YButton, or its "badge" is not a
// YImage.
static YImage* logBadge(Widget* screen) {
    Widget* toolbar = screen->findChild("toolbar", true);
    Widget* log = toolbar ? toolbar->findChild("log", true) : nullptr;
    return dynamic_cast<YButton*>(log) ? dynamic_cast<YImage*>(log->findChild("badge", true)) : nullptr;
}

void LayoutGroupsLandscape::setLogBadge(const std::string& picture) {
    // The same non-empty picture as the one held means there is nothing to do; this is the usual
    // per-frame case.
    if (!picture.empty() && picture == m_badgePicture) return;
    YImage* badge = logBadge(this);
    if (!badge) return;
    // Reached only when both strings are empty: no picture is held, and any texture left on the
    // badge is cleared.
    if (picture == m_badgePicture) {
        releaseLogBadge();
        if (badge->getTexture()) badge->clearTexture();
        return;
    }
    // For a different picture, the held one is given back first. For example, with
    // "interface/new1.png" held and two new entries, new1 is released and new2 is acquired.
    releaseLogBadge();
    if (picture.empty()) {
        if (badge->getTexture()) badge->clearTexture();
        return;
    }
    m_badgePicture = picture;
    ImageManager* images = mediaImages();
    // The picture is acquired by name and remembered in m_badgePicture, so releaseLogBadge gives
    // back exactly this one.
    badge->setTexture(images ? images->acquireImage(picture) : nullptr);
}

void LayoutGroupsLandscape::releaseLogBadge() {
    // With no picture held there is nothing to give back.
    if (m_badgePicture.empty()) return;
    if (YImage* badge = logBadge(this)) {
        if (ImageManager* images = mediaImages())
            images->releaseImage(m_badgePicture);
        badge->clearTexture();
    }
    // Cleared, so the next setLogBadge starts from no picture.
    m_badgePicture.clear();
}

// --- Back, commands and events ---

void LayoutGroupsLandscape::onBack() {
    // On the grids, or with no game widget, back means pause: the toolbar's pause button is
    // pressed as if it were tapped.
    if (!m_gameWidget || m_gameWidget->isShowingGrids()) {
        Widget* toolbar = findChild("toolbar", true);
        if (auto* pause = dynamic_cast<YButton*>(toolbar ? toolbar->findChild("pause", true) : nullptr))
            pause->press();
    }
    // Runs in every case; closeGroups returns at once when there is no game widget.
    closeGroups();
}

void LayoutGroupsLandscape::closeGroups() {
    if (!m_gameWidget) return;
    // Back takes away the page the player opened last (a hint, the log or
    // an A-Z list) and leaves everything else as it was; only with none
    // shown do the open groups close.
    if (m_gameWidget->closeLastPage()) return;
    // closeLastPage closed nothing, so the open groups return to the grids.
    m_gameWidget->queueReturnToGrids(true, true);
}

bool LayoutGroupsLandscape::handleCommand(const std::string& name, const std::vector<std::string>& params) {
    // Unknown names are ignored, and false is returned even when an operation ran.
    auto found = m_commands.find(name);
    if (found != m_commands.end()) found->second(*this, params);
    return false;
}

void LayoutGroupsLandscape::switchPane(int side, const std::vector<std::string>& params) {
    // The first parameter names the page; without it, or without a game widget, nothing happens.
    if (params.empty() || !m_gameWidget) return;
    const std::string& page = params[0];
    // The log's button shows the log and, pressed again, takes it away as
    // back does: the pane shows what the log covered.
    PaneControllerWidget* pane = m_gameWidget->paneAt(side);
    if (page == kLayoutGroupsLandscapeLogPage && pane && pane->getCurrentPageName() == page) {
        m_gameWidget->closePage(side);
        return;
    }
    // The optional second parameter goes to switchPage as its third argument and is empty when
    // absent. For example, {"log_panel"} opens the log, and sending it again while the log is
    // shown closes it instead.
    m_gameWidget->switchPage(side, page, params.size() > 1 ? params[1] : std::string());
}

bool LayoutGroupsLandscape::onEvent(Event* event) {
    // A null event is the only one reported as not consumed.
    if (!event) return false;
    if (event->name == event_artifact_use_hint) {
        // The hint arrives as text: "hint1" to "hint3" map to kinds 1 to 3, and any other text is
        // ignored.
        const std::string* text = event->parameter.asText();
        if (text && *text == "hint1") applyHint(1);
        if (text && *text == "hint2") applyHint(2);
        if (text && *text == "hint3") applyHint(3);
    } else if (event->name == kNeedBuyHintEvent) {
        // The shop is opened through the application's "layout" command.
        toApplication("layout", {"Shop", ""});
    } else if (event->name == event_update_buttons) {
        updateToolbar();
    }
    return true;
}

// --- Hints ---

LogicReactionInfo& LayoutGroupsLandscape::findHint(LogicReactionInfo& record, int) {
    // The kind is ignored, and the flow fills the record with the current game's hint. If the
    // record is not filled, its source and result stay empty, and applyHint treats that as a dead
    // end.
    if (GameFlow* flow = layoutGroupsLandscapeGameFlow()) flow->findHintInCurrentGame(record);
    return record;
}

void LayoutGroupsLandscape::postHintElement(const std::string& element, const LogicReactionInfo&) {
    // Posts the element to the application message queue under "HINT_ELEMENT".
    if (AppServices* services = appServices()) services->getMessageQueue().addMessage(kHintElement, element);
}

bool LayoutGroupsLandscape::presentHintPair(const LogicReactionInfo& record) {
    Game* game = layoutGroupsLandscapeCurrentGame();
    const std::vector<std::string>& names = record.source.names();
    // Only the first two source names are used. With fewer than two names, no game or no game
    // widget, the method fails without logging.
    if (!game || !m_gameWidget || names.size() < 2) return false;
    const Game::ElementRefMap& visible = game->visibleElements();
    auto first = visible.find(names[0]);
    auto second = visible.find(names[1]);
    // A source missing from the visible elements, or mapped to null, is logged and reported as a
    // failure.
    if (first == visible.end() || second == visible.end() || !first->second || !second->second) {
        logMessage(OF_NOTICE, "hint %s: a source is not visible", record.source.toString().c_str());
        return false;
    }
    // Each source is passed with the group it is shown in, as read from the visible-element map.
    m_gameWidget->presentReaction(names[0], first->second->group, names[1], second->second->group);
    return true;
}

void LayoutGroupsLandscape::showDeadEnd() {
    // The sound and the box are each skipped when their service is missing. The text key is chosen
    // from the current game, which may be null.
    if (SoundLoader* sounds = mediaSounds()) sounds->playIfEnabled("no");
    Game* game = layoutGroupsLandscapeCurrentGame();
    if (BoxServices* boxes = boxServices())
        boxes->showMessageBox(nullptr, 0, combine::noHintTextKey(game), "DISMISS", std::string());
}

void LayoutGroupsLandscape::applyHint(int kind) {
    LogicReactionInfo record;
    // The record is filled before the checks, so a kind outside 1 to 3 still runs the lookup and
    // then ends in the dead-end box.
    findHint(record, kind);
    Game* game = layoutGroupsLandscapeCurrentGame();
    GameFlow* flow = layoutGroupsLandscapeGameFlow();
    // Any missing piece leads to the dead-end box, and no hint is spent.
    if (!game || !flow || record.source.empty() || record.result.empty() || kind < 1 || kind > 3) {
        showDeadEnd();
        return;
    }
    if (kind == 1) {
        const Game::ElementRefMap& opened = game->openedElements();
        const std::vector<std::string>& results = record.result.names();
        // The hint names the first result the player has not opened yet. If all results are
        // opened, it names the first result.
        auto unopened = std::find_if(results.begin(), results.end(),
                                     [&opened](const std::string& name) { return opened.count(name) == 0; });
        postHintElement(unopened != results.end() ? *unopened : results.front(), record);
        if (m_gameWidget) {
            // The right pane switches to the hint page with the crossfade.
            m_gameWidget->switchPage(1, "hint1", kLayoutGroupsLandscapePageTransition);
            // The player may be taking elements out of an A-Z list there;
            // any other page gives way to the groups.
            PaneControllerWidget* left = m_gameWidget->paneAt(0);
            if (!left || left->getCurrentPageName() != kLayoutGroupsLandscapeSearchPage)
                m_gameWidget->switchPage(0, "game", kLayoutGroupsLandscapePageTransition);
        }
        sendEventByName("use_hint_1", this);
    } else if (kind == 2) {
        const Game::ElementRefMap& visible = game->visibleElements();
        const std::vector<std::string>& names = record.source.names();
        // With fewer than two sources, both lookups count as not visible.
        auto first = names.size() > 1 ? visible.find(names[0]) : visible.end();
        auto second = names.size() > 1 ? visible.find(names[1]) : visible.end();
        if (!m_gameWidget || first == visible.end() || second == visible.end()) {
            showDeadEnd();
            return;
        }
        m_gameWidget->openGroupsOnBothSides(first->second->group, second->second->group, true);
        // An instant open has no busy frames after which the game widget
        // would announce the change, so the toolbar is brought up to date here.
        updateToolbar();
        sendEventByName("use_hint_2", this);
    } else {
        if (!presentHintPair(record)) {
            showDeadEnd();
            return;
        }
        sendEventByName("use_hint_3", this);
    }
    // Reached only after a hint of kind 1, 2 or 3 was applied. Every failure path above returns
    // before any hint is spent.
    flow->useHint(kind);
}

void LayoutGroupsLandscape::showFirstHintReaction() {
    LogicReactionInfo record;
    // Uses the same lookup as findHint but spends nothing. It shows its own message box when the
    // record is empty or its pair cannot be presented.
    if (GameFlow* flow = layoutGroupsLandscapeGameFlow()) flow->findHintInCurrentGame(record);
    if (record.source.empty() || record.result.empty() || !presentHintPair(record)) {
        if (BoxServices* boxes = boxServices())
            boxes->showMessageBox(nullptr, 0, "HINT_NO_ELEMENTS_CANT_DO", "DISMISS", std::string());
    }
}

// --- Episodes ---

void LayoutGroupsLandscape::nextEpisode() {
    GameFlow* flow = layoutGroupsLandscapeGameFlow();
    MenuServices* menus = menuServices();
    if (!flow || !menus) return;
    // The name after the current episode in the flow's list, which is empty when there is none.
    const std::string next = flow->gameList().getNext(flow->getCurrentGameName());
    if (!next.empty()) {
        // The menus learn the next name first, the episode is then played with a crossfade, and
        // the step event goes out with empty text.
        menus->onFirstShowPlanet(next);
        menus->handleCommand("play_episode", {next, "crossfade"});
        static const std::string kNothing;
        sendEventByName(event_step_next_episode, this, EventParameter::fromText(kNothing));
        return;
    }
    // With no following episode, the main game ends on the game-over screen.
    if (flow->isCurrentMain()) {
        menus->handleCommand("layout", {"GameOver", "crossfade"});
        return;
    }
    Game* game = layoutGroupsLandscapeCurrentGame();
    const std::string type = game ? game->gameType() : std::string();
    // Other episodes of type quest or puzzle return to their menu; any other type stays on this
    // screen.
    if (type == "quest" || type == "puzzle") returnToEpisodeMenu(type);
}

// A plain "back" from here would reopen the result screen of the completing
// reaction, which was shown last and has nothing left to show. The player
// goes back to the play menu instead, its pane on the menu of this kind of
// episode, where the episode now shows as done.
void LayoutGroupsLandscape::returnToEpisodeMenu(const std::string& type) {
    static const std::string kPlayMenu = "PlayMenu";
    static const std::string kPaneMessage = "PLAY_MENU_RIGHT";
    AppServices* services = appServices();
    BoxServices* boxes = boxServices();
    UiServices* ui = uiServices();
    if (!services || !boxes || !ui) return;
    // Cleared before the add, so exactly one pane request is queued: "QuestsMenu" for a quest and
    // "PuzzlesMenu" for anything else.
    services->getMessageQueue().clearMessages(kPaneMessage);
    services->getMessageQueue().addMessage(kPaneMessage, type == "quest" ? "QuestsMenu" : "PuzzlesMenu");
    ChangeWidgetController& screens = boxes->getChangeWidgetController();
    // If the play menu is already in the back stack, the stack is unwound to it; otherwise it is
    // opened as a new layout.
    if (std::find(screens.backStack.begin(), screens.backStack.end(), kPlayMenu) != screens.backStack.end())
        screens.popBackTo("crossfade", {kPlayMenu});
    else
        ui->changeLayout(kPlayMenu, "crossfade");
}

void LayoutGroupsLandscape::location() {
    AppServices* services = appServices();
    MenuServices* menus = menuServices();
    GameFlow* flow = layoutGroupsLandscapeGameFlow();
    if (!services || !menus || !flow) return;
    // Cleared first, so no earlier location request remains when nothing is posted below.
    services->getMessageQueue().clearMessages(kShowLocation);
    if (!flow->getCurrentGame()) return;
    const std::string next = flow->gameList().getNext(flow->getCurrentGameName());
    if (next.empty()) return;
    // Posted only when there is a current game and a following episode.
    services->getMessageQueue().addMessage(kShowLocation, next);
    menus->onFirstShowPlanet(next);
}
