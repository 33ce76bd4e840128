// The landscape game widget's combine and its ghost-element purchase: the
// shared combine steps, taken through the widget's hooks, with the
// landscape's own shakes, light refusal, screen rectangles and new-group
// reward.

#include <string>
#include <vector>

#include "animation/EffectorWidgetMoveSin.h"
#include "core/AppServices.h"
#include "core/Config.h"
#include "game/GameFlow.h"
#include "game/GameServices.h"
#include "game/LogicEpisode.h"
#include "screens/CombineSteps.h"
#include "screens/GroupLandscapeGameWidget.h"
#include "shop/BoxServices.h"
#include "shop/Commodity.h"
#include "shop/CommodityManager.h"
#include "shop/ShopServices.h"
#include "ui/YMessageBox.h"

namespace {

// Index 0 names the shake of the first image and index 1 the shake of the second. openGroup erases
// "wrong_" plus side+1, which hits the same names.
const char* const kShakeNames[] = {"wrong_1", "wrong_2"};

// Upcasts to the Widget base before going to void*, so this sender is the same pointer as the one
// the widget's other events carry.
void* asSender(BaseGroupLandscapeGameWidget* widget) { return static_cast<Widget*>(widget); }

}  // namespace

// Removes both failure shakes, if present, so the elements stand at rest before a new shake or
// drag measures them.
void BaseGroupLandscapeGameWidget::stopFailureShakes() {
    for (const char* name : kShakeNames) {
        if (Effector* shake = m_effects.find(name)) {
            // Past its end, so it puts its element back before it goes.
            double past = shake->duration + 1000.0;
            // The update is given the effect's duration plus 1000 ms, which puts it past its end.
            shake->update(past);
            m_effects.eraseByName(name);
        }
    }
}

// Adds up the frame origins of the image and of every ancestor to reach the root. The size comes
// from the image's local bounds, so scale and rotation are not applied.
ofRectangle BaseGroupLandscapeGameWidget::rectOnScreen(Widget* image) {
    ofPoint origin;
    for (Widget* widget = image; widget; widget = widget->getParent()) {
        const ofRectangle frame = widget->getFrame();
        origin.x += frame.x;
        origin.y += frame.y;
    }
    const ofRectangle local = image->getLocalBounds();
    return ofRectangle(origin.x, origin.y, local.width, local.height);
}

// Order matters here. Interception wins over everything else. The parameter changes are read
// before mayReact can refuse. willPerformReaction runs only for allowed pairs. An empty result,
// whether refused or unknown, goes to the failure shake.
void BaseGroupLandscapeGameWidget::performReaction(BaseElementImage* first, BaseElementImage* second) {
    if (!first || !second) return;
    if (interceptCombine(first, second)) {
        onCombineIntercepted(first, second);
        return;
    }
    if (!canCombine(first, second)) return;
    GameFlow* flow = currentGameFlow();
    Game* game = flow ? flow->getCurrentGame() : nullptr;
    if (!game) return;

    const std::string firstName = first->getElementName();
    const std::string secondName = second->getElementName();
    ReactionSource sources;
    sources.add(firstName);
    sources.add(secondName);
    const std::vector<ReactionParamChange> changes = combine::parameterChanges(*game, sources);
    const bool allowed = combine::mayReact(*game, sources);
    if (allowed) willPerformReaction(first, second);
    const ReactionResult result = combine::lookupResult(*game, sources, allowed);
    if (result.empty()) {
        failCombine(*game, first, second);
        return;
    }
    if (!combine::checkLight(*game)) {
        // A light refusal also takes away the blocker that presentGroup may have added, and queues
        // both sides back to their grids; the other refusals leave the panes as they are.
        if (m_blocker.getParent()) m_blocker.detachFromParent();
        queueReturnToGrids(true, true);
        return;
    }
    if (!combine::checkSourcesAndSlots(*game, sources, result)) return;

    const combine::Pick firstPick{firstName, rectOnScreen(first)};
    const combine::Pick secondPick{secondName, rectOnScreen(second)};
    // The visible group count is taken before the reaction, so rewardNewGroup can tell whether
    // performing it revealed a group.
    const size_t groupsBefore = game->visibleGroupsOf().size();
    combine::performAndPost(*game, flow->getCurrentGameName(), firstPick, secondPick, sources, result, changes);
    rewardNewGroup(*game, groupsBefore);
    combine::announceReaction(asSender(this), firstName, secondName, result);
}

// Mana is paid only when the count of visible groups changed, an episode exists and the game type
// is "main"; the amount is read from the config on each call.
void BaseGroupLandscapeGameWidget::rewardNewGroup(Game& game, size_t groupsBefore) {
    if (game.visibleGroupsOf().size() == groupsBefore || !game.episode() || game.gameType() != "main") return;
    CommodityManager* goods = shopGoods();
    Commodity* mana = goods ? goods->findCommodity("mana") : nullptr;
    Config* config = appConfig();
    if (!mana || !config) return;
    mana->add(config->getUInt("initgame_params_new_group_reward"), false);
}

// Both images shake along x with opposite offsets (5 and −5), so the pair moves apart and back.
void BaseGroupLandscapeGameWidget::failCombine(Game& game, BaseElementImage* first, BaseElementImage* second) {
    // A shake still running would be taken as the new one's resting place.
    stopFailureShakes();
    m_effects.addNamed(new EffectorWidgetMoveSin(first, ofPoint(15, 0, 0), ofPoint(5, 0, 0), ofPoint(4, 0, 0)),
                       kShakeNames[0]);
    m_effects.addNamed(new EffectorWidgetMoveSin(second, ofPoint(15, 0, 0), ofPoint(-5, 0, 0), ofPoint(4, 0, 0)),
                       kShakeNames[1]);
    // The widget itself is the delegate of any quoted message box, shown with tag 0.
    combine::failureFeedback(asSender(this), game, first->getElementName(), second->getElementName(), this);
}

// --- Ghost elements ---

void BaseGroupLandscapeGameWidget::askBuyGhostElement(Game::ElementInfo* element) {
    // The pending entry is stored under a fresh tag before the box is shown, so dialogDidClose can
    // find it. When no box comes back, the entry is dropped again.
    Config* config = appConfig();
    BoxServices* boxes = boxServices();
    if (!element || !config || !boxes) return;
    const uint32_t price =
        combine::ghostPrice(config->getUInt("price_ghost_elem"), config->getUInt("ghost_element_unlocks_count"));
    // Tags come from a per-widget counter, so each offer has its own entry even for the same
    // element.
    const int32_t tag = m_nextPurchaseTag++;
    m_pendingPurchases[tag] = PendingPurchase{element->name, price};
    YMessageBox* box =
        boxes->showMessageBox(this, tag, combine::ghostOfferText(element->name), "MESSAGEBOX_YES", "MESSAGEBOX_NO");
    if (!box) {
        m_pendingPurchases.erase(tag);
        return;
    }
    box->setPrice(std::to_string(price));
}

// Tags not in the pending map, such as tag 0 of the failure message, are ignored. A known entry is
// removed before the result is read, so every close uses it up; only the left (yes) button asks
// the flow to buy with mana.
void BaseGroupLandscapeGameWidget::dialogDidClose(Dialog* dialog, int32_t tag) {
    auto pending = m_pendingPurchases.find(tag);
    if (pending == m_pendingPurchases.end()) return;
    const PendingPurchase purchase = pending->second;
    m_pendingPurchases.erase(pending);
    auto* box = dynamic_cast<YMessageBox*>(dialog);
    if (!box || box->result != YMessageBox::kLeft) return;
    if (GameFlow* flow = currentGameFlow()) flow->askBuyWithMana(purchase.element, purchase.price);
}
