/*
 * Runs two flows through message boxes told apart by their tags. A quest unlock reads the game's
 * unlock_params JSON and refuses unknown or adult games. It then either offers the sale, when the
 * sell mode matches the build, or shows the not-sold text. A promotion shows an advert box at most
 * once per game per session, and a yes on it starts the same offer in promo mode. A yes on an
 * offer spends mana or asks to visit the bank, and when the bank finishes the purchase is tried
 * once more; a no on any box clears both promo flags.
 */
#include "shop/UnlockGameWidget.h"

#include <filesystem>

#include "core/AppServices.h"
#include "core/Command.h"
#include "core/Config.h"
#include "core/Device.h"
#include "core/DeviceQueries.h"
#include "core/Event.h"
#include "core/EventManager.h"
#include "core/TextSource.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/LogicEpisode.h"
#include "shop/Commodity.h"
#include "shop/BoxServices.h"
#include "shop/CommodityManager.h"
#include "shop/ShopServices.h"
#include "ui/UiServices.h"
#include "ui/YMessageBox.h"
#include "utils/Placeholders.h"
#include "utils/StringUtils.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"
#include "utils/ofLog.h"

namespace {

const char kQuestUnlock[] = "quest_unlock";
const char kPromoteGame[] = "promote_game";
const char kBankFinished[] = "event_bank_finished";
const char kDefaultAdvert[] = "message_box/message_box_quests_advert.xml";

// Yields an empty string for a missing member or one that is not a string, so callers only test
// for emptiness.
std::string unlockMember(JsonDocument& description, const char* name) {
    const JsonValue value = description.child(name);
    return value.isValid() && value.type() == JSON_STRING ? value.asString() : std::string();
}

Commodity* unlockMana() {
    CommodityManager* goods = shopGoods();
    return goods ? goods->findCommodity("mana") : nullptr;
}

void sendPromoStat(const char* stat, const std::string& game) {
    sendStatisticEvent(stat, game);
}

}  // namespace

std::vector<std::string> UnlockGameWidget::priceKeys(const std::string& game, const std::string& kind,
                                                     const std::string& buildType) {
    // For game "g1", kind "puzzle" and build "PAID", the keys run price_unlock_game_g1_PAID,
    // price_unlock_game_g1, price_unlock_puzzle_PAID, price_unlock_puzzle, price_unlock_def_PAID,
    // price_unlock_def.
    return {"price_unlock_game_" + game + "_" + buildType,
            "price_unlock_game_" + game,
            "price_unlock_" + kind + "_" + buildType,
            "price_unlock_" + kind,
            "price_unlock_def_" + buildType,
            "price_unlock_def"};
}

// Listening starts at construction, so the instance hears unlock and promotion events for its
// whole life; the default advert clock is appNow.
UnlockGameWidget::UnlockGameWidget(GameFlow& flow) : m_flow(flow), m_clock([] { return appNow(); }) {
    EventManager* events = EventManager::instance();
    events->addListener(kQuestUnlock, this);
    events->addListener(kPromoteGame, this);
}

UnlockGameWidget::~UnlockGameWidget() {
    // Guarded so that destruction after the event manager is gone does not reach it.
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
}

uint32_t UnlockGameWidget::unlockPrice(const std::string& game) {
    if (game.empty()) return 0;
    Game* found = m_flow.getGame(game);
    Device* device = getDevice();
    const std::string kind = found ? found->gameType() : std::string();
    // Without a device the build reads as PAID; a game missing from the list has an empty kind, so
    // its kind keys become price_unlock__PAID and price_unlock_.
    const std::string type = device ? getGameTypeName(*device) : std::string("PAID");
    Config* config = appConfig();
    if (!config) return kDefaultPrice;
    for (const std::string& key : priceKeys(game, kind, type)) {
        if (!config->hasKey(key)) continue;
        bool ok = false;
        const uint32_t value = parseUInt(config->getString(key), ok);
        return ok && value != 0 ? value : kDefaultPrice;
    }
    return kDefaultPrice;
}

std::string UnlockGameWidget::unlockParams(const std::string& game) {
    Game* found = game.empty() ? nullptr : m_flow.getGame(game);
    if (!found) return std::string();
    // Set on the game at run time, or written into its episode by the content.
    std::string params = found->getValue("unlock_params", std::string());
    if (params.empty() && found->episode()) params = found->episode()->getValue("unlock_params", std::string());
    return params;
}

bool UnlockGameWidget::isGameUnlocked(const std::string& game) {
    Game* found = m_flow.getGame(game);
    return found && GameFlow::isUnlocked(found);
}

bool UnlockGameWidget::sellModeMatches(JsonDocument& description) {
    Device* device = getDevice();
    const JsonValue modes = description.child("sellMode");
    if (!device || !modes.isValid() || modes.type() != JSON_ARRAY) return false;
    const int build = device->getGameType();
    // Matches when any string entry of the sellMode array parses to the device's build type;
    // entries of other types are skipped, and a missing or non-array sellMode never matches.
    for (int i = 0; i < modes.childCount(); ++i) {
        const JsonValue mode = modes.at(i);
        if (mode.type() == JSON_STRING && parseGameType(mode.asString()) == build) return true;
    }
    return false;
}

bool UnlockGameWidget::onEvent(Event* event) {
    if (!event) return false;
    if (event->name == kQuestUnlock) {
        // The quest event carries JSON whose "game" member names the touched game; the promotion
        // event carries the game name as plain text.
        if (JsonDocument* request = event->parameter.asJson()) onQuestUnlock(unlockMember(*request, "game"));
    } else if (event->name == kPromoteGame) {
        if (const std::string* game = event->parameter.asText()) onPromoteGame(*game);
    } else if (event->name == kBankFinished && m_waitingForBank) {
        EventManager::instance()->removeListenerFromEvent(kBankFinished, this);
        m_waitingForBank = false;
        // A retry that still lacks mana ends silently, and the promo flow is cleared either way.
        buyWithMana();
        m_promoFlow = false;
    }
    return false;
}

void UnlockGameWidget::onQuestUnlock(const std::string& game) {
    const std::string params = unlockParams(game);
    if (params.empty()) return;
    JsonDocument description(params);
    if (description.isEmpty()) return;
    // The description's "game" member may name a different game than the touched one; it is this
    // target that is checked and sold.
    const std::string target = unlockMember(description, "game");
    BoxServices* boxes = boxServices();
    if (!boxes) return;
    // Selling a game the games list lacks would take mana and open nothing.
    if (!m_flow.getGame(target)) {
        logMessage(OF_WARNING, "unlock: \"%s\" offers the unknown game \"%s\"; not sold", game.c_str(), target.c_str());
        return;
    }
    if (m_flow.isAdultGame(target)) {
        boxes->showMessageBoxSimple("PINCODE_TITLE", nullptr, 0, "MESSAGEBOX_CONTINUE", std::string());
        return;
    }
    // Only builds listed in sellMode get the offer; the rest see the unlock message, with the
    // game's title put into it when unlock_gamename is given.
    if (sellModeMatches(description)) {
        startUnlock(description);
        return;
    }
    const std::string unlockMsg = unlockMember(description, "unlockMsg");
    const std::string gameName = unlockMember(description, "unlock_gamename");
    const std::string text =
        gameName.empty() ? unlockMsg : formatPrintfPlaceholders(lookupText(unlockMsg), {lookupText(gameName)});
    boxes->showMessageBoxSimple(text, nullptr, 0, "MESSAGEBOX_CONTINUE", std::string());
}

void UnlockGameWidget::startUnlock(JsonDocument& description) {
    const std::string game = unlockMember(description, "game");
    // Nothing is offered without a mana good, for an unnamed or unknown game, or for one already
    // unlocked; the name and price are kept for the box's answer and for a later retry after the
    // bank.
    if (!unlockMana() || game.empty() || !m_flow.getGame(game) || isGameUnlocked(game)) return;
    m_gameName = game;
    m_price = unlockPrice(game);
    // The head may name the game as the not-sold message does.
    const std::string gameTitle = unlockMember(description, "unlock_gamename");
    // The promo flow heads the box with promoMsg and the quest flow with unlockMsg; the question
    // falls back to UNLOCK_PUZZLE_BY_MANA when buyMsg is empty.
    std::string head = lookupText(unlockMember(description, m_promoFlow ? "promoMsg" : "unlockMsg"));
    if (!gameTitle.empty()) head = formatPrintfPlaceholders(head, {lookupText(gameTitle)});
    m_bankMsg = unlockMember(description, "bankMsg");
    const std::string buyMsg = unlockMember(description, "buyMsg");
    const std::string question = lookupText(buyMsg.empty() ? m_buyTextKey : buyMsg);
    BoxServices* boxes = boxServices();
    if (!boxes) return;
    if (YMessageBox* box =
            boxes->showMessageBox(this, kOfferTag, head + "\n" + question, "MESSAGEBOX_YES", "MESSAGEBOX_NO")) {
        box->setPrice(std::to_string(m_price));
        logMessage(OF_VERBOSE, "unlock: \"%s\" offered for %u mana", m_gameName.c_str(), m_price);
    }
}

bool UnlockGameWidget::buyWithMana() {
    Commodity* mana = unlockMana();
    if (!mana || m_gameName.empty()) return false;
    Config* config = appConfig();
    // A nonzero mana_unlimited_purchased setting unlocks the game without counting or spending
    // mana.
    const bool unlimited = config && isWholeNonZero(config->getString("mana_unlimited_purchased"));
    if (!unlimited) {
        // For example, a price of 50 against 30 mana returns false before anything is spent, which
        // sends the offer on to askBank.
        if (mana->count() < m_price) return false;
        mana->spend(m_price);
    }
    unlockForMana(m_gameName);
    if (m_promoFlow) {
        // In the promo flow the game just bought is started at once through the play_episode
        // command.
        dispatchCommand(getCommandHandlers(), Command("play_episode", {m_gameName}, std::string()));
        m_promoFlow = false;
    }
    return true;
}

void UnlockGameWidget::unlockForMana(const std::string& game) {
    Game* unlocked = m_flow.unlockGame(game, false);
    logMessage(OF_VERBOSE, "unlock: \"%s\" unlocked for mana", game.c_str());
    sendEventByName("e_game_unlocked_for_mana", unlocked);
}

void UnlockGameWidget::askBank() {
    BoxServices* boxes = boxServices();
    Device* device = getDevice();
    Commodity* mana = unlockMana();
    if (!boxes || !mana) return;
    if (device && device->hasInAppSupport()) {
        const uint32_t have = mana->count();
        // The missing amount fills the bank text: a price of 50 with 30 mana shows 20, and the
        // amount is clamped at 0 if mana has since grown past the price.
        const uint32_t missing = m_price > have ? m_price - have : 0;
        const std::string text =
            formatPrintfPlaceholders(lookupText(m_bankMsg.empty() ? m_bankTextKey : m_bankMsg), {std::to_string(missing)});
        boxes->showMessageBox(this, kBankTag, text, "MESSAGEBOX_YES", "MESSAGEBOX_NO");
    } else {
        // Without in-app support the player can only be told there is no mana.
        boxes->showMessageBox(this, kNoManaTag, "SHOP_NO_MANA", "MESSAGEBOX_CANCEL", std::string());
    }
}

void UnlockGameWidget::dialogDidClose(Dialog* dialog, int32_t tag) {
    auto* box = dynamic_cast<YMessageBox*>(dialog);
    if (!box) return;
    // Any answer other than yes (result 1) ends a promotion and allows the next advert.
    if (box->result != 1) {
        m_promoFlow = false;
        m_promoShown = false;
        return;
    }
    switch (tag) {
        case kOfferTag:
            if (!unlockMana()) return;
            if (!buyWithMana()) askBank();
            return;
        case kBankTag:
            // A yes to the bank arms the bank-finished listener and opens the money shop; the
            // retry happens in onEvent.
            m_waitingForBank = true;
            EventManager::instance()->addListener(kBankFinished, this);
            if (UiServices* screens = uiServices()) screens->changeLayout("ShopMoney", std::string());
            return;
        case kAdvertTag: {
            // A yes on the advert starts the offer in the promo flow, so buying it from there also
            // starts the game.
            m_promoShown = false;
            if (isGameUnlocked(m_gameName)) return;
            m_promoFlow = true;
            const std::string params = unlockParams(m_gameName);
            if (params.empty()) return;
            JsonDocument description(params);
            startUnlock(description);
            sendPromoStat("STAT_GAME_PROMO_CONFIRMED", m_gameName);
            return;
        }
        default: return;
    }
}

void UnlockGameWidget::onPromoteGame(const std::string& game) {
    if (game.empty() || isGameUnlocked(game)) return;
    const std::string params = unlockParams(game);
    if (params.empty()) return;
    JsonDocument description(params);
    if (!sellModeMatches(description)) return;
    m_gameName = game;
    std::string layout = unlockMember(description, "promoDialog");
    if (layout.empty()) layout = kDefaultAdvert;
    BoxServices* boxes = boxServices();
    AppServices* services = appServices();
    Device* device = getDevice();
    Config* config = appConfig();
    // m_promoShown blocks a second advert while one is still open.
    if (!boxes || !services || !device || !config || m_promoShown) return;
    std::string text;
    if (!device->readResource(boxes->localizedPath(layout), text)) return;
    const std::string stampKey = "quest_promo_last_show_" + game;
    // One advert per game per run of the program.
    const uint32_t shownAt = config->getUInt(stampKey);
    // For example, with the session begun at 5000, a stamp of 5200 skips the advert and a stamp of
    // 4800 lets it show; a stamp of 0 counts as never shown.
    if (shownAt != 0 && config->getUInt("social_net_session_begin") <= shownAt) return;
    m_promoShown = true;
    sendPromoStat("STAT_GAME_PROMO_SHOWN", game);
    // A box reads its layout below the aspect folder; the advert lives in the
    // language folder, so the box is given the way there from the aspect.
    std::string aspect = services->aspectPath(std::string());
    while (aspect.size() > 1 && aspect.back() == '/') aspect.pop_back();
    const std::string boxLayout =
        std::filesystem::path(boxes->localizedPath(layout)).lexically_relative(aspect).generic_string();
    boxes->showBuyInAppBox(boxLayout, " ", this, kAdvertTag, " ", " ");
    // The stamp is written only once the box has been asked for; the clock's seconds are cut to
    // the 32 bits the setting holds.
    config->setUInt(stampKey, uint32_t(m_clock()));
}
