/*
 * Reads the present list from XML once and turns game events into free goods. Presents::list loads
 * the shipped file on first use, and each presenter's enter subscribes it to the events of enabled
 * presents. onEvent and enter route every occurrence through checkPresent, which keeps a
 * per-present counter in the settings under counterKey and calls pay when a payout is due. pay
 * adds the goods and, when the present has all its texts, logs a notification.
 */
#include "widgets/CommodityPresenter.h"

#include <memory>

#include <tinyxml.h>

#include "core/AppServices.h"
#include "core/Config.h"
#include "core/Device.h"
#include "core/EventManager.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/GameServices.h"
#include "game/NotificationInfo.h"
#include "game/NotificationMng.h"
#include "utils/ofLog.h"
#include "shop/Commodity.h"
#include "shop/CommodityManager.h"
#include "shop/ShopServices.h"
#include "utils/StringUtils.h"
#include "utils/XmlHelpers.h"

namespace {

// A missing child gives the fallback, but a child with no text gives an empty string.
std::string childText(const TiXmlElement* present, const char* name, const std::string& fallback) {
    const TiXmlElement* child = present->FirstChildElement(name);
    if (!child) return fallback;
    const char* text = child->GetText();
    return text ? std::string(text) : std::string();
}

// As with childText, a missing child gives the fallback while an empty child gives 0, so an empty
// "enabled" element disables the present.
int32_t childInt(const TiXmlElement* present, const char* name, int32_t fallback) {
    const TiXmlElement* child = present->FirstChildElement(name);
    if (!child) return fallback;
    const char* text = child->GetText();
    return text ? parseInt(trim(text)) : 0;
}

}  // namespace

namespace Presents {

std::vector<Present> parse(const std::string& text) {
    std::vector<Present> presents;
    TiXmlDocument document;
    // Text that does not parse, or has no root, yields an empty list rather than an error.
    if (!xmlParseText(&document, text) || !document.RootElement()) return presents;
    for (const TiXmlElement* entry = document.RootElement()->FirstChildElement("present"); entry;
         entry = entry->NextSiblingElement("present")) {
        Present present;
        present.infoID = childText(entry, "infoID", "");
        present.enabled = childInt(entry, "enabled", 1) != 0;
        present.gameType = childText(entry, "gameType", "");
        present.format = childText(entry, "format", "");
        present.icon = childText(entry, "icon", "");
        present.name = childText(entry, "name", "");
        present.title = childText(entry, "title", "");
        present.quantity = childInt(entry, "quantity", 0);
        present.rewards = childText(entry, "rewards", "");
        const int32_t opened = childInt(entry, "openedNumber", 0);
        present.event = childText(entry, "event", "");
        present.gameID = childText(entry, "gameID", "");
        // A count below zero would grant about four billion of the good.
        if (present.quantity < 0) {
            logMessage(OF_WARNING, "present %s: quantity %d below zero, it gives nothing", present.infoID.c_str(),
                       present.quantity);
            present.quantity = 0;
        }
        // A negative "openedNumber" becomes 0, which never pays instead of wrapping to a huge
        // unsigned count.
        present.openedNumber = opened < 0 ? 0u : static_cast<uint32_t>(opened);
        presents.push_back(present);
    }
    return presents;
}

std::vector<Present> load() {
    AppServices* services = appServices();
    Device* device = getDevice();
    if (!services || !device) return {};
    const std::string path = services->resourcePath(kFile);
    std::string text;
    if (!device->readDocument(path, text)) {
        logMessage(OF_WARNING, "presents: cannot read %s, no presents", path.c_str());
        return {};
    }
    // This first parse only tells an unparseable file apart, so it is logged as an error rather
    // than passing silently as an empty list.
    TiXmlDocument probe;
    if (!xmlParseText(&probe, text)) {
        logMessage(OF_ERROR, "presents: %s does not parse, no presents", path.c_str());
        return {};
    }
    return parse(text);
}

const std::vector<Present>& list() {
    // A function-local static, so C++ runs load once on the first call and every later call shares
    // the same vector, even if the file changes.
    static const std::vector<Present> presents = load();
    return presents;
}

}  // namespace Presents

void CommodityPresenter::create(Widget* screen) {
    // The recursive search keeps a screen from getting a second presenter when one already sits
    // deeper in its tree.
    if (!screen || screen->findChild(kName, true)) return;
    auto* presenter = new CommodityPresenter();
    presenter->setOwned(true);
    screen->addChild(presenter, 0, true);
}

std::string CommodityPresenter::counterKey(const Present* present) {
    if (!present) return std::string();
    // Episode-bound presents get their own key per episode, so one good can be paid once in each
    // episode independently.
    if (!present->gameID.empty()) return "reward_commodity_" + present->rewards + "_for_game_" + present->gameID;
    return "reward_commodity_" + present->rewards;
}

CommodityPresenter::CommodityPresenter() : Widget(kName) {}

CommodityPresenter::~CommodityPresenter() {
    // The manager may already be gone when widgets are destroyed late, so removal is skipped then.
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
}

void CommodityPresenter::enter() {
    Widget::enter();
    for (const Present& present : Presents::list()) {
        if (present.enabled) EventManager::instance()->addListener(present.event, this);
        // Episode-bound presents are checked on entry whether or not they are enabled, since they
        // pay for entering the episode rather than for an event.
        if (!present.gameID.empty()) checkPresent(present);
    }
}

void CommodityPresenter::leave() {
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
    Widget::leave();
}

bool CommodityPresenter::onEvent(Event* event) {
    if (!event) return false;
    for (const Present& present : Presents::list())
        if (present.enabled && present.event == event->name) checkPresent(present);
    // Returning false lets other listeners still receive the event.
    return false;
}

void CommodityPresenter::checkPresent(const Present& present) {
    Config* config = appConfig();
    GameFlow* flow = currentGameFlow();
    CommodityManager* goods = shopGoods();
    if (!config || !flow || !goods) return;
    Game* game = flow->getCurrentGame();
    // A present whose game type differs from the current game's neither counts nor pays.
    if (!game || game->gameType() != present.gameType) return;
    Commodity* good = goods->findCommodity(present.rewards);
    const std::string key = counterKey(&present);

    if (!present.gameID.empty()) {
        // A stored 1 means this episode's present was already paid; it is written only after a
        // payout, so a missing good or the wrong episode leaves it unpaid for a later entry.
        if (config->getUInt(key) != 0) return;
        if (present.quantity == 0 || !good || flow->getCurrentGameName() != present.gameID)
            return;
        pay(present, static_cast<uint32_t>(present.quantity));
        config->setUInt(key, 1);
        return;
    }

    // Each occurrence adds one to the stored count. If the count reaches openedNumber, whole
    // multiples pay out and the remainder is kept. Example: openedNumber 3, stored 5 (grown while
    // the good was missing), count 6 gives payouts 2 and count 0, paying quantity times 2.
    uint32_t count = config->getUInt(key) + 1;
    if (present.openedNumber > 0 && count >= present.openedNumber && good && present.quantity != 0) {
        const uint32_t payouts = count / present.openedNumber;
        count %= present.openedNumber;
        if (payouts > 0) pay(present, static_cast<uint32_t>(present.quantity) * payouts);
    }
    // The count is saved even when nothing paid, so occurrences accumulate across sessions.
    config->setUInt(key, count);
}

void CommodityPresenter::pay(const Present& present, uint32_t amount) {
    CommodityManager* goods = shopGoods();
    Commodity* good = goods ? goods->findCommodity(present.rewards) : nullptr;
    if (good) good->add(amount, false);
    // The notification needs all four texts; the goods are added even when one is empty.
    if (present.format.empty() || present.name.empty() || present.title.empty() || present.icon.empty()) return;
    GameServices* services = gameServices();
    if (NotificationMng* log = services ? services->getNotificationMng() : nullptr)
        log->addNotification(
            std::make_unique<NotificationInfo3>(present.format, present.title, present.name, present.icon));
}
