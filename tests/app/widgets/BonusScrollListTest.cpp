// The free-mana list over the fixture screen "bonus_list/bonus_list.xml"
// (four rows in a scroll view, a stub, a show button), the shipped goods,
// dialogs and pictures, and the one bonus checker: which "shop_bonus_N"
// settings take a row, when a completed one comes back, what pressing a row
// does for each action, and the social connection with its error boxes.

#include "widgets/BonusScrollList.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/WorldRecorders.h"
#include "app/shop/RewardWorld.h"
#include "ui/Label.h"
#include "ui/LayoutEnvironment.h"
#include "ui/YButton.h"
#include "ui/YImage.h"
#include "ui/YMessageBox.h"

namespace {

// The fixture screen is read from the tests directory and not from the shipped data.
const std::string kBonusListFixture = std::string(PK_TESTS_DIR) + "/widgets/fixtures/bonus_list/bonus_list.xml";

class BonusScrollListTest : public testing::Test {
protected:
    void SetUp() override {
        // Only the bonuses a test writes are listed.
        config().setString("shop_bonus_0", "");
        // The "free_mana" pack gives 25 mana, which the reward test checks for as the payout.
        world.pack(R"({"name": "free_mana", "items": [{"name": "mana", "amount": 25}]})");
        TiXmlDocument document;
        ASSERT_TRUE(document.LoadFile(kBonusListFixture.c_str()));
        screen = std::make_unique<Widget>();
        screen->loadFromXml(kBonusListFixture, document.RootElement());
        list = dynamic_cast<BonusScrollList*>(screen->findChild("bonus_list", true));
        ASSERT_NE(list, nullptr);
    }
    // Leaving first and then emptying the dialog queue keeps boxes and listeners from one test out
    // of the next.
    void TearDown() override {
        if (screen) screen->leave();
        while (world.app().getDialogManager().dequeue()) {
        }
    }

    Config& config() { return world.config(); }
    Widget* find(const std::string& name) { return screen->findChild(name, true); }
    bool shown(const std::string& name) {
        Widget* widget = find(name);
        return widget && widget->isVisible();
    }
    std::string rowText(int row, const char* label) {
        auto* text = dynamic_cast<Label*>(find("free" + std::to_string(row))->findChild(label, true));
        return text ? text->getText() : std::string("<none>");
    }
    // The list's click handler is called directly with the row's "btn", with no input events
    // involved.
    void press(int row) {
        auto* button = dynamic_cast<YButton*>(find("free" + std::to_string(row))->findChild("btn", true));
        ASSERT_NE(button, nullptr);
        list->buttonClicked(button);
    }
    CountingDevice& device() { return world.dialogs.environment.device(); }
    // Boxes queued since the last look, taken off the queue.
    std::vector<QueuedBox> takeBoxes() {
        std::vector<QueuedBox> boxes = queuedBoxes(world.app());
        while (world.app().getDialogManager().dequeue()) {
        }
        return boxes;
    }

    RewardWorld world;
    std::unique_ptr<Widget> screen;
    BonusScrollList* list = nullptr;
};

}  // namespace

TEST_F(BonusScrollListTest, NothingListedShowsTheStubAndHidesTheShowButton) {
    // The built-in install bonus has no offer on this build, a broken text
    // and an empty object list nothing, and the mail bonus needs mail.
    config().setString("shop_bonus_0", R"({"class"="bonus_install", "reward": 100, "type": "custom", )"
                                       R"("action": "checked", "timeout": 0, "text": "100"})");
    config().setString("shop_bonus_1", "{broken");
    config().setString("shop_bonus_2", "{}");
    config().setString("shop_bonus_3", R"({"type": "custom", "class": "bonus_subscribe", "id": "free_mana"})");
    device().flags["canSendMail"] = false;
    // The recorder is created before enter, so the count covers only this first build of the list.
    EventRecorder empty{"bonusscrolllist_empty"};
    screen->enter();
    EXPECT_EQ(empty.count("bonusscrolllist_empty"), 1u);
    EXPECT_TRUE(shown("stub_image"));
    EXPECT_FALSE(shown("show_more"));
    for (int row = 0; row < 4; ++row) EXPECT_FALSE(shown("free" + std::to_string(row))) << row;

    device().flags["canSendMail"] = true;
    // Sending the update event rebuilds the list after mail becomes available, without entering
    // the screen again.
    sendEventByName(event_shop_bonus_update_buttons, nullptr);
    // The install bonus is listed but takes no row, so the mail bonus ends up in row 0.
    EXPECT_EQ(list->listedKeys(), (std::vector<std::string>{"shop_bonus_0", "shop_bonus_3"}));
    EXPECT_TRUE(shown("free0")) << "the mail bonus takes the first row; the install bonus none";
    EXPECT_FALSE(shown("free1"));
    EXPECT_EQ(rowText(0, "price"), "SHOP_BONUS_BTN_SUBSCRIBE");
    EXPECT_FALSE(shown("stub_image"));
    EXPECT_TRUE(shown("show_more"));
}

// Key 12 is found even though keys 2 to 11 are unset. Listed keys follow the numeric order of
// their suffixes.
TEST_F(BonusScrollListTest, TwoBonusesFillTwoRowsAndHideTheRest) {
    config().setString("shop_bonus_1", R"({"type": "twitter", "action": "checked", "uri": "twitter", "id": "free_mana"})");
    config().setString("shop_bonus_12", R"({"type": "site", "action": "timed", "uri": "https://example.invalid/s", )"
                                        R"("id": "free_mana", "timeout": 60})");
    screen->enter();
    EXPECT_EQ(list->listedKeys(), (std::vector<std::string>{"shop_bonus_1", "shop_bonus_12"}));
    EXPECT_TRUE(shown("free0"));
    EXPECT_TRUE(shown("free1"));
    EXPECT_FALSE(shown("free2"));
    EXPECT_FALSE(shown("free3"));
    EXPECT_FALSE(shown("stub_image"));
    EXPECT_EQ(rowText(0, "price"), "SHOP_BONUS_BTN_TWITTER");
    EXPECT_EQ(rowText(1, "desc"), "SHOP_BONUS_DESC_SITE");
    // Neither kind has a picture of its own: both fall back to the sign.
    for (int row : {0, 1}) {
        auto* icon = dynamic_cast<YImage*>(find("free" + std::to_string(row))->findChild("free_icon", true));
        ASSERT_NE(icon, nullptr);
        EXPECT_NE(icon->getTexture(), nullptr) << row;
    }
}

// Each case calls rebuild directly, with no enter. Timeout 0 brings the bonus back at once. With
// 3600, an elapsed 3599 is too early and exactly 3600 is enough. "3600.9" after 3600 seconds is
// listed, so the fraction does not lengthen the wait. With no timeout the bonus never comes back.
// A bonus that comes back has its state cleared to "".
TEST_F(BonusScrollListTest, ACompletedBonusComesBackAfterItsTimeout) {
    struct Case {
        const char* timeout;  // the member as written, or null for none
        int64_t lastUseAgo;
        bool listed;
    };
    const Case cases[] = {{"0", 0, true},    {"3600", 3599, false}, {"3600", 3600, true},
                          {"3600.9", 3600, true}, {nullptr, 100000, false}};
    for (const Case& c : cases) {
        std::string record = R"({"type": "site", "action": "once", "uri": "https://example.invalid/s", "id": "free_mana")";
        if (c.timeout) record += std::string(", \"timeout\": ") + c.timeout;
        config().setString("shop_bonus_5", record + "}");
        config().setString("shop_bonus_5_state", "completed");
        // The last use is set relative to the world's fixed clock, so the elapsed time equals
        // lastUseAgo exactly.
        config().setString("shop_bonus_5_last_use", std::to_string(RewardWorld::kNow - c.lastUseAgo));
        list->rebuild();
        EXPECT_EQ(list->listedKeys().size(), c.listed ? 1u : 0u) << (c.timeout ? c.timeout : "none") << " " << c.lastUseAgo;
        EXPECT_EQ(config().getString("shop_bonus_5_state"), c.listed ? "" : "completed");
    }
}

// Every action logs the click as "site_" plus the uri and opens the uri. Only "timed" stamps the
// last use with the current time. "timed" and "once" pay the 25 mana and record their own stat.
// "server" only marks the bonus completed, and "checked" only moves it to "check".
TEST_F(BonusScrollListTest, EachActionDoesItsOwnWorkWhenItsRowIsPressed) {
    struct Case {
        const char* action;
        const char* expectedState;
        bool stamped;
        bool rewarded;
        const char* stat;
    };
    const Case cases[] = {{"timed", "completed", true, true, "shop_bonus_timed"},
                          {"once", "completed", false, true, "shop_bonus_onetime"},
                          {"server", "completed", false, false, ""},
                          {"checked", "check", false, false, ""}};
    Commodity& mana = world.good("mana");
    for (const Case& c : cases) {
        config().setString("shop_bonus_7", std::string(R"({"class": "site", "type": "site", "action": ")") + c.action +
                                               R"(", "uri": "https://example.invalid/s", "id": "free_mana"})");
        // State and last use are reset so that each action starts from a bonus that has never been
        // used.
        config().setString("shop_bonus_7_state", "");
        config().setString("shop_bonus_7_last_use", "0");
        device().openedURLs.clear();
        EventRecorder clicks{"event_inapp_offer_click"};
        screen->enter();
        const uint32_t before = mana.count();
        press(0);
        EXPECT_EQ(clicks.texts, std::vector<std::string>{"site_https://example.invalid/s"}) << c.action;
        EXPECT_EQ(device().openedURLs, std::vector<std::string>{"https://example.invalid/s"}) << c.action;
        EXPECT_EQ(config().getString("shop_bonus_7_state"), c.expectedState) << c.action;
        EXPECT_EQ(config().getString("shop_bonus_7_last_use"), c.stamped ? std::to_string(RewardWorld::kNow) : "0")
            << c.action;
        EXPECT_EQ(mana.count(), before + (c.rewarded ? 25u : 0u)) << c.action;
        if (c.rewarded) {
            EXPECT_EQ(world.goods().findBonusPack("free_mana")->stat, c.stat);
        }
        // The stat is cleared, boxes are taken and the screen is left so that each case starts on
        // a fresh enter.
        world.goods().findBonusPack("free_mana")->stat.clear();
        takeBoxes();
        screen->leave();
    }
}

// For each network, pressing the row moves the bonus to "check" and waits for a connection,
// opening nothing. A failure ends the wait and queues one YES box with the network's error text.
// Closing it with answer 1 waits again. A success then opens the device's link for that network.
TEST_F(BonusScrollListTest, ASocialBonusConnectsFirstAndItsErrorBoxRetries) {
    for (const std::string network : {"twitter", "googleplus", "facebook"}) {
        config().setString("shop_bonus_1", R"({"type": ")" + network + R"(", "action": "checked", "uri": ")" +
                                               network + R"(", "id": "free_mana"})");
        config().setString("shop_bonus_1_state", "");
        device().openedURLs.clear();
        screen->enter();
        press(0);
        EXPECT_EQ(config().getString("shop_bonus_1_state"), "check") << network;
        EXPECT_TRUE(list->waitingForConnection()) << network;
        EXPECT_TRUE(device().openedURLs.empty()) << "nothing opens before the connection";

        sendEventByName(event_social_net_connection_fail, nullptr, EventParameter::fromText(network));
        EXPECT_FALSE(list->waitingForConnection());
        std::vector<QueuedBox> boxes = takeBoxes();
        ASSERT_EQ(boxes.size(), 1u) << network;
        EXPECT_EQ(boxes[0].box->leftButton(), "MESSAGEBOX_YES");
        // Maps each network to the upper-case form used in its error text key.
        const std::string upper = network == "googleplus" ? "GOOGLEPLUS" : network == "twitter" ? "TWITTER" : "FACEBOOK";
        EXPECT_EQ(boxes[0].box->textKey(), "MESSAGEBOX_" + upper + "_CONNECT_ERROR");
        boxes[0].box->close(1);
        EXPECT_TRUE(list->waitingForConnection()) << "YES connects " << network << " again";

        sendEventByName(event_social_net_connection_success, nullptr, EventParameter::fromText(network));
        EXPECT_FALSE(list->waitingForConnection());
        ASSERT_EQ(device().openedURLs.size(), 1u) << network;
        EXPECT_EQ(device().openedURLs[0], device().getSocialLink(network)) << "the device's link, never a bare name";
        screen->leave();
    }
}

// A box closing under tag 7, 99, -5 or the tag of row 3, which is empty because only one bonus is
// listed, changes nothing. The row 0 tag with answer 1 completes that row's "once" bonus.
TEST_F(BonusScrollListTest, AnswersToBoxesOfOtherTagsAreRowsOrNothing) {
    config().setString("shop_bonus_1",
                       R"({"type": "site", "action": "once", "uri": "https://example.invalid/s", "id": "free_mana"})");
    screen->enter();
    YMessageBox* box = world.app().showMessageBox(nullptr, 7, "ANY", "MESSAGEBOX_YES", "MESSAGEBOX_NO");
    ASSERT_NE(box, nullptr);
    box->result = 1;
    for (int32_t tag : {7, 99, -5, BonusScrollList::kRowTag + 3}) list->dialogDidClose(box, tag);
    EXPECT_EQ(config().getString("shop_bonus_1_state"), "") << "no row was taken for an unknown tag";
    list->dialogDidClose(box, BonusScrollList::kRowTag);
    EXPECT_EQ(config().getString("shop_bonus_1_state"), "completed");
}
