/*
 * Shows a reward in a message box. setRewards copies and merges the packs and builds the message
 * while the box waits in its queue. enter then lays out either the unlimited picture or one
 * position per item. Icons taken from the image cache are listed in m_icons, so each acquire is
 * matched by one release, whether leave or the destructor comes first. The merged copy lives in
 * m_pack until dismiss.
 */
#include "shop/ShopBonusMessageBox.h"

#include <string>
#include <vector>

#include "core/AppServices.h"
#include "core/Command.h"
#include "core/Config.h"
#include "core/Device.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "media/ImageManager.h"
#include "media/Localization.h"
#include "media/MediaServices.h"
#include "shop/Commodity.h"
#include "ui/Label.h"
#include "ui/YImage.h"
#include "utils/Placeholders.h"
#include "utils/StringUtils.h"
#include "utils/ofLog.h"

const char* const ShopBonusMessageBox::kDefaultLayout = "message_box/message_box_shop_bonus.xml";

namespace {

// The layout has this many positions; items past the third find no widget and are not shown.
constexpr size_t kPositions = 3;
const char kMana[] = "mana";
const char kShopBonusMessageBoxUnlimitedMana[] = "mana_unlimited";
// On this store, an unlimited-mana purchase also sets the in-app switch-off flag below and sends
// the layout back.
const char kPartnerStore[] = "DURVEN";
const char kPartnerInappDisabled[] = "durven_inapp_disable";
// Goods the box describes in their own way, by their catalogue names (a
// good's name is its class's factory key).
const char kNoRepetitions[] = "disable_repetitions";
const char kDottedFrame[] = "dotted";
const char kGrayDescription[] = "SHOP_GRAY_DESC";
const char kGrayDescriptionWithAmount[] = "SHOP_GRAY_DESC_2";
const char kDottedDescription[] = "SHOP_DOTTED_DESC";
const char kHoursMinutes[] = "TIMER_HOURS_MINUTES";
const char kDefaultHoursMinutes[] = "%d{{color=%08x}}:{{/color}}%02d";
// The colour of the colon in "24:00": every bit set.
const char kColonColour[] = "ffffffff";

std::string localised(const std::string& key) {
    Localization* texts = Localization::instance();
    return texts ? texts->getText(key) : key;
}

// Without a localisation this gives an empty text, so the caller can fall back to its own format.
std::string localisedOrEmpty(const std::string& key) {
    Localization* texts = Localization::instance();
    return texts ? texts->getText(key, true) : std::string();
}

void sendManaBonus(void* sender, int32_t amount) {
    sendEventByName(event_mana_bonus_received, sender, EventParameter::fromNumber(amount));
}

}  // namespace

ShopBonusMessageBox::ShopBonusMessageBox(const std::string& layoutPath)
    : YMessageBox(layoutPath.empty() ? std::string(kDefaultLayout) : layoutPath) {}

ShopBonusMessageBox::~ShopBonusMessageBox() { releaseIcons(); }

void ShopBonusMessageBox::setRewards(const std::string& textKey, const BonusPack* boughtPack,
                                     const BonusPack* bonusPack) {
    Device* device = getDevice();
    const std::string store = device ? toUpper(device->getStore()) : std::string();
    m_unlimited = boughtPack && boughtPack->name == kShopBonusMessageBoxUnlimitedMana;
    if (m_unlimited && store == kPartnerStore) {
        AppServices* app = appServices();
        if (Config* config = app ? app->getConfig() : nullptr) config->setBool(kPartnerInappDisabled, true);
        dispatchCommand(getCommandHandlers(), Command("layout", {"back"}, std::string()));
    }

    std::string prefix;
    // Cleared first, so a second call never keeps the previous copy or flag.
    m_pack.reset();
    m_giveToBought = false;
    if (boughtPack) {
        m_pack = std::make_unique<BonusPack>(*boughtPack);
        m_giveToBought = true;
        if (bonusPack) {
            // Each bonus item is added to the first bought item of the same good, or appended if
            // there is none; items without a good never merge. Bought mana 100 plus bonus mana 20
            // shows one mana item of 120, and the event reports 20.
            for (const BonusPackItem& item : bonusPack->items) {
                bool merged = false;
                for (BonusPackItem& own : m_pack->items) {
                    if (own.good && item.good && own.good->name() == item.good->name()) {
                        own.amount += item.amount;
                        merged = true;
                        break;
                    }
                }
                if (!merged) m_pack->items.push_back(item);
                if (item.good && item.good->name() == kMana) sendManaBonus(this, item.amount);
            }
        }
    } else if (bonusPack) {
        m_pack = std::make_unique<BonusPack>(*bonusPack);
        // Headers are keys of the string tables or plain texts (a key that
        // has no text reads as itself).
        if (!m_pack->header.empty()) prefix = localised(m_pack->header) + "\n";
        // Here the event reports the pack's total mana once, and only when it is positive.
        const int32_t mana = m_pack->amountOf(kMana);
        if (mana > 0) sendManaBonus(this, mana);
    }
    m_messageText = prefix + localised(textKey);
}

void ShopBonusMessageBox::enter() {
    YMessageBox::enter();
    // Looked up on each enter. A layout without a close button leaves every click to the message
    // box.
    m_closeButton = dynamic_cast<YButton*>(findChild("close", true));
    if (m_closeButton) m_closeButton->setDelegate(this);
    if (m_unlimited) {
        layoutUnlimited();
    } else {
        layoutItems();
    }
}

void ShopBonusMessageBox::leave() {
    // Icons are given back on each leave, so a box that is entered again acquires them afresh.
    releaseIcons();
    YMessageBox::leave();
}

void ShopBonusMessageBox::buttonClicked(YButton* button) {
    if (button && button == m_closeButton) {
        dismiss();
        return;
    }
    YMessageBox::buttonClicked(button);
}

void ShopBonusMessageBox::dismiss() {
    // The copy is freed before the base dismiss, so pack() returns null from then on.
    m_pack.reset();
    m_giveToBought = false;
    YMessageBox::dismiss();
}

void ShopBonusMessageBox::layoutUnlimited() {
    Widget* content = findChild("bonus_content", true);
    if (!content) return;
    if (Widget* unlimited = content->findChild("pos_unlim", true)) unlimited->setVisible(true);
    for (size_t i = 1; i <= kPositions; ++i)
        if (Widget* position = content->findChild("pos_" + std::to_string(i), true)) position->setVisible(false);
}

void ShopBonusMessageBox::sendPositionEvent(size_t position) {
    sendEventByName("play_pos_" + std::to_string(position) + "_anim", this);
}

// There are three cases. The no-repetitions good shows its short description, plus the amount in
// the hours-minutes timer format when showAmount is set. The gray description key is swapped for
// its with-amount form, filled with the number. Any other good shows its short description
// localised. A missing good gives an empty text.
std::string ShopBonusMessageBox::describeItem(const BonusPackItem& item) {
    if (!item.good) return std::string();
    const CommodityInfo& info = item.good->info();
    if (info.name == kNoRepetitions) {
        std::string format = localisedOrEmpty(kHoursMinutes);
        // The localised format wins; the built-in one is used only when the table has none.
        if (format.empty()) format = kDefaultHoursMinutes;
        const std::string text = localised(info.short_desc);
        if (!item.showAmount) return text;
        return text + " (" + formatPrintfPlaceholders(format, {std::to_string(item.amount), kColonColour, "0"}) +
               ")";
    }
    if (info.short_desc == kGrayDescription)
        return formatPrintfPlaceholders(localised(kGrayDescriptionWithAmount), {std::to_string(item.amount)});
    return localised(info.short_desc);
}

// Spreads the positions evenly: with count items, the content height splits into count + 1 steps
// and item i is centred at i * step. A 300-high area with two items puts their centres at 100 and
// 200. The first position's event is sent even when there are no items.
void ShopBonusMessageBox::layoutItems() {
    Widget* content = findChild("bonus_content", true);
    if (!content) return;
    sendPositionEvent(1);

    const size_t count = m_pack ? m_pack->items.size() : 0;
    const float height = content->getFrame().height;
    const float step = height / static_cast<float>(count + 1);
    ImageManager* images = mediaImages();
    for (size_t i = 1; i <= count; ++i) {
        auto* position = dynamic_cast<YImage*>(content->findChild("pos_" + std::to_string(i), true));
        if (!position) continue;
        const BonusPackItem& item = m_pack->items[i - 1];
        ofRectangle frame = position->getFrame();
        frame.y = static_cast<float>(i) * step - frame.height * 0.5f;
        position->setFrame(frame);
        const std::string icon = item.good ? item.good->info().icon : std::string();
        if (!icon.empty() && images) {
            if (ScalingImage* picture = images->acquireImage(icon)) {
                // Recorded only after a successful acquire, so releaseIcons never gives back an
                // image that was not taken.
                m_icons.emplace_back(position, icon);
                position->setTexture(picture);
            }
        }
        position->setVisible(true);
        sendPositionEvent(i);

        auto* description = dynamic_cast<Label*>(position->findChild("pos_desc", false));
        auto* amount = dynamic_cast<Label*>(position->findChild("pos_amount", false));
        const std::string name = item.good ? item.good->name() : std::string();
        std::string amountText;
        if (name == kDottedFrame) {
            if (description) description->setText(true, kDottedDescription);
        } else {
            if (description) description->setText(false, describeItem(item));
            // An amount of -1, a hidden amount and the no-repetitions good all leave the amount
            // label empty.
            if (name != kNoRepetitions && item.amount != -1 && item.showAmount) amountText = std::to_string(item.amount);
        }
        if (amount) amount->setText(false, amountText);
        logMessage(OF_VERBOSE, "reward box: pos_%zu %s %s", i, name.c_str(), amountText.c_str());
    }
    // Positions past the item count are hidden, and so is the unlimited picture, so a reused
    // layout shows nothing stale.
    for (size_t i = count + 1; i <= kPositions; ++i)
        if (Widget* position = content->findChild("pos_" + std::to_string(i), true)) position->setVisible(false);
    if (Widget* unlimited = content->findChild("pos_unlim", true)) unlimited->setVisible(false);
    if (auto* message = dynamic_cast<Label*>(findChild("message", true))) message->setText(false, m_messageText);
}

// A position whose widget has gone still gives its icon back to the cache.
void ShopBonusMessageBox::releaseIcons() {
    if (m_icons.empty()) return;
    ImageManager* images = mediaImages();
    for (const auto& [position, icon] : m_icons) {
        if (YImage* shown = position.get()) shown->clearTexture();
        if (images) images->releaseImage(icon);
    }
    m_icons.clear();
}
