/*
 * Shared steps a play screen takes when the player combines two elements. They are free functions
 * that the screen calls in order: parameterChanges and mayReact, then lookupResult, then the
 * refusals checkLight and checkSourcesAndSlots. After that, performAndPost builds the JSON
 * message, performs the reaction through the game flow and posts the text, and announceReaction
 * follows it. A pair that yields nothing goes to failureFeedback instead. The steps share two
 * application settings (the told-once flag and the voice countdown) and the shop good that
 * switches off repeats.
 */
#include "screens/CombineSteps.h"

#include <cmath>
#include <cstdio>

#include "core/AppServices.h"
#include "core/Config.h"
#include "core/Device.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/YEvent.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/GameServices.h"
#include "game/LogicEpisode.h"
#include "utils/ofUtils.h"
#include "media/Localization.h"
#include "media/MediaServices.h"
#include "media/SoundLoader.h"
#include "screens/ScreenServices.h"
#include "shop/BoxServices.h"
#include "shop/Commodity.h"
#include "shop/CommodityManager.h"
#include "shop/ShopServices.h"
#include "core/Command.h"
#include "core/SimpleMessageQueue.h"
#include "ui/ChangeWidgetController.h"
#include "widgets/WidgetServices.h"
#include "utils/Placeholders.h"
#include "core/QuoteTable.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonWriter.h"

namespace combine {

namespace {

// Used twice: as the name of the shop good that is looked up, and as the text of the status item
// that is flashed.
const char kDisableRepetitions[] = "disable_repetitions";
// Setting that holds how many more failed pairs pass before the "miss" voice plays.
const char kVoiceNoCount[] = "voice_no_count";
// The only edition that shows a message for a failed pair.
const char kMessageEdition[] = "PellixFeldwyn";

// Null when there is no goods manager or when it has no commodity of that name.
Commodity* findGood(const char* name) {
    CommodityManager* goods = shopGoods();
    return goods ? goods->findCommodity(name) : nullptr;
}

// Dispatches a "msg_box" command whose only parameter is the reason, addressed to the given
// handler; the light refusal passes an empty handler.
void askForBox(const std::string& handler, const char* reason) {
    dispatchCommand(getCommandHandlers(), Command("msg_box", {reason}, handler));
}

}  // namespace

// The episode's reactions are keyed by the whole source set; a copy of the matching entry's
// changes is returned, so the caller keeps it after the game changes.
std::vector<ReactionParamChange> parameterChanges(const Game& game, const ReactionSource& sources) {
    const LogicEpisode* episode = game.episode();
    if (!episode) return {};
    auto it = episode->reactions.find(sources);
    return it == episode->reactions.end() ? std::vector<ReactionParamChange>() : it->paramChanges;
}

// A pair is refused only in one case: done before, the good held with a nonzero count, and a game
// type not in the exempt list. For example, a repeated pair in a "puzzle" game with the good held
// still flashes the item but is allowed.
bool mayReact(Game& game, const ReactionSource& sources) {
    const bool repeated = game.isReactionDone(LogicReactionInfo(sources));
    Commodity* good = findGood(kDisableRepetitions);
    // A missing good counts as not held, so without a shop no pair is ever refused.
    const bool active = good && good->count() != 0;
    if (repeated && active) {
        const std::string item = kDisableRepetitions;
        sendEventByName(event_statusbar_item_flash, nullptr, EventParameter::fromText(item));
    }
    const std::string type = game.gameType();
    // These three game types ignore the no-repeats good, though the flash above still happens in
    // them.
    const bool exempt = type == "puzzle" || type == "zevudura" || type == "dizirorev";
    const bool allowed = exempt || !repeated || !active;
    if (!allowed) tellRepeatRefused();
    return allowed;
}

// The flag is written before the box is asked for, so the box is offered at most once per setting,
// even when no box service answers.
void tellRepeatRefused() {
    // The first refusal says why the pair did nothing; after that the
    // flashing status item is enough.
    Config* config = appConfig();
    if (!config || config->getBool(kRepeatRefusalTold)) return;
    config->setBool(kRepeatRefusalTold, true);
    if (BoxServices* boxes = boxServices())
        boxes->showMessageBox(nullptr, 0, "NO_REPEATS_REFUSED", "DISMISS", std::string());
}

// A null game and every non-puzzle game get the generic key. A puzzle with an empty history has
// nothing to undo, so it gets the plain dead-end key.
std::string noHintTextKey(const Game* game) {
    if (!game || game->gameType() != "puzzle") return "HINT_NO_ELEMENTS_CANT_DO";
    return game->history().empty() ? "HINT_PUZZLE_DEADEND" : "HINT_PUZZLE_DEADEND_UNDO";
}

// A refused pair gets a default result, which callers treat as empty; a refused repeat therefore
// gets the same failure feedback as a pair with no reaction.
ReactionResult lookupResult(Game& game, const ReactionSource& sources, bool allowed) {
    return allowed ? game.findReactionResult(sources) : ReactionResult();
}

bool checkLight(Game& game) {
    if (game.hasEnoughLightForReaction()) return true;
    askForBox(std::string(), "no_enough_light");
    return false;
}

// Sources are checked before slots, so a pair missing an element reports "no_enough_ele" even when
// its groups are also full.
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

// For example, a rect at 10,20 of 64 by 64 gives "10.0000000,20.0000000,64.0000000,64.0000000".
// The buffer holds 160 bytes, and snprintf cuts off anything longer.
std::string rectText(const ofRectangle& rect) {
    char text[160];
    std::snprintf(text, sizeof(text), "%.7f,%.7f,%.7f,%.7f", rect.x, rect.y, rect.width, rect.height);
    return text;
}

// The message has the keys game, elements (name and rect of each pick, first then second), results
// (name and a "new" flag), properties (the parameter changes), sources (the names) and cost.
std::string performAndPost(Game& game, const std::string& gameName, const Pick& first, const Pick& second,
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
    // A result is "new" when it is absent from the opened map at this point, before the flow
    // performs the reaction further down.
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

    GameFlow* flow = currentGameFlow();
    // With no flow the reaction is not performed and cost is 0, but the message is still written
    // and posted.
    const bool cost = flow && flow->performReaction(sources, result);
    document.addChild("cost", JSON_INT).setInt(cost ? 1 : 0);

    // The text is returned even when no application services exist to post it.
    const std::string text = document.write();
    if (AppServices* services = appServices()) services->getMessageQueue().addMessage(kReactionElements, text);
    return text;
}

// For example, "fire", "water" and the results "steam" and "mist" give "fire,water,steam,mist,\n";
// an empty result gives "fire,water,\n".
std::string achievementText(const std::string& first, const std::string& second, const ReactionResult& result) {
    std::string text = first + "," + second + ",";
    for (const std::string& name : result.names()) text += name + ",";
    return text + "\n";
}

// The achievement event goes out before the screen hook, and the change-widget request comes last.
void announceReaction(void* sender, const std::string& first, const std::string& second,
                      const ReactionResult& result) {
    const std::string text = achievementText(first, second, result);
    sendEventByName(event_check_achievement, sender, EventParameter::fromText(text));
    if (ScreenServices* screens = screenServices()) screens->onReactionPerformed();
    if (BoxServices* boxes = boxServices()) boxes->getChangeWidgetController().requestChange("Reaction");
}

std::string reactionFailedText(const std::string& first, const std::string& second) {
    // Listeners compare this text as it is, so it keeps the compact form.
    return "{\"aspect\":\"portrait\",\"element1\":" + JsonWriter::quoted(first) +
           ",\"element2\":" + JsonWriter::quoted(second) + "}";
}

// Each failed pair decrements the stored count; only when it reads 0 does the voice play and a new
// count get stored. For example, a stored 2 becomes 1 with no voice.
void voiceCountdown() {
    Config* config = appConfig();
    if (!config) return;
    const uint32_t left = config->getUInt(kVoiceNoCount);
    if (left != 0) {
        config->setInt(kVoiceNoCount, static_cast<int32_t>(left - 1));
        return;
    }
    if (SoundLoader* sounds = mediaSounds()) sounds->playVoice("miss");
    // The float from ofRandom is truncated toward zero, so a draw of 14.8 stores 14.
    config->setInt(kVoiceNoCount, static_cast<int32_t>(ofRandom(5.0f, 15.0f)));
}

// The event, the click sound and the countdown happen for every failed pair. The quoted message
// needs all of these: a quote table, a non-empty quote, a device of the matching edition and a
// "quest" game.
void failureFeedback(void* sender, const Game& game, const std::string& first, const std::string& second,
                     DialogDelegate* delegate) {
    sendReactionFailedEvent(sender, reactionFailedText(first, second));
    if (SoundLoader* sounds = mediaSounds()) sounds->playIfEnabled("wrong_click");
    voiceCountdown();

    WidgetServices* widgets = widgetServices();
    QuoteTable* quotes = widgets ? widgets->getQuoteTable() : nullptr;
    if (!quotes) return;
    // The quote is chosen by the two names joined first then second, so the order of the pair
    // matters; the second member of the returned pair is the message text.
    const std::string message = quotes->randomQuote(first + second).second;
    Device* device = getDevice();
    if (message.empty() || !device || device->getGameID() != kMessageEdition || game.gameType() != "quest") return;
    if (BoxServices* boxes = boxServices()) boxes->showMessageBox(delegate, 0, message, "DISMISS", std::string());
}

float shakePhase() { return ofRandom(0.0f, 6.2831855f); }

// The amplitude is 3 and the argument advances 10π per 500 ms, which is five full swings. For
// example, with phase 0, clock 25 gives sin(π/2)·3 = 3 and clock 50 gives 0.
float shakeOffset(double clockMs, float phase) {
    constexpr double kPi = 3.14159265358979323846;
    return static_cast<float>(3.0 * std::sin(clockMs / kShakeMs * 10.0 * kPi - phase));
}

// Unlocks 0 or 1 give ×1, 2–3 give ×2, 4–5 give ×3 and 6 or more give ×5. For example, base 10
// with 4 unlocks costs 30. The product is unsigned, so it wraps on overflow.
uint32_t ghostPrice(uint32_t basePrice, uint32_t unlocks) {
    const uint32_t factor = unlocks <= 1 ? 1u : unlocks <= 3 ? 2u : unlocks <= 5 ? 3u : 5u;
    return basePrice * factor;
}

// Both the template and the element name pass through localisation before the printf-style
// placeholders are filled.
std::string ghostOfferText(const std::string& element) {
    return formatPrintfPlaceholders(Localization::textFor("MESSAGEBOX_GHOST_ELEMENT_BUY"),
                                    {Localization::textFor(element)});
}

}  // namespace combine
