// The shipped share box: which network toggles it shows and turns on, the
// toggles that keep it open, the centred reaction row, and what an answer
// shares (only the networks with a handler queue anything).

#include "online/MessageBoxShareReaction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ShippedDialogWorld.h"
#include "core/FactoryRegistry.h"
#include "game/ReactionInfo.h"
#include "online/social/ScriptedSocialHandler.h"
#include "ui/YButton.h"

namespace {

// A network stand-in whose player is logged in.
class ConnectedShareNetwork : public RecordingSocialNetwork {
public:
    // Reports the player as logged in, so a "facebook" toggle made from this class is turned on
    // even when another network is preselected.
    bool isConnected() override { return true; }
};

// Each test starts with no recorded shares and with "facebook" made as a RecordingSocialNetwork;
// the constructor gives the box a Fire plus Water to Steam reaction to share.
class ShareReactionBoxTest : public testing::Test {
protected:
    ShareReactionBoxTest() {
        RecordingSocialNetwork::records().clear();
        FactoryRegistry::registerClass("facebook", &createFactoryObject<RecordingSocialNetwork>);
        box.setReaction(LogicReactionInfo(ReactionSource({"Fire", "Water"}), ReactionResult({"Steam"}), {}));
        box.setDelegate(&box, 0);  // as its makers show it
    }
    ~ShareReactionBoxTest() override {
        // The box is left only if a test entered it, so tests that never call enter() do not leave
        // a box that was never shown.
        if (entered) box.leave();
        // Clears the "facebook" registration that the constructor or a test case put in place, so
        // no later test inherits it.
        FactoryRegistry::registerClass("facebook", nullptr);
        RecordingSocialNetwork::records().clear();
    }
    void supports(bool twitter, bool googleplus, bool fourth) {
        auto& flags = world.environment.device().flags;
        flags["hasTwitterSupport"] = twitter;
        flags["hasGooglePlusSupport"] = googleplus;
        flags["hasFourthSocialNetworkSupport"] = fourth;
    }
    void enter() {
        box.enter();
        entered = true;
    }
    // Returns nullptr when the named child is missing or is not a YButton.
    YButton* button(const char* name) { return dynamic_cast<YButton*>(box.findChild(name, true)); }
    // A toggle counts as on only when its ON child is visible and its OFF child is hidden; both
    // shown or both hidden counts as off. The named child must exist, since it is dereferenced
    // without a check.
    bool on(const char* name) {
        Widget* b = box.findChild(name, true);
        return b->findChild("ON", false)->isVisible() && !b->findChild("OFF", false)->isVisible();
    }
    std::vector<std::string> sharedNetworks() {
        std::vector<std::string> networks;
        for (const SocialShareInfo& record : RecordingSocialNetwork::records()) networks.push_back(record.network);
        return networks;
    }

    ShippedDialogWorld world;
    MessageBoxShareReaction box;
    bool entered = false;
};

TEST_F(ShareReactionBoxTest, TheDeviceShowsTheTogglesAndTheChoiceTurnsThemOn) {
    struct Case {
        const char* preselected;
        bool connected;
        // The flags follow the order of names below, with "winshare" for the fourth network, whose
        // selected name is "ms_share".
        std::vector<bool> on;  // facebook, twitter, googleplus, winshare
    };
    // An empty preselection turns every toggle on, and a named one turns on only that toggle. A
    // connected facebook adds itself to the preselected one: "twitter" while connected gives {on,
    // on, off, off}.
    const Case cases[] = {
        {"", false, {true, true, true, true}},
        {"twitter", false, {false, true, false, false}},
        {"twitter", true, {true, true, false, false}},
        {"ms_share", false, {false, false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.preselected) + (c.connected ? " connected" : ""));
        // Replaces the fixture's registration for this case only; the fixture's destructor clears
        // it.
        FactoryRegistry::registerClass("facebook", c.connected ? &createFactoryObject<ConnectedShareNetwork>
                                                               : &createFactoryObject<RecordingSocialNetwork>);
        supports(true, true, true);
        // A fresh box per case, so no toggle state carries over from the previous case; it is left
        // at the end of each iteration.
        MessageBoxShareReaction fresh;
        fresh.setPreselectedNetwork(c.preselected);
        fresh.enter();
        const char* names[] = {"facebook_button", "twitter_button", "googleplus_button", "winshare_button"};
        for (int i = 0; i < 4; ++i) {
            Widget* b = fresh.findChild(names[i], true);
            ASSERT_NE(b, nullptr) << names[i];
            EXPECT_TRUE(b->isVisible()) << names[i];
            EXPECT_EQ(b->findChild("ON", false)->isVisible(), c.on[i]) << names[i];
            EXPECT_EQ(b->findChild("OFF", false)->isVisible(), !c.on[i]) << names[i];
        }
        fresh.leave();
    }

    // Twitter and the fourth network unsupported hide their toggles, while facebook shows
    // regardless. selectedNetworks lists only shown toggles that are on.
    supports(false, true, false);
    enter();
    EXPECT_TRUE(button("facebook_button")->isVisible());
    EXPECT_FALSE(button("twitter_button")->isVisible());
    EXPECT_TRUE(button("googleplus_button")->isVisible());
    EXPECT_FALSE(button("winshare_button")->isVisible());
    EXPECT_EQ(box.selectedNetworks(), (std::vector<std::string>{"facebook", "googleplus"}));
}

TEST_F(ShareReactionBoxTest, TogglesKeepTheBoxOpenAndTheRowSitsOnItsCentre) {
    supports(true, false, false);
    box.setPreselectedNetwork("facebook");
    enter();
    ASSERT_TRUE(on("facebook_button"));
    ASSERT_FALSE(on("twitter_button"));
    // Each click flips one toggle: facebook goes from on to off, and twitter from off to on.
    box.buttonClicked(button("facebook_button"));
    box.buttonClicked(button("twitter_button"));
    EXPECT_FALSE(on("facebook_button"));
    EXPECT_TRUE(on("twitter_button"));
    EXPECT_EQ(box.result, YMessageBox::kNone) << "a toggle answers nothing";
    box.buttonClicked(button("facebook_button"));
    EXPECT_TRUE(on("facebook_button"));

    Widget* row = box.findChild("reaction_line", true);
    const ofPoint centre = box.findChild("reaction_line_center", true)->getPosition();
    const ofRectangle frame = row->getFrame();
    // The row's frame centre, x + width/2 and y + height/2, must land on the position of the
    // reaction_line_center marker.
    EXPECT_FLOAT_EQ(frame.x + frame.width * 0.5f, centre.x);
    EXPECT_FLOAT_EQ(frame.y + frame.height * 0.5f, centre.y);
}

TEST_F(ShareReactionBoxTest, OnlyTheLeftAnswerSharesOnTheSelectedNetworks) {
    supports(true, true, true);
    enter();
    // Right, cancel and no answer at all close the box without queueing a single share.
    for (int answer : {YMessageBox::kRight, YMessageBox::kCancel, YMessageBox::kNone}) {
        box.close(answer);
        EXPECT_TRUE(sharedNetworks().empty()) << answer;
    }
    // Every network is on; only the one with a handler queues its story.
    EXPECT_EQ(box.selectedNetworks(), (std::vector<std::string>{"facebook", "twitter", "googleplus", "ms_share"}));
    box.close(YMessageBox::kLeft);
    // Only "facebook" is registered with a factory, so it is the only one of the four selected
    // networks that records a share.
    EXPECT_EQ(sharedNetworks(), std::vector<std::string>{"facebook"});

    // Cleared so that the check after the second close sees only what that close queued.
    RecordingSocialNetwork::records().clear();
    box.buttonClicked(button("facebook_button"));
    box.close(YMessageBox::kLeft);
    EXPECT_TRUE(sharedNetworks().empty()) << "facebook was turned off";
}

} // namespace
