/*
 * Runs remote notifications one at a time and keeps the player's remote notification setting in
 * step with the device. receive() turns a type name into a handler from the factory and queues it.
 * runQueued() starts the next handler, on each layout change, once the current one reports done. A
 * handler whose number is already in the saved processed list is dropped. Each of the three kinds
 * shows a box or grants a bonus, then sets done. The manager also asks the player about bonus
 * notifications and stores the answer.
 */
#include "online/RemoteNotificationManager.h"

#include "core/AppServices.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/Device.h"
#include "core/Event.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/FactoryRegistry.h"
#include "core/GlobalConstants.h"
#include "core/Networking.h"
#include "media/Localization.h"
#include "menus/MenuServices.h"
#include "shop/BonusChecker.h"
#include "shop/BonusPack.h"
#include "shop/BoxServices.h"
#include "shop/CommodityManager.h"
#include "shop/ShopServices.h"
#include "ui/LayoutManager.h"
#include "ui/YMessageBox.h"
#include "widgets/WidgetServices.h"
#include "utils/CSVParser.h"
#include "utils/StringUtils.h"
#include "utils/json/JsonDocument.h"
#include "utils/ofLog.h"

namespace {

// Joined to each incoming type to form its factory name.
constexpr char kTypePrefix[] = "remote_notification_";

Config* settings() { return appConfig(); }

// The member's text, or the other member's when the first gives none.
std::string textOf(JsonDocument& document, const char* first, const char* second) {
    // A member that is missing or empty counts the same, so the second name is tried in both
    // cases.
    std::string text = document.child(first).toString(std::string());
    if (text.empty()) text = document.child(second).toString(std::string());
    return text;
}

JsonValue memberOr(JsonDocument& document, const char* first, const char* second) {
    JsonValue value = document.child(first);
    // Unlike textOf(), this only checks that the member exists; an empty first member still wins.
    return value.isValid() ? value : document.child(second);
}

} // namespace

// --- The three kinds ---

void RemoteNotificationReminder::handle(const std::string&, const std::string&) { done = true; }

bool RemoteNotificationNews::isAllowedCommand(const std::string& action, const std::vector<std::string>& params) {
    // A command without parameters is never allowed.
    if (params.empty()) return false;
    if (action == "url") return true;
    if (action != "layout") return false;
    WidgetServices* services = widgetServices();
    LayoutManager* screens = services ? services->getLayoutManager() : nullptr;
    // A layout command may only go "back" or to a screen registered with the layout manager.
    return params[0] == "back" || (screens && screens->isRegistered(params[0]));
}

void RemoteNotificationNews::handle(const std::string&, const std::string& payload) {
    JsonDocument document(payload);
    const std::string message = textOf(document, "message", "m");
    // The button is checked for presence separately, since an empty button text still asks for the
    // two-button box.
    const bool hasButton = memberOr(document, "button", "b").isValid();
    const std::string button = textOf(document, "button", "b");
    BoxServices* boxes = boxServices();
    // Without a message there is nothing to show; finishing here keeps the
    // notifications behind this one from waiting for ever.
    if (message.empty() || !boxes) {
        done = true;
        return;
    }
    action = document.child("action").toString(std::string());
    if (action.empty()) action = document.child("a").toString(std::string());
    params.clear();
    JsonValue list = memberOr(document, "params", "p");
    // A list of parameters is taken item by item; a single value becomes one parameter.
    if (list.type() == JSON_ARRAY) {
        for (JsonValue item = list.firstChild(); item.isValid(); item = item.nextSibling())
            params.push_back(item.toString(std::string()));
    } else if (list.isValid()) {
        params.push_back(list.toString(std::string()));
    }

    // Keys, not their texts: the box translates what it is given.
    Localization* texts = Localization::instance();
    // The message is treated as a key prefix, and a random key with that prefix is chosen. With no
    // match the message itself is passed on.
    const std::string key = texts ? texts->randomKeyWithPrefix(message) : std::string();
    const std::string text = key.empty() ? message : key;
    // The two-button box appears only when there is both a button and an action; otherwise there
    // is a single "DISMISS" box.
    if (hasButton && !action.empty())
        boxes->showMessageBoxSimple(text, this, 0, button, "MESSAGEBOX_CANCEL");
    else
        boxes->showMessageBoxSimple(text, this, 0, "DISMISS", std::string());
}

void RemoteNotificationNews::dialogDidShow(Dialog*, int32_t) {}

void RemoteNotificationNews::dialogDidClose(Dialog* dialog, int32_t) {
    auto* box = dynamic_cast<YMessageBox*>(dialog);
    MenuServices* menus = menuServices();
    // Only the left answer runs the command; every other answer just finishes the notification.
    if (box && box->result == YMessageBox::kLeft && menus && !action.empty()) {
        if (isAllowedCommand(action, params))
            menus->handleCommand(action, params);
        else
            logMessage(OF_WARNING, "push notification: the command \"%s\" is not one a notification may run",
                       action.c_str());
    }
    // done is set on every close, so the queue moves on whichever path was taken.
    done = true;
}

void RemoteNotificationBonus::handle(const std::string&, const std::string& payload) {
    // done is set first, so every early return below still lets the queue move on.
    done = true;
    CommodityManager* goods = shopGoods();
    if (!goods) return;
    CommodityManager& catalogue = *goods;
    BonusPack sent;
    sent.fromJson(payload, catalogue);
    // Only a pack the catalogue holds is granted: what the payload lists is
    // never given as it stands.
    std::shared_ptr<BonusPack> known = catalogue.findBonusPack(sent.name);
    if (!known) {
        logMessage(OF_WARNING, "push notification: no bonus pack \"%s\" in the catalogue; nothing granted",
                   sent.name.c_str());
        return;
    }
    // The catalogue's own pack is copied, so setting the stat below leaves the catalogue
    // unchanged.
    BonusPack pack = *known;
    if (pack.stat.empty()) pack.stat = NotificationName::remote_notification_bonus;
    JsonDocument document(payload);
    // Here "m" is read before "message", the reverse of the news handler's order.
    const std::string message = textOf(document, "m", "message");
    BonusChecker* checker = BonusChecker::instance();
    // Without a checker, nothing is shown and nothing is granted.
    if (checker) checker->showReward(nullptr, &pack, message, this);
}

void RemoteNotificationBonus::dialogDidShow(Dialog*, int32_t) {}

void RemoteNotificationBonus::dialogDidClose(Dialog*, int32_t) { done = true; }

// --- The manager ---

RemoteNotificationManager::RemoteNotificationManager() {
    Device* device = getDevice();
    Config* config = settings();
    // m_state becomes 2 when the saved choice and the platform agree on on, 1 when the platform
    // has just been told to switch on, and 0 when notifications are off.
    if (device && device->hasRemoteNotifications()) {
        const bool platform = device->getRemoteNotificationState();
        // An empty stored value means the player has never chosen, so the platform's current state
        // becomes the choice.
        if (config && config->getString(ConfigKey::config_remote_notification_state).empty())
            config->setBool(ConfigKey::config_remote_notification_state, platform);
        const bool chosen = config ? config->getBool(ConfigKey::config_remote_notification_state) : platform;
        if (chosen == platform) {
            m_state = chosen ? 2 : 0;
        } else {
            device->setRemoteNotificationState(chosen);
            m_state = chosen ? 1 : 0;
        }
    }
    EventManager* bus = EventManager::instance();
    bus->addListener(event_layout_did_change, this);
    bus->addListener(event_remote_notification_token_changed, this);
}

RemoteNotificationManager::~RemoteNotificationManager() {
    // The bus may already be destroyed during shutdown, so it is checked before the listener is
    // removed.
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
}

bool RemoteNotificationManager::receive(const std::string& type, uint32_t number, const std::string& params) {
    // An unknown type is not queued, and the caller gets false.
    RemoteNotification* handler = FactoryRegistry::create<RemoteNotification>(kTypePrefix + type);
    if (!handler) {
        logMessage(OF_NOTICE, "push notification of unknown type \"%s\" ignored", type.c_str());
        return false;
    }
    m_pending.push_back(Pending{std::unique_ptr<RemoteNotification>(handler), number,
                                NotificationName::launched, params});
    return true;
}

// Only fields made entirely of digits that parse are kept. The text "3,12,x,-4" gives {3,12}.
std::set<uint32_t> RemoteNotificationManager::parseProcessed(const std::string& text) {
    std::set<uint32_t> numbers;
    CSVParser parser(',', '"');
    parser.parse(text);
    for (const std::vector<std::string>& row : parser.table()->rows()) {
        for (const std::string& field : row) {
            bool ok = false;
            const uint32_t number = parseUInt(field, ok);
            if (ok && !field.empty() && field.find_first_not_of("0123456789") == std::string::npos)
                numbers.insert(number);
        }
    }
    return numbers;
}

// The set is ordered, so {12,3} is written as "3,12", with no trailing comma.
std::string RemoteNotificationManager::writeProcessed(const std::set<uint32_t>& numbers) {
    std::string text;
    for (uint32_t number : numbers) {
        if (!text.empty()) text += ",";
        text += uintToString(number);
    }
    return text;
}

void RemoteNotificationManager::runQueued() {
    if (m_current) {
        // A handler still running blocks the queue; the check repeats on the next layout change.
        if (!m_current->done) return;
        m_current.reset();
    }
    if (m_pending.empty()) return;
    Config* config = settings();
    std::set<uint32_t> processed =
        parseProcessed(config ? config->getString(ConfigKey::processed_remote_notifications) : std::string());
    while (!m_pending.empty()) {
        Pending record = std::move(m_pending.front());
        m_pending.pop_front();
        // A number handled before: its handler goes with the record, unrun.
        if (processed.count(record.number)) continue;
        m_current = std::move(record.handler);
        processed.insert(record.number);
        // The number is saved before the handler runs, so it counts as processed even if the
        // handler never finishes.
        if (config) config->setString(ConfigKey::processed_remote_notifications, writeProcessed(processed));
        m_current->handle(record.state, record.params);
        // Only one handler is started per call.
        return;
    }
}

void RemoteNotificationManager::askBonusNotifications(bool on, const std::string& answerEvent) {
    // The event name is kept for dialogDidClose(), which sends it after the answer.
    m_answerEvent = answerEvent;
    BoxServices* boxes = boxServices();
    if (!boxes) return;
    boxes->showMessageBox(this, on ? kTagOn : kTagOff, on ? "MESSAGEBOX_SET_BONUSES_ON" : "MESSAGEBOX_SET_BONUSES_OFF",
                          "MESSAGEBOX_YES", "MESSAGEBOX_NO");
}

void RemoteNotificationManager::dialogDidShow(Dialog*, int32_t) {}

void RemoteNotificationManager::dialogDidClose(Dialog* dialog, int32_t tag) {
    auto* box = dynamic_cast<YMessageBox*>(dialog);
    // The right answer changes nothing and sends no answer event; any other result applies the
    // tag.
    if (box && box->result == YMessageBox::kRight) return;
    Device* device = getDevice();
    Config* config = settings();
    if (tag == kTagOff) {
        if (device) device->setRemoteNotificationState(false);
        if (config) config->setBool(ConfigKey::config_remote_notification_state, false);
        m_state = 0;
    } else if (tag == kTagOn) {
        if (config) config->setBool(ConfigKey::config_remote_notification_state, true);
        if (device) device->setRemoteNotificationState(true);
        m_state = 1;
    }
    // Observers hear about the answer only after the device, the config and m_state are updated.
    if (!m_answerEvent.empty()) sendEventByName(m_answerEvent, this);
}

bool RemoteNotificationManager::onEvent(Event* event) {
    if (!event) return false;
    if (event->name == event_layout_did_change) {
        // Layout changes are what move the queue along, one handler at a time.
        runQueued();
    } else if (event->name == event_remote_notification_token_changed) {
        Config* config = settings();
        const bool hasToken = config && !config->getString(ConfigKey::social_net_PushToken).empty();
        // A stored push token sets the state to 2, and an empty token sets it to 0, whatever the
        // state was before.
        m_state = hasToken ? 2 : 0;
        ShopServices* shop = shopServices();
        if (Networking* networking = shop ? shop->getNetworking() : nullptr) networking->setToken();
    }
    return false;
}
