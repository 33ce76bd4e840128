/*
 * Runs the chest offer. ChestButton polls isChestAvailable every frame, and that call reads and
 * rewrites the chest timestamps in the settings; a click creates and queues a MessageBoxChest that
 * the button owns. That box sends the ad-click event on "continue" and listens for the
 * advertisement's result and for the application's return. A success calls grantReward, which adds
 * a reward to its good's free part and queues a MessageBoxChestSuccess owned by the chest box.
 * parseChestRewards turns the reward list into running weight totals, and pickChestReward maps a
 * random number onto them.
 */
#include "shop/Chest.h"

#include <sstream>

#include "core/AppServices.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/Device.h"
#include "core/DurationText.h"
#include "core/EventManager.h"
#include "core/GlobalConstants.h"
#include "media/ImageManager.h"
#include "media/Localization.h"
#include "media/MediaServices.h"
#include "shop/Commodity.h"
#include "shop/BoxServices.h"
#include "shop/CommodityManager.h"
#include "shop/ShopServices.h"
#include "ui/Label.h"
#include "ui/YImage.h"
#include "utils/NumberScan.h"
#include "utils/StringUtils.h"
#include "utils/ofLog.h"
#include "utils/ofUtils.h"

const char* const MessageBoxChest::kLayout = "message_box/message_box_chest.xml";
const char* const MessageBoxChestSuccess::kLayout = "message_box/message_box_chest_success.xml";

namespace {

// ChestButton sends the first two when the chest comes and goes, and MessageBoxChest sends the
// third on "continue"; MessageBoxChest listens for the last three.
constexpr const char* kChestShow = "chest_show";
constexpr const char* kChestHide = "chest_hide";
constexpr const char* kAdClicked = "event_ad_chest_clicked";
constexpr const char* kAdResultOk = "event_ad_chest_result_ok";
constexpr const char* kAdResultFail = "event_ad_chest_result_fail";
constexpr const char* kApplicationReturn = "event_application_return";

int64_t chestNow() { return shopNow(); }

int64_t seconds(Config& config, const char* key) { return static_cast<int64_t>(config.getUInt(key)); }

void stamp(Config& config, const char* key, int64_t value) {
    config.setUInt(key, static_cast<uint32_t>(value));
}

// The next white-space separated word, and the next as an integer: -1 when
// it is missing or no whole number.
bool nextWord(std::istringstream& in, std::string& word) { return static_cast<bool>(in >> word); }

// The whole word must be read: "12" gives 12, while "12x" or "x" gives -1, and so does a written
// "-1".
int32_t nextInteger(std::istringstream& in) {
    std::string word;
    if (!(in >> word)) return -1;
    const char* end = nullptr;
    const int32_t value = scanLong32(word.c_str(), &end);
    return end != word.c_str() && *end == '\0' ? value : -1;
}

}  // namespace

// Reads name, weight and amount triples and keeps running totals of the weights: "mana 3 10 hint1
// 1 2" gives {mana, 3, 10} and {hint1, 4, 2}. A name not followed by two readable numbers ends the
// list, and every triple after it is dropped.
std::vector<ChestReward> parseChestRewards(const std::string& text) {
    std::vector<ChestReward> rewards;
    std::istringstream in(text);
    std::string name;
    int32_t total = 0;
    while (nextWord(in, name)) {
        const int32_t weight = nextInteger(in);
        const int32_t amount = nextInteger(in);
        if (weight == -1 || amount == -1) break;
        // A weight or amount below 1 would take from the player, or be given
        // as a huge unsigned number.
        if (weight <= 0 || amount <= 0) {
            logMessage(OF_WARNING, "chest: reward \"%s %d %d\" left out", name.c_str(), weight, amount);
            continue;
        }
        total += weight;
        rewards.push_back({name, total, amount});
    }
    return rewards;
}

// Each reward holds x in (previous total, its total]. With the totals 3 and 4 above, x = 2.5 gives
// mana and x = 3.5 gives hint1; x = 0.5 or 5 lies in no range, so the first reward is returned.
ChestReward pickChestReward(const std::vector<ChestReward>& rewards, float x) {
    if (rewards.empty()) return ChestReward();
    int32_t previous = 0;
    for (const ChestReward& reward : rewards) {
        if (static_cast<float>(previous) < x && x <= static_cast<float>(reward.cumulativeWeight)) return reward;
        previous = reward.cumulativeWeight;
    }
    return rewards.front();
}

// --- MessageBoxChestSuccess ---

MessageBoxChestSuccess::MessageBoxChestSuccess() : YMessageBox(kLayout) {}

MessageBoxChestSuccess::~MessageBoxChestSuccess() {
    if (!m_icon.empty())
        if (ImageManager* images = mediaImages()) images->releaseImage(m_icon);
}

void MessageBoxChestSuccess::setReward(Commodity* good, int32_t amount) {
    m_commodity = good;
    m_amount = amount;
}

void MessageBoxChestSuccess::enter() {
    YMessageBox::enter();
    setButtonDelegate(this, true);
    if (auto* amount = dynamic_cast<Label*>(findChild("amount", true))) amount->setText(false, std::to_string(m_amount));
    if (!m_commodity) return;
    const CommodityInfo& info = m_commodity->info();
    auto* image = dynamic_cast<YImage*>(findChild("img", true));
    ImageManager* images = mediaImages();
    // The m_icon check keeps a second enter without a leave from acquiring the image twice; each
    // acquisition is paired with one release in leave or the destructor.
    if (image && images && !info.icon.empty() && m_icon.empty()) {
        if (ScalingImage* picture = images->acquireImage(info.icon)) {
            m_icon = info.icon;
            image->setTexture(picture);
        }
    }
    if (auto* text = dynamic_cast<Label*>(findChild("text", true))) text->setText(true, info.short_desc);
}

void MessageBoxChestSuccess::leave() {
    if (!m_icon.empty()) {
        if (auto* image = dynamic_cast<YImage*>(findChild("img", true))) image->clearTexture();
        if (ImageManager* images = mediaImages()) images->releaseImage(m_icon);
        m_icon.clear();
    }
    YMessageBox::leave();
}

void MessageBoxChestSuccess::buttonClicked(YButton* button) {
    (void)button;
    dismiss();
}

// --- MessageBoxChest ---

MessageBoxChest::MessageBoxChest() : YMessageBox(kLayout) {}

MessageBoxChest::~MessageBoxChest() { stopListening(); }

void MessageBoxChest::stopListening() {
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
}

void MessageBoxChest::enter() {
    YMessageBox::enter();
    setButtonDelegate(this, true);
    m_requestPending = false;
    EventManager* events = EventManager::instance();
    for (const char* name : {kAdResultOk, kAdResultFail, kApplicationReturn}) events->addListener(name, this);
}

void MessageBoxChest::leave() {
    // Closing the box by any path stamps the showing, so isChestAvailable keeps the chest away for
    // the interval from now.
    if (Config* config = appConfig()) stamp(*config, ConfigKey::chest_last_time_shown, chestNow());
    stopListening();
    m_requestPending = false;
    YMessageBox::leave();
}

void MessageBoxChest::buttonClicked(YButton* button) {
    // The box stays open while the advertisement plays; m_requestPending marks that the next
    // result belongs to this box.
    if (button && button->getName() == "continue") {
        m_requestPending = true;
        const std::string empty;
        sendEventByName(kAdClicked, nullptr, EventParameter::fromText(empty));
        return;
    }
    dismiss();
}

bool MessageBoxChest::onEvent(Event* event) {
    if (!event) return false;
    if (event->name == kAdResultOk) {
        // Only the answer to this box's own request pays, and only once.
        if (m_requestPending) {
            m_requestPending = false;
            grantReward();
        }
    } else if (event->name == kAdResultFail || event->name == kApplicationReturn) {
        // Clearing the flag before dismissing means that a success arriving after a failure or a
        // return grants nothing.
        m_requestPending = false;
        dismiss();
    }
    return false;
}

void MessageBoxChest::grantReward() {
    Config* config = appConfig();
    ChestReward reward;
    // The first grant reads a name and an amount from chest_first_time_bonus and clears the
    // first-time flag, so only one grant takes this path. An unreadable amount becomes -1 and
    // leads to the branch that gives nothing.
    if (config && isWholeNonZero(config->getString(ConfigKey::chest_first_time_open))) {
        std::istringstream in(config->getString(ConfigKey::chest_first_time_bonus));
        nextWord(in, reward.name);
        reward.amount = nextInteger(in);
        config->setBool(ConfigKey::chest_first_time_open, false);
    } else if (config) {
        const std::vector<ChestReward> rewards = parseChestRewards(config->getString(ConfigKey::chest_bonuses));
        // The draw runs from 1 to the last running total: weights 3 and 1 give a total of 4, and a
        // draw of 3.5 picks the second reward. An empty list yields an empty reward, which matches
        // no good.
        const float total = rewards.empty() ? 0.0f : static_cast<float>(rewards.back().cumulativeWeight);
        reward = pickChestReward(rewards, ofRandom(1.0f, total));
    }
    CommodityManager* goods = shopGoods();
    Commodity* good = goods ? goods->findCommodity(reward.name) : nullptr;
    m_success = std::make_unique<MessageBoxChestSuccess>();
    if (good && reward.amount > 0) {
        good->add(static_cast<uint32_t>(reward.amount), false);
        m_success->setReward(good, reward.amount);
    } else {
        logMessage(OF_WARNING, "chest: the reward \"%s %d\" gives nothing", reward.name.c_str(), reward.amount);
        m_success->setReward(nullptr, reward.amount > 0 ? reward.amount : 0);
    }
    // The success box is its own delegate with tag 0, and the empty texts keep the layout's own.
    // Without box services the good is still given, but no box is shown.
    if (BoxServices* boxes = boxServices())
        boxes->fillMessageBox(m_success.get(), m_success.get(), 0, std::string(), std::string(), std::string());
    dismiss();
}

// --- ChestButton ---

ChestButton::ChestButton() = default;

ChestButton::~ChestButton() = default;

void ChestButton::enter() {
    YButton::enter();
    setVisible(false);
    m_chestShown = false;
    m_shownTimer.clear();
    setDelegate(this);
}

// Checks the enable flag first, then compares the time since the chest was last shown with the
// interval, then looks at the chest window that starts after that showing. Take interval 86400,
// duration 600, both stamps 0 and now 100000: the interval has passed and no window is running, so
// a window starts at 100000. At 100700 the window is 700 seconds old, which is at least the
// duration, so both stamps move to 100700 and the chest stays away until 187100. A window older
// than the interval is restarted at now.
bool ChestButton::isChestAvailable() {
    Config* config = appConfig();
    if (!config || !isWholeNonZero(config->getString(ConfigKey::chest_enable))) return false;
    const int64_t current = chestNow();
    const int64_t lastShown = seconds(*config, ConfigKey::chest_last_time_shown);
    const int64_t interval = seconds(*config, ConfigKey::chest_shown_time_interval);
    if (current - lastShown < interval) return false;
    const int64_t duration = seconds(*config, ConfigKey::chest_timer_duration);
    const int64_t started = seconds(*config, ConfigKey::chest_last_timer_started);
    if (started > lastShown) {
        const int64_t elapsed = current - started;
        if (elapsed > interval) {
            stamp(*config, ConfigKey::chest_last_timer_started, current);
        } else if (elapsed >= duration) {
            stamp(*config, ConfigKey::chest_last_time_shown, current);
            stamp(*config, ConfigKey::chest_last_timer_started, current);
            return false;
        }
    } else {
        stamp(*config, ConfigKey::chest_last_timer_started, current);
    }
    // The window stamps are written before this check, so they move even while no video is
    // available.
    Device* device = getDevice();
    return device && device->hasVideoAvail();
}

void ChestButton::update(double& elapsedMs) {
    YButton::update(elapsedMs);
    const bool available = isChestAvailable();
    if (available != m_chestShown) {
        if (available) {
            setVisible(true);
            sendEventByName(kChestShow, this);
        } else {
            sendEventByName(kChestHide, this);
        }
        m_chestShown = available;
    }
    if (!available) return;
    Config* config = appConfig();
    auto* label = dynamic_cast<Label*>(findChild("timer_text", true));
    if (!config || !label) return;
    // The time left in the window: with started 100000, duration 600 and now 100250, 350 seconds
    // are left; a negative rest is shown as 0.
    const int64_t left = seconds(*config, ConfigKey::chest_last_timer_started) +
                         seconds(*config, ConfigKey::chest_timer_duration) - chestNow();
    const std::string text = formatDuration(timeFormatKeys(), left > 0 ? static_cast<uint64_t>(left) : 0, 0);
    if (text != m_shownTimer) {
        label->setText(false, text);
        m_shownTimer = text;
    }
}

void ChestButton::buttonClicked(YButton* button) {
    (void)button;
    BoxServices* boxes = boxServices();
    // Once clicked the chest is away: a second click before the button has
    // heard so opens nothing more.
    if (!boxes || !isChestAvailable()) return;
    m_box = std::make_unique<MessageBoxChest>();
    boxes->fillMessageBox(m_box.get(), m_box.get(), 0, std::string(), std::string(), std::string());
    // Stamping the showing makes isChestAvailable false for the next interval, which the next
    // update turns into chest_hide.
    if (Config* config = appConfig()) stamp(*config, ConfigKey::chest_last_time_shown, chestNow());
}
