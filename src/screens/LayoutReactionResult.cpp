/*
 * Builds the reaction result screen from the "REACTION_RESULT" message each time it is entered,
 * and handles its commands. enter first undoes what the last enter showed and wrote, then fills
 * the light label, pops the message and runs a fixed order of steps: buttons, the result list, the
 * subclass's animation, the parameter panels, the quote, the title, the new marks, the sounds,
 * then events and goods. fillResults fills m_shownResults, m_seenNames and m_newCount, and every
 * later step reads them, so it must run first. handleCommand routes "share", "wiki", "promo" and
 * "back", and updateScreen drives the widgets and effects each frame.
 */
#include "screens/LayoutReactionResult.h"
#include "game/LightPower.h"

#include "animation/EffectorWidgetAlpha.h"
#include "animation/FlashEffector.h"
#include "core/AppServices.h"
#include "core/Config.h"
#include "core/Device.h"
#include "core/GlobalConstants.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/SimpleMessageQueue.h"
#include "game/GameFlow.h"
#include "game/GameServices.h"
#include "utils/ofLog.h"
#include "media/Localization.h"
#include "media/MediaServices.h"
#include "media/SoundLoader.h"
#include "menus/MenuServices.h"
#include "online/MessageBoxShareReaction.h"
#include "online/SocialShareTexts.h"
#include "screens/ScreenServices.h"
#include "shop/BoxServices.h"
#include "shop/Commodity.h"
#include "shop/CommodityManager.h"
#include "shop/ShopServices.h"
#include "ui/Label.h"
#include "utils/Placeholders.h"
#include "utils/Random15.h"
#include "utils/StringUtils.h"
#include "utils/json/JsonDocument.h"
#include "widgets/QuoteWidget.h"

namespace {

// The queue key enter pops; it must match the name the reaction screen posts its message under.
const char kResultReactionResult[] = "REACTION_RESULT";
// Set once a progress good has been given (the good's name follows). The
// no-repetition perk can be sold back for mana: without this record a sold
// gift came back free at the next discovery, to be sold again.
const char kProgressGoodGivenPrefix[] = "progress_good_given_";

// A widget the loaded layout lacks is skipped without notice.
void showIfPresent(Widget* widget, bool visible) {
    if (widget) widget->setVisible(visible);
}

}  // namespace

// Only a JSON boolean true counts, so a number 1 or the string "true" reads as not new.
bool resultIsNew(JsonDocument& message, int index) {
    JsonValue mark = message.child("results").at(index).child("new");
    return mark.type() == JSON_BOOL && mark.asBool();
}

LayoutReactionResult::LayoutReactionResult() = default;

LayoutReactionResult::~LayoutReactionResult() = default;

void LayoutReactionResult::enter() {
    Widget::enter();
    // Undo what the last enter showed and wrote.
    for (Widget* widget : m_propertyWidgets) widget->setVisible(false);
    // Each label gets back the text saved before the last enter formatted it, which is its
    // localisation key with placeholders, so this enter formats from the key again and not from
    // last time's value.
    for (auto& [label, text] : m_propertyTexts) label->setText(label->isLocalised(), text);
    m_leaving = false;
    m_firstName.clear();
    m_newCount = 0;
    m_seenNames.clear();
    m_shownResults.clear();
    m_propertyWidgets.clear();
    m_propertyTexts.clear();
    // Cleared before the early return below, so commands after a failed enter see no game.
    m_game = nullptr;

    AppServices* services = appServices();
    GameFlow* flow = currentGameFlow();
    // Without services or a game flow the screen stays as just reset: no panels, no results,
    // nothing sent.
    if (!services || !flow) return;
    Widget* groups = findChild("groups", true);
    Widget* elements = findChild("elements", true);

    if (auto* power = dynamic_cast<Label*>(findChild("power", true))) {
        // Infinite light, or light that cannot run out on this build, has
        // no count of reactions left to tell.
        if (!isLightLimited() ||
            (services->getConfig() && services->getConfig()->getUInt("initgame_params_light_type") == 3)) {
            power->setVisible(false);
        } else {
            const uint8_t light = flow->getLightPower();
            uint8_t step = flow->getLightPowerStep();
            // A step of 0 or 1 becomes 1, so the division never divides by zero; light 200 with
            // step 20 shows 10.
            if (step < 2) step = 1;
            power->setText(false, formatPrintfPlaceholders(Localization::textFor("REACTION_POWER"),
                                                           {std::to_string(light / step)}));
            power->setVisible(true);
        }
    }
    // The light label is already set at this point; without both rows the message is left in the
    // queue, unread.
    if (!groups || !elements) return;

    const std::string text = services->getMessageQueue().popMessage(kResultReactionResult);
    // With no message the text is parsed as an empty object, so every lookup below finds nothing
    // to list.
    JsonDocument message(text.empty() ? std::string("{}") : text);
    JsonValue gameName = message.child("game");
    // The game is looked up only when "game" is a string. With a null game fillResults lists
    // nothing, but setupAnimation still runs.
    m_game = gameName.type() == JSON_STRING ? flow->getGame(gameName.asString()) : nullptr;
    if (!m_game) logMessage(OF_WARNING, "ReactionResult: no game to show results of; nothing listed");

    // m_game must be set before this call, because setupButtons hides the share buttons when the
    // game's history is empty.
    setupButtons(message);
    fillResults(message, m_game);
    // Runs after fillResults because it lays out m_shownResults.
    setupAnimation(m_game, groups, elements);

    JsonValue properties = message.child("properties");
    // A "properties" that is not an array shows no panels.
    const int propertyCount = properties.type() == JSON_ARRAY ? properties.childCount() : 0;
    for (int i = 0; i < propertyCount; ++i) {
        JsonValue name = properties.at(i).child("name");
        JsonValue value = properties.at(i).child("value");
        // An entry needs a string name and a string value; a name "speed" shows the panel
        // "property_speed".
        if (name.type() != JSON_STRING || value.type() != JSON_STRING) continue;
        Widget* panel = findChild("property_" + name.asString(), true);
        if (!panel) continue;
        panel->setVisible(true);
        if (auto* points = dynamic_cast<Label*>(panel->findChild("points", true))) {
            // The text before formatting is saved so the next enter can restore it.
            m_propertyTexts.emplace_back(points, points->getText());
            points->setText(false,
                            formatPrintfPlaceholders(Localization::textFor(points->getText()), {value.asString()}));
        }
        // Recorded so the next enter hides the panel again.
        m_propertyWidgets.push_back(panel);
    }

    if (auto* quote = dynamic_cast<QuoteWidget*>(findChild("quote", true))) {
        std::vector<std::string> names;
        // The quote gets the names of the shown results in list order, a repeated name included.
        for (const auto& [element, isNew] : m_shownResults) names.push_back(element->name);
        quote->loadSources(message, names);
        // The dark band under the quote comes and goes with its text: with
        // no quote to show it would stand as an empty box.
        if (Widget* band = findChild("quote_band", true)) {
            const bool shown = !quote->getQuote().second.empty();
            band->setVisible(shown);
            if (shown) {
                band->setAlpha(0.0f);
                // Fades the band from 0 to 1 using the two times in Duration::quoteContainer,
                // given in milliseconds and divided by 1000 for the effector.
                m_effects.add(new EffectorWidgetAlpha(band, static_cast<float>(Duration::quoteContainer[0] / 1000.0),
                                                      static_cast<float>(Duration::quoteContainer[1] / 1000.0), 0.0f,
                                                      1.0f),
                              true);
            }
        }
    }

    showTitle();
    showNewMarks();
    playResultSounds(m_newCount > 0);
    // The discovery event carries a pointer to m_newCount, and goods are checked only when
    // something new was found.
    if (m_newCount > 0) {
        sendEventByName(event_element_discovered, this, EventParameter::fromObject(&m_newCount));
        grantProgressGoods();
    }
    sendEventByName(event_in_reaction_result, this);
}

void LayoutReactionResult::fillResults(JsonDocument& message, Game* game) {
    JsonValue results = message.child("results");
    const int count = results.type() == JSON_ARRAY ? results.childCount() : 0;
    // A null game lists nothing, whatever the message holds.
    for (int i = 0; game && i < count; ++i) {
        JsonValue nameValue = results.at(i).child("name");
        const std::string name = nameValue.type() == JSON_STRING ? nameValue.asString() : std::string();
        const bool isNew = resultIsNew(message, i);
        Game::ElementInfo* element = game->findElement(name);
        // A name the game does not know is dropped. It is not shown and does not become
        // m_firstName.
        if (!element) continue;
        showPromoForElement(element);
        // The first entry for a name keeps its mark. For results [A new, A new], A is shown twice
        // but m_newCount ends at 1; an entry A marked new after an earlier A marked known is not
        // counted at all.
        const bool inserted = m_seenNames.emplace(name, isNew).second;
        // The first known result's name, which "wiki" opens.
        if (m_firstName.empty()) m_firstName = name;
        m_shownResults.emplace_back(element, isNew);
        if (isNew && inserted) {
            game->addNewMark(name);
            postOpenGraphDiscover(name);
            // Only discoveries in a game of type "main" post a score.
            if (game->gameType() == "main") postDiscoveryScore();
            ++m_newCount;
        }
    }
}

void LayoutReactionResult::postDiscoveryScore() {
    GameFlow* flow = currentGameFlow();
    if (flow) postScore(flow->countElements(std::string(), true).opened);
}

void LayoutReactionResult::showPromoForElement(Game::ElementInfo* element) {
    Config* config = appConfig();
    if (!config || !element) return;
    bool whole = false;
    // Promotion needs the config value to parse as a whole boolean and to be true.
    const bool on = parseBool(config->getString("internal_cross_promo"), whole);
    if (!whole || !on) return;
    std::string code;
    // The code is the two characters after the first colon that follows "promo"; tags "promo:pc"
    // give "pc".
    const size_t promo = element->tags.find("promo");
    if (promo != std::string::npos) {
        const size_t colon = element->tags.find(':', promo);
        if (colon != std::string::npos) code = element->tags.substr(colon + 1, 2);
    }
    Device* device = getDevice();
    const std::string id = device ? device->getShortGameID() : std::string();
    // Runs after setupButtons, so the promo button it shows and the two buttons it hides stay that
    // way for this enter.
    if ((id == "pm" && code == "pc") || (id == "pc" && code == "pm")) {
        showIfPresent(findChild("promo_button", true), true);
        showIfPresent(findChild("twitter_button", true), false);
        showIfPresent(findChild("googleplus_button", true), false);
    }
}

void LayoutReactionResult::setupButtons(JsonDocument& message) {
    Device* device = getDevice();
    Config* config = appConfig();
    if (Widget* button = findChild("googleplus_button", true)) button->setVisible(device && device->hasGooglePlusSupport());
    if (Widget* button = findChild("twitter_button", true)) button->setVisible(device && device->hasTwitterSupport());
    // Hidden by default on each enter; only a matching result shows it again.
    showIfPresent(findChild("promo_button", true), false);
    if (Widget* button = findChild("winshare_button", true))
        button->setVisible(device && device->hasFourthSocialNetworkSupport());
    if (Widget* wiki = findChild("wiki", true)) {
        const std::string kidsSafe = config ? config->getString("options_kids_safe") : "";
        // The wiki is hidden when "options_kids_safe" is a whole non-zero number.
        wiki->setVisible(!isWholeNonZero(kidsSafe));
    }
    if (Widget* shareContainer = findChild("share_container", true)) {
        JsonValue undo = message.child("isUndo");
        const std::string kidsSafe = config ? config->getString("options_kids_safe") : "";
        // The share box offers only the networks the device has; with none
        // its "Yes" would do nothing.
        shareContainer->setVisible(!(undo.type() == JSON_BOOL && undo.asBool()) && !isWholeNonZero(kidsSafe) &&
                                   device && device->hasAnySocialNetworkSupport());
    }
    // With no reaction in the history there is nothing to share, so every share button goes.
    if (m_game && m_game->history().empty()) {
        for (const char* name : {"winshare_button", "twitter_button", "googleplus_button", "facebook_button"})
            showIfPresent(findChild(name, true), false);
    }
}

void LayoutReactionResult::showTitle() {
    auto* title = dynamic_cast<Label*>(findChild("title_element", true));
    // With no shown result the title keeps the layout's text.
    if (!title || m_shownResults.empty()) return;
    const std::string& name = m_shownResults.front().first->name;
    if (!name.empty()) title->setText(false, Localization::textFor(name));
}

void LayoutReactionResult::showNewMarks() {
    auto* flash = new FlashEffector();
    flash->duration = 500.0;
    m_effects.add(flash, true);
    double none = 0.0;
    m_effects.update(none);
    // "new_element" shows for exactly one new result and "new_elements" for two or more; neither
    // shows for none.
    showIfPresent(findChild("new_element", true), m_newCount == 1);
    showIfPresent(findChild("new_elements", true), m_newCount > 1);
}

void LayoutReactionResult::playResultSounds(bool anyNew) {
    SoundLoader* loader = mediaSounds();
    if (!loader) return;
    SoundLoader& sounds = *loader;
    if (anyNew) {
        sounds.playIfEnabled("new_element");
        sounds.playVoice("new_element");
        return;
    }
    sounds.playIfEnabled("old_element");
    // The ratio lies in [0, 1), so the thanks voice plays about one time in five when nothing is
    // new.
    if (static_cast<float>(rand15()) / static_cast<float>(RAND15_MAX + 1) < 0.2f) sounds.playVoice("morv_thanks");
}

void LayoutReactionResult::grantProgressGoods() {
    Config* config = appConfig();
    GameFlow* flow = currentGameFlow();
    if (!config || !flow) return;
    const uint32_t opened = flow->countElements(std::string(), true).opened;
    // Each good is offered once the opened count reaches its own configured threshold; grantGood
    // decides whether it is actually given.
    if (opened >= config->getUInt("steam_disable_repetition_enable_after")) grantGood("disable_repetitions");
    if (opened >= config->getUInt("steam_show_final_enable_after")) grantGood("gray");
    if (opened >= config->getUInt("steam_dotted_enable_after")) grantGood("dotted");
}

void LayoutReactionResult::grantGood(const std::string& name) {
    CommodityManager* goods = shopGoods();
    Commodity* good = goods ? goods->findCommodity(name) : nullptr;
    Config* config = appConfig();
    const std::string given = kProgressGoodGivenPrefix + name;
    // A good is given only if it exists, none is held, and its record is unset. The record is
    // written before adding, so selling the good later does not bring it back.
    if (!good || good->count() != 0 || (config && config->getBool(given))) return;
    if (config) config->setBool(given, true);
    good->add(10000, false);
    if (MenuServices* menus = menuServices()) menus->handleCommand("msg_box_commodity", {name});
    sendEventByName("play_mana_particle", nullptr, EventParameter::fromText(name));
}

void LayoutReactionResult::updateScreen(double& elapsedMs) {
    Layout::update(elapsedMs);
    // The effects get a copy, so whatever they do to the value does not reach the caller.
    double elapsed = elapsedMs;
    m_effects.update(elapsed);
}

bool LayoutReactionResult::closeToGame(const std::vector<std::string>& params) {
    if (MenuServices* menus = menuServices()) menus->handleCommand("game_layout", params);
    // Reports the command as handled even when there are no menu services.
    return true;
}

bool LayoutReactionResult::share(const std::vector<std::string>& params) {
    BoxServices* boxes = boxServices();
    if (!m_game || !boxes) return false;
    // With an empty history the command is handled but nothing is shared.
    if (m_game->history().empty()) return true;
    // The box is made and entered once, on the first share, and is kept across enters.
    if (!m_shareBox) {
        m_shareBox = std::make_unique<MessageBoxShareReaction>();
        m_shareBox->enter();
    }
    // Each share points the box at the latest reaction in the history and at the first parameter
    // as text, or at empty text when none is given.
    m_shareBox->setReaction(m_game->history().back());
    m_shareBox->setShareText(params.empty() ? std::string() : params.front());
    // A box still waiting for its answer shows the new reaction instead of
    // being queued twice.
    if (m_shareBox->awaitingAnswer) return true;
    m_shareBox->awaitingAnswer = true;
    MessageBoxShareReaction* box = m_shareBox.get();
    boxes->fillMessageBox(box, box, 0, std::string(), "MESSAGEBOX_YES", "MESSAGEBOX_NO");
    return true;
}

bool LayoutReactionResult::handleCommand(const std::string& name, const std::vector<std::string>& params) {
    if (name == "share") return share(params);
    if (name == "wiki") {
        // Opens the entry keyed by the first known result's name, which is empty when none was
        // listed.
        if (MenuServices* menus = menuServices()) menus->openUrlFromKey(m_firstName);
        return true;
    }
    if (name == "promo") {
        Device* device = getDevice();
        if (!device) return false;
        const std::string id = device->getShortGameID();
        std::string link;
        if (id == "pc") link = device->getPMLink();
        if (id == "pm") link = device->getPCLink();
        if (!link.empty()) device->openURL(link);
        // Returns false even after opening a link.
        return false;
    }
    if (name == "back") {
        // Back acts once per enter; enter clears m_leaving.
        if (m_leaving) return true;
        m_leaving = true;
        ScreenServices* screens = screenServices();
        // While planet news is up, back hides the interface through an event instead of going to
        // the game.
        if (screens && screens->hasPlanetNews()) {
            sendEventByName("e_ui_hide", nullptr);
            return true;
        }
        return closeToGame(params);
    }
    return false;
}
