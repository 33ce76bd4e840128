/*
 * Holds three tutorial conditions that each count events and, in showStep, point at a control or
 * show a message box. TutorialShowHint counts failed reactions since the last success and shows
 * the hint-button arrow when the count meets a threshold taken from kThresholds; it saves the
 * threshold index as "index_amount". TutorialShowSearch points at the search button after more
 * than nine group layout changes without a selection, then finishes. TutorialHintDialog shows one
 * message box the first time the hint dialog opens while a rechargeable hint is used up. Each
 * onEvent updates its counters before handing the event to TutorialCondition.
 */
#include "menus/TutorialShowHint.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdlib>

#include "core/Device.h"
#include "core/DeviceQueries.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/GameServices.h"
#include "media/ScreenScaler.h"
#include "shop/BoxServices.h"
#include "shop/CommodityHint.h"
#include "shop/CommodityManager.h"
#include "shop/ShopServices.h"
#include "ui/Layout.h"
#include "ui/LayoutManager.h"
#include "ui/UiServices.h"
#include "widgets/WidgetServices.h"

namespace {

Layout* tutorialShowHintCurrentScreen() {
    UiServices* screens = uiServices();
    return screens ? screens->currentLayout() : nullptr;
}

void saveCurrentGame() {
    GameFlow* flow = currentGameFlow();
    if (Game* game = flow ? flow->getCurrentGame() : nullptr) game->save();
}

bool landscape() {
    WidgetServices* widgets = widgetServices();
    const LayoutManager* layouts = widgets ? widgets->getLayoutManager() : nullptr;
    return layouts && layouts->isLandscape();
}

// Wide designs have room beside the hint button, 4:3 ones only above it.
int landscapeHintDirection() {
    const ScreenScaler& scaler = ScreenScaler::instance();
    // A zero height would divide by zero, so the 4:3 choice is taken. Example: 1024x768 is 1.33,
    // giving kDown; 1136x640 is 1.78, giving kLeft.
    if (scaler.designHeight == 0) return TutorialPopup::kDown;
    const double ratio = double(scaler.designWidth) / double(scaler.designHeight);
    return ratio <= 1.4 ? TutorialPopup::kDown : TutorialPopup::kLeft;
}

} // namespace

// --- TutorialShowHint ---

TutorialShowHint::TutorialShowHint() {
    listenTo({event_element_reaction, event_element_reaction_failed, event_widget_did_change,
              event_group_layout_changed, event_open_hint_dialog});
}

TutorialShowHint::~TutorialShowHint() = default;

void TutorialShowHint::saveState(TiXmlElement* element) {
    TutorialCondition::saveState(element);
    if (element) element->SetAttribute("index_amount", index);
}

void TutorialShowHint::loadState(const TiXmlElement* element) {
    TutorialCondition::loadState(element);
    const char* text = element ? element->Attribute("index_amount") : nullptr;
    // Starts from 0, so a missing, signed, non-numeric or out-of-range value restarts the
    // thresholds; "2x" or "-1" gives 0.
    index = 0;
    if (text && *text >= '0' && *text <= '9') {
        char* end = nullptr;
        const unsigned long value = std::strtoul(text, &end, 10);
        if (end && *end == '\0' && value <= unsigned(kLastIndex)) index = int(value);
    }
    // The threshold is worked out again from the index; it is not saved itself.
    threshold = kThresholds[index];
}

// Only the index jumps to the last threshold; the step and counters stay as they are.
void TutorialShowHint::skipToEnd() { index = kLastIndex; }

bool TutorialShowHint::onEvent(Event* event) {
    if (event) {
        // A successful reaction starts the failure count again.
        if (step == 0 && event->name == event_element_reaction) failures = 0;
        if (event->name == event_open_hint_dialog) hintDialogOpened = true;
        if (step == 0 && event->name == event_element_reaction_failed) {
            ++failures;
            // Only a failure the play screen reported with its details moves
            // the thresholds on.
            if (index >= 0 && index <= kLastIndex && failures == kThresholds[index] &&
                event->parameter.kind() == EventParameter::Kind::Json)
                index = std::min(index + 1, kLastIndex);
        }
    }
    return TutorialCondition::onEvent(event);
}

void TutorialShowHint::showStep() {
    Layout* screen = tutorialShowHintCurrentScreen();
    if (!screen) return;
    if (hintDialogOpened) {
        // Opening the hint dialog removes the arrow.
        popup.clear();
        hintDialogOpened = false;
    }
    if (step == 1) {
        // The arrow stays until the next event the tutorial listens to.
        shown = false;
        step = 0;
        saveCurrentGame();
        return;
    }
    if (step != 0) return;
    // Example: with the threshold at kThresholds[0], the failure that reaches it moves index to 1
    // in onEvent. Here the arrow shows, threshold becomes kThresholds[1] and counting restarts.
    if (failures == threshold) {
        const bool wide = landscape();
        // The landscape and portrait toolbars name the button differently; a missing button still
        // moves the condition to step 1.
        const std::string name = wide ? "hint" : "hints";
        const int direction = wide ? landscapeHintDirection() : TutorialPopup::kDown;
        Widget* toolbar = screen->findChild("toolbar", true);
        Widget* button = toolbar ? toolbar->findChild(name, true) : nullptr;
        if (button) popup.refreshArrow("tutorial_arrow_hint", "HINT_DLG_USE_HINT", direction, button, ofPoint());
        step = 1;
        // Clamped so the index cannot read outside the table.
        threshold = kThresholds[std::min(std::max(index, 0), kLastIndex)];
        failures = 0;
    }
    // Set even when no arrow was due.
    shown = true;
}

// --- TutorialShowSearch ---

TutorialShowSearch::TutorialShowSearch() { listenTo({event_element_selected, event_group_layout_changed}); }

bool TutorialShowSearch::onEvent(Event* event) {
    if (event && step == 0) {
        // Counting only at step 0 stops it once the arrow is out.
        if (event->name == event_group_layout_changed) ++changes;
        if (event->name == event_element_selected) changes = 0;
    }
    return TutorialCondition::onEvent(event);
}

void TutorialShowSearch::showStep() {
    Layout* screen = tutorialShowHintCurrentScreen();
    if (!screen) return;
    // The call after the arrow appeared finishes the condition, stops its events and saves the
    // game.
    if (step == 1) {
        shown = true;
        step = kFinished;
        if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
        saveCurrentGame();
        return;
    }
    if (step != 0) return;
    // The tenth layout change in a row without a selection.
    if (changes > 9) {
        // From above: the toolbar's other buttons stand on both sides of the
        // search button, and a note beside it would lie over them.
        popup.showArrow("tutorial_arrow_search", "HINT_DLG_USE_SEACRH", TutorialPopup::kDown,
                        screen->findChild("search_button_left", true), ofPoint());
        step = 1;
    }
    shown = true;
}

// --- TutorialHintDialog ---

TutorialHintDialog::TutorialHintDialog() { listenTo({event_open_hint_dialog}); }

TutorialHintDialog::~TutorialHintDialog() = default;

void TutorialHintDialog::skipToEnd() { boxState = kFinished; }

bool TutorialHintDialog::onEvent(Event* event) {
    CommodityManager* goods = shopGoods();
    // Checked only until the condition finishes. The first of the three hints that needs
    // recharging and has none left is enough.
    if (event && step != kFinished && event->name == event_open_hint_dialog && goods) {
        for (const char* name : {"hint1", "hint2", "hint3"}) {
            auto* hint = dynamic_cast<CommodityHint*>(goods->findCommodity(name));
            if (hint && hint->needsRecharge() && hint->count() == 0) {
                // Once the box was shown or given up, it stays so.
                if (boxState != kFinished) boxState = kBoxDue;
                break;
            }
        }
    }
    return TutorialCondition::onEvent(event);
}

void TutorialHintDialog::showStep() {
    if (boxState != kBoxDue) return;
    // Finished before the box is asked for, so the box shows at most once, and not at all when
    // there are no box services.
    boxState = kFinished;
    BoxServices* boxes = boxServices();
    if (!boxes) return;
    Device* device = getDevice();
    const bool paid = device && device->getGameType() == GAME_TYPE_PAID;
    boxes->showMessageBoxSimple(
        paid ? "MESSAGEBOX_TUTORIAL_HINT_DIALOG_PAID" : "MESSAGEBOX_TUTORIAL_HINT_DIALOG_F2P", this, 0,
        "MESSAGEBOX_CONTINUE", std::string());
}

void TutorialHintDialog::dialogDidClose(Dialog*, int32_t) {
    // Only closing the box marks the condition shown and finished.
    shown = true;
    step = kFinished;
    saveCurrentGame();
}
