// The shipped greeting that offers a social login, shown through the
// application's dialog queue: which button asks for what, and that the box
// closes only when the login reports back.

#include "online/MessageBoxFacebookGreeting.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ShippedDialogWorld.h"
#include "core/Config.h"
#include "core/Event.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/FactoryRegistry.h"
#include "online/social/SocialRequestQueue.h"
#include "shop/BonusChecker.h"
#include "ui/DialogManager.h"
#include "ui/Layout.h"
#include "ui/YButton.h"

namespace {

// A login that waits for the test to answer it, or ends at once without an
// answer when the player is already logged in.
class GreetingLoginNetwork : public SocialHandler {
public:
    // Registered under "facebook" in each test, so the box's login request creates this class.
    GreetingLoginNetwork() : SocialHandler("facebook") {}
    // Clears the static pointer so a later test never finishes a deleted login.
    ~GreetingLoginNetwork() override {
        if (pending == this) pending = nullptr;
    }
    // Records the request's action. If the player is already connected, it finishes without
    // calling the completion, so the box gets no answer. Otherwise it parks itself in pending for
    // the test to answer.
    void connect() override {
        actions.push_back(request().action);
        if (alreadyConnected)
            finishRequest();
        else
            pending = this;
    }
    // Static because the registry creates the instances; each test resets actions and
    // alreadyConnected before use.
    static inline GreetingLoginNetwork* pending = nullptr;
    static inline bool alreadyConnected = false;
    static inline std::vector<std::string> actions;
};

class GreetingConnectListener : public EventListener {
public:
    GreetingConnectListener() { EventManager::instance()->addListener(event_gamecenter_connect, this); }
    ~GreetingConnectListener() override { EventManager::instance()->removeListener(this); }
    bool onEvent(Event* event) override {
        // The event carries the box's way to close itself. A missing parameter leaves received
        // null, and calling a received action closes its box.
        DialogDismissAction* action = event->parameter.asObject<DialogDismissAction>();
        received = action ? *action : nullptr;
        ++heard;
        return false;
    }
    DialogDismissAction received = nullptr;
    int heard = 0;
};

class FacebookGreetingTest : public testing::Test {
protected:
    FacebookGreetingTest() {
        GreetingLoginNetwork::actions.clear();
        GreetingLoginNetwork::alreadyConnected = false;
        // The factory is registered before the box can ask for a login. The loop runs up to 100
        // frames of 20 ms until the layout has brought its close button.
        FactoryRegistry::registerClass("facebook", &createFactoryObject<GreetingLoginNetwork>);
        // Queued as the bonus offers queue it: the layout brings its texts.
        world.app().fillMessageBox(box, box, 0, std::string(), std::string(), std::string());
        box->clearFilling();
        for (int i = 0; i < 100 && !box->findChild("close_button", true); ++i) world.frame(20);
    }
    ~FacebookGreetingTest() override {
        // Answers any login still waiting, dismisses the box, and runs frames until the queue is
        // empty, so nothing outlives the fixture's box.
        if (GreetingLoginNetwork* login = GreetingLoginNetwork::pending) login->finishRequest();
        if (!box->isDismissing()) box->dismiss();
        for (int i = 0; i < 100 && world.app().getDialogManager().currentDialog(); ++i) world.frame(20);
        FactoryRegistry::registerClass("facebook", nullptr);
    }
    YButton* button(const char* name) { return dynamic_cast<YButton*>(box->findChild(name, true)); }

    ShippedDialogWorld world;
    // The dialog queue never deletes its dialogs.
    std::unique_ptr<MessageBoxFacebookGreeting> owned = std::make_unique<MessageBoxFacebookGreeting>();
    MessageBoxFacebookGreeting* box = owned.get();
};

TEST_F(FacebookGreetingTest, ConnectWaitsForTheLoginToCloseTheBox) {
    ASSERT_EQ(world.app().getDialogManager().currentDialog(), box);
    ASSERT_NE(button("connect_facebook"), nullptr);
    box->buttonClicked(button("connect_facebook"));
    ASSERT_NE(GreetingLoginNetwork::pending, nullptr);
    EXPECT_EQ(GreetingLoginNetwork::actions, std::vector<std::string>{"connect"});
    EXPECT_FALSE(box->isDismissing()) << "open while the login runs";

    GreetingLoginNetwork* login = GreetingLoginNetwork::pending;
    // Even a failing code (1, "no token") counts as the report back. The box begins to close only
    // after finishRequest.
    login->completion()(login->request(), 1, "no token");
    login->finishRequest();
    EXPECT_TRUE(box->isDismissing());
}

// A login that answers after its box has closed leaves whatever dialog is
// shown by then alone; so does the other network's way to close.
TEST_F(FacebookGreetingTest, ALateLoginClosesOnlyItsOwnBox) {
    GreetingConnectListener listener;
    box->buttonClicked(button("connect_facebook"));
    // A button outside the layout, named connect_googleplus. The box goes by the name, whereas a
    // lookup in this layout finds nothing.
    YButton other;
    other.setName("connect_googleplus");
    box->buttonClicked(&other);
    ASSERT_NE(GreetingLoginNetwork::pending, nullptr);
    ASSERT_NE(listener.received, nullptr);
    box->buttonClicked(button("close_button"));
    DialogManager& queue = world.app().getDialogManager();
    for (int i = 0; i < 100 && queue.currentDialog(); ++i) world.frame(20);
    ASSERT_EQ(queue.currentDialog(), nullptr);

    // A second greeting, queued only after the first has left the queue.
    auto next = std::make_unique<MessageBoxFacebookGreeting>();
    world.app().fillMessageBox(next.get(), next.get(), 0, std::string(), std::string(), std::string());
    next->clearFilling();
    for (int i = 0; i < 100 && queue.currentDialog() != next.get(); ++i) world.frame(20);
    ASSERT_EQ(queue.currentDialog(), next.get());

    GreetingLoginNetwork* login = GreetingLoginNetwork::pending;
    // The late answer and the closed box's own close action both run while the new box is shown.
    login->completion()(login->request(), 0, "connected");
    login->finishRequest();
    listener.received();
    EXPECT_FALSE(next->isDismissing()) << "the answer belongs to the closed box";
    next->dismiss();
    for (int i = 0; i < 100 && queue.currentDialog(); ++i) world.frame(20);
}

TEST_F(FacebookGreetingTest, AnAccountAlreadyConnectedLeavesTheBoxOpen) {
    // The login finishes without an answer, so the box has nothing to close on.
    GreetingLoginNetwork::alreadyConnected = true;
    box->buttonClicked(button("connect_facebook"));
    EXPECT_EQ(GreetingLoginNetwork::actions.size(), 1u);
    EXPECT_FALSE(box->isDismissing());
}

TEST_F(FacebookGreetingTest, TheOtherNetworkGetsTheWayToCloseAndCloseCloses) {
    GreetingConnectListener listener;
    // findChild returns null for a name absent from the layout, and a click with null sends
    // nothing.
    box->buttonClicked(button("connect_googleplus"));  // absent from this layout: nothing is sent
    EXPECT_EQ(listener.heard, 0);

    YButton other;
    other.setName("connect_googleplus");
    box->buttonClicked(&other);
    ASSERT_EQ(listener.heard, 1);
    ASSERT_NE(listener.received, nullptr);
    EXPECT_FALSE(box->isDismissing());
    // Calling the handed-over action is what closes the box; no login was asked for.
    listener.received();
    EXPECT_TRUE(box->isDismissing());
    EXPECT_TRUE(GreetingLoginNetwork::actions.empty());
}

TEST_F(FacebookGreetingTest, CloseButtonDismissesAndOnlyTheLeftAnswerConnects) {
    box->buttonClicked(button("close_button"));
    EXPECT_TRUE(box->isDismissing());
    EXPECT_TRUE(GreetingLoginNetwork::actions.empty());

    MessageBoxFacebookGreeting answered("message_box/message_box_connect_googleplus.xml");
    for (int answer : {YMessageBox::kRight, YMessageBox::kCancel, YMessageBox::kNone}) {
        answered.result = answer;
        // Only kLeft may connect, so these three answers ask for nothing.
        answered.dialogDidClose(&answered, 0);
    }
    EXPECT_TRUE(GreetingLoginNetwork::actions.empty());
    answered.result = YMessageBox::kLeft;
    // The sender is another dialog, so this close is ignored.
    answered.dialogDidClose(box, 0);  // another box's close is not its own
    EXPECT_TRUE(GreetingLoginNetwork::actions.empty());
    answered.dialogDidClose(&answered, 0);
    EXPECT_EQ(GreetingLoginNetwork::actions, std::vector<std::string>{"connect"});
}

// The bonus checker of the running application offers the connection with
// this box: a press on its connect button asks for the login, and the box
// closes when the login reports back.
TEST(FacebookGreetingOffer, TheBonusCheckersOfferIsTheGreetingAndItsButtonAsksForTheLogin) {
    // Sets itself up without the fixture. The CheckerGone guard deletes the checker and
    // unregisters the factory even when an ASSERT returns early.
    ShippedDialogWorld world;
    GreetingLoginNetwork::actions.clear();
    GreetingLoginNetwork::alreadyConnected = false;
    FactoryRegistry::registerClass("facebook", &createFactoryObject<GreetingLoginNetwork>);
    // The device flag and these settings together let the checker offer the login as soon as the
    // game layout shows.
    world.environment.device().flags["hasFacebookSupport"] = true;
    Config& settings = *world.app().getConfig();
    settings.setString("facebook_login_enable", "1");
    settings.setString("social_net_config_hidden", "0");
    settings.setString("social_net_messagebox_game_progress_next_show", "0");
    struct CheckerGone {
        ~CheckerGone() {
            BonusChecker::deleteInstance();
            FactoryRegistry::registerClass("facebook", nullptr);
        }
    } gone;
    BonusChecker* checker = BonusChecker::createInstance();
    checker->subscribeEvents();
    Layout game;
    game.setName("GameLayout");
    // Announcing the change to a layout named GameLayout is what makes the checker queue its
    // offer.
    sendEventByName(event_layout_did_change, nullptr, EventParameter::fromObject(&game));

    auto* greeting = dynamic_cast<MessageBoxFacebookGreeting*>(const_cast<YMessageBox*>(checker->facebookConnectBox()));
    ASSERT_NE(greeting, nullptr);
    EXPECT_EQ(greeting->layoutPath(), "message_box/message_box_connect_facebook.xml");
    DialogManager& queue = world.app().getDialogManager();
    for (int i = 0; i < 100 && queue.currentDialog() != greeting; ++i) world.frame(20);
    ASSERT_EQ(queue.currentDialog(), greeting);
    // Further frames let the box finish coming in, because world.tap goes through the input path
    // and needs a box that takes presses.
    for (int i = 0; i < 50; ++i) world.frame(20);  // the box has come in and takes presses
    Widget* connect = greeting->findChild("connect_facebook", true);
    ASSERT_NE(connect, nullptr);
    world.tap(connect);
    EXPECT_EQ(GreetingLoginNetwork::actions, std::vector<std::string>{"connect"});
    ASSERT_NE(GreetingLoginNetwork::pending, nullptr);
    EXPECT_FALSE(greeting->isDismissing()) << "open while the login runs";

    GreetingLoginNetwork* login = GreetingLoginNetwork::pending;
    login->completion()(login->request(), 1, "no token");
    login->finishRequest();
    EXPECT_TRUE(greeting->isDismissing());
    // Runs frames until the closing box has left the queue.
    for (int i = 0; i < 100 && queue.currentDialog(); ++i) world.frame(20);
    EXPECT_EQ(queue.currentDialog(), nullptr);
}

} // namespace
