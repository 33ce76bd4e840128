// Buttons read from a layout fixture, touched, hovered and drawn through the
// recording backend: what a press, a move out and back and a release do,
// edges, nested buttons, the enabled flag and the "disabled" state, the
// order of a click (with a fake sound factory that writes into the same log
// as the handlers), the pressed overlay, the glow and its hover sound, press
// scale, pictures over leave and enter, and growth with children.

#include "ui/FactoryKeysEnvironment.h"
#include "ui/YButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "animation/AnimationController.h"
#include "core/EventManager.h"
#include "core/FactoryRegistry.h"
#include "utils/json/JsonDocument.h"
#include "kit/ScopedRecordingBackend.h"
#include "kit/ofGraphics.h"
#include "media/ScalingImage.h"
#include "media/SoundFactory.h"
#include "ui/DrawnQuads.h"
#include "ui/LayoutEnvironment.h"
#include "ui/LoggedSounds.h"

namespace {

const testing::Environment* const s_keys = enterFactoryKeys();

const std::string kFixtures = std::string(PK_TESTS_DIR) + "/ui/fixtures";

// The commands of the handler "log", the events it hears, and the clicks it
// is told of as a delegate, all into the shared log.
class Recorder : public CommandHandler, public EventListener, public YButtonDelegate {
public:
    Recorder(Log& log, TreeServices& services) : m_log(log), m_services(services) {
        getCommandHandlers()["log"] = this;
    }
    ~Recorder() override { EventManager::instance()->removeListener(this); }
    void listen(const std::string& event) { EventManager::instance()->addListener(event, this); }
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override {
        m_log.push_back("command " + name + (params.empty() ? "" : " " + params.front()));
        return true;
    }
    bool onEvent(Event* event) override {
        std::string line = "event " + event->name;
        // An empty object, or the one member the fixture's event has.
        if (JsonDocument* json = event->parameter.asJson())
            line += json->isEmpty() && json->root().isValid() ? " {}" : " n=" + json->child("n").toString("");
        m_log.push_back(line + queued());
        return false;
    }
    void buttonClicked(YButton* button) override { m_log.push_back("clicked " + button->getName() + queued()); }

private:
    std::string queued() const { return m_services.messageQueue.hasMessage("msg") ? " (msg queued)" : ""; }
    Log& m_log;
    TreeServices& m_services;
};

class YButtonTest : public testing::Test {
protected:
    void SetUp() override {
        // Blending off, as a new process has it: the exact command lists
        // below assume no earlier test left alpha blending on.
        ofDisableAlphaBlending();
        installSoundFactory(std::make_unique<LoggedSoundFactory>(log));
        environment.services.sounds.load(kFixtures + "/sounds/sounds.xml", kFixtures);
        screen.loadFromFile("buttons.xml");
        ASSERT_TRUE(screen.isXmlLoaded());
        screen.setButtonDelegate(&recorder, true);
        recorder.listen("clicked");
        recorder.listen(e_user_interaction);
    }
    void TearDown() override {
        screen.removeAllChildren();
        environment.services.sounds.unloadAll();
        installSoundFactory(nullptr);
    }

    YButton& button(const std::string& name) {
        auto* found = dynamic_cast<YButton*>(screen.findChild(name, true));
        if (!found) throw std::runtime_error("no button " + name);
        return *found;
    }
    int references(const std::string& path) {
        auto status = environment.images().entryStatus(ImageManager::cacheKey(environment.images().imagePath(path, 0)));
        return status ? status->references : 0;
    }
    // What was drawn, without the texture bindings.
    std::vector<std::string> drawn() {
        std::vector<std::string> lines;
        for (const std::string& line : backend->descriptions())
            if (line.rfind("bind", 0) != 0) lines.push_back(line);
        return lines;
    }
    // A point of the button's own space, in the screen's space.
    static ofPoint at(YButton& b, float x, float y) { return ofPoint(b.getFrame().x + x, b.getFrame().y + y); }
    // The visible ones among the state children.
    static std::string shownStateChildren(YButton& b) {
        std::string shown;
        for (const char* name : {"normal", "pressed", "disabled"})
            if (Widget* child = b.findChild(name, false); child && child->isVisible()) shown += name;
        return shown;
    }

    ScopedRecordingBackend backend;
    LayoutEnvironment environment{kFixtures, "full"};
    Log log;
    Recorder recorder{log, environment.services};
    Widget screen;
};

TEST_F(YButtonTest, ReadsItsAttributesStatesAndChildElements) {
    YButton& plain = button("plain");
    EXPECT_EQ(plain.getStateImages(),
              (std::map<std::string, std::string>{
                  {"", "pics/wide.png"}, {"disabled", "pics/square30.png"}, {"pressed", "pics/square30.png"}}));
    EXPECT_FALSE(plain.hasPressedImage());
    EXPECT_TRUE(plain.isAutoSize());
    EXPECT_EQ(plain.getClickSound(), "click");
    EXPECT_TRUE(plain.isHoverable());
    EXPECT_EQ(plain.getFlags(), 0x300u);
    EXPECT_TRUE(plain.isButton());

    EXPECT_TRUE(button("overlay").hasPressedImage());
    EXPECT_FALSE(button("state_pressed").hasPressedImage()) << "a \"State\" named pressed takes the overlay back";
    EXPECT_FALSE(button("quiet").isHoverable());

    YButton& ordered = button("ordered");
    EXPECT_EQ(ordered.getClickSound(), "ding");
    ASSERT_EQ(ordered.getClickCommands().size(), 3u);
    EXPECT_EQ(ordered.getClickCommands()[1].name, "second");
    EXPECT_EQ(ordered.getClickCommands()[1].params, (std::vector<std::string>{"p"}));
    EXPECT_EQ(ordered.getClickEventCount(), 1u);
    EXPECT_EQ(ordered.getClickMessages(),
              (std::vector<std::pair<std::string, std::string>>{{"msg", "hello"}}));
    EXPECT_TRUE(ordered.isFlippedX());
    EXPECT_FALSE(ordered.isFlippedY());

    // Every button has both press animations, children at z 100; one given
    // in the layout is kept.
    for (const char* name : {"plain", "ordered", "inner", "own_effect"}) {
        YButton& b = button(name);
        ASSERT_NE(b.getDownEffect(), nullptr) << name;
        ASSERT_NE(b.getUpEffect(), nullptr) << name;
        EXPECT_EQ(b.getDownEffect()->getParent(), &b) << name;
        EXPECT_EQ(b.getDownEffect()->getZ(), 100) << name;
        EXPECT_FALSE(b.getDownEffect()->isPlaying()) << name << ": the files say autoPlay 0";
    }
    EXPECT_DOUBLE_EQ(button("own_effect").getDownEffect()->getEffector()->duration, 5000.0);
    EXPECT_DOUBLE_EQ(button("own_effect").getUpEffect()->getEffector()->duration, 100.0);

    // The tree's button walks find them.
    bool found = true;
    EXPECT_EQ(screen.findNextButton(nullptr, true, found), &plain);
    found = false;
    EXPECT_EQ(screen.findNextButton(&button("outer"), true, found), &button("inner"));
}

TEST_F(YButtonTest, DownOutInAndUpNeverClicksAndEndsThePressWhenItLeaves) {
    screen.enter();
    YButton& b = button("plain");
    EXPECT_EQ(b.getFrame(), ofRectangle(10, 10, 40, 20)) << "the picture's size";
    EXPECT_EQ(shownStateChildren(b), "normal");

    ASSERT_TRUE(screen.touchDown(at(b, 20, 10)));
    EXPECT_TRUE(b.isPressed());
    EXPECT_TRUE(b.getDownEffect()->isPlaying());
    EXPECT_FALSE(b.getUpEffect()->isPlaying());
    EXPECT_EQ(shownStateChildren(b), "pressed");

    screen.touchMoved(at(b, 60, 10));
    EXPECT_FALSE(b.isPressed());
    EXPECT_FALSE(b.getDownEffect()->isPlaying());
    EXPECT_TRUE(b.getUpEffect()->isPlaying());
    EXPECT_EQ(shownStateChildren(b), "normal");

    screen.touchMoved(at(b, 20, 10));
    EXPECT_FALSE(b.isPressed()) << "a touch that left never presses again";
    screen.touchUp(at(b, 20, 10));
    EXPECT_TRUE(log.empty()) << log.front();

    // A press and release inside clicks.
    ASSERT_TRUE(screen.touchDown(at(b, 20, 10)));
    screen.touchUp(at(b, 20, 10));
    EXPECT_EQ(log, (Log{"sound click", "clicked plain", "event e_user_interaction {}"}));
    EXPECT_FALSE(b.isPressed());

    // A cancelled press ends its visuals without a click.
    log.clear();
    ASSERT_TRUE(screen.touchDown(at(b, 20, 10)));
    screen.touchCancelled(at(b, 20, 10));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(shownStateChildren(b), "normal");
    EXPECT_TRUE(b.getUpEffect()->isPlaying());
}

TEST_F(YButtonTest, OnlyPointsStrictlyInsideAreTaken) {
    screen.enter();
    YButton& b = button("ordered");  // 50x50 at (200, 10)
    const struct {
        float x, y;
        bool taken;
    } cases[] = {
        {25, 25, true}, {49.9f, 49.9f, true}, {50, 25, false}, {25, 50, false}, {0, 25, false}, {25, 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(screen.touchDown(at(b, c.x, c.y)), c.taken) << c.x << "," << c.y;
        screen.touchCancelled(at(b, c.x, c.y));
    }
    EXPECT_TRUE(log.empty());
}

TEST_F(YButtonTest, ANestedButtonTakesTheTouchAlone) {
    screen.enter();
    YButton& outer = button("outer");
    YButton& inner = button("inner");
    ASSERT_TRUE(screen.touchDown(at(outer, 20, 20)));
    EXPECT_TRUE(inner.isPressed());
    EXPECT_FALSE(outer.isPressed());
    screen.touchUp(at(outer, 20, 20));
    EXPECT_EQ(log, (Log{"sound click", "clicked inner", "event e_user_interaction {}"}));
    log.clear();
    // Beside the inner one, the outer button takes it.
    ASSERT_TRUE(screen.touchDown(at(outer, 80, 80)));
    screen.touchUp(at(outer, 80, 80));
    EXPECT_EQ(log, (Log{"sound click", "clicked outer", "event e_user_interaction {}"}));
}

TEST_F(YButtonTest, DisabledTouchesReachOnlyChildrenYetPressStillClicks) {
    screen.enter();
    YButton& outer = button("outer");
    outer.setEnabled(false);
    EXPECT_FALSE(screen.touchDown(at(outer, 80, 80)));
    ASSERT_TRUE(screen.touchDown(at(outer, 20, 20))) << "the inner button still takes it";
    screen.touchUp(at(outer, 20, 20));
    EXPECT_EQ(log.at(1), "clicked inner");
    log.clear();
    outer.press();
    EXPECT_EQ(log, (Log{"sound click", "clicked outer", "event e_user_interaction {}"}));
    EXPECT_TRUE(outer.getDownEffect()->isPlaying() || outer.getUpEffect()->isPlaying());

    // The state "disabled" changes the look only.
    log.clear();
    YButton& b = button("plain");
    ScalingImage* normal = b.getTextureRegion().image;
    b.setState("disabled");
    EXPECT_EQ(b.getTextureRegion().image, environment.images().acquireImage("pics/square30.png"));
    environment.images().releaseImage("pics/square30.png");
    EXPECT_NE(b.getTextureRegion().image, normal);
    EXPECT_EQ(shownStateChildren(b), "disabled");
    ASSERT_TRUE(screen.touchDown(at(b, 20, 10)));
    screen.touchUp(at(b, 20, 10));
    EXPECT_EQ(log.at(1), "clicked plain");
    // A state without a picture keeps the picture shown so far.
    b.setState("normal");
    EXPECT_EQ(b.getTextureRegion().image, b.stateTexture("disabled"));
    b.setState("");
    EXPECT_EQ(b.getTextureRegion().image, normal);
}

TEST_F(YButtonTest, AClickRunsSoundCommandsEventsMessagesDelegateThenTheInteraction) {
    screen.enter();
    YButton& b = button("ordered");
    ASSERT_TRUE(screen.touchDown(at(b, 25, 25)));
    screen.touchUp(at(b, 25, 25));
    EXPECT_EQ(log, (Log{"sound ding", "command first", "command second p", "event clicked n=1",
                        "clicked ordered (msg queued)", "event e_user_interaction {} (msg queued)"}));
    EXPECT_EQ(environment.services.messageQueue.popMessage("msg"), "hello");

    // Without sounds, or a delegate, the rest still runs.
    log.clear();
    environment.services.sounds.soundsEnabled = false;
    b.setDelegate(nullptr);
    b.press();
    EXPECT_EQ(log, (Log{"command first", "command second p", "event clicked n=1",
                        "event e_user_interaction {} (msg queued)"}));
    environment.services.sounds.soundsEnabled = true;
}

TEST_F(YButtonTest, AClickThatDeletesItsButtonEndsThere) {
    screen.enter();
    class Closer : public CommandHandler {
    public:
        explicit Closer(Widget& screen) : m_screen(screen) { getCommandHandlers()["log"] = this; }
        bool handleCommand(const std::string&, const std::vector<std::string>&) override {
            m_screen.removeChild(m_screen.findChild("ordered", false));
            return true;
        }

    private:
        Widget& m_screen;
    } closer(screen);
    YButton& b = button("ordered");
    ASSERT_TRUE(screen.touchDown(at(b, 25, 25)));
    screen.touchUp(at(b, 25, 25));  // must not touch the deleted button
    EXPECT_EQ(screen.findChild("ordered", false), nullptr);
    EXPECT_EQ(log, (Log{"sound ding"}));
    getCommandHandlers()["log"] = &recorder;
}

TEST_F(YButtonTest, APressedPictureIsLaidOverTheButtonOnlyWhileHeld) {
    screen.enter();
    YButton& b = button("overlay");
    EXPECT_EQ(b.getPressedOverlay(), nullptr);
    ASSERT_TRUE(screen.touchDown(at(b, 40, 20)));
    YImage* overlay = b.getPressedOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getParent(), &b);
    EXPECT_EQ(overlay->getZ(), 0);
    EXPECT_EQ(overlay->getFrame(), ofRectangle(0, 0, 80, 40));
    EXPECT_EQ(overlay->getTexture(), b.stateTexture("pressed"));
    EXPECT_FALSE(b.getDownEffect()->isPlaying()) << "the overlay replaces the press animations";
    EXPECT_EQ(b.getState(), "");
    screen.touchUp(at(b, 40, 20));
    EXPECT_EQ(b.getPressedOverlay(), nullptr);
    EXPECT_EQ(log.at(1), "clicked overlay");

    // press() shows the pressed picture as the state until another is set.
    b.press();
    EXPECT_EQ(b.getState(), "pressed");
    EXPECT_EQ(b.getTextureRegion().image, b.stateTexture("pressed"));
    b.setState("");
    EXPECT_EQ(b.getTextureRegion().image, b.stateTexture(""));

    // With a "State" named pressed, the press animations run and setState
    // shows that picture.
    YButton& animated = button("state_pressed");
    ASSERT_TRUE(screen.touchDown(at(animated, 40, 20)));
    EXPECT_EQ(animated.getPressedOverlay(), nullptr);
    EXPECT_TRUE(animated.getDownEffect()->isPlaying());
    screen.touchUp(at(animated, 40, 20));
    animated.setState("pressed");
    EXPECT_EQ(animated.getTextureRegion().image, animated.stateTexture("pressed"));
}

TEST_F(YButtonTest, HoverGlowsUpInFourTenthsAndFadesInHalfASecond) {
    screen.enter();
    YButton& b = button("hover");  // 40x20 at (600, 10)
    environment.services.pointer = at(b, 20, 10);
    EXPECT_TRUE(screen.mouseMoved(at(b, 20, 10)));
    EXPECT_TRUE(b.isHovered());
    EXPECT_EQ(log, (Log{"sound whoosh"}));
    EXPECT_TRUE(screen.mouseMoved(at(b, 21, 10)));
    EXPECT_EQ(log.size(), 1u) << "the hover sound plays when the hover begins";

    double frame = 100.0;
    const float rising[] = {0.25f, 0.5f, 0.75f, 1.0f, 1.0f};
    for (float expected : rising) {
        screen.update(frame);
        EXPECT_NEAR(b.getHighlight(), expected, 1e-6f);
    }

    // Drawn twice: the picture, then the glow at 0.3 x alpha (76 of 255), added.
    backend->clearCommands();
    b.drawSelf();
    EXPECT_EQ(drawn(), (std::vector<std::string>{"color 1 1 1 1", quad(1, 0, 0, 40, 20, 0, 0, 1, 1), "blend additive",
                                                 "color 1 1 1 0.298039", quad(1, 0, 0, 40, 20, 0, 0, 1, 1),
                                                 "blend alpha", "color 1 1 1 1"}));

    // The pointer leaves (the screen changed under it): the glow fades.
    environment.services.pointer = ofPoint(0, 700);
    const float falling[] = {0.8f, 0.6f, 0.4f, 0.2f, 0.0f};
    for (float expected : falling) {
        screen.update(frame);
        EXPECT_NEAR(b.getHighlight(), expected, 1e-6f);
    }
    EXPECT_FALSE(b.isHovered());
    backend->clearCommands();
    b.drawSelf();
    const std::vector<std::string> faded = drawn();
    EXPECT_EQ(std::count_if(faded.begin(), faded.end(), [](const std::string& line) { return line.rfind("quad", 0) == 0; }),
              1)
        << "no glow at 0";

    // Not hoverable: never glows, plays nothing, takes no hover.
    log.clear();
    YButton& quiet = button("quiet");
    environment.services.pointer = at(quiet, 20, 10);
    EXPECT_FALSE(screen.mouseMoved(at(quiet, 20, 10)));
    for (int i = 0; i < 5; ++i) screen.update(frame);
    EXPECT_EQ(quiet.getHighlight(), 0.0f);
    EXPECT_TRUE(log.empty());

    // Without the hover flag nothing is tracked.
    b.setFlags(YButton::kFlagPressEffects);
    environment.services.pointer = at(b, 20, 10);
    EXPECT_FALSE(b.mouseMoved(at(b, 20, 10)));
    screen.update(frame);
    EXPECT_EQ(b.getHighlight(), 0.0f);
}

TEST_F(YButtonTest, ThePressScaleMultipliesTheScaleWhileDrawingOnly) {
    screen.enter();
    YButton& b = button("ordered");
    b.setScale(2.0f);
    b.setPressScale(ofPoint(0.5f, 0.25f, 0.0f));
    backend->clearCommands();
    b.beginDraw();
    b.endDraw();
    std::vector<std::string> scales;
    for (const GraphicsCommand& command : backend->commands())
        if (command.kind == GraphicsCommandKind::Scale) scales.push_back(describe(command));
    EXPECT_EQ(scales, (std::vector<std::string>{"scale 1 0.5 1"}));
    EXPECT_EQ(b.getTransform().getScale(), ofPoint(2.0f, 2.0f, 0.0f));
    // Entering puts the press scale back to 1.
    screen.leave();
    screen.enter();
    EXPECT_EQ(b.getPressScale(), ofPoint(1.0f, 1.0f, 0.0f));
}

TEST_F(YButtonTest, PicturesAreHeldFromEnterToLeave) {
    screen.enter();
    YButton& b = button("plain");
    // plain's "disabled" and "pressed", overlay's and state_pressed's "pressed".
    EXPECT_EQ(references("pics/square30.png"), 4);
    EXPECT_NE(b.getTextureRegion().image, nullptr);
    screen.leave();
    EXPECT_EQ(references("pics/square30.png"), 0);
    EXPECT_EQ(references("pics/wide.png"), 0);
    EXPECT_EQ(b.stateTexture(""), nullptr);
    EXPECT_EQ(b.getTextureRegion().image, nullptr) << "no pointer to a released picture is kept";
    EXPECT_TRUE(quadsDrawnBy(b, *backend).empty());
    screen.enter();
    EXPECT_EQ(quadsDrawnBy(b, *backend).size(), 1u);
    EXPECT_EQ(references("pics/square30.png"), 4);
}

TEST_F(YButtonTest, APictureHandedOverInCodeSurvivesLeaveAndEnter) {
    ScalingImage* picture = environment.images().acquireImage("pics/wide.png");
    ASSERT_NE(picture, nullptr);
    YButton b("code");
    b.setTexture(picture);
    EXPECT_EQ(b.getTexture(), picture);
    b.enter();
    EXPECT_EQ(b.getFrame(), ofRectangle(0, 0, 40, 20)) << "no size: the picture's";
    b.leave();
    b.enter();
    EXPECT_EQ(b.getTexture(), picture);
    EXPECT_EQ(b.getTextureRegion().image, picture);
    EXPECT_EQ(references("pics/wide.png"), 1) << "the button takes and releases nothing";
    EXPECT_EQ(quadsDrawnBy(b, *backend).size(), 1u);
    environment.images().releaseImage("pics/wide.png");
}

TEST_F(YButtonTest, AButtonWithoutASizeGrowsWithItsChildren) {
    YButton& b = button("unsized");
    screen.enter();
    EXPECT_EQ(b.getFrame(), ofRectangle(10, 300, 30, 12)) << "its label's extent";
    Widget* label = b.findChild("label", false);
    label->setFrame(ofRectangle(30, 5, 50, 40));
    EXPECT_EQ(b.getFrame(), ofRectangle(10, 300, 80, 45));
    // With a picture, the picture's size.
    YButton& pictured = button("plain");
    auto* child = new Widget("badge");
    child->setOwned(true);
    pictured.addChild(child);
    child->setFrame(ofRectangle(30, 5, 50, 40));
    EXPECT_EQ(pictured.getFrame(), ofRectangle(10, 10, 40, 20));
    // A button with a size in its layout keeps it.
    YButton& sized = button("ordered");
    auto* other = new Widget("badge");
    other->setOwned(true);
    sized.addChild(other);
    other->setFrame(ofRectangle(30, 5, 100, 100));
    EXPECT_EQ(sized.getFrame(), ofRectangle(200, 10, 50, 50));
}

TEST_F(YButtonTest, CommandsAddedInCodeRunOnTheClick) {
    YButton b("code");
    b.addCommand("made", "x", "log");
    b.press();
    EXPECT_EQ(log.at(1), "command made x");
}

// This file names none of the widgets built on the button, yet once the
// application's keys are entered a layout read here can make every one of them.
TEST(ButtonKinds, TheirKeysAreEnteredWithTheButton) {
    for (const char* key : {"Button", "CheckButton", "RadioButton", "SelectableButton", "TabWidget", "tabwidget"}) {
        std::unique_ptr<Widget> made(FactoryRegistry::create<Widget>(key));
        EXPECT_NE(made, nullptr) << key;
    }
}

}  // namespace
