/*
 * Builds the two timed-offer boxes from config and shop data. Each product id names a config entry
 * holding JSON whose "what" and "bonus" members name bonus packs, and the mana in those packs
 * fills the labels. MessageBoxX2 fills its prices once on entry and sends any answer but close to
 * the money shop. MessageBoxMinP runs a 0.1 s scheduler tick for its countdown, refuses to close
 * until it is on its second page, and sends the purchase command from leave. Both delete
 * themselves when the queue reports their own close.
 */
#include "shop/OfferBoxes.h"

#include <algorithm>

#include "core/AppServices.h"
#include "core/Command.h"
#include "core/Config.h"
#include "core/DurationText.h"
#include "core/GlobalConstants.h"
#include "core/SchedulerTime.h"
#include "media/Localization.h"
#include "shop/AutoOffers.h"
#include "shop/BonusPack.h"
#include "shop/BoxServices.h"
#include "shop/CommodityManager.h"
#include "shop/ShopServices.h"
#include "ui/ChangeWidgetController.h"
#include "ui/Label.h"
#include "utils/Placeholders.h"
#include "utils/json/JsonDocument.h"

namespace {

constexpr float kMinPTickSeconds = 0.1f;

std::string offerBoxMember(const std::string& productId, const char* name) {
    Config* config = appConfig();
    // The product id is itself a config key whose string value is parsed as JSON; a missing key
    // gives an empty document, and a member that is absent or not a string reads as empty.
    JsonDocument document(config ? config->getString(productId) : std::string());
    JsonValue value = document.child(name);
    return value.type() == JSON_STRING ? value.asString() : std::string();
}

uint32_t offerPackMana(const std::string& packName) {
    CommodityManager* goods = shopGoods();
    std::shared_ptr<BonusPack> pack = goods && !packName.empty() ? goods->findBonusPack(packName) : nullptr;
    // An empty name, an unknown pack or a negative mana amount all give 0.
    return pack ? static_cast<uint32_t>(std::max(pack->amountOf("mana"), 0)) : 0;
}

void setOfferLabel(Widget* root, const char* name, bool localise, const std::string& text) {
    if (auto* label = dynamic_cast<Label*>(root->findChild(name, true))) label->setText(localise, text);
}

void showOfferPart(Widget* root, const char* name, bool visible) {
    if (Widget* part = root->findChild(name, true)) part->setVisible(visible);
}

} // namespace

// --- MessageBoxX2 ---

MessageBoxX2::MessageBoxX2(const std::string& layoutPath, const std::string& productId)
    : YMessageBox(layoutPath), m_productId(productId) {}

void MessageBoxX2::enter() {
    YMessageBox::enter();
    setButtonDelegate(this, true);
    AutoOffers* offers = AutoOffers::isAlive() ? AutoOffers::instance() : nullptr;
    // Only bonus type 2 fills in the numbers; with no AutoOffers, or with any other type, the
    // layout's own texts stay.
    if (!offers || offers->runningBonusType(m_productId) != 2) return;
    const std::string what = offerBoxMember(m_productId, "what");
    const std::string plain = std::to_string(offerPackMana(what));
    const std::string doubled = std::to_string(offerPackMana(offers->x2PackName(what)));
    setOfferLabel(this, "old_price", false, plain);
    setOfferLabel(this, "new_price", false, doubled);
    setOfferLabel(this, "new_price_shadow", false, doubled);
    // The sale text is set as written, without localisation.
    setOfferLabel(this, "sale", false, "Bonus 100%");
}

void MessageBoxX2::buttonClicked(YButton* button) {
    if (isDismissing()) return;
    YMessageBox::buttonClicked(button);
    // The base handler sets result first, so the check below sees the button's answer.
    dismiss();
    if (result != kCancel)
        if (BoxServices* boxes = boxServices()) boxes->getChangeWidgetController().requestChange("ShopMoney");
}

void MessageBoxX2::dialogDidClose(Dialog* dialog, int32_t) {
    if (dialog == this) delete this;
}

// --- MessageBoxMinP ---

MessageBoxMinP::MessageBoxMinP(const std::string& layoutPath, const std::string& offerId, const std::string& productId)
    : YMessageBox(layoutPath), m_productId(productId), m_offerId(offerId) {}

MessageBoxMinP::~MessageBoxMinP() {
    // Cancels the tick in case the box is destroyed while still scheduled.
    if (AppServices* services = appServices()) services->getScheduler().cancel(this);
}

std::string MessageBoxMinP::productManaAmount(const std::string& productId, bool withBonus) {
    uint64_t mana = offerPackMana(offerBoxMember(productId, "what"));
    // The sum is taken in 64 bits, so two large pack amounts cannot wrap before becoming text.
    if (withBonus) mana += offerPackMana(offerBoxMember(productId, "bonus"));
    return std::to_string(mana);
}

void MessageBoxMinP::enter() {
    // On the second page the base entry is skipped, so turning the page only redraws; the
    // scheduler check keeps the tick to a single registration.
    if (!m_secondChance) YMessageBox::enter();
    AppServices* services = appServices();
    if (services && !services->getScheduler().isScheduled(this))
        services->getScheduler().schedule(this, kMinPTickSeconds, -1);
    setButtonDelegate(this, true);
    showOfferPart(this, "redtape", m_secondChance);
    showOfferPart(this, "content_red", m_secondChance);
    showOfferPart(this, "bluetape", !m_secondChance);
    showOfferPart(this, "content_blue", !m_secondChance);
    setOfferLabel(this, "text_close_button", true,
                  m_secondChance ? "MESSAGEBOX_NO2_SUPER_OFFER" : "MESSAGEBOX_NO_SUPER_OFFER");
    setOfferLabel(this, "text_name", true, m_secondChance ? "MESSAGEBOX_MINP_NAME_2" : "MESSAGEBOX_MINP_NAME_1");
    if (!m_secondChance) {
        const std::string withBonus = productManaAmount(m_productId, true);
        setOfferLabel(this, "mana_new", false, withBonus);
        Localization* texts = Localization::instance();
        std::string format = texts ? texts->getText("MESSAGEBOX_MINP_INFO_1", true) : std::string();
        // A missing translation falls back to the key itself as the format, into which the bonus
        // total is placed.
        if (format.empty()) format = "MESSAGEBOX_MINP_INFO_1";
        setOfferLabel(this, "text_info", false, formatPrintfPlaceholders(format, {withBonus}));
        setOfferLabel(this, "mana_old", false, productManaAmount(m_productId, false));
    }
    m_timeLabel = dynamic_cast<Label*>(findChild("time", true));
    double none = 0.0;
    // Runs one tick at once so the countdown shows before the first 0.1 s timer fires.
    onTimer(none);
}

void MessageBoxMinP::onTimer(double&) {
    if (!m_timeLabel) return;
    AutoOffers* offers = AutoOffers::isAlive() ? AutoOffers::instance() : nullptr;
    const int64_t now = shopNow();
    // Without AutoOffers the end time counts as 0, so the time left is negative and the offer is
    // treated as over.
    const int64_t left = (offers ? offers->offerEndTime(m_productId) : 0) - now;
    // The label is held locally because the close below may clear m_timeLabel before the text is
    // set.
    Label* label = m_timeLabel;
    // The end of the offer closes the second page (which lets go of the label).
    if (left <= 0) buttonClicked(nullptr);
    // Negative time left is shown as zero.
    label->setText(false, formatDuration(timeFormatKeys(), static_cast<uint64_t>(std::max<int64_t>(left, 0)),
                                     label->getColor()));
}

void MessageBoxMinP::buttonClicked(YButton* button) {
    if (isDismissing()) return;
    const std::string name = button ? button->getName() : std::string();
    // The base handler runs even for a null button and before the name checks, so result is
    // already set before the cases below override it.
    YMessageBox::buttonClicked(button);
    if (!button) {
        dismiss();
    } else if (name == "area_update_button") {
        // This button keeps the box open and skips dismiss.
        return;
    } else if (name == "ok_button") {
        // Setting m_secondChance lets dismiss pass its guard; the purchase itself waits for leave.
        m_secondChance = true;
        m_buyRequested = true;
        result = kLeft;
        dismiss();
    } else if (name == "close_button" && !m_secondChance) {
        m_secondChance = true;
        // Entering again with m_secondChance set swaps the blue parts for the red ones and changes
        // the texts, without restarting the box.
        enter();
    } else {
        if (name == "close_button") result = kCancel;
        dismiss();
    }
}

void MessageBoxMinP::dismiss() {
    // On the first page every close is refused, including the one that comes from the end of the
    // offer.
    if (!m_secondChance) return;
    if (AppServices* services = appServices()) services->getScheduler().cancel(this);
    m_timeLabel = nullptr;
    YMessageBox::dismiss();
}

void MessageBoxMinP::leave() {
    // m_buySent limits the command to one dispatch even if leave runs more than once.
    if (m_buyRequested && !m_buySent) {
        m_buySent = true;
        dispatchCommand(getCommandHandlers(), Command("buy_energy", {m_productId}, std::string()));
    }
    if (AppServices* services = appServices()) services->getScheduler().cancel(this);
    YMessageBox::leave();
}

void MessageBoxMinP::dialogDidClose(Dialog* dialog, int32_t) {
    if (dialog == this) delete this;
}
