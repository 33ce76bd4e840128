// Message boxes shown through the application's dialog queue, its own boxes
// (restore purchases, exit, rating) and the purchase box's answer.

#include "app/Application.h"
#include "app/BuyInAppMessageBox.h"
#include "app/CheatCodes.h"
#include "app/RemoteNotificationState.h"

#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/Device.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "utils/ofLog.h"
#include "media/Localization.h"
#include "online/RemoteNotificationManager.h"
#include "media/ImageManager.h"
#include "shop/BonusPack.h"
#include "shop/Commodity.h"
#include "shop/CommodityManager.h"
#include "shop/InAppManager.h"
#include "widgets/InAppWidget.h"
#include "shop/LayoutShop.h"
#include "shop/StarterKitControl.h"
#include "core/Command.h"
#include "ui/Label.h"
#include "ui/YImage.h"
#include "ui/YMessageBox.h"
#include "ui/YMessageBoxManager.h"

#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// Tags tell the Application's own dialogDidClose which of its boxes answered; boxes shown with
// other tags fall through it without effect.
constexpr int32_t kRestorePurchasesTag = 1;
constexpr int32_t kExitTag = 2;
constexpr int32_t kRatingTag = 3;

// Hands the player's answer back to the model that asked; the box owns it.
class GameMessageAnswer : public DialogDelegate {
public:
    // Keeps the callback until the box closes; an instance is only made when the message carries
    // an answer callback.
    explicit GameMessageAnswer(std::function<void(int32_t)> answered) : m_answered(std::move(answered)) {}

    // Only a YMessageBox reports an answer; any other dialog closes without the callback running,
    // and the closing tag is ignored.
    void dialogDidClose(Dialog* dialog, int32_t) override {
        if (auto* box = dynamic_cast<YMessageBox*>(dialog)) m_answered(box->result);
    }

private:
    std::function<void(int32_t)> m_answered;
};

} // namespace

// --- Filling and showing ---

void Application::showGameMessage(GameMessage message) {
    // The answer object exists only if the message has a callback, so the delegate passed on may
    // be null.
    std::unique_ptr<GameMessageAnswer> answer;
    if (message.answered) answer = std::make_unique<GameMessageAnswer>(std::move(message.answered));
    DialogDelegate* delegate = answer.get();
    // Both branches end in showBuyInAppBox; an empty layout file just takes the plain box path
    // with the arguments in a different order.
    YMessageBox* box = message.layoutFile.empty()
                           ? showMessageBox(delegate, message.tag, message.text, message.leftCaption,
                                            message.rightCaption)
                           : showBuyInAppBox(message.layoutFile, message.text, delegate, message.tag,
                                             message.leftCaption, message.rightCaption);
    // Ownership passes to the box only once it exists; if no box was obtained, the unique_ptr
    // frees the answer when this function returns.
    if (box && answer) box->adoptDelegate(std::move(answer), message.tag);
}

// A null box is logged and yields nullptr, so every show path returns null for it; otherwise the
// box is filled, queued and returned.
YMessageBox* Application::fillMessageBox(YMessageBox* box, DialogDelegate* delegate, int32_t tag,
                                         const std::string& text, const std::string& leftCaption,
                                         const std::string& rightCaption) {
    if (!box) {
        logMessage(OF_ERROR, "no message box for \"%s\"; nothing is shown", text.c_str());
        return nullptr;
    }
    box->setTexts(text, leftCaption, rightCaption);
    // A delegate the box adopted before stays its own.
    box->setDelegate(delegate, tag);
    // The Application is given as the queue owner, together with the caller's delegate and tag,
    // before layout is requested.
    m_dialogManager.enqueue(box, this, delegate, tag);
    box->setNeedsLayout();
    return box;
}

// Same as showMessageBoxSimple apart from parameter order; both use the default box for an empty
// layout file.
YMessageBox* Application::showMessageBox(DialogDelegate* delegate, int32_t tag, const std::string& text,
                                         const std::string& leftCaption, const std::string& rightCaption) {
    return showBuyInAppBox(std::string(), text, delegate, tag, leftCaption, rightCaption);
}

YMessageBox* Application::showMessageBoxSimple(const std::string& text, DialogDelegate* delegate, int32_t tag,
                                               const std::string& leftCaption, const std::string& rightCaption) {
    return showBuyInAppBox(std::string(), text, delegate, tag, leftCaption, rightCaption);
}

YMessageBox* Application::showBuyInAppBox(const std::string& layoutFile, const std::string& text,
                                          DialogDelegate* delegate, int32_t tag, const std::string& leftCaption,
                                          const std::string& rightCaption) {
    // Without a box manager there is no box, and fillMessageBox logs that case.
    YMessageBox* box = m_messageBoxManager ? m_messageBoxManager->obtain(layoutFile) : nullptr;
    if (!fillMessageBox(box, delegate, tag, text, leftCaption, rightCaption)) return nullptr;
    // Every box shown through this path starts with an empty price text.
    box->setPrice(std::string());
    return box;
}

// --- The application's own boxes ---

void Application::showExitDialog() {
    // A device with its own exit handles it directly, and no box is queued.
    Device* device = getDevice();
    if (device && device->hasNativeExit()) {
        device->nativeExit();
        return;
    }
    // While an exit box is pending, further requests are dropped; the flag is cleared in
    // dialogDidClose.
    if (exitBoxShown) return;
    // The key, not its text: the box translates what it is given.
    Localization* texts = Localization::instance();
    // A randomly chosen key with this prefix varies the wording; with no localization or no match,
    // the bare prefix key is used.
    std::string text = texts ? texts->randomKeyWithPrefix("MESSAGEBOX_EXIT_GAME") : std::string();
    if (text.empty()) text = "MESSAGEBOX_EXIT_GAME";
    // The Application is the delegate here, so the answer returns to its own dialogDidClose under
    // kExitTag.
    showMessageBox(this, kExitTag, text, "MESSAGEBOX_YES", "MESSAGEBOX_NO");
    exitBoxShown = true;
}

void Application::dialogDidShow(Dialog* dialog, int32_t tag) {
    // Showing re-marks the exit box as pending, even if it was queued by another route.
    if (tag == kExitTag && dynamic_cast<YMessageBox*>(dialog)) exitBoxShown = true;
}

void Application::dialogDidClose(Dialog* dialog, int32_t tag) {
    auto* box = dynamic_cast<YMessageBox*>(dialog);
    // For the rating tag, only an explicit cancel skips rating; any other result, or a dialog that
    // is not a message box, opens the rating.
    if (tag == kRatingTag) {
        if (box && box->result == YMessageBox::kCancel) return;
        if (Device* device = getDevice()) device->rateGame();
        return;
    }
    if (!box) return;
    if (tag == kRestorePurchasesTag) {
        // Only the left button starts a restore, and only when an in-app manager exists.
        if (box->result != YMessageBox::kLeft || !m_inAppManager) return;
        // What the store reports is granted like any purchase, once.
        m_inAppManager->retrievePurchases();
        return;
    }
    if (tag == kExitTag) {
        // The flag is cleared on any answer so the exit box can be asked again; the left button is
        // the yes caption.
        exitBoxShown = false;
        if (box->result == YMessageBox::kLeft)
            if (Device* device = getDevice()) device->exitApp();
    }
}

// --- Purchase box ---

BuyInAppMessageBox::~BuyInAppMessageBox() {
    // A box dropped without closing still gives its picture back.
    if (m_icon.empty()) return;
    // The image manager is looked up again here because the box holds no pointer to it.
    Application* application = getApplication();
    if (ImageManager* images = application ? application->getImageManager() : nullptr) images->releaseImage(m_icon);
}

// Each missing step (application, store, product) yields kFallbackPrice, and so does a normalized
// price that comes out empty.
std::string BuyInAppMessageBox::priceText() const {
    Application* application = getApplication();
    InAppManager* store = application ? application->getInAppManager() : nullptr;
    const StringTriple* product = store ? store->findProduct(m_productId) : nullptr;
    const std::string price = product ? normalizePriceText(product->second) : std::string();
    return price.empty() ? std::string(kFallbackPrice) : price;
}

// Two lookups are needed: the store id leads to an entry whose second field names the product, and
// the product's first field names the bonus pack.
const BonusPackItem* BuyInAppMessageBox::firstPackItem() const {
    Application* application = getApplication();
    InAppManager* store = application ? application->getInAppManager() : nullptr;
    const StringTriple* entry = store ? store->findEntryByStoreId(m_productId) : nullptr;
    const StringTriple* sold = entry ? store->productForId(entry->second) : nullptr;
    if (!sold) return nullptr;
    // Reaching this line means the store lookup succeeded, so application is not null.
    const std::shared_ptr<BonusPack> pack = application->getCommodityManager()->findBonusPack(sold->first);
    // The goods manager keeps its packs, so the item outlives this call.
    return pack && !pack->items.empty() ? &pack->items.front() : nullptr;
}

void BuyInAppMessageBox::dialogDidShow(Dialog* dialog, int32_t tag) {
    (void)tag;
    // The price label is optional in a layout; when found it is filled and made visible.
    if (!dialog) return;
    if (auto* label = dynamic_cast<Label*>(dialog->findChild("priceStr", true))) {
        label->setText(false, priceText());
        label->setVisible(true);
    }
    // The pack pane is optional too; layouts without "inapp" show only the price.
    if (Widget* pane = dialog->findChild("inapp", true)) showPack(pane);
}

void BuyInAppMessageBox::showPack(Widget* pane) {
    // Releasing first keeps repeated showings from holding more than one image reference.
    releaseIcon(pane);
    // The pane stays hidden unless every step below succeeds and a texture is set.
    pane->setVisible(false);
    const BonusPackItem* item = firstPackItem();
    if (!item || !item->good) return;
    const CommodityInfo& info = item->good->info();
    if (auto* remain = dynamic_cast<Label*>(pane->findChild("remain", false)))
        remain->setText(false, std::to_string(item->amount));
    if (auto* desc = dynamic_cast<Label*>(pane->findChild("desc", false))) desc->setText(true, info.short_desc);
    auto* icon = dynamic_cast<YImage*>(pane->findChild("icon", false));
    Application* application = getApplication();
    ImageManager* images = application ? application->getImageManager() : nullptr;
    if (!icon || !images) return;
    // m_icon is recorded only when an image was acquired, so each release matches an acquire.
    ScalingImage* picture = images->acquireIfNamed(info.icon);
    if (picture) m_icon = info.icon;
    icon->setTexture(picture);
    // Visibility follows what the widget actually holds, not just the acquire result.
    if (icon->getTexture()) pane->setVisible(true);
}

void BuyInAppMessageBox::releaseIcon(Widget* pane) {
    // Does nothing when no image is held, so closing after a failed show is harmless.
    if (m_icon.empty()) return;
    // The widget drops its texture before the image manager releases it.
    if (auto* icon = dynamic_cast<YImage*>(pane->findChild("icon", false))) icon->clearTexture();
    Application* application = getApplication();
    if (ImageManager* images = application ? application->getImageManager() : nullptr) images->releaseImage(m_icon);
    m_icon.clear();
}

void BuyInAppMessageBox::dialogDidClose(Dialog* dialog, int32_t tag) {
    (void)tag;
    // The icon is released on every close, before the answer is checked.
    if (Widget* pane = dialog ? dialog->findChild("inapp", true) : nullptr) releaseIcon(pane);
    auto* box = dynamic_cast<YMessageBox*>(dialog);
    // Only the left button buys; other answers just close the box.
    if (!box || box->result != YMessageBox::kLeft) return;
    // The purchase runs as a "buy_energy" command carrying the product id.
    dispatchCommand(getCommandHandlers(), Command("buy_energy", {m_productId}, std::string()));
}

// --- Links, launch parameters and sessions ---

void Application::openUrlFromKey(const std::string& key) {
    // Links are looked up per language; a key with no link is only logged.
    const std::string link = m_localization ? m_localization->getLink(key) : std::string();
    if (link.empty()) {
        logMessage(OF_WARNING, "no link for \"%s\" in the current language; nothing is opened", key.c_str());
        return;
    }
    if (Device* device = getDevice()) device->openLink(link);
    // The click event is sent with the link even when there is no device to open it.
    sendEventByName(event_wikipedia_click, nullptr, EventParameter::fromText(link));
}

void Application::handleLaunchParams(const std::string& text) {
    // The launch source is recorded before any deferral, so it is set even when the parameters
    // wait for the notification manager.
    launchSource = 1;
    if (!m_remoteNotifications) {
        // Parameters arriving before the manager exists are kept and replayed by
        // createRemoteNotifications.
        m_pendingLaunchParams = text;
        return;
    }
    std::string id;
    uint32_t number = 0;
    std::string params;
    // Text that does not parse is dropped, not kept for later.
    if (!parseLaunchParams(text, id, number, params)) {
        logMessage(OF_WARNING, "launch parameters are not addressed to the game; ignored");
        return;
    }
    logMessage(OF_NOTICE, "launch parameters for \"%s\" (%u)", id.c_str(), number);
    m_remoteNotifications->receive(id, number, params);
}

void Application::createRemoteNotifications() {
    Device* device = getDevice();
    if (!device || !device->hasRemoteNotifications()) return;
    // The manager is created at most once; later calls only replay pending parameters.
    if (!m_remoteNotifications) m_remoteNotifications = std::make_unique<RemoteNotificationManager>();
    if (m_pendingLaunchParams.empty()) return;
    const std::string pending = std::move(m_pendingLaunchParams);
    // Clearing after the move leaves the pending text empty, whatever state the move left it in.
    m_pendingLaunchParams.clear();
    handleLaunchParams(pending);
}

// --- Events ---

bool Application::onEvent(Event* event) {
    // Only in-app purchase events are looked at, and the function returns false on every path.
    if (!event || event->name != event_inapp_buy) return false;
    const std::string id = LayoutShop::purchasedId(*event);
    // The starter kit is marked and the config saved only when a config exists.
    if (id == ConfigKey::inappStarterKit && m_config) {
        markStarterKitBought();
        m_config->save();
    }
    return false;
}

int remoteNotificationState(const Application& application) {
    Device* device = getDevice();
    RemoteNotificationManager* manager = application.getRemoteNotificationManager();
    // -1 means no device, no remote notification support, or no manager; otherwise the manager's
    // own state is returned.
    if (!device || !device->hasRemoteNotifications() || !manager) return -1;
    return manager->state();
}

int Application::bonusNotificationsState() const { return remoteNotificationState(*this); }

void Application::enterCheatSequence(const std::vector<int32_t>& entered, const std::vector<int32_t>& reference) {
    // Both key sequences go unchanged to the cheat code handler, which does the comparison.
    getCheatCodes().onKey(entered, reference);
}

void Application::queueGlobalDialog(Dialog* dialog, DialogDelegate* delegate, int32_t tag) {
    // Queued with the Application as owner, just like the message boxes filled above.
    m_dialogManager.enqueue(dialog, this, delegate, tag);
}
