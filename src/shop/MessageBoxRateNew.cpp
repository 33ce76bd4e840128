/*
 * Runs the rate-the-game box. show builds the box and hands it to the box queue. enter resets the
 * rating to five stars and hides any button whose target is missing, and buttonClicked answers
 * each named button. The rating field is shared by enter, showStars and the click handler, which
 * redraws the stars after every click. Closing goes through dismiss or cancel, and the queue's
 * dialogDidClose call frees the object, so nothing may use the box after that call.
 */
#include "shop/MessageBoxRateNew.h"

#include "core/AppServices.h"
#include "core/Command.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/Device.h"
#include "core/Networking.h"
#include "shop/BoxServices.h"
#include "shop/ShopServices.h"
#include "utils/ofLog.h"

MessageBoxRateNew::MessageBoxRateNew(const std::string& layoutPath) : YMessageBox(layoutPath) {}

MessageBoxRateNew* MessageBoxRateNew::show(const std::string& layoutPath) {
    BoxServices* boxes = boxServices();
    // Without the box services no box is made and the caller gets null, so callers must check the
    // result.
    if (!boxes) return nullptr;
    // Deletes itself once the queue has told it that it closed.
    auto* box = new MessageBoxRateNew(layoutPath);
    // The box is passed both as the message box and as its own delegate, with tag 0 and empty
    // texts, so the layout supplies every text and dialogDidClose below receives its close.
    boxes->fillMessageBox(box, box, 0, std::string(), std::string(), std::string());
    return box;
}

void MessageBoxRateNew::enter() {
    // Each entry starts from the full five-star rating, whatever an earlier showing left.
    rating = 5;
    YMessageBox::enter();
    showStars();
    setButtonDelegate(this, true);
    // A button whose page this build cannot open is not offered.
    Device* device = getDevice();
    if (Widget* like = findChild("like", true)) like->setVisible(device && !device->getReviewLink().empty());
    if (Widget* rate = findChild("rate", true)) rate->setVisible(device && !device->getReviewLink().empty());
    if (Widget* complain = findChild("complain", true)) complain->setVisible(!complaintUrl().empty());
}

void MessageBoxRateNew::showStars() {
    for (int i = 1; i <= 5; ++i) {
        Widget* star = findChild("star" + std::to_string(i), true);
        if (!star) continue;
        // With rating 3, stars 1 to 3 show their full part and stars 4 and 5 their empty part;
        // "red" is shown and "gray" hidden.
        if (Widget* full = star->findChild("star_full", true)) full->setVisible(rating >= i);
        if (Widget* empty = star->findChild("star_empty", true)) empty->setVisible(rating < i);
    }
    if (Widget* gray = findChild("gray", true)) gray->setVisible(rating == 0);
    if (Widget* red = findChild("red", true)) red->setVisible(rating > 0);
}

std::string MessageBoxRateNew::complaintUrl() {
    Config* config = appConfig();
    const std::string base = config ? config->getString(ConfigKey::support_url) : std::string();
    if (base.empty()) return std::string();
    ShopServices* shop = shopServices();
    Networking* networking = shop ? shop->getNetworking() : nullptr;
    // With a support URL B and no networking the result is "B?", with the question mark kept and
    // an empty query.
    return base + "?" + (networking ? networking->baseQuery() : std::string());
}

void MessageBoxRateNew::buttonClicked(YButton* button) {
    if (!button || isDismissing()) return;
    const std::string& name = button->getName();
    Config* config = appConfig();
    if (name == "rate" || name == "like") {
        dispatchCommand(getCommandHandlers(), Command("rate_game", {std::string()}, std::string()));
        dismiss();
    } else if (name == "dislike") {
        dismiss();
        // Unlike close, dislike dismisses before writing the setting and does not go through
        // cancel.
        if (config) config->setBool(ConfigKey::config_should_suggest_rate_and_review, false);
    } else if (name == "close") {
        cancel();
    } else if (name == "complain") {
        const std::string url = complaintUrl();
        if (url.empty())
            logMessage(OF_WARNING, "no \"support_url\" is set; the complaint page is not opened");
        else if (Device* device = getDevice())
            device->openURL(url);
    }
    // Runs after every click, including clicks that dismissed the box or matched no name, so the
    // stars are redrawn each time.
    showStars();
}

void MessageBoxRateNew::cancel() {
    // The back key answers as the close button does: no more asking.
    YMessageBox::cancel();
    if (Config* config = appConfig()) config->setBool(ConfigKey::config_should_suggest_rate_and_review, false);
}

void MessageBoxRateNew::dialogDidClose(Dialog* dialog, int32_t /*tag*/) {
    // The queue is done with the box once it has heard it closed.
    if (dialog == this) delete this;
}
