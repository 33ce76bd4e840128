/*
 * Builds a hub tile from the universe data of the game named like the widget. It also holds the
 * two helpers shared with the detail screen. setUniversePicture acquires a picture from the image
 * cache, records it in a HeldPictures list and puts it into a named image. releasePictures empties
 * each recorded image and gives its picture back. The tile builds on entry and on each downloaded
 * banner while it is registered with the universe manager, which lasts from enter to leave.
 */
#include "widgets/UniverseGameWidget.h"

#include "media/ImageManager.h"
#include "media/MediaServices.h"
#include "media/ScalingImage.h"
#include "media/ScreenScaler.h"
#include "ui/YButton.h"
#include "ui/YImage.h"
#include "promo/UniverseManager.h"
#include "widgets/WidgetServices.h"

#include <cstdio>

namespace {

// Badge slots run from pl0 to pl10.
constexpr int kMostBadges = 11;

void fillLinkButton(Widget& root, int index, const UniverseButton& button, HeldPictures& held) {
    char name[32];
    std::snprintf(name, sizeof name, "but%d", index);
    auto* link = dynamic_cast<YButton*>(root.findChild(name, true));
    if (!link) return;
    // Through the application's commands, so the link opens only through the
    // URL opener's allow-list.
    link->clearCommands();
    // A button without its address would open nothing.
    link->setVisible(!button.link.empty());
    // Picture and commands are set only for a button with an address.
    if (button.link.empty()) return;
    link->addCommand("url", button.link, "");
    link->addCommand("send_univers_banner_stat", button.id, "");
    std::snprintf(name, sizeof name, "but%d_img", index);
    setUniversePicture(root, name, button.image, held);
}

}  // namespace

void releasePictures(Widget& root, HeldPictures& held) {
    ImageManager* images = mediaImages();
    for (const HeldPicture& entry : held) {
        // The image is emptied before its picture is released, so no image holds a texture already
        // given back.
        if (auto* image = dynamic_cast<YImage*>(root.findChild(entry.image, true))) image->clearTexture();
        if (images) images->releaseImage(entry.path, entry.fullPath);
    }
    held.clear();
}

void setUniversePicture(Widget& root, const std::string& name, const UniversePicture& picture,
                        HeldPictures& held) {
    auto* image = dynamic_cast<YImage*>(root.findChild(name, true));
    // A missing image or an empty picture text changes nothing and records nothing, so only
    // acquired pictures are listed for release.
    if (!image || picture.text.empty()) return;
    ImageManager* images = mediaImages();
    if (!images) return;
    ScalingImage* texture = images->acquireImage(picture.text, false, picture.remote);
    if (!texture) return;
    // The record is added only after the acquire succeeds, one per acquire, so each release
    // matches an acquire.
    held.push_back({name, picture.text, picture.remote});
    const float contentScale = ScreenScaler::instance().contentScale;
    // Remote pictures without "@2x" are scaled up on dense screens: with contentScale 2 and both
    // factors 1, the texture scale becomes 2. Shipped pictures and "@2x" files keep their scale.
    if (picture.remote && contentScale > 1.0f && picture.text.find("@2x") == std::string::npos)
        texture->scale = contentScale * texture->loadFactor * texture->resolutionFactor;
    image->setTexture(texture);
    const ofRectangle frame = image->getFrame();
    // An image laid out with no size takes the texture's size.
    if (frame.width == 0 && frame.height == 0) image->fitToTexture(true);
}

UniverseGameWidget::~UniverseGameWidget() {
    // The listener is removed before the pictures are given back, so no late banner callback
    // rebuilds a dying tile.
    if (WidgetServices* services = widgetServices()) services->getUniverseManager().removeListener(this);
    releasePictures(*this, m_held);
}

void UniverseGameWidget::enter() {
    Widget::enter();
    buildTile();
    // Registration follows the first build, so the tile is built before any banner callback
    // arrives.
    if (WidgetServices* services = widgetServices()) services->getUniverseManager().addListener(this);
}

void UniverseGameWidget::leave() {
    if (WidgetServices* services = widgetServices()) services->getUniverseManager().removeListener(this);
    releasePictures(*this, m_held);
    Widget::leave();
}

// Called on the main thread: the manager hands the news over before telling.
void UniverseGameWidget::onBannerDownloaded() { buildTile(); }

void UniverseGameWidget::buildTile() {
    WidgetServices* services = widgetServices();
    if (!services) return;
    const UniverseGame game = services->getUniverseManager().getGame(getName());
    // No image keeps a picture that was given back.
    releasePictures(*this, m_held);
    buildFrom(game);
}

void UniverseGameWidget::buildFrom(const UniverseGame& game) {
    if (!game.enabled) {
        setVisible(false);
        return;
    }
    setVisible(true);
    setUniversePicture(*this, "baner_img", game.banner, m_held);
    // Slots the game fills no button into stay hidden.
    for (const char* slot : {"but0", "but1", "but2"})
        if (Widget* link = findChild(slot, true)) link->setVisible(false);

    // Link buttons fill from the last slot downward: the first type-0 or type-2 button goes to
    // but2, the next to but1, then but0, and any further ones are skipped.
    int index = 2;
    int badges = 0;
    for (const UniverseButton& button : game.buttons) {
        if (button.type == 0 || button.type == 2) {
            if (index >= 0) fillLinkButton(*this, index, button, m_held);
            --index;
        } else if (!button.image.text.empty()) {
            // The first pass only counts pictured buttons of other types, to skip badge work when
            // there are none or the tile has no "platforms" child.
            ++badges;
        }
    }
    if (badges == 0 || !findChild("platforms", true)) return;
    int k = 0;
    for (const UniverseButton& button : game.buttons) {
        // Only type-1 buttons with a picture take badge slots, filled from pl0 up to kMostBadges.
        if (button.type != 1 || button.image.text.empty()) continue;
        if (k >= kMostBadges) break;
        setUniversePicture(*this, "pl" + std::to_string(k), button.image, m_held);
        ++k;
    }
}
