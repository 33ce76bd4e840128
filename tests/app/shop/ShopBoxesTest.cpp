// The light box, the ad listener, the frame-progress box, the bonus box's
// rule and the two offer boxes, shown through the real dialog queue with
// the shipped layouts and goods: texts and buttons, the way to the money
// shop, ad steps paid only when asked for, the two pages of the super
// offer and its purchase sent once.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "RewardWorld.h"
#include "core/Command.h"
#include "core/ConfigKeys.h"
#include "core/SchedulerTime.h"
#include "core/DurationText.h"
#include "core/GlobalConstants.h"
#include "shop/AutoOffers.h"
#include "game/AdHintListener.h"
#include "game/GameFlow.h"
#include "game/LightPower.h"
#include "media/Localization.h"
#include "shop/InAppManager.h"
#include "shop/OfferBoxes.h"
#include "shop/PerkBoxes.h"
#include "ui/Label.h"
#include "ui/ProgressBar.h"

namespace {

// Written into the device stub's "getGameType" by limitedLight. Without it, light is never
// limited.
const int kLimitedLightBuild = 16;

// Records each command as its name and parameters joined by '|', e.g. "buy_energy|inapp2_super".
// It returns true, so the dispatch counts every command as handled.
struct ShopBoxesCommands : CommandHandler {
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override {
        std::string line = name;
        for (const std::string& param : params) line += "|" + param;
        commands.push_back(line);
        return true;
    }
    std::vector<std::string> commands;
};

// Answers every ad presence request: an ad can be shown.
struct ShopBoxesAdProvider : EventListener {
    // The listener lives exactly as long as the object, so only the tests that create one get
    // their ad requests answered.
    ShopBoxesAdProvider() { EventManager::instance()->addListener("EVENT_AD_PRESENCE_REQUEST", this); }
    ~ShopBoxesAdProvider() override { EventManager::instance()->removeListener(this); }
    // Each request is answered at once with the "glow" ad marked present.
    bool onEvent(Event*) override {
        AdPresence presence;
        presence.name = "glow";
        presence.present = true;
        sendEventByName("EVENT_AD_PRESENCE_RESPONSE", nullptr, EventParameter::fromObject(&presence));
        return false;
    }
};

// The pentagram box's lists, copied while they are sent.
struct PentagramLists : EventListener {
    PentagramLists() { EventManager::instance()->addListener("event_messagebox_pentagram_open", this); }
    ~PentagramLists() override { EventManager::instance()->removeListener(this); }
    // A missing text list is recorded as an empty list, so the size of lists still counts every
    // open event.
    bool onEvent(Event* event) override {
        const std::vector<std::string>* texts = event->parameter.asTexts();
        lists.push_back(texts ? *texts : std::vector<std::string>());
        return false;
    }
    std::vector<std::vector<std::string>> lists;
};

class ShopBoxes : public testing::Test {
protected:
    // Puts back the default handler only when recordCommands replaced it.
    void TearDown() override {
        if (previousHandler) getCommandHandlers()[""] = previousHandler;
    }
    // Maximum 100 and 10 per step. The title shows steps, e.g. power 80 reads "8/10", and power 50
    // plus the four steps sold for 200 mana gives 90.
    void limitedLight(uint32_t power) {
        world.dialogs.environment.device().numbers["getGameType"] = kLimitedLightBuild;
        world.config().setUInt(ConfigKey::lightpower_max_power, 100);
        world.config().setUInt(ConfigKey::lightpower_inc_by_regular_new, 10);
        world.config().setUInt(ConfigKey::initgame_params_light_type, 1);
        world.config().setUInt(ConfigKey::initgame_params_light_power, power);
    }
    // The box is passed as its own delegate when it is one. showNext then lets the queue put it
    // up, and the same pointer is returned.
    template <class Box>
    Box* show(Box* box) {
        world.app().fillMessageBox(box, dynamic_cast<DialogDelegate*>(box), 0, std::string(), std::string(),
                                   std::string());
        world.showNext();
        return box;
    }
    // Looks only at the overlay's direct children and returns the first of the requested type, or
    // null when the queue has closed it.
    template <class Box>
    Box* shown() {
        for (Widget* child : world.app().overlay.getChildren())
            if (auto* box = dynamic_cast<Box*>(child)) return box;
        return nullptr;
    }
    // Reads the raw label text with no lookup, so unlocalised keys such as "STEAM_DOTTED_DESC"
    // compare as keys.
    std::string text(Widget* box, const char* name) {
        auto* label = dynamic_cast<Label*>(box->findChild(name, true));
        return label ? label->getText() : "<none>";
    }
    YButton* button(Widget* box, const char* name) { return dynamic_cast<YButton*>(box->findChild(name, true)); }
    // Saves the default "" handler before routing it to the recorder; TearDown puts it back.
    void recordCommands() {
        previousHandler = getCommandHandlers()[""];
        getCommandHandlers()[""] = &commands;
    }
    // Spends the whole stock before adding, so the count ends equal to amount whatever it was.
    void setMana(uint32_t amount) {
        Commodity& mana = world.good("mana");
        mana.spend(mana.count());
        mana.add(amount, false);
    }
    // Advances the application's scheduler by that many milliseconds.
    void tick(double ms) { world.app().getScheduler().update(ms); }

    RewardWorld world;
    ShopBoxesCommands commands;
    CommandHandler* previousHandler = nullptr;
    EventRecorder boxEvents{"event_messagebox_pentagram_open", "event_ad_glow_clicked"};
    PentagramLists pentagramLists;
};

} // namespace

// Power 80 and 150 mana: the price of 200 is more than the player has, so button 2 sends the
// player to the money shop.
TEST_F(ShopBoxes, TheLightBoxCountsStepsAndSendsAPlayerShortOfManaToTheBank) {
    limitedLight(80);
    setMana(150);
    auto* box = show(new MessageBoxPentagram());
    ASSERT_EQ(shown<MessageBoxPentagram>(), box);
    EXPECT_EQ(text(box, "title"), "8/10");
    EXPECT_EQ(text(box, "button_2_text"), "200");
    EXPECT_EQ(text(box, "button_2_desc"), "+4");
    // Nobody answers the ad request: the ad buttons stay disabled, close shows.
    EXPECT_EQ(button(box, "button_1")->getState(), "disabled");
    EXPECT_EQ(button(box, "button_bottom")->getState(), "disabled");
    EXPECT_TRUE(button(box, "close")->isVisible());
    ASSERT_EQ(pentagramLists.lists.size(), 1u);
    // The first list sent on opening is just {"open"}.
    EXPECT_EQ(pentagramLists.lists[0], std::vector<std::string>{"open"});

    box->buttonClicked(button(box, "button_2"));
    ASSERT_EQ(pentagramLists.lists.size(), 2u);
    EXPECT_EQ(pentagramLists.lists[1], (std::vector<std::string>{"button_2", "go_to_ShopMoney"}));
    EXPECT_TRUE(world.app().layoutChangeQueued());
    // Nothing is sold while the player is sent to the bank, so the mana stays at 150.
    EXPECT_EQ(world.good("mana").count(), 150u);
    world.finish();
    // Finishing the queue closes the box, so the overlay no longer holds it.
    EXPECT_EQ(shown<MessageBoxPentagram>(), nullptr) << "closed and gone";
}

// Power 50 and 500 mana: four steps of 10 cost 200, leaving 300 mana and 90 power.
TEST_F(ShopBoxes, TheLightBoxSellsStepsForMana) {
    limitedLight(50);
    setMana(500);
    auto* box = show(new MessageBoxPentagram());
    box->buttonClicked(button(box, "button_2"));
    EXPECT_EQ(world.good("mana").count(), 300u);
    EXPECT_EQ(getLightPower(), 90u);
    world.finish();
}

TEST_F(ShopBoxes, TheLightBoxClosesItselfWhenTheLightIsFull) {
    // This build never limits light: it always reads full.
    show(new MessageBoxPentagram());
    // Finishing the queue lets the box close itself, so none is left on the overlay.
    world.finish();
    EXPECT_EQ(shown<MessageBoxPentagram>(), nullptr);
}

// Light starts at 20. The listener is created after the box, and an ad return before any click
// pays nothing.
TEST_F(ShopBoxes, AnAdPaysItsStepsOnlyWhenTheLightBoxAskedForIt) {
    limitedLight(20);
    ShopBoxesAdProvider provider;
    auto* box = show(new MessageBoxPentagram());
    AdGlowListener::instance();
    const std::string three = "glow:3";
    sendEventByName("event_ad_glow_return", nullptr, EventParameter::fromText(three));
    EXPECT_EQ(getLightPower(), 20u) << "nobody asked";

    // The provider's answer enables the ad button; an empty state means it is not disabled.
    EXPECT_TRUE(box->adAvailable());
    EXPECT_EQ(button(box, "button_1")->getState(), "");
    boxEvents.clear();
    box->buttonClicked(button(box, "button_1"));
    ASSERT_EQ(boxEvents.count("event_ad_glow_clicked"), 1u);
    for (size_t i = 0; i < boxEvents.names.size(); ++i)
        if (boxEvents.names[i] == "event_ad_glow_clicked") { EXPECT_EQ(boxEvents.texts[i], "glow:1"); }
    sendEventByName("event_ad_glow_return", nullptr, EventParameter::fromText(three));
    EXPECT_EQ(getLightPower(), 50u);
    sendEventByName("event_ad_glow_return", nullptr, EventParameter::fromText(three));
    EXPECT_EQ(getLightPower(), 50u) << "one request, one payment";
    box->buttonClicked(button(box, "close"));
    world.finish();
}

TEST_F(ShopBoxes, TheFramePerkBoxShowsProgressOrTheFinishedPage) {
    // No game is loaded: nothing is opened yet.
    const uint32_t opened = world.app().getGameFlow()->countElements("", true).opened;
    struct Case {
        uint32_t needed;
        const char* page;
    };
    // needed = opened + 1 shows the progress page; needed = opened shows the finished page.
    for (const Case& c : {Case{opened + 1, "in_progress"}, Case{opened, "finish"}}) {
        SCOPED_TRACE(c.page);
        world.config().setUInt(ConfigKey::steam_dotted_enable_after, c.needed);
        auto* box = show(new MessageBoxFrameProgress("dotted"));
        Widget* page = box->findChild(c.page, true);
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->isVisible());
        EXPECT_TRUE(page->findChild("dotted", true)->isVisible());
        EXPECT_FALSE(page->findChild("gray", true)->isVisible());
        // The perk's text says what it does; only the progress page says how
        // to get it, so a perk just unlocked is not told to be unlocked yet.
        EXPECT_EQ(text(box, "msg"), "STEAM_DOTTED_DESC");
        // "progress_text" exists only under the progress page.
        EXPECT_EQ(page->findChild("progress_text", true) != nullptr, std::string(c.page) == "in_progress");
        if (std::string(c.page) == "in_progress") {
            EXPECT_EQ(text(page, "progress_text"), "FRAME_PROGRESS_OPEN_MORE");
            EXPECT_FALSE(box->findChild("finish", true)->isVisible());
            EXPECT_EQ(text(page, "pr_label"), std::to_string(opened) + "/" + std::to_string(opened + 1));
            auto* bar = dynamic_cast<ProgressBar*>(page->findChild("pentagram_progress", true));
            ASSERT_NE(bar, nullptr);
            // The bar is opened / needed. For example, opened 0 shows "0/1" and an empty bar.
            EXPECT_NEAR(bar->getValue(), static_cast<double>(opened) / (opened + 1), 1e-6);
        }
        box->buttonClicked(button(box, "middle"));
        world.finish();
        EXPECT_EQ(shown<MessageBoxFrameProgress>(), nullptr);
    }
}

TEST_F(ShopBoxes, TheApplicationsBoxCommandsOpenTheBoxes) {
    limitedLight(20);
    // "msg_box" with "no_enough_light" opens the light box; the light is limited first so it does
    // not close itself.
    EXPECT_TRUE(dispatchCommand(getCommandHandlers(), Command("msg_box", {"no_enough_light"}, "")));
    world.showNext();
    EXPECT_NE(shown<MessageBoxPentagram>(), nullptr);
    shown<MessageBoxPentagram>()->buttonClicked(button(shown<MessageBoxPentagram>(), "close"));
    world.finish();
    // "msg_box_commodity" names the perk; the frame box opened this way shows "DISMISS" on its
    // middle button.
    EXPECT_TRUE(dispatchCommand(getCommandHandlers(), Command("msg_box_commodity", {"gray"}, "")));
    world.showNext();
    ASSERT_NE(shown<MessageBoxFrameProgress>(), nullptr);
    EXPECT_EQ(shown<MessageBoxFrameProgress>()->perkName(), "gray");
    EXPECT_EQ(shown<MessageBoxFrameProgress>()->middleButton(), "DISMISS");
}

TEST_F(ShopBoxes, TheBonusBoxIsNeverShownOnASteamStore) {
    world.config().setBool(ConfigKey::messagebox_inapp_bonus_show, true);
    // An in-app manager is installed and the setting turned on, so only the "STEAM" store answer
    // can be what keeps the box away.
    world.app().setInAppManager(std::make_unique<InAppManager>());
    world.dialogs.environment.device().texts["getStore"] = "STEAM";
    EXPECT_FALSE(MessageBoxShowInAppBonus::shouldShow());
    // The manager is removed again so it does not outlive this test.
    world.app().setInAppManager(nullptr);
}

TEST_F(ShopBoxes, TheDoubleManaBoxLeadsToTheMoneyShopOnAnyAnswerButClose) {
    struct Case {
        const char* button;
        bool shop;
    };
    for (const Case& c : {Case{"close", false}, Case{"middle", true}}) {
        SCOPED_TRACE(c.button);
        // The controller is reset and put on "MainMenu" each round, so a queued layout change can
        // only come from this box.
        world.app().getChangeWidgetController().reset();
        world.app().getChangeWidgetController().switchNow("MainMenu");
        auto* box = show(new MessageBoxX2(MessageBoxX2::kLayout, "inapp4"));
        box->buttonClicked(button(box, c.button));
        // close gives kCancel and leaves the layout; middle gives kMiddle and queues the change to
        // the money shop.
        EXPECT_EQ(box->result, std::string(c.button) == "close" ? YMessageBox::kCancel : YMessageBox::kMiddle);
        EXPECT_EQ(world.app().layoutChangeQueued(), c.shop);
        world.finish();
        EXPECT_EQ(shown<MessageBoxX2>(), nullptr);
    }
}

namespace {

// The super-offer mode with the fixture presets: a tap on "inapp2" offers
// "inapp2_super" for 900 seconds.
class ShopBoxesSuperOffer : public ShopBoxes {
protected:
    // Offers are loaded from the fixture presets with minPrior turned on. "inapp2_super" describes
    // the offer: mana3000 plus a mana200 bonus. start() reads all of this, so it comes after the
    // settings.
    void SetUp() override {
        offers().setPresetsPath(std::string(PK_TESTS_DIR) + "/shop/fixtures/offers/auto_offers_presets.xml");
        world.config().setString(ConfigKey::auto_offers_enabled, "0");
        world.config().setBool(ConfigKey::auto_offers_minPrior_enabled, true);
        world.config().setString("inapp2_super", R"({"id":"mana3000","what":"mana3000","bonus":"mana200"})");
        offers().start();
        // Recording starts last, so only commands sent by the offer box are caught.
        recordCommands();
    }
    // Turns minPrior off and clears the presets path, then deletes the saved state file before
    // restarting, so the next test starts with no offer state. The base TearDown then puts back
    // the command handler.
    void TearDown() override {
        world.config().setBool(ConfigKey::auto_offers_minPrior_enabled, false);
        offers().setPresetsPath(std::string());
        std::remove(world.app().documentsPath(AutoOffers::kStateFile).c_str());
        offers().start();
        ShopBoxes::TearDown();
    }
    // The offers object is shared by every test, which is why TearDown undoes what SetUp set.
    static AutoOffers& offers() { return *AutoOffers::instance(); }
    MessageBoxMinP* tapOffer() {
        // The tap must be taken over by the offer; showNext then puts up its box.
        EXPECT_TRUE(offers().onBuyRequest("inapp2"));
        world.showNext();
        return shown<MessageBoxMinP>();
    }
};

} // namespace

TEST_F(ShopBoxesSuperOffer, TheSuperOfferTurnsToItsSecondPageOnceAndBuysOnceOnOk) {
    MessageBoxMinP* box = tapOffer();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->findChild("bluetape", true)->isVisible());
    EXPECT_FALSE(box->findChild("redtape", true)->isVisible());
    // 3000 mana bought plus the 200 bonus gives 3200; the offer's 900 seconds are shown in the
    // label's own colour.
    EXPECT_EQ(text(box, "mana_new"), "3200");
    EXPECT_EQ(text(box, "mana_old"), "3000");
    EXPECT_EQ(stripBreakMarks(text(box, "text_info")), "Get 3200 mana instead");
    auto* time = dynamic_cast<Label*>(box->findChild("time", true));
    EXPECT_EQ(time->getText(), formatDuration(timeFormatKeys(), 900, time->getColor()));

    // A close on the first page turns the box to its second page instead of closing it.
    box->buttonClicked(button(box, "close_button"));
    world.finish();
    ASSERT_EQ(shown<MessageBoxMinP>(), box) << "the first decline never closes";
    EXPECT_TRUE(box->secondChance());
    EXPECT_TRUE(box->findChild("redtape", true)->isVisible());
    EXPECT_FALSE(box->findChild("bluetape", true)->isVisible());
    EXPECT_EQ(text(box, "text_close_button"), "MESSAGEBOX_NO2_SUPER_OFFER");
    EXPECT_EQ(text(box, "text_name"), "MESSAGEBOX_MINP_NAME_2");
    EXPECT_EQ(text(box, "mana_new"), "3200") << "kept from the first page";

    // Two OK taps still give one command, and it is sent only when the box leaves the queue.
    box->buttonClicked(button(box, "ok_button"));
    box->buttonClicked(button(box, "ok_button"));
    EXPECT_TRUE(commands.commands.empty()) << "sent when the box leaves";
    world.finish();
    EXPECT_EQ(shown<MessageBoxMinP>(), nullptr);
    EXPECT_EQ(commands.commands, std::vector<std::string>{"buy_energy|inapp2_super"});
}

TEST_F(ShopBoxesSuperOffer, OkOnTheFirstPageBuysAtOnce) {
    MessageBoxMinP* box = tapOffer();
    ASSERT_NE(box, nullptr);
    // OK on the first page buys without the second page ever showing.
    box->buttonClicked(button(box, "ok_button"));
    world.finish();
    EXPECT_EQ(shown<MessageBoxMinP>(), nullptr);
    EXPECT_EQ(commands.commands, std::vector<std::string>{"buy_energy|inapp2_super"});
}

TEST_F(ShopBoxesSuperOffer, TheEndOfTheOfferClosesOnlyTheSecondPage) {
    MessageBoxMinP* box = tapOffer();
    ASSERT_NE(box, nullptr);
    // The clock moves past the end of the 900-second offer before the scheduler tick.
    world.app().now += 900;
    // A tenth of a second in single precision is a hair above 100 ms.
    tick(150.0);
    world.finish();
    // The end of the offer leaves the first page up, with the timer at zero.
    ASSERT_EQ(shown<MessageBoxMinP>(), box) << "the first page stays";
    auto* time = dynamic_cast<Label*>(box->findChild("time", true));
    EXPECT_EQ(time->getText(), formatDuration(timeFormatKeys(), 0, time->getColor()));
    // This close on the first page closes the box and buys nothing.
    box->buttonClicked(button(box, "close_button"));
    world.finish();
    EXPECT_EQ(shown<MessageBoxMinP>(), nullptr);
    EXPECT_TRUE(commands.commands.empty());
}
