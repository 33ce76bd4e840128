// Key-frame animations: frames read by their factory keys, the sub-stepped
// time line, interpolation between frames of one kind, one-shot frames, the
// skeleton commands on the shipped mascot, targets found on the current
// screen and held through liveness tokens, and the player's auto start and
// selecting event. Screens come from tests/animation/fixtures/aspect/1024x768/.

#include "animation/YAnimPlayer.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

#include "animation/SkeletonWidget.h"
#include "core/EventManager.h"
#include "core/FactoryRegistry.h"
#include "core/YEvent.h"
#include "kit/ScopedRecordingBackend.h"
#include "skeleton/Animation.h"
#include "skeleton/AnimationState.h"
#include "skeleton/Skeleton.h"
#include "ui/FactoryKeysEnvironment.h"
#include "ui/Layout.h"
#include "ui/LayoutEnvironment.h"
#include "ui/LayoutManager.h"
#include "utils/json/JsonDocument.h"

namespace {

// Held at namespace scope, so it is built before any test runs. The factory keys it enters are
// what lets a target's load turn element names into frames.
const testing::Environment* const s_keys = enterFactoryKeys();

const std::string kFixtures = std::string(PK_TESTS_DIR) + "/animation/fixtures";

// Returns the owning document, so the element tree stays alive for as long as the caller uses
// RootElement.
std::unique_ptr<TiXmlDocument> parse(const std::string& xml) {
    auto document = std::make_unique<TiXmlDocument>();
    document->Parse(xml.c_str());
    return document;
}

// The document is destroyed when this returns, while the target is kept, so the frames must
// already hold everything they read from the elements.
std::unique_ptr<YTarget> targetFromXml(const std::string& xml) {
    auto document = parse(xml);
    auto target = std::make_unique<YTarget>();
    target->load(document->RootElement());
    return target;
}

// Records the animation time of every application.
class ProbeFrame : public YAniFrame {
public:
    // Keeps references, so the animation and the vector must outlive the frame; each test declares
    // both before the targets that own a probe.
    ProbeFrame(double at, const YAnim& animation, std::vector<double>& times) : m_animation(animation), m_times(times) {
        time = at;
    }
    // Records the animation's clock at this sub-step, not the frame's own time, so the vector
    // lists one entry per sub-step the frame was applied in.
    void apply(Widget*, double&, YAniFrame*) override { m_times.push_back(m_animation.time); }

private:
    const YAnim& m_animation;
    std::vector<double>& m_times;
};

std::unique_ptr<YPositionFrame> positionFrame(double ms, float x, float y) {
    auto frame = std::make_unique<YPositionFrame>();
    frame->time = ms;
    frame->position = ofPoint(x, y, 0.0f);
    return frame;
}

class Ear : public EventListener {
public:
    // Registers by event name on construction and removes itself on destruction, so an Ear on the
    // stack unhooks before its vectors go away.
    explicit Ear(const std::string& name) { EventManager::instance()->addListener(name, this); }
    ~Ear() override { EventManager::instance()->removeListener(this); }
    bool onEvent(Event* event) override {
        JsonDocument* document = event->parameter.asJson();
        // A parameter that is not JSON is still recorded, as a marker, so the count of heard
        // events stays right.
        heard.push_back(document ? document->write() : "<not json>");
        senders.push_back(event->sender);
        return false;
    }
    std::vector<std::string> heard;
    std::vector<void*> senders;
};

TEST(YAniFrame, ReadsEachKindByKey) {
    // Times are given in seconds and become map keys in milliseconds, so 0.3 s is looked up as
    // 300.
    auto target = targetFromXml(R"(<Target name="a/b">
        <ColorFrame time="0" color="80FF0000"/>
        <ColorFrame time="0.1" color="0xzz"/>
        <ColorFrame time="0.2"/>
        <PositionFrame time="0.3" pos="3,4"/>
        <PositionFrame time="0.4" pos="  5   6 "/>
        <PositionFrame time="0.5" pos="7"/>
        <ScaleFrame time="0.6" scale="2"/>
        <ScaleFrame time="0.7"/>
        <RotateFrame time="0.8" angle="45"/>
        <EventFrame time="0.9" id="e_go">{"n": 1}</EventFrame>
        <EventFrame time="1.0"/>
        <VisibleFrame time="1.1" visible="0"/>
        <VisibleFrame time="1.2"/>
        <SkeletonFrame time="1.3" cmd="play" param="wave/1, 0 "/>
        <PositionFrame time="0.3" pos="99,99"/>
        <NoSuchFrame time="1.4"/>
        <Widget time="1.5"/>
        <Target time="1.6"/>
    </Target>)");
    EXPECT_EQ(target->name, "a/b");
    const auto& frames = target->getFrames();
    // Eighteen elements give fourteen frames: the duplicate at 0.3 s and NoSuchFrame, Widget and
    // Target make none.
    ASSERT_EQ(frames.size(), 14u) << "a second frame at 0.3 s and elements that make no frame are dropped";
    auto frame = [&](double ms) { return frames.at(ms).get(); };
    EXPECT_EQ(dynamic_cast<YColorFrame*>(frame(0))->color, 0x80FF0000u);
    // A colour that does not parse, or is missing, falls back to opaque white, 0xFFFFFFFF.
    EXPECT_EQ(dynamic_cast<YColorFrame*>(frame(100))->color, 0xFFFFFFFFu) << "not wholly hexadecimal";
    EXPECT_EQ(dynamic_cast<YColorFrame*>(frame(200))->color, 0xFFFFFFFFu);
    EXPECT_EQ(dynamic_cast<YPositionFrame*>(frame(300))->position, ofPoint(3, 4, 0)) << "the first one kept";
    EXPECT_EQ(dynamic_cast<YPositionFrame*>(frame(400))->position, ofPoint(5, 6, 0));
    // A one-number position fills only x (7,0). A one-number scale fills only x and leaves y at 1,
    // as the next check shows with (2,1).
    EXPECT_EQ(dynamic_cast<YPositionFrame*>(frame(500))->position, ofPoint(7, 0, 0));
    EXPECT_EQ(dynamic_cast<YScaleFrame*>(frame(600))->scale, ofPoint(2, 1, 0));
    EXPECT_EQ(dynamic_cast<YScaleFrame*>(frame(700))->scale, ofPoint(1, 1, 0));
    EXPECT_EQ(dynamic_cast<YRotateFrame*>(frame(800))->angle, 45.0f);
    auto* event = dynamic_cast<YEventFrame*>(frame(900));
    EXPECT_EQ(event->id, "e_go");
    EXPECT_EQ(event->parameters->child("n").asInt(), 1);
    EXPECT_TRUE(dynamic_cast<YEventFrame*>(frame(1000))->parameters->isEmpty()) << "\"{}\" when empty";
    EXPECT_FALSE(dynamic_cast<YVisibleFrame*>(frame(1100))->visible);
    EXPECT_TRUE(dynamic_cast<YVisibleFrame*>(frame(1200))->visible);
    auto* skeleton = dynamic_cast<YSkeletonFrame*>(frame(1300));
    EXPECT_EQ(skeleton->command, "play");
    // The parameter text "wave/1, 0 " splits on the slash, the comma and the blanks, and the
    // trailing blank adds no empty entry.
    EXPECT_EQ(skeleton->parameters, (std::vector<std::string>{"wave", "1", "0"}));
}

TEST(YAnim, OneLongUpdateRunsSubStepsAndEndsOnTheTime) {
    Widget widget;
    YAnim animation;
    std::vector<double> times;
    // Two targets: one moves a widget from 0 to 100 over a second; the probe has no widget and
    // logs every sub-step.
    auto target = std::make_unique<YTarget>();
    target->setWidget(&widget);
    target->addFrame(positionFrame(0, 0, 0));
    target->addFrame(positionFrame(1000, 100, 0));
    auto probe = std::make_unique<YTarget>();
    probe->addFrame(std::make_unique<ProbeFrame>(0.0, animation, times));
    animation.addTarget(std::move(target));
    animation.addTarget(std::move(probe));

    animation.rearm();
    // 500 ms in sub-steps of 100/3 ms is exactly 15 steps, and the widget lands halfway, at x 50.
    animation.update(500.0);
    ASSERT_EQ(times.size(), 15u);
    EXPECT_DOUBLE_EQ(times[0], 100.0 / 3.0);
    EXPECT_DOUBLE_EQ(times[13], 14 * 100.0 / 3.0);
    // The last sub-step is set to the target time itself rather than to a running sum of
    // fractions, so it compares exactly equal.
    EXPECT_EQ(times[14], 500.0) << "the last sub-step ends on the time";
    EXPECT_EQ(widget.getPosition(), ofPoint(50, 0, 0));

    struct Case {
        double delta;
        size_t steps;
    };
    // Zero and negative deltas run no sub-step. 16 ms fits in one sub-step; 100 ms needs 3; 1000
    // ms needs 30, since each step covers at most 100/3 ms.
    for (const Case& c : {Case{0.0, 0}, Case{-5.0, 0}, Case{16.0, 1}, Case{100.0, 3}, Case{1000.0, 30}}) {
        times.clear();
        animation.rearm();
        animation.update(c.delta);
        EXPECT_EQ(times.size(), c.steps) << c.delta;
    }
}

TEST(YAnim, AFrameAtZeroActsOnTheFirstPositiveUpdate) {
    for (double delta : {16.0, 100.0}) {
        YAnim animation;
        std::vector<double> times;
        auto probe = std::make_unique<YTarget>();
        probe->addFrame(std::make_unique<ProbeFrame>(0.0, animation, times));
        animation.addTarget(std::move(probe));
        animation.rearm();
        // A zero update does not apply a frame at time 0; it first acts on the next positive
        // delta.
        animation.update(0.0);
        EXPECT_TRUE(times.empty());
        animation.update(delta);
        ASSERT_FALSE(times.empty());
        // The first sub-step is the whole delta when it is shorter than 100/3 ms (16 gives 16),
        // else one full step (100 gives 33.33).
        EXPECT_DOUBLE_EQ(times[0], std::min(delta, 100.0 / 3.0)) << delta;
    }
}

// Each target moves from one frame to the next frame of its own kind. In "mixed" the next frame is
// a colour, so the position is not interpolated.
TEST(YAnim, InterpolatesOnlyTowardsTheNextFrameOfTheSameKind) {
    auto color = [](double ms, uint32_t word) {
        auto frame = std::make_unique<YColorFrame>();
        frame->time = ms;
        frame->color = word;
        return frame;
    };
    auto scale = [](double ms, float x, float y) {
        auto frame = std::make_unique<YScaleFrame>();
        frame->time = ms;
        frame->scale = ofPoint(x, y, 0.0f);
        return frame;
    };
    auto rotate = [](double ms, float angle) {
        auto frame = std::make_unique<YRotateFrame>();
        frame->time = ms;
        frame->angle = angle;
        return frame;
    };
    Widget widget;
    YTarget colors, scales, angles, mixed;
    for (YTarget* target : {&colors, &scales, &angles, &mixed}) target->setWidget(&widget);
    colors.addFrame(color(0, 0x00000000));
    colors.addFrame(color(1000, 0xFF804021));
    scales.addFrame(scale(0, 1, 1));
    scales.addFrame(scale(1000, 3, 2));
    angles.addFrame(rotate(0, 350));
    angles.addFrame(rotate(1000, 380));
    mixed.addFrame(positionFrame(0, 10, 20));
    mixed.addFrame(color(1000, 0xFFFFFFFF));

    colors.update(500);
    // Halfway from 0x00000000 to 0xFF804021 gives, byte by byte, 0x7F, 0x40, 0x20 and 0x10, since
    // 0xFF/2 and 0x21/2 are truncated.
    EXPECT_EQ(widget.getColor(), 0x7F402010u) << "each byte halfway, truncated";
    scales.update(500);
    EXPECT_EQ(widget.getTransform().getScale(), ofPoint(2, 1.5f, 0));
    angles.update(500);
    // 350 to 380 degrees at half time is 365, which is reported as 5.
    EXPECT_FLOAT_EQ(widget.getTransform().getRotation(), 5.0f) << "365 wrapped";
    angles.update(5000);
    // Past the last frame (5000 ms) the target holds 380, reported as 20.
    EXPECT_FLOAT_EQ(widget.getTransform().getRotation(), 20.0f) << "after the last frame its own value";
    mixed.update(500);
    EXPECT_EQ(widget.getPosition(), ofPoint(10, 20, 0)) << "a colour frame next: the position holds";
    mixed.update(1000);
    EXPECT_EQ(widget.getColor(), 0xFFFFFFFFu);
    // A time before the first frame changes nothing, so the colour set by "mixed" stays.
    colors.update(-1);
    EXPECT_EQ(widget.getColor(), 0xFFFFFFFFu) << "nothing before the first frame";
}

// Frames in order: an event at 0 ms, a hide at 100 ms, and a position at 1000 ms that keeps the
// run going past both.
TEST(YAnim, OneShotFramesActOncePerRun) {
    Ear ear("e_once");
    Widget widget;
    YAnim animation;
    auto target = std::make_unique<YTarget>();
    target->setWidget(&widget);
    auto event = std::make_unique<YEventFrame>();
    event->id = "e_once";
    event->parameters = std::make_unique<JsonDocument>(R"({"step": 1})");
    target->addFrame(std::move(event));
    auto hide = std::make_unique<YVisibleFrame>();
    hide->time = 100;
    hide->visible = false;
    target->addFrame(std::move(hide));
    target->addFrame(positionFrame(1000, 5, 5));
    animation.addTarget(std::move(target));

    animation.rearm();
    // 90 ms takes three sub-steps, each past the event frame's time, but the event is sent only
    // once.
    animation.update(90.0);
    EXPECT_EQ(ear.heard, (std::vector<std::string>{R"({ "step" : 1 })"})) << "three steps apply it, it fires once";
    EXPECT_EQ(ear.senders[0], nullptr);
    // The clock reaches 140 ms, past the hide frame at 100 ms.
    animation.update(50.0);
    EXPECT_FALSE(widget.isVisible());
    // The widget is shown again by hand; the later update must not hide it a second time.
    widget.setVisible(true);
    animation.update(500.0);
    EXPECT_EQ(ear.heard.size(), 1u);
    EXPECT_TRUE(widget.isVisible()) << "the visibility frame fired already";

    // rearm resets the clock and re-arms the one-shot frames, so 200 ms sends the event and hides
    // the widget again.
    animation.rearm();
    animation.update(200.0);
    EXPECT_EQ(ear.heard.size(), 2u) << "armed again";
    EXPECT_FALSE(widget.isVisible());
}

TEST(YAnim, TargetsWithoutWidgetSkipWidgetFramesButSendEvents) {
    Ear ear("e_still");
    auto widget = std::make_unique<Widget>();
    YAnim animation;
    // One target's widget is deleted mid-run; the other never had a widget. Both must be skipped
    // without touching memory.
    auto gone = std::make_unique<YTarget>();
    gone->setWidget(widget.get());
    gone->addFrame(positionFrame(0, 1, 1));
    gone->addFrame(positionFrame(1000, 9, 9));
    auto event = std::make_unique<YEventFrame>();
    event->time = 200;
    event->id = "e_still";
    gone->addFrame(std::move(event));
    animation.addTarget(std::move(gone));
    auto none = std::make_unique<YTarget>();
    none->addFrame(positionFrame(0, 1, 1));
    animation.addTarget(std::move(none));

    animation.rearm();
    animation.update(50.0);
    EXPECT_EQ(widget->getPosition(), ofPoint(1, 1, 0));
    // Deleting the widget must clear the target's hold on it, which the getWidget check below
    // relies on.
    widget.reset();
    animation.update(500.0);  // ASan would see a write to the deleted widget
    EXPECT_EQ(animation.targets[0]->getWidget(), nullptr);
    // The event at 200 ms is still sent by the target whose widget is gone.
    EXPECT_EQ(ear.heard.size(), 1u);
}

TEST(YAnim, AFrameThatRestartsItsOwnAnimationEndsTheUpdate) {
    // A layout can make an event frame select the animation it belongs to.
    struct Restarter : EventListener {
        YAnim* animation = nullptr;
        int calls = 0;
        bool onEvent(Event*) override {
            ++calls;
            animation->rearm();
            return false;
        }
    } restarter;
    YAnim animation;
    restarter.animation = &animation;
    EventManager::instance()->addListener("e_again", &restarter);
    auto target = std::make_unique<YTarget>();
    auto event = std::make_unique<YEventFrame>();
    event->id = "e_again";
    target->addFrame(std::move(event));
    animation.addTarget(std::move(target));
    animation.rearm();
    // 1000 ms would take many sub-steps. One call and a clock back at zero show the update stopped
    // once the frame had rearmed the animation, instead of running on and firing the re-armed
    // event again.
    animation.update(1000.0);
    EXPECT_EQ(restarter.calls, 1);
    EXPECT_EQ(animation.time, 0.0);
    EventManager::instance()->removeListener(&restarter);
}

TEST(YSkeletonFrame, CommandsTheMascot) {
    ScopedRecordingBackend backend;
    LayoutEnvironment environment(PK_DATA_DIR, "1024x768");
    struct Case {
        const char* command;
        const char* param;
        const char* playing;
        bool flipX, flipY;
    };
    // "play" takes a name, then two numbers, and loops only when all three are given. "flip" sets
    // y only with three parameters. "dance" is expected to play nothing. An empty command never
    // fires.
    const Case cases[] = {
        {"play", "wave", "wave once", false, false},
        {"play", "wave 1", "wave once", false, false},  // the loop flag needs a third parameter
        {"play", "wave 1 0", "wave loop", false, false},
        {"play", "dance 1 0", "-", false, false},
        {"play", "", "-", false, false},
        {"flip", "1 1", "-", true, false},  // two parameters give only x
        {"flip", "1,1,0", "-", true, true},
        {"flip", "0 1 1", "-", false, true},
        {"flip", "1", "-", false, false},
        {"stop", "wave", "-", false, false},
        {"", "wave 1 0", "-", false, false},
    };
    for (const Case& c : cases) {
        // A fresh mascot for every row, so no flip or track carries over from the row before.
        auto document = parse(R"(<SkeletonWidget atlas="/skeleton/mascot.atlas" data="skeleton/mascot.json"/>)");
        SkeletonWidget mascot;
        mascot.loadFromXml("test.xml", document->RootElement());
        mascot.enter();
        ASSERT_TRUE(mascot.isLoaded());
        YSkeletonFrame frame;
        auto element = parse(std::string("<SkeletonFrame cmd=\"") + c.command + "\" param=\"" + c.param + "\"/>");
        frame.load(element->RootElement());
        double progress = 0;
        // The frame is applied directly at progress 0, with no next frame, outside any animation.
        frame.apply(&mascot, progress, nullptr);
        const TrackEntry* entry = mascot.getAnimationState()->getCurrent(0);
        const std::string playing =
            entry ? entry->animation->getName() + (entry->loop ? " loop" : " once") : std::string("-");
        EXPECT_EQ(playing, c.playing) << c.command << " " << c.param;
        EXPECT_EQ(mascot.isFlippedX(), c.flipX) << c.command << " " << c.param;
        EXPECT_EQ(mascot.isFlippedY(), c.flipY) << c.command << " " << c.param;
        // fired is set only for a non-empty command, including commands such as "stop" or an
        // unknown animation that change nothing visible.
        EXPECT_EQ(frame.fired, *c.command != '\0') << c.command;

        // Fired: nothing more until rearmed.
        mascot.setFlip(false, false);
        frame.apply(&mascot, progress, nullptr);
        // After firing, a second apply must not flip again; the check only means anything for rows
        // whose command is non-empty.
        EXPECT_FALSE(mascot.isFlippedX() && *c.command) << c.command << " " << c.param;
    }
    YSkeletonFrame frame;
    frame.command = "flip";
    frame.parameters = {"1", "1", "1"};
    Widget plain;
    double progress = 0;
    // Given a plain Widget, the frame does nothing and stays unfired, so it can still fire later.
    frame.apply(&plain, progress, nullptr);
    EXPECT_FALSE(frame.fired) << "only a skeleton widget takes it";
}

class YAnimPlayerTest : public testing::Test {
protected:
    void SetUp() override {
        environment.services.loadLayouts();
        // Adds the KeyFrames screen, read from keyframes.xml under the fixture root, before each
        // test asks for it.
        environment.services.layouts->registerLayout("Layout", "KeyFrames", "keyframes.xml");
    }
    // Enters the screen without showing it: nothing is current yet.
    Layout& enterOnly(const std::string& name) {
        Layout* screen = environment.services.layouts->acquireLayout(name);
        // Throws rather than returning a null reference, so a missing screen fails the test
        // loudly.
        if (!screen) throw std::runtime_error("no screen " + name);
        screen->enter();
        return *screen;
    }
    // Shows the screen through the main switcher: it is entered, becomes the
    // current one and has appeared.
    Layout& show(const std::string& name) {
        environment.services.switcher.switchNow(name);
        Layout* screen = environment.services.currentLayout();
        if (!screen) throw std::runtime_error("no screen " + name);
        return *screen;
    }

    ScopedRecordingBackend backend;
    // The recording backend is declared first, so it is built before the environment and outlives
    // it.
    LayoutEnvironment environment{kFixtures};
};

TEST_F(YAnimPlayerTest, ReadsItsAnimationsAndNoWidgetsFromThem) {
    Layout& screen = enterOnly("KeyFrames");
    auto* player = dynamic_cast<YAnimPlayer*>(screen.findChild("player", false));
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->getAuto(), "slide");
    EXPECT_EQ(player->getEventName(), "e_select");
    // Animation elements are read as animations, not as child widgets, so the player has no
    // children.
    EXPECT_TRUE(player->getChildren().empty());
    ASSERT_EQ(player->getAnimations().size(), 2u) << "the second \"slide\" and a bare target are dropped";
    YAnim* slide = player->findAnimation("slide");
    ASSERT_NE(slide, nullptr);
    ASSERT_EQ(slide->targets.size(), 2u) << "the first \"slide\" is kept";
    // The target name "panel, box" is a path: first "panel", then "box" searched below it.
    EXPECT_EQ(slide->targets[0]->name, "panel, box");
    EXPECT_EQ(player->findAnimation("fade")->targets.size(), 1u);
    // Only entering the screen, without showing it, starts nothing, even though auto is set.
    EXPECT_EQ(player->getCurrent(), nullptr) << "nothing plays before it is shown";
}

TEST_F(YAnimPlayerTest, PlaysAutoOnTheCurrentScreenWhenShown) {
    Ear ear("e_slid");
    Layout& screen = show("KeyFrames");
    auto* player = dynamic_cast<YAnimPlayer*>(screen.findChild("player", false));
    // Two widgets share the name "box"; the path must reach the one inside "panel", not the one on
    // the screen itself.
    Widget* inner = screen.findChild("panel", false)->findChild("box", true);
    Widget* outer = screen.findChild("box", false);
    ASSERT_EQ(player->getCurrent(), player->findAnimation("slide"));
    EXPECT_EQ(player->getCurrent()->targets[0]->getWidget(), inner) << "the path goes down from \"panel\"";
    // The second target's path names nothing on this screen, so it holds no widget.
    EXPECT_EQ(player->getCurrent()->targets[1]->getWidget(), nullptr);

    double elapsed = 500.0;
    screen.update(elapsed);
    EXPECT_EQ(inner->getPosition(), ofPoint(50, 0, 0));
    // The outer box is not moved; only the inner box is animated.
    EXPECT_EQ(outer->getPosition(), ofPoint(500, 500, 0));
    EXPECT_EQ(ear.heard, (std::vector<std::string>{R"({ "from" : "missing" })"})) << "events need no widget";
}

TEST_F(YAnimPlayerTest, ItsEventSelectsByName) {
    Layout& screen = show("KeyFrames");
    auto* player = dynamic_cast<YAnimPlayer*>(screen.findChild("player", false));
    double elapsed = 300.0;
    // Runs "slide" for 300 ms first, so the switch must reset the clock.
    screen.update(elapsed);

    YEvent select("e_select", nullptr, R"({"name": "fade"})");
    // YEvent carries the JSON parameter; the player is expected to take the selection during
    // sendEvent.
    EXPECT_FALSE(EventManager::instance()->sendEvent(&select));
    ASSERT_EQ(player->getCurrent(), player->findAnimation("fade"));
    EXPECT_EQ(player->getCurrent()->time, 0.0) << "rearmed";
    elapsed = 500.0;
    screen.update(elapsed);
    // The box's colour is expected at 0x7FFFFFFF after 500 ms of "fade".
    EXPECT_EQ(screen.findChild("box", false)->getColor(), 0x7FFFFFFFu);

    std::string text = "fade";
    // The same event name with a plain text parameter is ignored, since the name is read only from
    // JSON.
    Event wrongKind("e_select", nullptr, EventParameter::fromText(text));
    EventManager::instance()->sendEvent(&wrongKind);
    EXPECT_EQ(player->getCurrent(), player->findAnimation("fade")) << "other parameters are ignored";
    YEvent otherName("e_other", nullptr, R"({"name": "slide"})");
    EventManager::instance()->sendEvent(&otherName);
    EXPECT_EQ(player->getCurrent(), player->findAnimation("fade"));

    YEvent unknown("e_select", nullptr, R"({"name": "spin"})");
    EventManager::instance()->sendEvent(&unknown);
    // A name the player does not have stops the current animation rather than keeping it.
    EXPECT_EQ(player->getCurrent(), nullptr) << "a name it does not have stops it";
    YEvent noName("e_select", nullptr, "{}");
    EventManager::instance()->sendEvent(&noName);
    EXPECT_EQ(player->getCurrent(), nullptr);
}

TEST_F(YAnimPlayerTest, TheMascotTemplateSlidesFadesAndWaves) {
    // Uses the shipped data, not the fixtures, with its own environment and screen registry.
    LayoutEnvironment data(PK_DATA_DIR, "1024x768");
    data.services.loadLayouts();
    data.services.layouts->registerLayout("Layout", "Mascot", "anim/mascot.xml");
    data.services.switcher.switchNow("Mascot");
    Layout* screen = data.services.currentLayout();
    ASSERT_NE(screen, nullptr);
    auto* mascot = dynamic_cast<SkeletonWidget*>(screen->findChild("mascot", true));
    ASSERT_NE(mascot, nullptr);
    ASSERT_TRUE(mascot->isLoaded());
    auto playing = [&] {
        const TrackEntry* entry = mascot->getAnimationState()->getCurrent(0);
        std::string text = entry ? entry->animation->getName() : "-";
        if (entry && entry->next) text += ", then " + entry->next->animation->getName();
        return text;
    };
    EXPECT_EQ(playing(), "idle");

    double elapsed = 16.0;
    screen->update(elapsed);
    // After 16 ms the mascot is still off to the left and almost fully transparent.
    EXPECT_LT(mascot->getPosition().x, 0.0f) << "it comes in from the left";
    EXPECT_LT(mascot->getAlpha(), 0.1f);
    elapsed = 700.0;
    screen->update(elapsed);
    // By 716 ms the slide and the fade are expected to have ended at (120,250), fully opaque.
    EXPECT_EQ(mascot->getPosition(), ofPoint(120, 250, 0));
    EXPECT_EQ(mascot->getColor(), 0xFFFFFFFFu);
    elapsed = 150.0;
    screen->update(elapsed);
    // By 866 ms a skeleton frame is expected to have started "wave", with "idle" queued after it.
    EXPECT_EQ(playing(), "wave, then idle");
    // The screen is taken down in order (disappear, leave, release) before the data environment is
    // destroyed.
    screen->willDisappear();
    screen->leave();
    data.services.layouts->releaseLayout("Mascot");
}

}  // namespace
