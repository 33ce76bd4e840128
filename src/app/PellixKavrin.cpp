#include "app/PellixKavrin.h"

#include "app/Application.h"
#include "app/pkTutorial.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/Device.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "utils/ofLog.h"
#include "menus/TurorialMng.h"
#include "ui/LayoutManager.h"
#include "modes/planet/PlanetMissionMng.h"
#include "modes/PlanetTutorials.h"
#include "modes/planet/PlanetLogic.h"
#include "shop/MessageBoxRateNew.h"
#include "ui/Layout.h"
#include "utils/StringUtils.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"

#include <cmath>
#include <memory>

namespace {

constexpr char e_tutorial_set_groups[] = "e_tutorial_set_groups";

} // namespace

bool parseRateProgressPoints(const std::string& text, std::vector<int32_t>& points) {
    points.clear();
    std::string list = trim(text);
    if (list.size() >= 2 && list.front() == '{' && list.back() == '}') {
        list.front() = '[';
        list.back() = ']';
    }
    if (list.empty() || list.front() != '[') return false;
    JsonDocument document(list);
    JsonValue root = document.root();
    if (root.type() != JSON_ARRAY) return false;
    for (int i = 0; i < root.childCount(); ++i) {
        JsonValue item = root.at(i);
        if (item.type() == JSON_INT)
            points.push_back(item.asInt());
        else if (item.type() == JSON_FLOAT)
            points.push_back(static_cast<int32_t>(std::trunc(item.asFloat())));
        else if (item.type() == JSON_INT64)
            continue;  // beyond any count of elements
        else
            return false;
    }
    return true;
}

PellixKavrin::PellixKavrin() { IReload::registerReloadable(this); }

PellixKavrin::~PellixKavrin() {
    IReload::unregisterReloadable(this);
    if (Application* application = getApplication()) application->getScheduler().cancel(this);
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
}

void PellixKavrin::init() {
    EventManager* events = EventManager::instance();
    if (events) events->addListener(event_element_reaction, this);
    if (Application* application = getApplication()) {
        SchedulerTime& scheduler = application->getScheduler();
        if (!scheduler.isScheduled(this)) {
            scheduler.schedule(this, kTickSeconds, -1);
            m_firings.restart();
        }
    }
    if (events) {
        events->addListener(e_tutorial_set_groups, this);
        events->addListener(event_widget_did_change, this);
        events->addListener(event_game_reset, this);
    }
    // The games are loaded by now: the planet is made over them.
    PlanetLogic::instance();
    TurorialMng& tutorials = TurorialMng::instance();
    tutorials.addTutorial(std::make_unique<PlanetTutorial01>());
    tutorials.addTutorial(std::make_unique<PlanetTutorial02>());
    tutorials.addTutorial(std::make_unique<PlanetTutorial03>());
    tutorials.addTutorial(std::make_unique<pkTutorial>());
    // A tutorial of a screen's second name runs on that screen, which is
    // registered and shown under its first name.
    const LayoutManager* layouts = getApplication() ? getApplication()->getLayoutManager() : nullptr;
    for (const auto& tutorial : tutorials.tutorials()) {
        const std::vector<std::string> screens = tutorial->screens();
        for (const std::string& screen : screens)
            if (layouts) tutorial->addScreen(layouts->resolve(screen));
    }
    tutorials.load();
}

void PellixKavrin::shutdown() {
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
    if (Application* application = getApplication()) application->getScheduler().cancel(this);
    TurorialMng::instance().save();
    TurorialMng::instance().deleteAll();
}

bool PellixKavrin::hasPlanetNews() {
    return PlanetLogic::instance()->findNextElementToShow() != nullptr ||
           PlanetMissionMng::instance().firstCompleteMission() != nullptr;
}

bool PellixKavrin::onEvent(Event* event) {
    if (!event) return false;
    Application* application = getApplication();
    if (event->name == event_element_reaction) {
        if (!application) return false;
        GameFlow* flow = application->getGameFlow();
        Game* game = flow->getGame(flow->getCurrentGameName());
        if (game && game->gameType() == "main") {
            PlanetLogic::instance()->refreshOpenedElements(true);
            PlanetMissionMng::instance().onReaction();
        }
        offerRateBox();
    } else if (event->name == event_widget_did_change) {
        if (!application) return false;
        if (Layout* screen = application->currentLayout()) TurorialMng::instance().onScreen(screen->getRegistryName());
        if (const std::string* shown = event->parameter.asText()) showDueRateBox(*shown);
    } else if (event->name == event_game_reset) {
        PlanetLogic::instance()->onGameReset(event->parameter.asObject<Game>());
    }
    return false;
}

void PellixKavrin::offerRateBox() {
    Application* application = getApplication();
    Config* config = application ? application->getConfig() : nullptr;
    if (!config) return;
    const int32_t opened = static_cast<int32_t>(application->getGameFlow()->getProgressSummary().mainOpened);
    const std::string when = config->getString(ConfigKey::config_when_suggest_rate_and_review);
    if (when.empty()) {
        config->setBool(ConfigKey::config_should_suggest_rate_and_review, false);
        return;
    }
    if (opened == lastRateProgress || !config->getBool(ConfigKey::config_should_suggest_rate_and_review)) return;
    // The box asks for a rating in the store: with no store to rate on, it
    // would ask for what the player cannot give. The switch stays as it is,
    // for a build whose settings later bring a store.
    Device* device = getDevice();
    if (!device || device->getReviewLink().empty()) return;
    std::vector<int32_t> points;
    if (!parseRateProgressPoints(when, points)) {
        // Logged once per text, not at every reaction.
        static std::string reported;
        if (reported != when) {
            reported = when;
            logMessage(OF_WARNING, "config_when_suggest_rate_and_review is no list of numbers; the rate box is not offered");
        }
        return;
    }
    for (int32_t point : points) {
        if (point != opened) continue;
        lastRateProgress = opened;
        rateBoxDue = true;
    }
}

void PellixKavrin::showDueRateBox(const std::string& screen) {
    // A reaction is told on its screens first; a box over them would cut
    // its result short, so the box comes with the next screen after them.
    if (!rateBoxDue || screen == "Reaction" || screen == "ReactionResult") return;
    rateBoxDue = false;
    MessageBoxRateNew::show();
}

void PellixKavrin::onTimer(double& elapsedMs) {
    // The tutorials' waits (a note shown for a second) ran out early when
    // the milliseconds of a long frame were passed on at every firing.
    TurorialMng::instance().tickAll(m_firings.added(elapsedMs));
}

void PellixKavrin::reload() {
    // The replaced folder brings its own "planet_save.xml".
    PlanetLogic::instance()->init();
    PlanetMissionMng::instance().reset();
    PlanetMissionMng::instance().load();
}
