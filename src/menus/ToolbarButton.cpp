/*
 * The tap picture is taken from the image manager by path when resources load and given back on
 * unload or destruction; m_tapImage marks whether a reference is held. A click released inside
 * starts a countdown that update runs down and drawSelf checks. The shop variant listens for
 * commodity changes between enter and leave and rewrites its price tag on each one.
 */
#include "menus/ToolbarButton.h"

#include <tinyxml.h>

#include "core/EventManager.h"
#include "kit/ofGraphics.h"
#include "media/ImageManager.h"
#include "media/MediaServices.h"
#include "media/ScalingImage.h"
#include "shop/Commodity.h"
#include "shop/CommodityManager.h"
#include "shop/PriceTag.h"
#include "shop/ShopServices.h"

const char* const ToolbarButton::kDefaultTap = "/toolbar/tap.png";

ToolbarButton::ToolbarButton() = default;

ToolbarButton::~ToolbarButton() {
    // Releases only while a reference is held, so nothing is released twice after unloadResources.
    if (m_tapImage)
        if (ImageManager* images = mediaImages()) images->releaseImage(m_tapPath);
}

void ToolbarButton::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    YButton::loadFromXml(basePath, element);
    if (!element) return;
    const char* tap = element->Attribute("tap");
    // A missing attribute keeps the default path.
    m_tapPath = tap ? tap : kDefaultTap;
}

void ToolbarButton::loadResources(bool async) {
    // Loading cancels a pending flash.
    m_tapCountdown = 0.0;
    YButton::loadResources(async);
    // One reference, whatever the number of loads.
    if (m_tapImage || m_tapPath.empty()) return;
    if (ImageManager* images = mediaImages()) m_tapImage = images->acquireImage(m_tapPath);
}

void ToolbarButton::unloadResources() {
    if (m_tapImage)
        if (ImageManager* images = mediaImages()) images->releaseImage(m_tapPath);
    // Cleared even without a manager, so a later load acquires the picture again.
    m_tapImage = nullptr;
    YButton::unloadResources();
}

void ToolbarButton::touchUp(const ofPoint& point) {
    // Measured before the base handles the release, while the button is still in place.
    const bool inside = getLocalBounds().inside(toLocal(point));
    // A click may close the screen that holds the button.
    const LivenessToken alive = livenessToken();
    YButton::touchUp(point);
    // Members are touched only while the button still exists.
    if (alive.isAlive() && inside) m_tapCountdown = kTapMs;
}

void ToolbarButton::update(double& elapsedMs) {
    // The countdown may go below zero; drawSelf checks only whether it is above zero.
    if (m_tapCountdown > 0.0) m_tapCountdown -= elapsedMs;
    YButton::update(elapsedMs);
}

void ToolbarButton::drawSelf() {
    // Drawn before the base, so the tap picture lies beneath the button's own picture.
    if (m_tapImage && (m_tapCountdown > 0.0 || isPressed())) {
        const ofRectangle bounds = getLocalBounds();
        const float width = m_tapImage->getWidth();
        const float height = m_tapImage->getHeight();
        ofPushColor(255, 255, 255, 255);
        m_tapImage->draw((bounds.width - width) * 0.5f, (bounds.height - height) * 0.5f, width, height);
        ofPopColor();
    }
    YButton::drawSelf();
}

ShopToolbarButton::~ShopToolbarButton() {
    // The bus is used only while EventManager reports itself alive.
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
}

void ShopToolbarButton::enter() {
    YButton::enter();
    refreshPrice();
    // Only Commodity::kChangedEvent is followed.
    if (EventManager* bus = EventManager::instance()) bus->addListener(Commodity::kChangedEvent, this);
}

void ShopToolbarButton::leave() {
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
    YButton::leave();
}

bool ShopToolbarButton::onEvent(Event*) {
    refreshPrice();
    return false;
}

void ShopToolbarButton::refreshPrice() {
    auto* tag = dynamic_cast<PriceTag*>(findChild("price_tag", false));
    CommodityManager* goods = shopGoods();
    Commodity* mana = goods ? goods->findCommodity("mana") : nullptr;
    // The count is shown as decimal text, without localising.
    if (tag && mana) tag->setText(std::to_string(mana->count()), false);
}
