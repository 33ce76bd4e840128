/*
 * Implements the install-offer and subscription handlers. The install-offer handler keeps the
 * chosen offer as an index in one file-wide variable shared by all its instances, so chooseOffer
 * steers what every later init, isAvailable, descriptionTextKey and boxImagePath see. Two config
 * flags per offer, built by offerKey, record that the player was sent to install it and that it
 * was rewarded. The subscription handler mails on activate and, on check, asks the statistics host
 * over HTTP. The worker's reply is posted to the main thread's queue, where answer settles the
 * result and hands the handler to the callback.
 */
#include "shop/BonusHandlers.h"

#include "core/AppServices.h"
#include "core/Config.h"
#include "core/Device.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/MainThreadQueue.h"
#include "core/ofxHttpUtils.h"
#include "promo/InstallGamePromo.h"
#include "promo/PromoManager.h"
#include "shop/BonusChecker.h"
#include "shop/BonusPack.h"
#include "shop/CommodityManager.h"
#include "shop/ShopServices.h"
#include "utils/StringUtils.h"
#include "utils/json/JsonValue.h"
#include "utils/ofLog.h"

namespace {

// Config key prefixes; offerKey appends the offer's target fields, so each offer gets its own pair
// of flags.
const char kInstalledPrefix[] = "installed_d";
const char kNeedInstallPrefix[] = "need_install_d";
// Appended to the subscription host to form the request address.
const char kStatsPath[] = "/pellixmorv/stats.php";

// The index of the current install offer in the offer list; -1 for none.
int g_currentInstallOffer = -1;

// Without a config every flag reads false, so no offer counts as clicked or rewarded.
bool installOfferFlag(const std::string& key) {
    Config* config = appConfig();
    return config && isWholeNonZero(config->getString(key));
}

// Flags are stored as the string "1", which installOfferFlag reads back as set; nothing is written
// without a config.
void writeTrue(const std::string& key) {
    if (Config* config = appConfig()) config->setString(key, "1");
}

// A float member is cut toward zero by the cast, e.g. 12.9 gives 12; a missing member, any other
// type or an invalid description gives 0.
int32_t memberInt(const JsonValue& description, const char* name) {
    const JsonValue value = description.isValid() ? description.child(name) : JsonValue(nullptr, nullptr);
    if (!value.isValid()) return 0;
    if (value.type() == JSON_FLOAT) return static_cast<int32_t>(value.asFloat());
    return value.type() == JSON_INT ? value.asInt() : 0;
}

// Anything but a string member, or an invalid description, gives an empty text.
std::string memberString(const JsonValue& description, const char* name) {
    const JsonValue value = description.isValid() ? description.child(name) : JsonValue(nullptr, nullptr);
    return value.isValid() && value.type() == JSON_STRING ? value.asString() : std::string();
}

// Lets a just-activated bonus, now in state "check", be taken into the checker's entries.
void subscribeChecker() {
    if (BonusChecker* checker = BonusChecker::instance()) checker->subscribeEvents();
}

}  // namespace

// --- Install offers ---

BonusHandlerInstalledGame::BonusHandlerInstalledGame() { PromoManager::instance().onPromoShown(); }

// Balances the constructor's onPromoShown call.
BonusHandlerInstalledGame::~BonusHandlerInstalledGame() {
    PromoManager::instance().onPromoHidden();
}

// No separator follows the prefix: prefix "installed_d" with store "gp", platform "android", id
// "42" and type "full" gives "installed_dgp_android_42_full".
std::string BonusHandlerInstalledGame::offerKey(const std::string& prefix, const InstallGameOffer& offer) {
    return prefix + offer.target.store + "_" + offer.target.platform + "_" + offer.target.gameId + "_" +
           offer.target.gameType;
}

// getPromoAt's answer is returned as it is, null included.
InstallGameOffer* BonusHandlerInstalledGame::currentOffer() {
    return g_currentInstallOffer < 0 ? nullptr
                                     : InstallGamePromo::instance().getPromoAt(size_t(g_currentInstallOffer));
}

// Cleared first so every early return leaves no offer. At most size() offers are looked at,
// starting at the list's cursor and advancing it past each one looked at, the picked one included,
// so the next call starts after it.
void BonusHandlerInstalledGame::chooseOffer() {
    g_currentInstallOffer = -1;
    Device* device = getDevice();
    if (!device || !device->canCheckInstalledApps()) return;
    InstallGamePromo& offers = InstallGamePromo::instance();
    for (size_t looked = 0; looked < offers.size(); ++looked) {
        const size_t index = offers.cursor();
        offers.advanceCursor();
        const InstallGameOffer* offer = offers.getPromoAt(index);
        // Skips offers already rewarded and, after that, offers whose game the device already has.
        if (!offer || installOfferFlag(offerKey(kInstalledPrefix, *offer))) continue;
        if (device->isAppInstalled(offer->gamePlatformId)) continue;
        g_currentInstallOffer = int(index);
        return;
    }
}

// With an offer, the text is its mana reward written as a number, but the amount takes that reward
// only when above 0, else the description's "reward"; without an offer both come from the
// description. The one item's good may be null, which give skips.
void BonusHandlerInstalledGame::init(const JsonValue& description) {
    const InstallGameOffer* offer = currentOffer();
    m_reward = std::make_unique<BonusPack>();
    m_reward->stat = "installed_game";
    m_reward->header = "Install Game";
    m_reward->text = offer ? std::to_string(offer->manaReward) : memberString(description, "text");
    CommodityManager* goods = shopGoods();
    Commodity* mana = goods ? goods->findCommodity("mana") : nullptr;
    const int32_t amount = offer && offer->manaReward > 0 ? offer->manaReward : memberInt(description, "reward");
    m_reward->items.push_back(BonusPackItem{mana, amount, true});
}

// False without a current offer or when its content file is missing.
bool BonusHandlerInstalledGame::isAvailable() {
    const InstallGameOffer* offer = currentOffer();
    return offer && InstallGamePromo::instance().hasContentFile(*offer);
}

// The pack stays the handler's; with requireText an empty text, e.g. from an offer-less init
// without a "text" member, gives null.
BonusPack* BonusHandlerInstalledGame::reward(bool requireText) {
    if (!m_reward || (requireText && m_reward->text.empty())) return nullptr;
    return m_reward.get();
}

std::string BonusHandlerInstalledGame::buttonTextKey() { return "SHOP_BONUS_BTN_INSTALLOFFERS"; }

std::string BonusHandlerInstalledGame::descriptionTextKey() {
    const InstallGameOffer* offer = currentOffer();
    return offer ? offer->gameName : std::string();
}

std::string BonusHandlerInstalledGame::kindName() { return "VIEWOFFERS"; }

std::string BonusHandlerInstalledGame::messageBoxTextKey() { return "SHOP_BONUS_MESSAGEBOX_VIEWOFFERS"; }

// Empty without an offer, without shop services or when the icon has no local copy; otherwise that
// copy's path under the documents path.
std::string BonusHandlerInstalledGame::boxImagePath() {
    const InstallGameOffer* offer = currentOffer();
    ShopServices* shop = shopServices();
    if (!offer || !shop) return std::string();
    const std::string local = offer->shopIcon.getLocalPath();
    return local.empty() ? std::string() : shop->documentsPath(local);
}

// The bonus goes to "check" (no last-use stamp) before the checker resubscribes, so reloadEntries
// finds it; the need-install flag written next is what check requires before it pays for this
// offer.
void BonusHandlerInstalledGame::activate(const std::string& key) {
    const InstallGameOffer* offer = currentOffer();
    if (!offer) return;
    BonusChecker::setBonusState(key, 1, false);
    subscribeChecker();
    writeTrue(offerKey(kNeedInstallPrefix, *offer));
    InstallGamePromo::instance().onClick(*offer);
}

// Pays every offer that has the need-install flag, is now installed and was not yet rewarded,
// flagging each as rewarded so it is paid once; rewards add up and the header takes the last one's
// name. E.g. offers of 50 and 30 give one item of 80. Without a device nothing is looked at.
void BonusHandlerInstalledGame::check(const std::string& key, CheckCallback callback) {
    int32_t total = 0;
    std::string name;
    Device* device = getDevice();
    InstallGamePromo& offers = InstallGamePromo::instance();
    for (size_t i = 0; device && i < offers.size(); ++i) {
        const InstallGameOffer& offer = *offers.getPromoAt(i);
        if (installOfferFlag(offerKey(kInstalledPrefix, offer))) continue;
        if (!installOfferFlag(offerKey(kNeedInstallPrefix, offer))) continue;
        if (!device->isAppInstalled(offer.gamePlatformId)) continue;
        writeTrue(offerKey(kInstalledPrefix, offer));
        total += offer.manaReward;
        name = offer.gameName;
        offers.onInstalled(offer);
    }
    // On a reward the first item takes the total, a new offer is chosen, the bonus buttons are
    // told to update and the state is emptied before the callback hears 0, earned; otherwise it
    // hears 1, not yet.
    if (total > 0 && m_reward) {
        if (!m_reward->items.empty()) m_reward->items.front().amount = total;
        m_reward->header = name;
        chooseOffer();
        sendEventByName(event_shop_bonus_update_buttons, this);
        BonusChecker::setBonusState(key, 0, false);
        if (callback) callback(key, 0, std::string(), this);
        return;
    }
    if (callback) callback(key, 1, std::string(), this);
}

// --- Newsletter subscription ---

BonusHandlerSubscribe::~BonusHandlerSubscribe() = default;

// Copies the pack named by the description's "id", so the handler owns its own; an unknown id or
// no goods manager leaves no reward. A pack without a stat gets "subscribe".
void BonusHandlerSubscribe::init(const JsonValue& description) {
    CommodityManager* goods = shopGoods();
    std::shared_ptr<BonusPack> named = goods ? goods->findBonusPack(memberString(description, "id")) : nullptr;
    if (!named) {
        m_reward.reset();
        return;
    }
    m_reward = std::make_unique<BonusPack>(*named);
    if (m_reward->stat.empty()) m_reward->stat = "subscribe";
}

BonusPack* BonusHandlerSubscribe::reward(bool) { return m_reward.get(); }

std::string BonusHandlerSubscribe::buttonTextKey() { return "SHOP_BONUS_BTN_SUBSCRIBE"; }

std::string BonusHandlerSubscribe::descriptionTextKey() { return "SHOP_BONUS_DESC_SUBSCRIBE"; }

std::string BonusHandlerSubscribe::kindName() { return "SUBSCRIBE"; }

std::string BonusHandlerSubscribe::messageBoxTextKey() { return "SHOP_BONUS_MESSAGEBOX_SUBSCRIBE"; }

// The bonus goes to "check" and the checker resubscribes before the mail, even when no device or
// config is there to send it. The mail body is the device's UDID in braces.
void BonusHandlerSubscribe::activate(const std::string& key) {
    BonusChecker::setBonusState(key, 1, false);
    subscribeChecker();
    Device* device = getDevice();
    Config* config = appConfig();
    if (!device || !config) return;
    device->sendMail(config->getString("offer_subscribe_email"), "Subscribe", "{" + device->getUDID() + "}");
}

void BonusHandlerSubscribe::check(const std::string& key, CheckCallback callback) {
    m_callback = std::move(callback);
    m_key = key;
    Config* config = appConfig();
    Device* device = getDevice();
    std::string host = config ? config->getString("offer_subscribe_host") : std::string();
    if (host.empty() || !device) {
        logMessage(OF_NOTICE, "subscription: no statistics host is set; nothing asked");
        // Unreached, so answer passes 1, not yet, with this text and leaves the bonus state alone.
        answer(0, std::string(), false, "no statistics host");
        return;
    }
    if (host.find("://") == std::string::npos) host = "https://" + host;
    while (!host.empty() && host.back() == '/') host.pop_back();
    HttpForm form;
    form.method = OFX_HTTP_GET;
    form.action = host + kStatsPath;
    form.addFormField("cmd", "check_email");
    form.addFormField("udid", urlEncode(device->getUDID()));
    // The listener and the posted lambdas hold this handler as a raw pointer, so it must live
    // until the reply has been answered.
    form.listener = this;
    ofxHttpUtils::instance().addForm(form);
}

// Status and body are copied out so the posted lambda does not depend on the response; without app
// services the reply is dropped and the callback is never called.
void BonusHandlerSubscribe::newResponse(ofxHttpResponse& response) {
    const int status = response.status;
    const std::string body = response.body;
    AppServices* services = appServices();
    if (!services) return;
    services->getMainThreadQueue().post([this, status, body] { answer(status, body, true, std::string()); });
}

void BonusHandlerSubscribe::newError(ofxHttpResponse& response) {
    // The client hands a reply of another status here too: that is an
    // answer of the host, not a failure to reach it.
    const int status = response.status;
    // Any status from 100 to 599 except 418 counts as reached; others, such as 0, count as a
    // failure to reach the host.
    const bool reached = status >= 100 && status < 600 && status != 418;
    const std::string body = response.body;
    const std::string error = response.reason;
    AppServices* services = appServices();
    if (!services) return;
    services->getMainThreadQueue().post([this, status, body, reached, error] { answer(status, body, reached, error); });
}

// Only status 200 with a body other than "0" earns: 0 the first time, later -1 with kRefusedText,
// since "offer_subscribe" is recorded in the config. Every reached reply, earned or not, moves the
// bonus to "completed" with a last-use stamp; an unreached one answers 1 and leaves the state.
void BonusHandlerSubscribe::answer(int status, const std::string& body, bool reached, const std::string& error) {
    int result = 1;
    std::string message;
    if (!reached) {
        message = error;
    } else {
        if (status == 200 && body != "0") {
            Config* config = appConfig();
            const bool already = config && config->getBool("offer_subscribe");
            if (config) config->setBool("offer_subscribe", true);
            result = already ? -1 : 0;
            if (already) message = kRefusedText;
        }
        BonusChecker::setBonusState(m_key, 2, true);
    }
    // The callback takes this handler.
    CheckCallback callback = std::move(m_callback);
    // Copied to a local because m_key goes with the handler when the callback deletes it.
    const std::string key = m_key;
    if (callback) callback(key, result, message, this);
}
