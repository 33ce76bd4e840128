// The application's commands: screen navigation, links, boxes, purchases,
// episodes, the planet route and exit.

#include "app/Application.h"

#include "app/BuyInAppMessageBox.h"
#include "app/ResetDelegate.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/Device.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/LogicEpisode.h"
#include "utils/ofLog.h"
#include "media/Localization.h"
#include "online/RemoteNotificationManager.h"
#include "online/social/SocialHandler.h"
#include "online/social/SocialRequestQueue.h"
#include "shop/PerkBoxes.h"
#include "shop/InAppManager.h"
#include "core/Command.h"
#include "ui/Dialog.h"
#include "ui/Layout.h"
#include "ui/WidgetXmlSymbolResolver.h"
#include "ui/YMessageBox.h"
#include "utils/StringUtils.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"

#include <algorithm>
#include <memory>

namespace {

using Params = std::vector<std::string>;

// Key of a one-shot flag in the message queue; onFirstShowPlanet sets it only for an episode that
// has this same property, and gameLayout takes it away the first time it heads for "Groups".
const char kFirstShowPlanet[] = "firstShowPlanet";
// Key of the queued route, a JSON text such as {"layout":"Groups","anim":"crossfade_planet"};
// gameLayout clears the older routes first, so at most one waits at a time.
const char kPlanetGoTo[] = "planetGoTo";

// An index past the end gives an empty string, so an optional parameter that is left out reads the
// same as one given empty: param({"Shop"}, 1) is "".
std::string param(const Params& params, size_t index) {
    return index < params.size() ? params[index] : std::string();
}

// "a, b;c" -> {"a", "b", "c"}.
std::vector<std::string> layoutNames(const std::string& text) {
    std::vector<std::string> names;
    splitString(names, text, ",;", true);
    for (std::string& name : names) name = trim(name);
    // Drops the pieces that are empty after trimming, as in "a, ,b", so a blank name never reaches
    // the widget controller.
    names.erase(std::remove(names.begin(), names.end(), std::string()), names.end());
    return names;
}

// A game with no episode counts as unversioned, the same as one with version 0.
bool hasEpisodeVersion(const Game& game) { return game.episode() && game.episode()->version > 0; }

Config* settings(Application& app) { return app.getConfig(); }

// With no config at all, every flag reads as false.
bool settingIsTrue(Application& app, const char* key) {
    Config* config = settings(app);
    return config && config->getBool(key);
}

// The device's own link for the link keys of the series' games.
std::string deviceLink(Device& device, const std::string& key, bool& known) {
    using Getter = std::string (Device::*)();
    // Searched one entry after another by exact key; a key that is not here is no device link.
    static const std::pair<const char*, Getter> links[] = {
        {"pmFreeLink", &Device::getPMFreeLink}, {"pcFreeLink", &Device::getPCFreeLink},
        {"pfFreeLink", &Device::getPFFreeLink}, {"psFreeLink", &Device::getPSFreeLink},
        {"pyFreeLink", &Device::getPYFreeLink}, {"pmLink", &Device::getPMLink},
        {"pcLink", &Device::getPCLink},         {"pfLink", &Device::getPFLink},
        {"psLink", &Device::getPSLink},         {"pyLink", &Device::getPYLink},
    };
    for (const auto& link : links) {
        if (key != link.first) continue;
        known = true;
        return (device.*link.second)();
    }
    // An unknown key comes back unchanged with known false, so callers go on with it as a plain
    // URL or as a keyword such as "facebook" or "review".
    known = false;
    return key;
}

// Every "{symbol}" replaced by the symbol's value. The search goes on after
// each replacement, so a value that holds braces itself is never read again
// (and cannot make the replacing run for ever). An unclosed brace ends the
// replacing with an error naming the file.
std::string fillInviteSymbols(std::string body, const std::string& path) {
    WidgetXmlSymbolResolver resolver;
    size_t from = 0;
    while ((from = body.find('{', from)) != std::string::npos) {
        const size_t close = body.find('}', from + 1);
        if (close == std::string::npos) {
            logMessage(OF_ERROR, "error parsing file %s", path.c_str());
            break;
        }
        const std::string value = resolver.resolve(body.substr(from + 1, close - from - 1));
        body.replace(from, close - from + 1, value);
        // Skips past the inserted value: "Hi {count}!" with count resolving to "12" finds close 9,
        // replaces 7 characters to give "Hi 12!", and sets from to 3+2=5, where no further brace
        // is found.
        from += value.size();
    }
    return body;
}

// --- The commands, each (application, parameters) -> result ---

bool layoutCommand(Application& app, const Params& params) {
    if (params.empty()) return false;
    // The second parameter is optional and is passed on empty when it is missing.
    app.changeLayout(params[0], param(params, 1));
    return true;
}

bool backToLayout(Application& app, const Params& params) {
    // The first parameter may name several layouts, split at commas or semicolons; the second one
    // is passed first. The result is false whatever happens.
    if (!params.empty()) app.getChangeWidgetController().popBackTo(param(params, 1), layoutNames(params[0]));
    return false;
}

bool layoutPopTo(Application& app, const Params& params) {
    // Unlike backToLayout, an empty first parameter is refused here as well as a missing one.
    if (!param(params, 0).empty()) app.getChangeWidgetController().trimBackStack(layoutNames(params[0]));
    return false;
}

bool preload(Application& app, const Params& params) {
    if (!params.empty()) app.getChangeWidgetController().preloadLayout(params[0]);
    return false;
}

bool url(Application& app, const Params& params) {
    if (params.empty()) return false;
    std::string link = params[0];
    Device* device = getDevice();
    if (device) {
        bool known = false;
        // Key lookup first, so "pmLink" becomes the device's own link, while any other text goes
        // through unchanged.
        link = deviceLink(*device, link, known);
    }
    // The two social names go to the request queue and are never opened. Without a device, every
    // other link opens nothing.
    if (link == "facebook" || link == "twitter")
        SocialRequestQueue::instance()->connect(link);
    else if (device)
        device->openURL(link);

    // These checks run on the resolved link, after the open above, so they match only keywords
    // that are not keys of the device table.
    if (link == "review") {
        const std::string reviewer = "Reviewer";
        sendEventByName(event_check_achievement, &app, EventParameter::fromText(reviewer));
    } else if (link == "full_market_link") {
        if (Config* config = settings(app)) {
            // The count is raised and saved before the event is sent, so the event carries the new
            // value: stored 4, sent 5. With no config nothing is counted and no event is sent.
            const uint32_t clicks = config->getUInt(ConfigKey::full_market_link_click_counter) + 1;
            config->setUInt(ConfigKey::full_market_link_click_counter, clicks);
            sendEventByName(event_full_market_link_clicked, nullptr, EventParameter::fromNumber(clicks));
        }
    }
    return true;
}

// The frame-progress and light-power boxes are goods' boxes that the shop
// brings; until it registers them the request is only logged.
bool msgBoxCommodity(Application& app, const Params& params) {
    if (params.empty()) return false;
    auto* box = new MessageBoxFrameProgress(params[0]);
    // The closing label is "DISMISS"; the tag is 0 and the other texts are empty.
    app.fillMessageBox(box, box, 0, std::string(), "DISMISS", std::string());
    return true;
}

bool msgBox(Application& app, const Params& params) {
    if (params.empty()) return false;
    // Only this key gets the pentagram box; any other first parameter becomes the text key of a
    // plain box with a "DISMISS" button and no delegate.
    if (params[0] == "no_enough_light") {
        auto* box = new MessageBoxPentagram();
        app.fillMessageBox(box, box, 0, std::string(), std::string(), std::string());
    } else
        app.showMessageBox(nullptr, 0, params[0], "DISMISS", std::string());
    return true;
}

bool selectEpisode(Application& app, const Params& params) {
    if (params.empty()) return false;
    GameFlow& flow = *app.getGameFlow();
    // "main_game" stands for whatever the flow names as its start game.
    const std::string name = params[0] == "main_game" ? flow.resolveStartGameName() : params[0];
    // An unknown name is logged and leaves the current game unchanged, so playEpisode stops there.
    if (!flow.getGame(name)) {
        logMessage(OF_ERROR, "select_episode: the games list has no game \"%s\"", name.c_str());
        return false;
    }
    flow.setCurrentGame(name);
    return true;
}

bool gameLayout(Application& app, const Params& params) {
    GameFlow& flow = *app.getGameFlow();
    flow.update(0.0);
    Game* game = flow.getCurrentGame();
    if (!game) {
        logMessage(OF_ERROR, "game_layout: no game is current");
        return false;
    }
    // A completed game passes even when it is unversioned; only an unfinished one without an
    // episode version is sent back.
    if (!game->isCompleted() && !hasEpisodeVersion(*game)) {
        // An episode of an older data version cannot be played: back to the
        // episode menu, without the screen that asked for it.
        std::deque<std::string>& backStack = app.getChangeWidgetController().backStack;
        if (!backStack.empty()) backStack.pop_back();
        app.changeLayout("MainGameMenu");
        return true;
    }
    const std::string layout = flow.getNextLayout();
    // Stored under the layout's name in both branches, before any change of screen is asked for.
    app.pendingLayoutFiles[layout] = flow.getNextLayoutParam();
    // The planet route is taken at most once per flag: the flag is popped here, and the screen
    // goes to "Planet" while the real target is queued as a route.
    const bool toPlanet = layout == "Groups" && app.messageQueue.hasMessage(kFirstShowPlanet);
    if (toPlanet) {
        app.messageQueue.popMessage(kFirstShowPlanet);
        JsonDocument route("{}");
        route.addChild("layout", JSON_STRING).setString(layout);
        route.addChild("anim", JSON_STRING).setString("crossfade_planet");
        app.messageQueue.clearMessages(kPlanetGoTo);
        app.messageQueue.addMessage(kPlanetGoTo, route.write());
    } else {
        app.changeLayout(layout, param(params, 1));
    }
    // Runs in both branches, before the quest event and before the planet layout is asked for.
    flow.finishPendingCommand();
    // The first parameter is the episode name that play_episode passed down.
    if (!params.empty() && game->gameType() == "quest")
        sendEventByName(event_quest_open, &app, EventParameter::fromText(params[0]));
    // Goes back through the command table; this comes last, after the route is queued and the
    // pending command is finished.
    if (toPlanet) app.handleCommand("layout", {"Planet", "crossfade"});
    return true;
}

bool playEpisode(Application& app, const Params& params) {
    if (params.empty()) return false;
    // Sent before selection, so a name that fails to select is still reported.
    sendEventByName(event_play_episode, &app, EventParameter::fromText(params[0]));
    // Selection, unlock and layout run in this order; the same parameters reach gameLayout, whose
    // second parameter is the transition.
    if (!selectEpisode(app, params)) return false;
    // Unlocked before its layout is chosen.
    if (Game* game = app.getGameFlow()->getCurrentGame()) game->unlock();
    return gameLayout(app, params);
}

bool exitCommand(Application& app, const Params&) {
    app.showExitDialog();
    return true;
}

bool forceExit(Application&, const Params&) {
    if (Device* device = getDevice()) device->exitApp();
    return true;
}

bool addMessage(Application& app, const Params& params) {
    const std::string key = param(params, 0);
    // An empty key is ignored; an empty value is still queued.
    if (!key.empty()) app.messageQueue.addMessage(key, param(params, 1));
    return false;
}

bool clearMessage(Application& app, const Params& params) {
    const std::string key = param(params, 0);
    if (!key.empty()) app.messageQueue.clearMessages(key);
    return false;
}

bool buyEnergy(Application& app, const Params& params) {
    if (params.empty()) return false;
    std::string productId;
    if (Config* config = settings(app)) {
        // The first parameter names a config entry that holds a JSON record; its string "id" is
        // the product. A config value of {"id":"x"} buys "x".
        JsonDocument record(config->getString(params[0]));
        JsonValue id = record.child("id");
        if (id.isValid() && id.type() == JSON_STRING) productId = id.asString();
    }
    // With no config, no record, or an "id" that is not a string, the first parameter itself is
    // the product id.
    if (productId.empty()) productId = params[0];
    sendEventByName(event_inapp_click, &app, EventParameter::fromText(productId));
    if (InAppManager* purchases = app.getInAppManager()) purchases->buy(productId);
    return false;
}

bool restoreInapps(Application& app, const Params&) {
    // When this flag is set, purchases are fetched at once, with no question asked.
    if (settingIsTrue(app, ConfigKey::disable_query_retrive_purchases)) {
        if (InAppManager* purchases = app.getInAppManager()) purchases->retrievePurchases();
        return false;
    }
    // Tag 1: the application's own answer restores on the left button.
    app.showMessageBoxSimple("MESSAGEBOX_RESTORE_INAPPS", &app, 1, "MESSAGEBOX_RESTORE_INAPPS_OK",
                             "MESSAGEBOX_RESTORE_INAPPS_CANCEL");
    return false;
}

bool sendBannerStat(Application&, const Params& params) {
    // Sent with no sender, which is also the case for the universe banner below.
    if (!params.empty()) sendEventByName(event_banner_click, nullptr, EventParameter::fromText(params[0]));
    return false;
}

bool sendUniverseBannerStat(Application&, const Params& params) {
    if (!params.empty()) sendEventByName(event_universe_banner_click, nullptr, EventParameter::fromText(params[0]));
    return false;
}

bool musicSetPlayList(Application& app, const Params& params) {
    if (!params.empty()) app.getMusicManager().playList(params[0]);
    // Returns true, unlike most of the commands that only report or start something.
    return true;
}

bool showBank(Application& app, const Params& params) {
    Device* device = getDevice();
    // The system bank is preferred; otherwise the money shop opens, with the first parameter as
    // its second argument.
    if (device && device->hasSystemBank())
        device->showSystemBank();
    else
        app.changeLayout("ShopMoney", param(params, 0));
    return false;
}

bool socialConnect(Application&, const Params& params) {
    if (!params.empty()) SocialRequestQueue::instance()->connect(params[0]);
    return false;
}

bool showGameProgress(Application& app, const Params& params) {
    Game* game = app.getGameFlow()->getCurrentGame();
    if (!game) {
        logMessage(OF_ERROR, "show_game_progress: no game is current");
        return false;
    }
    Game::Count count{0, 0};
    game->countElements(count, false, false, false);
    // Integer percent: 7 of 20 gives 35, and a game with no elements gives 0, with no division by
    // zero.
    const uint32_t percent = count.second == 0 ? 0 : count.first * 100 / count.second;
    // Saved before the layout change, which gets every parameter unchanged.
    game->set("last_viewed_progress", std::to_string(percent));
    app.handleCommand("layout", params);
    return false;
}

bool invite(Application&, const Params&) {
    Device* device = getDevice();
    if (!device) return false;
    if (!device->canSendHTMLMail()) {
        // The opener takes only http, https and mailto, so this bare word is
        // refused there with a log line: nothing opens.
        device->openURL("invite");
        return false;
    }
    Localization* texts = Localization::instance();
    // A mail subject is no label: its break marks would show.
    const std::string subject =
        texts ? stripBreakMarks(texts->getText("W8_SHARE_INVITE_DESCRIPTION")) : "W8_SHARE_INVITE_DESCRIPTION";
    // Without localization the file is looked up at "/invite.html".
    const std::string path = texts ? texts->currentLanguageFolder() + "/invite.html" : std::string("/invite.html");
    std::string body;
    // A failed read is only logged; the mail still goes out, with an empty body.
    if (!device->readResource(path, body)) logMessage(OF_ERROR, "invite: cannot read %s", path.c_str());
    // The recipient is left empty.
    device->sendMail(std::string(), subject, fillInviteSymbols(body, path));
    return false;
}

bool setupRemoteNotifications(Application& app, const Params& params) {
    RemoteNotificationManager* notifications = app.getRemoteNotificationManager();
    // Only "on" switches the notifications on; any other text switches them off. The second
    // parameter passes through and may be empty.
    if (notifications && !params.empty()) notifications->askBonusNotifications(params[0] == "on", param(params, 1));
    return false;
}

bool rateGame(Application& app, const Params&) {
    if (Device* device = getDevice()) device->rateGame();
    Dialog* shown = app.getDialogManager().currentDialog();
    // Closes the rate dialog only when it is the one shown; any other dialog stays open.
    if (shown && shown->getName() == "RateAndReviewDialog") shown->cancel();
    // Once rated, the rate-and-review suggestion is turned off in the config.
    if (Config* config = settings(app)) config->setBool(ConfigKey::config_should_suggest_rate_and_review, false);
    return false;
}

bool showPromoBox(Application&, const Params&) { return false; }

bool introShowed(Application& app, const Params&) {
    // pixelPlay and mainMenuPlay read this flag, and so does the back key.
    if (Config* config = settings(app)) config->setBool(ConfigKey::showed_intro, true);
    return false;
}

// The start game, when it exists and is of the current data version.
std::string playableStartGame(Application& app) {
    GameFlow& flow = *app.getGameFlow();
    const std::string name = flow.resolveStartGameName();
    Game* game = flow.getGame(name);
    // Empty when the start game is missing or unversioned, and then neither play command starts
    // anything.
    return game && hasEpisodeVersion(*game) ? name : std::string();
}

bool pixelPlay(Application& app, const Params&) {
    if (settingIsTrue(app, ConfigKey::showed_intro)) {
        // Once the intro has been seen, the main game menu opens through the registered handlers
        // instead of playing.
        dispatchCommand(getCommandHandlers(), Command("layout", {"MainGameMenu"}, std::string()));
        return false;
    }
    const std::string name = playableStartGame(app);
    // First run: straight into the start game with a crossfade.
    if (!name.empty()) app.handleCommand("play_episode", {name, "crossfade", "1"});
    return false;
}

bool mainMenuPlay(Application& app, const Params& params) {
    if (settingIsTrue(app, ConfigKey::showed_intro)) {
        dispatchCommand(getCommandHandlers(), Command("layout", {"PlayMenu", "crossfade", "1"}, std::string()));
        return false;
    }
    std::deque<std::string>& backStack = app.getChangeWidgetController().backStack;
    // The parameters become back-stack entries, in order, ahead of the episode.
    for (const std::string& name : params) backStack.push_back(name);
    const std::string name = playableStartGame(app);
    if (name.empty()) return false;
    // Sets the first-show flag, so that gameLayout, reached through play_episode, goes to the
    // planet when its next layout is "Groups".
    app.onFirstShowPlanet(name);
    app.handleCommand("play_episode", {name, "crossfade", "1"});
    return false;
}

bool gotoLayout(Application& app, const Params& params) {
    if (params.size() >= 2) {
        std::deque<std::string>& backStack = app.getChangeWidgetController().backStack;
        // The back stack is replaced by the second parameter onward. Because the full list then
        // goes to layout, {"Shop","Main","Groups"} gives the back stack {"Main","Groups"} and
        // calls changeLayout("Shop","Main").
        backStack.assign(params.begin() + 1, params.end());
    }
    app.handleCommand("layout", params);
    return false;
}

bool resetEpisode(Application& app, const Params& params) {
    // The box owns its answer, which lives as long as the box does.
    auto answer = std::make_unique<ResetDelegate>(params);
    YMessageBox* box = app.showMessageBox(answer.get(), 0, "RESET_CONFIRM", "MESSAGEBOX_YES", "MESSAGEBOX_NO");
    // When no box is shown, the answer is destroyed at the end of scope and nothing is reset.
    if (box) box->adoptDelegate(std::move(answer), 0);
    return false;
}

// The purchase box of one product: its answer shows the price and the
// product's pack and buys on yes.
bool buyEnergy2(Application& app, const Params& params) {
    if (params.empty()) return false;
    // The box owns its answer, which lives as long as the box does.
    auto answer = std::make_unique<BuyInAppMessageBox>(params[0]);
    YMessageBox* box = app.showBuyInAppBox("message_box/message_box.xml", "BUY_THIS_INAPP", answer.get(), 0,
                                           "MESSAGEBOX_YES", "MESSAGEBOX_NO");
    // As in resetEpisode, the answer dies here if the box could not be shown.
    if (box) box->adoptDelegate(std::move(answer), 0);
    return false;
}

bool gotoAllGames(Application&, const Params&) {
    Device* device = getDevice();
    if (!device) return false;
    const std::string link = device->getAllOstrelGamesLink();
    // An empty link opens nothing.
    if (!link.empty()) device->openURL(link);
    return false;
}

using CommandFunction = bool (*)(Application&, const Params&);

// Compared in this order; the first match runs.
const std::pair<const char*, CommandFunction> kCommands[] = {
    {"layout", layoutCommand},
    {"back_to_layout", backToLayout},
    {"layout_pop_to", layoutPopTo},
    {"preload", preload},
    {"url", url},
    {"msg_box_commodity", msgBoxCommodity},
    {"msg_box", msgBox},
    {"play_episode", playEpisode},
    {"select_episode", selectEpisode},
    {"game_layout", gameLayout},
    {"exit", exitCommand},
    {"force_exit", forceExit},
    {"add_message", addMessage},
    {"clear_message", clearMessage},
    {"buy_energy", buyEnergy},
    {"restore_inapps", restoreInapps},
    {"send_banner_stat", sendBannerStat},
    {"send_univers_banner_stat", sendUniverseBannerStat},
    {"music_set_pl", musicSetPlayList},
    {"show_bank", showBank},
    {"social_connect", socialConnect},
    {"show_game_progress", showGameProgress},
    {"invite", invite},
    {"setup_remote_notifications", setupRemoteNotifications},
    {"rate_game", rateGame},
    {"show_promo_box", showPromoBox},
    {"intro_showed", introShowed},
    {"pixel_play", pixelPlay},
    {"main_menu_play", mainMenuPlay},
    {"goto_layout", gotoLayout},
    {"reset_episode", resetEpisode},
    {"buy_energy2", buyEnergy2},
    {"goto_AllOstrelGames", gotoAllGames},
};

}  // namespace

bool Application::handleCommand(const std::string& name, const std::vector<std::string>& params) {
    // The lookup goes through the table in order and stops at the first matching name. An unknown
    // name returns false, the same result that many known commands return.
    for (const auto& command : kCommands)
        if (name == command.first) return command.second(*this, params);
    return false;
}

void Application::gotoMainMenu() {
    // Asks for no change when the main menu is already current, so it is not built again.
    if (currentLayoutName() != "MainMenu") changeLayout("MainMenu");
}

void Application::onFirstShowPlanet(const std::string& gameName) {
    Game* game = m_gameFlow.getGame(gameName);
    // Only for an existing game whose episode has the first-show property; any other name leaves
    // the queue as it was.
    if (!game || !game->episode() || !game->episode()->has(kFirstShowPlanet)) return;
    // Cleared first, so the flag is queued at most once.
    messageQueue.clearMessages(kFirstShowPlanet);
    messageQueue.addMessage(kFirstShowPlanet, "1");
}
