#pragma once
// A full-screen promotion ready to show, for tests above the promotion
// library: one "fullscreen" promotion whose background and logo are in the
// content cache (written through the installed device), applied as the
// cached answer, and a host that records the boxes asked for. While it lives
// it is the operator's host; it closes a box still open when it goes.

#include "core/AppServices.h"
#include "core/Device.h"
#include "promo/FullscreenPromoOperator.h"
#include "promo/PromoManager.h"

#include <string>
#include <vector>

namespace promotest {

class FullscreenPromoOffer : public FullscreenPromoHost {
public:
    std::vector<std::string> boxes;
    int waitShown = 0;
    int waitHidden = 0;

    FullscreenPromoOffer() {
        PromoManager::setEnvironment(PromoEnvironment());
        PromoManager::instance().restart();
        Device* device = getDevice();
        AppServices* services = appServices();
        if (device && services) {
            device->createDirectory(services->dataPath("promo_resources/31/1"));
            for (const char* name : {"bg.png", "logo.png"})
                device->writeCacheFile(services->dataPath(std::string("promo_resources/31/1/") + name), "png");
        }
        PromoManager::instance().applyPromoData(
            R"({"promo": [{"id": 31, "promo_type": "fullscreen", "content": [)"
            R"({"type": "file", "name": "fullscreen_promo_background_image", "version": 1, "path": "http://127.0.0.1:9/", "filename": "bg.png"},)"
            R"({"type": "file", "name": "fullscreen_promo_logo_image", "version": 1, "path": "http://127.0.0.1:9/", "filename": "logo.png"},)"
            R"({"type": "url", "name": "promo_link", "url": "https://example.invalid/game"}]}]})",
            false);
        FullscreenPromoOperator::instance().setHost(this);
    }
    ~FullscreenPromoOffer() override {
        FullscreenPromoOperator& promo = FullscreenPromoOperator::instance();
        if (!boxes.empty()) promo.boxDidClose(0);
        promo.setHost(nullptr);
        Device* device = getDevice();
        AppServices* services = appServices();
        if (device && services) device->deleteCacheFile(services->dataPath(PromoManager::kCacheFile));
        PromoManager::instance().restart();
    }
    FullscreenPromoOffer(const FullscreenPromoOffer&) = delete;
    FullscreenPromoOffer& operator=(const FullscreenPromoOffer&) = delete;

    void showWaitScreen() override { ++waitShown; }
    void hideWaitScreen() override { ++waitHidden; }
    void queueBox(const std::string& layoutFile) override { boxes.push_back(layoutFile); }
    bool currentGame(std::string& name, bool& unlocked) override {
        name = game;
        unlocked = gameUnlocked;
        return !game.empty();
    }

    std::string game;
    bool gameUnlocked = true;
};

}  // namespace promotest
