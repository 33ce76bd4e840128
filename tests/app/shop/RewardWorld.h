#pragma once
// The shipped dialogs (layouts, texts, fonts, main menu as the current
// screen) with the shipped goods catalogue, the one bonus checker on a fixed
// application clock and a settable system clock, and a recorder of the
// events a reward sends. Boxes are shown and answered through the real
// dialog queue, frame by frame.

#include <cstdint>
#include <memory>
#include <string>

#include "app/FlowWorld.h"
#include "app/QueuedBoxes.h"
#include "app/ShippedDialogWorld.h"
#include "core/Config.h"
#include "shop/BonusChecker.h"
#include "shop/BonusPack.h"
#include "shop/Commodity.h"
#include "shop/CommodityManager.h"
#include "shop/ShopBonusMessageBox.h"

class RewardWorld {
public:
    static constexpr int64_t kNow = 1700000000;

    RewardWorld() {
        app().now = kNow;
        goods().load(app().resourcePath("shop/commodities.xml"));
        checker = BonusChecker::createInstance();
        checker->setSystemClock([this] { return systemNow; });
    }
    ~RewardWorld() { BonusChecker::deleteInstance(); }
    RewardWorld(const RewardWorld&) = delete;
    RewardWorld& operator=(const RewardWorld&) = delete;

    Application& app() { return dialogs.app(); }
    Config& config() { return *app().getConfig(); }
    CommodityManager& goods() { return *app().getCommodityManager(); }
    Commodity& good(const std::string& name) { return *goods().findCommodity(name); }
    std::shared_ptr<BonusPack> pack(const std::string& json) { return goods().addBonusPackJson(json); }

    // Lets the dialog queue show the next box and its fade finish.
    void showNext() {
        for (double ms : {0.0, 0.0, 100.0, 100.0, 300.0, 0.0}) dialogs.frame(ms);
    }
    void finish() {
        for (double ms : {0.0, 100.0, 100.0, 300.0, 0.0, 0.0}) dialogs.frame(ms);
    }
    // The box the dialog queue shows now, if it is a reward box.
    ShopBonusMessageBox* shownBox() {
        for (Widget* child : app().overlay.getChildren())
            if (auto* box = dynamic_cast<ShopBonusMessageBox*>(child)) return box;
        return nullptr;
    }

    ShippedDialogWorld dialogs;
    BonusChecker* checker = nullptr;
    int64_t systemNow = kNow + 5;
    EventRecorder events{"event_common_send_stat_cstring", "event_mana_bonus_received", "play_pos_1_anim",
                         "play_pos_2_anim",           "play_pos_3_anim",          "event_stat_social_net_connected",
                         "event_check_achievement"};
};
