// The animation controller read from its layout element and driven frame by
// frame: autoPlay, the commands of its handler, the commands its events
// carry (a list of texts, a JSON document, nothing; any other kind ignored),
// the enabled switch, the start condition, leaving and entering the screen,
// and the achievement popup's end announced by its own script.

#include "animation/AnimationController.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

#include "core/EventKinds.h"
#include "core/EventManager.h"
#include "core/YEvent.h"
#include "core/Command.h"
#include "ui/FactoryKeysEnvironment.h"

namespace {

const testing::Environment* const s_keys = enterFactoryKeys();

// A parent widget holding a controller read from the XML; the controller's
// script fades the parent in over one second unless the XML says otherwise.
class ControllerTest : public testing::Test {
protected:
    AnimationController& make(const std::string& xml) {
        TiXmlDocument doc;
        doc.Parse(xml.c_str());
        auto* controller = new AnimationController();
        controller->loadFromXml("", doc.RootElement());
        controller->setOwned(true);
        parent.addChild(controller);
        return *controller;
    }
    void frame(double ms) { parent.update(ms); }
    // The parent's alpha: the fade's progress.
    float progress() const { return parent.getAlpha(); }
    void command(const std::string& handler, const std::string& name, std::vector<std::string> params = {}) {
        dispatchCommand(getCommandHandlers(), Command(name, params, handler));
    }

    Widget root{"root"};
    Widget& parent = *[this] {
        auto* p = new Widget("parent");
        p->setOwned(true);
        root.addChild(p);
        return p;
    }();
};

const char* const kFade = R"(<EfxAlpha from="0" to="1" duration="1"/>)";

std::string controller(const std::string& attributes, const std::string& body = kFade) {
    return "<AnimController " + attributes + ">" + body + "</AnimController>";
}

TEST_F(ControllerTest, ReadsItsAttributesAndTakesTheFirstEffector) {
    AnimationController& c = make(controller(
        R"(name="anim" handler="h1" autoPlay="0" enabled="0" start_if="$config.x == 1" events=" one,,two ")",
        R"(<Nothing/><Image/><EfxWait duration="2"/><EfxAlpha/>)"));
    EXPECT_EQ(c.getName(), "anim");
    EXPECT_EQ(c.getHandler(), "h1");
    EXPECT_FALSE(c.isAutoPlay());
    EXPECT_FALSE(c.isEnabled());
    EXPECT_EQ(c.getStartIf(), "$config.x == 1");
    EXPECT_EQ(c.getEvents(), (std::vector<std::string>{"one", "two"}));
    ASSERT_NE(c.getEffector(), nullptr);
    EXPECT_DOUBLE_EQ(c.getEffector()->duration, 2000.0) << "the first element that makes an effector";

    AnimationController& plain = make("<AnimController/>");
    EXPECT_TRUE(plain.isAutoPlay());
    EXPECT_TRUE(plain.isEnabled());
    EXPECT_EQ(plain.getEffector(), nullptr);
    plain.play(true);
    EXPECT_TRUE(plain.isPlaying()) << "without an effector play only changes the state";
    frame(100.0);
}

TEST_F(ControllerTest, AutoPlayStartsOnEveryEnterFromTheBeginning) {
    AnimationController& c = make(controller(""));
    EXPECT_FALSE(c.isPlaying());
    root.enter();
    EXPECT_TRUE(c.isPlaying());
    frame(500.0);
    EXPECT_NEAR(progress(), 0.5f, 0.01f) << "no path: the controller's parent";
    // Leaving resets and stops it.
    root.willDisappear();
    root.leave();
    EXPECT_EQ(c.getState(), AnimationController::kStopped);
    frame(300.0);
    EXPECT_NEAR(progress(), 0.5f, 0.01f);
    root.enter();
    frame(100.0);
    EXPECT_NEAR(progress(), 0.1f, 0.01f);
    // When the effector finishes the controller stops; play starts afresh.
    frame(950.0);
    EXPECT_EQ(c.getState(), AnimationController::kStopped);
    EXPECT_FLOAT_EQ(progress(), 1.0f);
    c.play(false);
    frame(200.0);
    EXPECT_NEAR(progress(), 0.2f, 0.01f);
}

TEST_F(ControllerTest, APathIsResolvedFromTheController) {
    auto* sibling = new Widget("sibling");
    sibling->setOwned(true);
    parent.addChild(sibling);
    make(controller("", R"(<EfxAlpha path="../sibling" from="0" to="1" duration="1"/>)"));
    parent.setAlpha(1.0f);
    root.enter();
    frame(250.0);
    EXPECT_NEAR(sibling->getAlpha(), 0.25f, 0.01f);
    EXPECT_FLOAT_EQ(progress(), 1.0f);
}

TEST_F(ControllerTest, CommandsThroughItsHandlerPlayStopAndPause) {
    AnimationController& c = make(controller(R"(handler="anim" autoPlay="0")"));
    root.enter();
    frame(500.0);
    EXPECT_EQ(c.getState(), AnimationController::kStopped);
    EXPECT_FLOAT_EQ(progress(), 1.0f) << "nothing ran before the command";

    command("anim", "play");
    frame(300.0);
    EXPECT_NEAR(progress(), 0.3f, 0.01f);
    command("anim", "play");  // playing, not forced: goes on
    frame(100.0);
    EXPECT_NEAR(progress(), 0.4f, 0.01f);
    command("anim", "play", {"force"});  // restarts from the beginning
    frame(100.0);
    EXPECT_NEAR(progress(), 0.1f, 0.01f);
    command("anim", "pause");
    frame(500.0);
    EXPECT_NEAR(progress(), 0.1f, 0.01f);
    EXPECT_EQ(c.getState(), AnimationController::kPaused);
    command("anim", "play");  // paused, not forced: resumes
    frame(100.0);
    EXPECT_NEAR(progress(), 0.2f, 0.01f);
    command("anim", "stop");
    EXPECT_EQ(c.getState(), AnimationController::kStopped);
    EXPECT_FALSE(c.handleCommand("rewind", {}));
    EXPECT_TRUE(c.handleCommand("pause", {}));

    // The name is given up when the screen begins to disappear.
    root.willDisappear();
    EXPECT_EQ(getCommandHandlers().count("anim"), 0u);
}

TEST_F(ControllerTest, AHandlerNameTakenOverIsFreedOnlyWhileItIsStillTheControllers) {
    CommandHandler other;
    getCommandHandlers()["shared"] = &other;
    AnimationController& c = make(controller(R"(handler="shared" autoPlay="0")"));
    root.enter();
    EXPECT_EQ(getCommandHandlers()["shared"], &c);
    root.willDisappear();
    EXPECT_EQ(getCommandHandlers().count("shared"), 0u);

    root.enter();
    getCommandHandlers()["shared"] = &other;  // someone else registers meanwhile
    root.willDisappear();
    EXPECT_EQ(getCommandHandlers()["shared"], &other);
    getCommandHandlers().erase("shared");
}

TEST_F(ControllerTest, EventsCarryTheCommandAsAListOrAsJson) {
    AnimationController& c = make(controller(R"(autoPlay="0" events="anim_a,anim_b")"));
    root.enter();
    sendEventByName("anim_a", nullptr);  // no parameter: play
    frame(400.0);
    EXPECT_NEAR(progress(), 0.4f, 0.01f);

    const std::vector<std::string> pause = {"pause"};
    sendEventByName("anim_b", nullptr, EventParameter::fromTexts(pause));
    frame(300.0);
    EXPECT_EQ(c.getState(), AnimationController::kPaused);
    EXPECT_NEAR(progress(), 0.4f, 0.01f);

    YEvent restart("anim_a", nullptr, R"({"cmd":"play","force":true})");
    EventManager::instance()->sendEvent(&restart);
    frame(100.0);
    EXPECT_NEAR(progress(), 0.1f, 0.01f);

    // "force" as a text is not the boolean true: no restart.
    YEvent notForced("anim_a", nullptr, R"({"cmd":"play","force":"true"})");
    EventManager::instance()->sendEvent(&notForced);
    frame(100.0);
    EXPECT_NEAR(progress(), 0.2f, 0.01f);

    // A list: the first text is the command, the rest its parameters.
    const std::vector<std::string> forced = {"play", "force"};
    sendEventByName("anim_b", nullptr, EventParameter::fromTexts(forced));
    frame(100.0);
    EXPECT_NEAR(progress(), 0.1f, 0.01f);
    const std::vector<std::string> blankFirst = {"", "force"};
    // A blank first text plays, with the whole list as parameters: not forced.
    sendEventByName("anim_b", nullptr, EventParameter::fromTexts(blankFirst));
    frame(300.0);
    EXPECT_NEAR(progress(), 0.4f, 0.01f);

    // Kinds that carry no command are ignored.
    EventKinds kinds;
    for (const EventParameter& wrong :
         kinds.except({EventParameter::Kind::None, EventParameter::Kind::Json, EventParameter::Kind::TextList}))
        EXPECT_FALSE(sendEventByName("anim_a", nullptr, wrong));
    frame(100.0);
    EXPECT_NEAR(progress(), 0.5f, 0.01f);

    // After the screen begins to disappear the events reach it no more.
    root.willDisappear();
    sendEventByName("anim_b", nullptr, EventParameter::fromTexts(pause));
    EXPECT_TRUE(c.isPlaying());
}

TEST_F(ControllerTest, WhenDisabledItIgnoresEventsButObeysCommands) {
    AnimationController& c = make(controller(R"(handler="quiet" autoPlay="0" enabled="0" events="go")"));
    root.enter();
    const std::vector<std::string> play = {"play"};
    EXPECT_FALSE(sendEventByName("go", nullptr, EventParameter::fromTexts(play)));
    EXPECT_EQ(c.getState(), AnimationController::kStopped);
    command("quiet", "play");
    EXPECT_TRUE(c.isPlaying());
    root.willDisappear();
}

TEST_F(ControllerTest, AFalseStartConditionLeavesTheStateAsItWas) {
    AnimationController& c = make(controller(R"(autoPlay="1" start_if="$property.ready == 1")"));
    root.enter();
    EXPECT_EQ(c.getState(), AnimationController::kStopped);
    c.set("ready", "1");
    c.play(false);
    EXPECT_TRUE(c.isPlaying());
    c.handleCommand("pause", {});
    c.set("ready", "0");
    c.play(false);
    EXPECT_EQ(c.getState(), AnimationController::kPaused);

    // A condition that does not parse is logged and holds the start back.
    AnimationController& broken = make(controller(R"(autoPlay="0" start_if="( 1 == 1")"));
    broken.play(true);
    EXPECT_EQ(broken.getState(), AnimationController::kStopped);
}

TEST_F(ControllerTest, ThePopupsScriptAnnouncesItsEndWithAnEvent) {
    class EndCounter : public EventListener {
    public:
        EndCounter() { EventManager::instance()->addListener(event_achievement_animation_end, this); }
        ~EndCounter() override { EventManager::instance()->removeListener(this); }
        bool onEvent(Event*) override {
            ++ends;
            return false;
        }
        int ends = 0;
    } counter;
    AnimationController& popup = make(controller(R"(autoPlay="0" events="show_achi")",
                                                 R"(<ActionChain><EfxAlpha from="0" to="1" duration="0.25"/>
            <EfxSendEvent event="event_achievement_animation_end"/></ActionChain>)"));
    root.enter();
    const std::vector<std::string> play = {"play"};
    sendEventByName(show_achi, nullptr, EventParameter::fromTexts(play));
    for (int i = 0; i < 3; ++i) frame(100.0);
    EXPECT_EQ(counter.ends, 0);
    frame(16.0);
    EXPECT_EQ(counter.ends, 1);
    EXPECT_EQ(popup.getState(), AnimationController::kStopped);
    for (int i = 0; i < 10; ++i) frame(100.0);
    EXPECT_EQ(counter.ends, 1);
    root.willDisappear();
}

TEST_F(ControllerTest, ADeletedControllerHearsNothing) {
    AnimationController& c = make(controller(R"(handler="gone" events="go")"));
    root.enter();
    parent.removeChild(&c);
    const std::vector<std::string> play = {"play"};
    sendEventByName("go", nullptr, EventParameter::fromTexts(play));
    EXPECT_EQ(getCommandHandlers().count("gone"), 0u);
}

}  // namespace
