// The rate box over its shipped layout, shown through the application's
// dialog queue headless: five full stars on every entry, the ways out by
// name with what each stores, and the complaint page that leaves the box
// open (and opens nothing without a support page).

#include "shop/MessageBoxRateNew.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ShippedDialogWorld.h"
#include "core/Command.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/Networking.h"

namespace {

// Each test gets a fresh world. The application is registered under the empty command name, and
// the rate-and-review flag is switched on. Every box therefore starts as if the player had never
// answered it.
class RateBoxTest : public testing::Test {
protected:
    void SetUp() override {
        getCommandHandlers()[std::string()] = &app();
        config().setBool(ConfigKey::config_should_suggest_rate_and_review, true);
    }
    // Removes the empty-name registration made in SetUp, so no later test reaches this fixture's
    // application through it.
    void TearDown() override { unregisterCommandHandler(getCommandHandlers(), std::string(), &app()); }

    Application& app() { return world.app(); }
    Config& config() { return *app().getConfig(); }
    CountingDevice& device() { return world.environment.device(); }

    // Shown through the queue until the box is on the overlay.
    WidgetHandle<MessageBoxRateNew> show() {
        // Frames of 16 ms are run, at most 60 of them (about 960 ms), until the queued box has a
        // parent. The loop stops early if the handle goes null.
        WidgetHandle<MessageBoxRateNew> box(MessageBoxRateNew::show());
        for (int i = 0; i < 60 && box && !box->getParent(); ++i) world.frame(16.0);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions
        // returning void; callers check the handle with ASSERT_TRUE themselves.
        EXPECT_TRUE(box && box->getParent());
        return box;
    }
    bool gone(WidgetHandle<MessageBoxRateNew>& box) {
        // Up to 200 frames of 16 ms (3.2 s). The handle turns false only when the box has deleted
        // itself, so true means it was destroyed within that time.
        for (int i = 0; i < 200 && box; ++i) world.frame(16.0);
        return !box;
    }
    static void press(MessageBoxRateNew* box, const std::string& name) {
        // dynamic_cast gives null both for a missing child and for one that is not a YButton. The
        // ASSERT then returns only from press, not from the calling test.
        auto* button = dynamic_cast<YButton*>(box->findChild(name, true));
        ASSERT_NE(button, nullptr) << name;
        // Calls the handler directly, without any input dispatch.
        box->buttonClicked(button);
    }
    static void expectStars(MessageBoxRateNew* box, int full) {
        for (int i = 1; i <= 5; ++i) {
            SCOPED_TRACE(i);
            // Stars are star1 to star5, each with a star_full and a star_empty child, exactly one
            // of them visible. With full = 3, stars 1 to 3 show full and 4 to 5 show empty.
            Widget* star = box->findChild("star" + std::to_string(i), true);
            ASSERT_NE(star, nullptr);
            EXPECT_EQ(star->findChild("star_full", true)->isVisible(), i <= full);
            EXPECT_EQ(star->findChild("star_empty", true)->isVisible(), i > full);
        }
        // The gray background shows only at zero stars; red shows at any other count.
        EXPECT_EQ(box->findChild("gray", true)->isVisible(), full == 0);
        EXPECT_EQ(box->findChild("red", true)->isVisible(), full > 0);
    }

    ShippedDialogWorld world;
};

TEST_F(RateBoxTest, EveryEntryShowsFiveFullStarsOnRed) {
    WidgetHandle<MessageBoxRateNew> box = show();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->rating, 5);
    expectStars(box.get(), 5);
    // Drawing with rating 0 shows that showStars reads the rating field.
    box->rating = 0;
    box->showStars();
    expectStars(box.get(), 0);
    // Entering again restores five full stars whatever rating was left.
    box->enter();
    expectStars(box.get(), 5);
    YButton other;
    other.setName("other");
    box->buttonClicked(&other);
    EXPECT_FALSE(box->isDismissing()) << "another name only shows the stars";
    // The box deletes itself once closed, and only then.
    press(box.get(), "close");
    EXPECT_TRUE(gone(box));
}

TEST_F(RateBoxTest, EachWayOutDismissesAndStoresWhetherToAskAgain) {
    // One case per way out: the button pressed, whether the device's call log must be exactly
    // rateGame, and the result the box stores.
    const struct {
        const char* button;
        bool rates;
        int result;
    } cases[] = {
        {"like", true, YMessageBox::kNone},
        {"rate", true, YMessageBox::kNone},
        {"dislike", false, YMessageBox::kNone},
        {"close", false, YMessageBox::kCancel},
        // The back key is the player's "no" too: the box does not come back.
        {"back key", false, YMessageBox::kCancel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Reset each round, because the previous case left the flag at "0" and calls in the device
        // log.
        config().setBool(ConfigKey::config_should_suggest_rate_and_review, true);
        device().calls.clear();
        WidgetHandle<MessageBoxRateNew> box = show();
        ASSERT_TRUE(box);
        if (std::string(c.button) == "rate") {
            // The layout offers "like"; a layout may name it "rate".
            box->findChild("like", true)->setName("rate");
        }
        // The back key goes through the application, not through the box's button handler.
        if (std::string(c.button) == "back key")
            app().onBack();
        else
            press(box.get(), c.button);
        EXPECT_TRUE(box->isDismissing());
        EXPECT_EQ(box->result, c.result);
        // The flag was set with setBool(true) and reads back as the string "0", so every way out
        // switches off asking again.
        EXPECT_EQ(config().getString(ConfigKey::config_should_suggest_rate_and_review), "0");
        // When rates is false, the log must merely differ from exactly {"rateGame"}.
        EXPECT_EQ(device().calls == std::vector<std::string>({"rateGame"}), c.rates);
        EXPECT_TRUE(gone(box)) << "the box deletes itself once closed";
        EXPECT_TRUE(device().openedURLs.empty());
    }
}

TEST_F(RateBoxTest, ComplainOpensTheSupportPageAndStaysOpen) {
    // Networking is created so that baseQuery has something to return for the support address.
    app().createNetworking();
    config().setString(ConfigKey::support_url, "https://help.example.org/ticket");
    WidgetHandle<MessageBoxRateNew> box = show();
    ASSERT_TRUE(box);
    press(box.get(), "complain");
    const std::string query = app().getNetworking()->baseQuery();
    EXPECT_FALSE(query.empty());
    // The opened address is the support page, a "?", then the networking base query.
    EXPECT_EQ(device().openedURLs, std::vector<std::string>({"https://help.example.org/ticket?" + query}));
    EXPECT_FALSE(box->isDismissing());
    // The flag still reads "1": complaining is not an answer, so the box may ask again.
    EXPECT_EQ(config().getString(ConfigKey::config_should_suggest_rate_and_review), "1");

    // Without a support page nothing opens: a bare query is no address.
    config().setString(ConfigKey::support_url, "");
    press(box.get(), "complain");
    // Still one opened address: the second press with an empty support page added none.
    EXPECT_EQ(device().openedURLs.size(), 1u);
    EXPECT_FALSE(box->isDismissing());
    press(box.get(), "close");
    EXPECT_TRUE(gone(box));
}

TEST_F(RateBoxTest, AButtonWhosePageThisBuildLacksIsNotOffered) {
    // Each case gives the device's review link, the configured support page, and whether like and
    // complain should be visible.
    const struct {
        const char* reviewLink;
        const char* supportUrl;
        bool like, complain;
    } cases[] = {
        {"https://store.example.org/rate", "https://help.example.org/ticket", true, true},
        {"", "https://help.example.org/ticket", false, true},
        {"https://store.example.org/rate", "", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.reviewLink) + " " + c.supportUrl);
        device().texts["getReviewLink"] = c.reviewLink;
        config().setString(ConfigKey::support_url, c.supportUrl);
        WidgetHandle<MessageBoxRateNew> box = show();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->findChild("like", true)->isVisible(), c.like);
        EXPECT_EQ(box->findChild("complain", true)->isVisible(), c.complain);
        // Dislike is offered whatever pages exist.
        EXPECT_TRUE(box->findChild("dislike", true)->isVisible());
        press(box.get(), "close");
        EXPECT_TRUE(gone(box));
    }
}

TEST(RateBoxDefaults, ShipWithoutASupportPageOrAStoreToRateOn) {
    ShippedDialogWorld world;
    EXPECT_EQ(world.app().getConfig()->getString(ConfigKey::support_url), "");
    EXPECT_EQ(world.app().getConfig()->getString(ConfigKey::steam_store_url), "");
}

}  // namespace
