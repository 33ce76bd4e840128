// The landscape game widget's combine and its ghost-element purchase: the
// shared combine steps, taken through the widget's hooks, with the
// landscape's own shakes, light refusal, screen rectangles and new-group
// reward.

#include <cstdio>
#include <string>
#include <vector>

#include "animation/EffectorWidgetMoveSin.h"
#include "app/Application.h"
#include "app/IPellixGame.h"
#include "core/Config.h"
#include "core/Device.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/YEvent.h"
#include "game/StringTriple.h"
#include "kit/ofUtils.h"
#include "media/Localization.h"
#include "media/SoundLoader.h"
#include "ui/Command.h"
#include "utils/Placeholders.h"
#include "utils/QuoteTable.h"
#include "utils/json/JsonDocument.h"
#include "game/GameFlow.h"
#include "game/LogicEpisode.h"
#include "kit/ofLog.h"
#include "screens/GroupLandscapeGameWidget.h"
#include "shop/Commodity.h"
#include "shop/CommodityManager.h"
#include "ui/YMessageBox.h"

namespace {

const char* const kShakeNames[] = {"wrong_1", "wrong_2"};

void* asSender(BaseGroupLandscapeGameWidget* widget) { return static_cast<Widget*>(widget); }

GameFlow* gameFlow() {
    Application* application = getApplication();
    return application ? application->getGameFlow() : nullptr;
}

// The steps every combine shares. The shared module of them is being
// written beside this one; until it lands these stand in for it under its
// names, so that the swap is one include.
namespace combine {

constexpr int kGroupLimit = 10;
const char kDisableRepetitions[] = "disable_repetitions";
const char kVoiceNoCount[] = "voice_no_count";
// The only edition that shows a message for a failed pair.
const char kMessageEdition[] = "PellixFeldwyn";

struct Pick {
    std::string name;
    ofRectangle rect;
};

Commodity* findGood(const char* name) {
    Application* application = getApplication();
    return application ? application->getCommodityManager()->findCommodity(name) : nullptr;
}

void askForBox(const std::string& handler, const char* reason) {
    dispatchCommand(getCommandHandlers(), Command("msg_box", {reason}, handler));
}

std::string localised(const std::string& key) {
    Localization* localization = Localization::instance();
    return localization ? localization->getText(key) : key;
}

std::vector<ReactionParamChange> parameterChanges(const Game& game, const ReactionSource& sources) {
    const LogicEpisode* episode = game.episode();
    if (!episode) return {};
    auto it = episode->reactions.find(sources);
    return it == episode->reactions.end() ? std::vector<ReactionParamChange>() : it->paramChanges;
}

bool mayReact(Game& game, const ReactionSource& sources) {
    const bool repeated = game.isReactionDone(LogicReactionInfo(sources));
    Commodity* good = findGood(kDisableRepetitions);
    const bool active = good && good->count() != 0;
    if (repeated && active) {
        const std::string item = kDisableRepetitions;
        sendEventByName(event_statusbar_item_flash, nullptr, EventParameter::fromText(item));
    }
    const std::string type = game.gameType();
    const bool exempt = type == "puzzle" || type == "zevudura" || type == "dizirorev";
    return exempt || !repeated || !active;
}

ReactionResult lookupResult(Game& game, const ReactionSource& sources, bool allowed) {
    return allowed ? game.findReactionResult(sources) : ReactionResult();
}

bool checkLight(Game& game) {
    if (game.hasEnoughLightForReaction()) return true;
    askForBox(std::string(), "no_enough_light");
    return false;
}

bool checkSourcesAndSlots(Game& game, const ReactionSource& sources, const ReactionResult& result) {
    if (!game.hasEnoughSourceElements(sources)) {
        askForBox("cur_layout", "no_enough_ele");
        return false;
    }
    if (!game.canPerformReaction(sources, result, kGroupLimit)) {
        askForBox("cur_layout", "no_free_slot");
        return false;
    }
    return true;
}

std::string rectText(const ofRectangle& rect) {
    char text[160];
    std::snprintf(text, sizeof(text), "%.7f,%.7f,%.7f,%.7f", rect.x, rect.y, rect.width, rect.height);
    return text;
}

void performAndPost(Game& game, const std::string& gameName, const Pick& first, const Pick& second,
                    const ReactionSource& sources, const ReactionResult& result,
                    const std::vector<ReactionParamChange>& changes) {
    JsonDocument document("{}");
    document.addChild("game", JSON_STRING).setString(gameName);
    JsonValue elements = document.addChild("elements", JSON_ARRAY);
    for (const Pick* pick : {&first, &second}) {
        JsonValue entry = elements.addChild("", JSON_OBJECT);
        entry.addChild("name", JSON_STRING).setString(pick->name);
        entry.addChild("rect", JSON_STRING).setString(rectText(pick->rect));
    }
    // "new" has to be decided before the reaction opens the results.
    const Game::ElementRefMap& opened = game.openedElements();
    JsonValue results = document.addChild("results", JSON_ARRAY);
    for (const std::string& name : result.names()) {
        JsonValue entry = results.addChild("", JSON_OBJECT);
        entry.addChild("name", JSON_STRING).setString(name);
        entry.addChild("new", JSON_BOOL).setBool(opened.find(name) == opened.end());
    }
    JsonValue properties = document.addChild("properties", JSON_ARRAY);
    for (const ReactionParamChange& change : changes) {
        JsonValue entry = properties.addChild("", JSON_OBJECT);
        entry.addChild("name", JSON_STRING).setString(change.name);
        entry.addChild("value", JSON_STRING).setString(change.value);
    }
    JsonValue sourceList = document.addChild("sources", JSON_ARRAY);
    for (const std::string& name : sources.names()) sourceList.addChild("", JSON_STRING).setString(name);

    Application* application = getApplication();
    const bool cost = application && application->getGameFlow()->performReaction(sources, result);
    document.addChild("cost", JSON_INT).setInt(cost ? 1 : 0);
    if (application) application->messageQueue.addMessage("REACTION_ELEMENTS", document.write());
}

void announceReaction(void* sender, const std::string& first, const std::string& second,
                      const ReactionResult& result) {
    std::string text = first + "," + second + ",";
    for (const std::string& name : result.names()) text += name + ",";
    text += "\n";
    sendEventByName(event_check_achievement, sender, EventParameter::fromText(text));
    Application* application = getApplication();
    if (!application) return;
    if (IPellixGame* edition = application->getCurrentGame()) edition->onReactionPerformed();
    application->getChangeWidgetController().requestChange("Reaction");
}

// Names are escaped, so that any name gives valid JSON.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof(escape), "\\u%04x", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string reactionFailedText(const std::string& first, const std::string& second) {
    return "{\"aspect\":\"portrait\",\"element1\":" + quoted(first) + ",\"element2\":" + quoted(second) + "}";
}

void voiceCountdown() {
    Application* application = getApplication();
    Config* config = application ? application->getConfig() : nullptr;
    if (!config) return;
    const uint32_t left = config->getUInt(kVoiceNoCount);
    if (left != 0) {
        config->setInt(kVoiceNoCount, static_cast<int32_t>(left - 1));
        return;
    }
    application->getSoundLoader().playVoice("miss");
    config->setInt(kVoiceNoCount, static_cast<int32_t>(ofRandom(5.0f, 15.0f)));
}

void failureFeedback(void* sender, const Game& game, const std::string& first, const std::string& second,
                     DialogDelegate* delegate) {
    sendReactionFailedEvent(sender, reactionFailedText(first, second));
    Application* application = getApplication();
    if (!application) return;
    application->getSoundLoader().playIfEnabled("wrong_click");
    voiceCountdown();
    QuoteTable* quotes = application->getQuoteTable();
    if (!quotes) return;
    const std::string message = quotes->randomQuote(first + second).second;
    Device* device = getDevice();
    if (message.empty() || !device || device->getGameID() != kMessageEdition || game.gameType() != "quest") return;
    application->showMessageBox(delegate, 0, message, "DISMISS", std::string());
}

uint32_t ghostPrice(uint32_t basePrice, uint32_t unlocks) {
    const uint32_t factor = unlocks <= 1 ? 1u : unlocks <= 3 ? 2u : unlocks <= 5 ? 3u : 5u;
    return basePrice * factor;
}

std::string ghostOfferText(const std::string& element) {
    return formatPrintfPlaceholders(localised("MESSAGEBOX_GHOST_ELEMENT_BUY"), {localised(element)});
}

}  // namespace combine

}  // namespace

void BaseGroupLandscapeGameWidget::stopFailureShakes() {
    for (const char* name : kShakeNames) {
        if (Effector* shake = m_effects.find(name)) {
            // Past its end, so it puts its element back before it goes.
            double past = shake->duration + 1000.0;
            shake->update(past);
            m_effects.eraseByName(name);
        }
    }
}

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

void BaseGroupLandscapeGameWidget::performReaction(BaseElementImage* first, BaseElementImage* second) {
    if (!first || !second) return;
    if (interceptCombine(first, second)) {
        onCombineIntercepted(first, second);
        return;
    }
    if (!canCombine(first, second)) return;
    GameFlow* flow = gameFlow();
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
        if (m_blocker.getParent()) m_blocker.detachFromParent();
        queueReturnToGrids(true, true);
        return;
    }
    if (!combine::checkSourcesAndSlots(*game, sources, result)) return;

    const combine::Pick firstPick{firstName, rectOnScreen(first)};
    const combine::Pick secondPick{secondName, rectOnScreen(second)};
    const size_t groupsBefore = game->visibleGroupsOf().size();
    combine::performAndPost(*game, flow->getCurrentGameName(), firstPick, secondPick, sources, result, changes);
    rewardNewGroup(*game, groupsBefore);
    combine::announceReaction(asSender(this), firstName, secondName, result);
}

void BaseGroupLandscapeGameWidget::rewardNewGroup(Game& game, size_t groupsBefore) {
    if (game.visibleGroupsOf().size() == groupsBefore || !game.episode() || game.gameType() != "main") return;
    Application* application = getApplication();
    Commodity* mana = application ? application->getCommodityManager()->findCommodity("mana") : nullptr;
    if (!mana) return;
    mana->add(application->getConfig()->getUInt("initgame_params_new_group_reward"), false);
}

void BaseGroupLandscapeGameWidget::failCombine(Game& game, BaseElementImage* first, BaseElementImage* second) {
    // A shake still running would be taken as the new one's resting place.
    stopFailureShakes();
    m_effects.addNamed(new EffectorWidgetMoveSin(first, ofPoint(15, 0, 0), ofPoint(5, 0, 0), ofPoint(4, 0, 0)),
                       kShakeNames[0]);
    m_effects.addNamed(new EffectorWidgetMoveSin(second, ofPoint(15, 0, 0), ofPoint(-5, 0, 0), ofPoint(4, 0, 0)),
                       kShakeNames[1]);
    combine::failureFeedback(asSender(this), game, first->getElementName(), second->getElementName(), this);
}

// --- Ghost elements ---

void BaseGroupLandscapeGameWidget::askBuyGhostElement(Game::ElementInfo* element) {
    Application* application = getApplication();
    if (!element || !application) return;
    Config* config = application->getConfig();
    const uint32_t price =
        combine::ghostPrice(config->getUInt("price_ghost_elem"), config->getUInt("ghost_element_unlocks_count"));
    const int32_t tag = m_nextPurchaseTag++;
    m_pendingPurchases[tag] = PendingPurchase{element->name, price};
    YMessageBox* box = application->showMessageBox(this, tag, combine::ghostOfferText(element->name),
                                                   "MESSAGEBOX_YES", "MESSAGEBOX_NO");
    if (!box) {
        m_pendingPurchases.erase(tag);
        return;
    }
    box->setPrice(std::to_string(price));
}

void BaseGroupLandscapeGameWidget::dialogDidClose(Dialog* dialog, int32_t tag) {
    auto pending = m_pendingPurchases.find(tag);
    if (pending == m_pendingPurchases.end()) return;
    const PendingPurchase purchase = pending->second;
    m_pendingPurchases.erase(pending);
    auto* box = dynamic_cast<YMessageBox*>(dialog);
    if (!box || box->result != YMessageBox::kLeft) return;
    if (GameFlow* flow = gameFlow()) flow->askBuyWithMana(purchase.element, purchase.price);
}
