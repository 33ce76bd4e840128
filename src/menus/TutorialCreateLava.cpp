#include "menus/TutorialCreateLava.h"

#include "core/AppServices.h"
#include "core/Command.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/SimpleMessageQueue.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/GameServices.h"
#include "media/Localization.h"
#include "ui/UiServices.h"
#include "utils/ofLog.h"
#include "menus/TurorialMng.h"
#include "menus/TutorialScreenViews.h"
#include "ui/IPlanetScreen.h"
#include "ui/Layout.h"
#include "ui/LayoutManager.h"
#include "widgets/WidgetServices.h"

#include <iterator>

#include <tinyxml.h>

namespace {

constexpr char kFirstGame[] = "main_game_1";
constexpr char kPortraitScreen[] = "Groups";
constexpr char kEndReaction[] = "END_REACTION";
constexpr char kPlanetHintTutorial[] = "tut_planet_2";
constexpr int kLeftSide = 0;
constexpr int kRightSide = 1;

Layout* currentScreen() {
    UiServices* screens = uiServices();
    return screens ? screens->currentLayout() : nullptr;
}

Game* currentGame() {
    GameFlow* flow = currentGameFlow();
    return flow ? flow->getCurrentGame() : nullptr;
}

ofRectangle moved(ofRectangle rect, const ofPoint& by) {
    rect.x += by.x;
    rect.y += by.y;
    return rect;
}

// The result screen marks new elements by name; a group holds a mark when it
// is marked itself or holds a marked element.
bool holdsNewMark(Game& game, const std::string& group) {
    if (game.newCount(group) != 0) return true;
    std::vector<Game::ElementInfo*> elements;
    game.listGroupElements(group, false, elements);
    for (const Game::ElementInfo* element : elements)
        if (element && game.newCount(element->name) != 0) return true;
    return false;
}

// The first of the groups, in their order, that holds a new mark; "" when none does.
std::string firstMarkedGroup(Game& game, const std::vector<std::string>& groups) {
    for (const std::string& group : groups)
        if (holdsNewMark(game, group)) return group;
    return std::string();
}

bool visible(Widget* widget) { return widget && widget->isVisible(); }

Widget* childOf(Widget* widget, const std::string& name) { return widget ? widget->findChild(name, true) : nullptr; }

bool overlaps(const ofRectangle& a, const ofRectangle& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The arrow's text lies inside the grid, on none of its visible pictures,
// however far the arrow sways.
bool textClearIn(TutorialArrow* arrow, Widget* grid) {
    Widget* text = arrow ? arrow->findChild("text", true) : nullptr;
    if (!text || !grid) return true;
    ofRectangle span = TutorialPopup::screenRect(text);
    const float swayX = arrow->speed().x != 0.0f ? arrow->amp() : 0.0f;
    const float swayY = arrow->speed().y != 0.0f ? arrow->amp() : 0.0f;
    span = ofRectangle(span.x - swayX, span.y - swayY, span.width + 2 * swayX, span.height + 2 * swayY);
    const ofRectangle area = TutorialPopup::screenRect(grid);
    if (span.x < area.x || span.y < area.y || span.x + span.width > area.x + area.width ||
        span.y + span.height > area.y + area.height)
        return false;
    for (Widget* child : grid->getChildren())
        if (child->isVisible() && overlaps(span, TutorialPopup::screenRect(child))) return false;
    return true;
}

} // namespace

bool tutorialHasSideTexts() {
    const Localization* texts = appServices() ? Localization::instance() : nullptr;
    return !texts || !texts->getText("TUTORIAL_TAP_GROUP_TO_EXPAND_L", true).empty();
}

TutorialCreateLava::TutorialCreateLava() {
    listenTo({event_element_selected, event_element_reaction, event_widget_did_change, event_group_layout_changed});
}

TutorialCreateLava::~TutorialCreateLava() = default;

void TutorialCreateLava::load(const TiXmlElement* element) {
    if (element) {
        const struct {
            const char* attribute;
            std::string* field;
        } names[] = {{"final_element", &finalElement},
                     {"first_element", &firstElement},
                     {"second_element", &secondElement},
                     {"first_group", &firstGroup},
                     {"second_group", &secondGroup}};
        for (const auto& name : names)
            if (const char* value = element->Attribute(name.attribute)) *name.field = value;
        if (const char* id = element->Attribute("id")) this->id = id;
    }
    loadActions(element);
}

void TutorialCreateLava::reset() {
    TutorialCondition::reset();
    settle = true;
    m_askedLeftGrid = false;
}

void TutorialCreateLava::skipToEnd() { step = kFinished; }

bool TutorialCreateLava::onEvent(Event* event) {
    GameFlow* flow = currentGameFlow();
    if (flow && flow->getCurrentGameName() != kFirstGame)
        popup.clear();
    if (step == 0 && event && event->name == event_element_reaction) step = 1;
    shown = false;
    return false;
}

void TutorialCreateLava::showStep() {
    WidgetServices* widgets = widgetServices();
    const LayoutManager* layouts = widgets ? widgets->getLayoutManager() : nullptr;
    if (layouts && layouts->isLandscape())
        runLandscapeSteps();
    else
        runPortraitSteps();
}

void TutorialCreateLava::runPlanetPrelude(Layout* screen) {
    auto* planet = dynamic_cast<IPlanetScreen*>(screen);
    if (!planet || step != 1 || !planet->isAppearFinished()) return;
    Widget* back = screen->findChild("back", true);
    if (!back) return;
    shown = true;
    // The planet's own hint points at the same button with the same news;
    // two bubbles there would lie on top of each other, so it takes over
    // while it is due (it shows once, a moment after the planet appears).
    const ATutorial* hint = TurorialMng::instance().find(kPlanetHintTutorial);
    Widget* planetHint = back->findChild(back->getName() + "_popup", false);
    if ((hint && !hint->complete) || (planetHint && planetHint->isVisible())) {
        popup.clear();
        return;
    }
    // On the planet the new element's group is not in sight: the bubble
    // names the button it points at. The button sits in the bottom-left
    // corner, so the bubble stands above and to the right of it.
    popup.refreshArrow("arrow_group_expand", "TUTORIAL_NOTE_NEW_ELEMENT_PLANET", TutorialPopup::kDownLeft, back,
                       ofPoint());
}

bool TutorialCreateLava::finishIfDue(Game* game) {
    // A player who already has the final element needs no guide.
    if (game && step == 0 && game->isElementOpened(finalElement)) step = 2;
    if (step != 2) return false;
    finish(game);
    return true;
}

void TutorialCreateLava::finish(Game* game) {
    shown = true;
    step = kFinished;
    popup.clear();
    if (game) game->save();
    if (Config* config = appConfig()) config->setBool(ConfigKey::tutorial_complete, true);
    sendEventByName(event_tutorial_complete, this);
    logMessage(OF_NOTICE, "tutorial %s complete", id.c_str());
}

void TutorialCreateLava::runPortraitSteps() {
    Layout* screen = currentScreen();
    runPlanetPrelude(screen);
    if (!screen || screen->getRegistryName() != kPortraitScreen) return;
    auto* view = dynamic_cast<TutorialPortraitView*>(screen);
    if (!view) return;
    Widget* gameWidget = screen->findChild("game", true);
    const ofPoint gamePos = gameWidget ? gameWidget->getPosition() : ofPoint();
    const bool sideTexts = tutorialHasSideTexts();
    Game* game = currentGame();
    if (finishIfDue(game)) return;
    if (step == 1) {
        if (AppServices* services = appServices()) services->getMessageQueue().popMessage(kEndReaction);
        // The group that got the new element: the first with a new mark.
        ofRectangle rect(0, 0, 0, 0);
        const std::string marked = game ? firstMarkedGroup(*game, view->tutorialGroupNames()) : std::string();
        if (!marked.empty() && view->tutorialGroupFrame(marked, rect)) rect = moved(rect, gamePos);
        popup.showArrowWithOptions("arrow_group_expand", "TUTORIAL_NOTE_NEW_ELEMENT", TutorialPopup::kLeft, rect,
                                   ofPoint(), nullptr);
        shown = true;
        if (view->tutorialFieldOpen(kLeftSide) || view->tutorialFieldOpen(kRightSide)) {
            popup.clear();
            step = 2;
        }
        return;
    }
    if (step != 0) return;

    const bool leftOpen = view->tutorialFieldOpen(kLeftSide);
    const bool rightOpen = view->tutorialFieldOpen(kRightSide);
    const std::string left = view->tutorialFieldGroup(kLeftSide);
    const std::string right = view->tutorialFieldGroup(kRightSide);
    if (!leftOpen && !rightOpen)
        paneState = 0;
    else if ((left == firstGroup && !rightOpen) || (right == firstGroup && !leftOpen))
        paneState = 1;
    else if ((left == firstGroup && right == secondGroup) || (left == secondGroup && right == firstGroup))
        paneState = 2;
    else
        paneState = 4;

    ofRectangle rect;
    switch (paneState) {
    case 0:
        if (view->tutorialGroupFrame(firstGroup, rect))
            popup.showArrowWithOptions("arrow_group_expand",
                                       sideTexts ? "TUTORIAL_TAP_GROUP_TO_EXPAND_L" : "TUTORIAL_TAP_GROUP_TO_EXPAND",
                                       TutorialPopup::kLeft, moved(rect, gamePos), ofPoint(), nullptr);
        break;
    case 1:
        if (view->tutorialGroupFrame(secondGroup, rect)) {
            const int dir = left == firstGroup ? TutorialPopup::kRight : TutorialPopup::kLeft;
            const char* text = !sideTexts ? "TUTORIAL_TAP_GROUP_TO_EXPAND"
                               : dir == TutorialPopup::kLeft ? "TUTORIAL_TAP_GROUP_TO_EXPAND_L"
                                                             : "TUTORIAL_TAP_GROUP_TO_EXPAND_R";
            popup.showArrowWithOptions("arrow_group_expand", text, dir, moved(rect, gamePos), ofPoint(), nullptr);
        }
        break;
    case 2: {
        const bool firstPicked = view->tutorialSelectedElement() == firstElement;
        const std::string& group = firstPicked ? secondGroup : firstGroup;
        const std::string& element = firstPicked ? secondElement : firstElement;
        const int side = left == group ? kLeftSide : kRightSide;
        if (view->tutorialElementFrame(side, element, rect))
            popup.showArrowWithOptions("arrow_element", "TUTORIAL_TAP_ELEMENT", TutorialPopup::kUp,
                                       moved(rect, gamePos), ofPoint(), nullptr);
        // Until the first is picked, the element to drop it on is marked too.
        const int targetSide = left == secondGroup ? kLeftSide : kRightSide;
        if (!firstPicked && view->tutorialElementFrame(targetSide, secondElement, rect))
            popup.showArrowWithOptions("arrow_drop_target", "TUTORIAL_DROP_TARGET", TutorialPopup::kUp,
                                       moved(rect, gamePos), ofPoint(), nullptr);
        else
            popup.showArrow("arrow_drop_target", "", TutorialPopup::kUp, nullptr, ofPoint());
        break;
    }
    default: {
        int side = kRightSide;
        int dir = TutorialPopup::kRight;
        if (left == firstGroup) {
            side = kRightSide;
        } else if (right == firstGroup || leftOpen) {
            side = kLeftSide;
            dir = TutorialPopup::kLeft;
        }
        const char* text = !sideTexts ? "TUTORIAL_TAP_GROUP_TO_COLLAPSE"
                           : dir == TutorialPopup::kLeft ? "TUTORIAL_TAP_GROUP_TO_COLLAPSE_L"
                                                         : "TUTORIAL_TAP_GROUP_TO_COLLAPSE_R";
        popup.showArrowWithOptions("arrow_group_collapse", text, dir, moved(view->tutorialFieldFrame(side), gamePos),
                                   ofPoint(), nullptr);
        break;
    }
    }
    shown = true;
}

void TutorialCreateLava::runLandscapeSteps() {
    Layout* screen = currentScreen();
    runPlanetPrelude(screen);
    if (!screen) return;
    auto* view = dynamic_cast<TutorialLandscapeView*>(screen->findChild("game", true));
    if (!view || !view->tutorialHasPanes(kLeftSide) || !view->tutorialHasPanes(kRightSide)) return;
    const bool sideTexts = tutorialHasSideTexts();
    Game* game = currentGame();
    if (finishIfDue(game)) return;
    if (step == 1) {
        const std::string target = game ? firstMarkedGroup(*game, view->tutorialGridGroups(kLeftSide)) : std::string();
        if (target.empty()) {
            shown = true;
            return;
        }
        Widget* grid = view->tutorialGroupsGrid(kLeftSide);
        if (view->tutorialPaneBusy(kLeftSide) || !visible(grid) || view->tutorialGridSettling(kLeftSide)) {
            // The group the player left open stays open across the
            // reaction; the note points into the grid, so that side goes
            // back to it, once.
            if (!m_askedLeftGrid && !view->tutorialPaneBusy(kLeftSide) && !view->tutorialGridSettling(kLeftSide) &&
                visible(view->tutorialElementsPane(kLeftSide))) {
                m_askedLeftGrid = true;
                dispatchCommand(getCommandHandlers(), Command("close_group", {"left"}, "layout_groups"));
            }
            shown = false;
            return;
        }
        showNoteInGrid(grid, childOf(grid, target));
        shown = true;
        step = 2;
        if (Config* config = appConfig()) config->setBool(ConfigKey::tutorial_complete, true);
        return;
    }
    if (step == 0) runLandscapeStart(*view, *screen, sideTexts);
}

void TutorialCreateLava::showNoteInGrid(Widget* grid, Widget* group) {
    // Beside the group the note ran on past the pane's edge onto the other
    // pane's cards: it goes below or above the group from the start.
    showArrowInGrid("arrow_group_expand", "TUTORIAL_NOTE_NEW_ELEMENT", TutorialPopup::kUp, grid, group);
}

void TutorialCreateLava::showArrowInGrid(const std::string& id, const std::string& key, int way, Widget* grid,
                                         Widget* group) {
    // The arrow comes from `way` where its text stays inside the grid and
    // off its groups; else it points at the group from below, or from above
    // where the text below it would leave the grid or cover a group (the
    // lower of a column's two), its text slid sideways inside the grid.
    const int ways[] = {way, TutorialPopup::kUp, TutorialPopup::kDown, TutorialPopup::kUp};
    for (size_t i = 0; i < std::size(ways); ++i) {
        popup.showArrow(id, key, ways[i], group, ofPoint());
        if (i > 0) popup.keepTextOver(id, grid);
        if (textClearIn(popup.findArrow(id), grid)) return;
    }
}

void TutorialCreateLava::runLandscapeStart(TutorialLandscapeView& view, Layout& screen, bool sideTexts) {
    Widget* leftPane = view.tutorialElementsPane(kLeftSide);
    Widget* leftGridWidget = view.tutorialGroupsGrid(kLeftSide);
    Widget* rightPane = view.tutorialElementsPane(kRightSide);
    Widget* rightGridWidget = view.tutorialGroupsGrid(kRightSide);
    const bool leftBusy = view.tutorialPaneBusy(kLeftSide);
    const bool leftOnGame = view.tutorialPageName(kLeftSide) == "game";
    const bool leftOpen = !leftBusy && visible(leftPane) && leftOnGame;
    const bool leftGrid = !leftBusy && visible(leftGridWidget) && leftOnGame;
    const bool leftRight = view.tutorialPaneGroup(kLeftSide) == firstGroup;
    const bool ready = leftOpen && leftRight && !settle;

    if (leftGrid && !settle) {
        popup.showArrow("arrow_goal", "TUTORIAL_GOAL", TutorialPopup::kUp, screen.findChild("status_bar_elements", true),
                        ofPoint(50, -5, 0));
        showArrowInGrid("arrow_group_expand", sideTexts ? "TUTORIAL_TAP_GROUP_TO_EXPAND_L" : "TUTORIAL_TAP_GROUP_TO_EXPAND",
                        TutorialPopup::kLeft, leftGridWidget, childOf(leftGridWidget, firstGroup));
    } else if (leftOpen && !leftRight) {
        popup.showArrow("arrow_group_collapse",
                        sideTexts ? "TUTORIAL_TAP_GROUP_TO_COLLAPSE_L" : "TUTORIAL_TAP_GROUP_TO_COLLAPSE",
                        TutorialPopup::kLeft, childOf(leftPane, "group"), ofPoint());
    }
    if (settle && !leftBusy) {
        settle = false;
        shown = false;
        return;
    }
    settle = view.tutorialPaneBusy(kLeftSide);
    if (!ready) {
        shown = true;
        return;
    }
    const bool rightOpen = !view.tutorialPaneBusy(kRightSide) && visible(rightPane);
    const bool rightRight = view.tutorialPaneGroup(kRightSide) == secondGroup;
    const bool rightOnGame = view.tutorialPageName(kRightSide) == "game";
    if (!rightOpen && rightOnGame)
        showArrowInGrid("arrow_group_expand", sideTexts ? "TUTORIAL_TAP_GROUP_TO_EXPAND_R" : "TUTORIAL_TAP_GROUP_TO_EXPAND",
                        TutorialPopup::kRight, rightGridWidget, childOf(rightGridWidget, secondGroup));
    else if (rightOpen && !rightRight && rightOnGame)
        popup.showArrow("arrow_group_collapse",
                        sideTexts ? "TUTORIAL_TAP_GROUP_TO_COLLAPSE_R" : "TUTORIAL_TAP_GROUP_TO_COLLAPSE",
                        TutorialPopup::kRight, childOf(rightPane, "group"), ofPoint());
    if (rightOpen && rightRight) {
        const std::string picked = view.tutorialPickedElement();
        // Any other pick than the first element, the second included: the
        // arrow moves on to the second element.
        // The arrow points down at the element from above, and its text
        // stands in the pane's header, slid over the group's sketch: beside
        // the element the text would lie over its neighbours, below it over
        // the "?" places, and straight above it over the group's tile.
        // While the first element waits to be dragged, the one to drop it
        // on is marked too: "the other one" of the text is never a guess.
        const bool firstNext = picked.empty() || picked != firstElement;
        const int elementSide = firstNext ? kLeftSide : kRightSide;
        popup.showArrow("arrow_element", "TUTORIAL_TAP_ELEMENT", TutorialPopup::kDown,
                        view.tutorialElementImage(elementSide, firstNext ? firstElement : secondElement), ofPoint());
        popup.keepTextOver("arrow_element", childOf(view.tutorialElementsPane(elementSide), "group_sketch"));
        popup.showArrow("arrow_drop_target", firstNext ? "TUTORIAL_DROP_TARGET" : "", TutorialPopup::kDown,
                        firstNext ? view.tutorialElementImage(kRightSide, secondElement) : nullptr, ofPoint());
        popup.keepTextOver("arrow_drop_target", childOf(rightPane, "group_sketch"));
    }
    shown = true;
}
