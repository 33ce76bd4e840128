// The skeleton widget over the real runtime and the shipped mascot
// (data/skeleton/mascot.json with its atlas in resolution/1024x768/skeleton/),
// drawn through the device's vertex buffer into the recording backend: the
// layout attributes, loading on enter through the runtime hooks and dropping
// on leave, the scenario commands and the event that brings new ones, keyed
// events on the bus, and the exact batches, colours and blend switches drawn.

#include "animation/SkeletonWidget.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/EventManager.h"
#include "core/YEvent.h"
#include "kit/ScopedRecordingBackend.h"
#include "kit/ofGraphics.h"
#include "media/ImageManager.h"
#include "skeleton/Animation.h"
#include "skeleton/AnimationState.h"
#include "skeleton/Skeleton.h"
#include "ui/LayoutEnvironment.h"

namespace {

// Build-time data root; the expected paths below are formed by joining it with folders inside it.
const std::string kData = PK_DATA_DIR;
// Small skeletons for cases the mascot cannot show: a page without its picture, keyed events
// without text, and broken files.
const std::string kFixtures = std::string(PK_TESTS_DIR) + "/animation/fixtures/skeletons";

// Keeps what the bus delivered under the names it listens to.
struct HeardEvent {
    std::string name;
    // Compared against the widget's address, so a test can tell which widget sent an event.
    void* sender;
    EventParameter::Kind kind;
    std::string text;
};
// Registers for each listed name on the shared bus and unregisters in its destructor, so the bus
// keeps no pointer to a listener gone out of scope.
class Ear : public EventListener {
public:
    explicit Ear(const std::vector<std::string>& names) {
        for (const std::string& name : names) EventManager::instance()->addListener(name, this);
    }
    ~Ear() override { EventManager::instance()->removeListener(this); }
    bool onEvent(Event* event) override {
        const std::string* text = event->parameter.asText();
        heard.push_back({event->name, event->sender, event->parameter.kind(), text ? *text : "<none>"});
        // Returning false leaves the event unconsumed, so other listeners on the same name still
        // receive it.
        return false;
    }
    std::vector<HeardEvent> heard;
};

class SkeletonWidgetTest : public testing::Test {
protected:
    // A widget read from one element, as a layout file under "anim/" gives it.
    std::unique_ptr<SkeletonWidget> fromXml(const std::string& xml) {
        TiXmlDocument document;
        document.Parse(xml.c_str());
        auto widget = std::make_unique<SkeletonWidget>();
        // The layout path decides where relative atlas names start: "m.atlas" read from
        // "anim/test.xml" becomes "/anim/m.atlas" under the image folder.
        widget->loadFromXml("anim/test.xml", document.RootElement());
        return widget;
    }
    // A leading slash puts the atlas under the image folder of the current resolution and the data
    // under the resource root; the scenario becomes a child element and `more` is pasted into the
    // opening tag as further attributes.
    std::unique_ptr<SkeletonWidget> mascot(const std::string& scenario = "", const std::string& more = "") {
        std::string xml = "<SkeletonWidget atlas=\"/skeleton/mascot.atlas\" data=\"skeleton/mascot.json\" " + more +
                          ">";
        if (!scenario.empty()) xml += "<Scenario>" + scenario + "</Scenario>";
        return fromXml(xml + "</SkeletonWidget>");
    }
    int pageReferences() {
        auto status = environment.images().entryStatus(
            ImageManager::cacheKey(environment.images().imagePath("/skeleton/mascot.png", 0)));
        // No cache entry counts as 0 references.
        return status ? status->references : 0;
    }
    // Only batches and blend switches are kept, so colour and texture commands do not shift the
    // indexes the tests use.
    std::vector<const GraphicsCommand*> drawn(SkeletonWidget& widget) {
        backend->clearCommands();
        widget.drawSelf();
        std::vector<const GraphicsCommand*> commands;
        for (const GraphicsCommand& command : backend->commands())
            if (command.kind == GraphicsCommandKind::Batch || command.kind == GraphicsCommandKind::Blend)
                commands.push_back(&command);
        return commands;
    }

    // Members are built in declaration order, so the recording backend exists before the
    // environment and is destroyed after it.
    ScopedRecordingBackend backend;
    // "1024x768" selects the resolution/1024x768 image folder the expected atlas paths point into.
    LayoutEnvironment environment{kData, "1024x768"};
};

const TrackEntry* track(SkeletonWidget& widget) {
    // Null when the widget has no animation state or track 0 is empty.
    return widget.getAnimationState() ? widget.getAnimationState()->getCurrent(0) : nullptr;
}
std::string playing(SkeletonWidget& widget) {
    const TrackEntry* entry = track(widget);
    // "-" stands for an empty track 0, as after clear.
    if (!entry) return "-";
    std::string text = entry->animation->getName() + (entry->loop ? " loop" : " once");
    // Follows the queue through each entry's next, e.g. "idle loop, then wave once" for a loop
    // with a wave queued behind it.
    for (const TrackEntry* next = entry->next.get(); next; next = next->next.get())
        text += ", then " + next->animation->getName() + (next->loop ? " loop" : " once");
    return text;
}

TEST_F(SkeletonWidgetTest, ReadsTheShippedTemplate) {
    Widget box;
    box.loadFromFile("anim/mascot.xml");
    ASSERT_TRUE(box.isXmlLoaded());
    auto* widget = dynamic_cast<SkeletonWidget*>(box.findChild("mascot", true));
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->getAtlasPath(), kData + "/resolution/1024x768/skeleton/mascot.atlas");
    EXPECT_EQ(widget->getDataPath(), kData + "/skeleton/mascot.json");
    EXPECT_EQ(widget->getEventName(), "e_mascot");
    EXPECT_EQ(widget->getBaseScale(), 1.0f);
    ASSERT_NE(widget->getScenario(), nullptr);
    EXPECT_EQ(widget->getScenario()->root().childCount(), 1);
    EXPECT_EQ(widget->getLocalBounds(), ofRectangle()) << "it takes no touches and has no size";
    EXPECT_FALSE(widget->isLoaded()) << "nothing is loaded before enter";
}

TEST_F(SkeletonWidgetTest, ReadsItsAttributes) {
    struct Case {
        const char* xml;
        const char* atlas;  // below the image folder, "" for none
        const char* data;   // below the resource root
        float baseScale;
        bool scenario;
    };
    // The third case shows that base_scale 0 is kept as read and that a scenario of only spaces
    // yields none.
    const Case cases[] = {
        {"<SkeletonWidget/>", "", "", 1.0f, false},
        // Atlas names are picture paths: relative ones start at the layout's folder.
        {"<SkeletonWidget atlas=\"m.atlas\" data=\"d/m.json\" base_scale=\"2.5\"/>", "/anim/m.atlas", "/d/m.json",
         2.5f, false},
        {"<SkeletonWidget atlas=\"/m.atlas\" base_scale=\"0\"><Scenario>  </Scenario></SkeletonWidget>", "/m.atlas",
         "", 0.0f, false},
        {"<SkeletonWidget><Scenario>[{\"id\": \"clear\"}]</Scenario></SkeletonWidget>", "", "", 1.0f, true},
    };
    const std::string imageFolder = kData + "/resolution/1024x768";
    for (const Case& c : cases) {
        auto widget = fromXml(c.xml);
        // An empty attribute stays empty instead of becoming the bare image folder.
        EXPECT_EQ(widget->getAtlasPath(), *c.atlas ? imageFolder + c.atlas : "") << c.xml;
        EXPECT_EQ(widget->getDataPath(), *c.data ? kData + c.data : "") << c.xml;
        EXPECT_EQ(widget->getBaseScale(), c.baseScale) << c.xml;
        EXPECT_EQ(widget->getScenario() != nullptr, c.scenario) << c.xml;
    }
}

TEST_F(SkeletonWidgetTest, LoadsOnEnterAndDropsOnLeaveEveryTime) {
    auto widget = mascot("[{\"id\": \"play\", \"ani\": \"idle\", \"loop\": true}]");
    // The second round proves leave keeps nothing that would stop enter from loading and running
    // the scenario again.
    for (int round = 1; round <= 2; ++round) {
        widget->enter();
        ASSERT_TRUE(widget->isLoaded()) << round;
        EXPECT_EQ(playing(*widget), "idle loop") << "the scenario runs on every enter, round " << round;
        EXPECT_EQ(pageReferences(), 1) << "the page picture is held while loaded, round " << round;
        widget->willDisappear();
        // Leave drops the skeleton and releases the page picture, taking its references from 1 to
        // 0.
        widget->leave();
        EXPECT_FALSE(widget->isLoaded()) << round;
        EXPECT_EQ(pageReferences(), 0) << "released on leave, round " << round;
    }
}

TEST_F(SkeletonWidgetTest, ReadsItsFilesThroughTheDevice) {
    auto widget = mascot();
    widget->enter();
    widget->leave();
    widget->enter();
    // The device counts reads per path; two each show that the second enter reads both files again
    // instead of keeping them from the first.
    auto* device = static_cast<CountingDevice*>(getDevice());
    EXPECT_EQ(device->reads[kData + "/resolution/1024x768/skeleton/mascot.atlas"], 2);
    EXPECT_EQ(device->reads[kData + "/skeleton/mascot.json"], 2);
}

TEST_F(SkeletonWidgetTest, RunsScenarioCommands) {
    struct Case {
        const char* what;
        const char* scenario;
        const char* playing;
        bool flipX, flipY;  // the widget was flipped in y before
        float timeScale;
    };
    // The cases pin down that loop counts only as JSON true, flip changes only the axes given as
    // booleans, a missing scale keeps 1, unknown or empty animation names leave the track as it
    // was, and items that are not objects, or a root that is not an array, are skipped.
    const Case cases[] = {
        {"play looping", R"([{"id": "play", "ani": "idle", "loop": true}])", "idle loop", false, true, 1},
        {"loop as the number 1 plays once", R"([{"id": "play", "ani": "idle", "loop": 1}])", "idle once", false,
         true, 1},
        {"loop as a text plays once", R"([{"id": "play", "ani": "idle", "loop": "true"}])", "idle once", false, true,
         1},
        {"add queues behind", R"([{"id": "play", "ani": "idle", "loop": true}, {"id": "add", "ani": "wave"}])",
         "idle loop, then wave once", false, true, 1},
        {"add to an empty track plays", R"([{"id": "add", "ani": "wave", "loop": true}])", "wave loop", false, true,
         1},
        {"play replaces", R"([{"id": "play", "ani": "idle"}, {"id": "play", "ani": "wave"}])", "wave once", false,
         true, 1},
        {"an unknown name leaves the track", R"([{"id": "play", "ani": "idle"}, {"id": "play", "ani": "dance"},
          {"id": "add", "ani": "dance"}])", "idle once", false, true, 1},
        {"an empty name leaves the track", R"([{"id": "play", "ani": "idle"}, {"id": "play"}])", "idle once", false,
         true, 1},
        {"clear", R"([{"id": "play", "ani": "idle"}, {"id": "clear"}])", "-", false, true, 1},
        {"flip x alone keeps y", R"([{"id": "flip", "x": true}])", "-", true, true, 1},
        {"flip y alone keeps x", R"([{"id": "flip", "y": false}])", "-", false, false, 1},
        {"flip with a number keeps the flag", R"([{"id": "flip", "x": 1}])", "-", false, true, 1},
        {"time scale", R"([{"id": "timeScale", "scale": 2}])", "-", false, true, 2},
        {"time scale without scale", R"([{"id": "timeScale"}])", "-", false, true, 1},
        {"other ids and a non-array are ignored", R"([{"id": "dance"}, {"ani": "idle"}, 5])", "-", false, true, 1},
        {"an object is no script", R"({"id": "play", "ani": "idle"})", "-", false, true, 1},
    };
    for (const Case& c : cases) {
        auto widget = mascot();
        widget->enter();
        // Flipping y first lets the flip cases show that an axis missing from the command keeps
        // its old value.
        widget->setFlipY(true);
        JsonDocument scenario(c.scenario);
        widget->runScenario(&scenario);
        EXPECT_EQ(playing(*widget), c.playing) << c.what;
        EXPECT_EQ(widget->isFlippedX(), c.flipX) << c.what;
        EXPECT_EQ(widget->isFlippedY(), c.flipY) << c.what;
        // The skeleton's own flags must follow the widget's after every command.
        EXPECT_EQ(widget->getSkeleton()->flipX, c.flipX) << c.what << ": the skeleton takes the flags";
        EXPECT_EQ(widget->getSkeleton()->flipY, c.flipY) << c.what;
        EXPECT_EQ(widget->getTimeScale(), c.timeScale) << c.what;
    }
}

TEST_F(SkeletonWidgetTest, OnlyFlipAndTimeScaleWorkWithoutASkeleton) {
    auto widget = fromXml("<SkeletonWidget atlas=\"/skeleton/mascot.atlas\"/>");
    widget->enter();
    // Only the atlas is given, so there is nothing to load.
    ASSERT_FALSE(widget->isLoaded()) << "both paths are needed";
    JsonDocument scenario(R"([{"id": "play", "ani": "idle"}, {"id": "add", "ani": "wave"}, {"id": "clear"},
                              {"id": "flip", "x": true, "y": true}, {"id": "timeScale", "scale": 0.5}])");
    // play, add and clear need a skeleton and are skipped; flip and time scale are stored on the
    // widget and still apply.
    widget->runScenario(&scenario);
    // A null scenario is accepted and changes nothing.
    widget->runScenario(nullptr);
    EXPECT_TRUE(widget->isFlippedX());
    EXPECT_TRUE(widget->isFlippedY());
    EXPECT_EQ(widget->getTimeScale(), 0.5f);
    backend->clearCommands();
    widget->drawSelf();
    EXPECT_TRUE(backend->commands().empty()) << "nothing to draw";
}

TEST_F(SkeletonWidgetTest, TimeScaleTwoRunsTheTrackTwiceAsFast) {
    auto widget = mascot(R"([{"id": "play", "ani": "wave"}, {"id": "timeScale", "scale": 2}])");
    widget->enter();
    double elapsed = 100.0;
    widget->update(elapsed);
    ASSERT_NE(track(*widget), nullptr);
    // Track time is in seconds: 100 ms at scale 2 is 0.2 s.
    EXPECT_FLOAT_EQ(track(*widget)->time, 0.2f);
    EXPECT_FLOAT_EQ(widget->getSkeleton()->time, 0.1f) << "the skeleton's own clock is not scaled";
}

TEST_F(SkeletonWidgetTest, ItsEventBringsAScriptFromEnterToWillDisappear) {
    auto widget = mascot(R"([{"id": "play", "ani": "idle", "loop": true}])", "event=\"e_mascot\"");
    widget->enter();
    // A YEvent carrying a script under the widget's event name is run as a scenario; here it
    // queues the wave behind the idle loop.
    YEvent add("e_mascot", nullptr, R"([{"id": "add", "ani": "wave", "loop": false, "delay": 0}])");
    EXPECT_FALSE(EventManager::instance()->sendEvent(&add)) << "never consumed";
    EXPECT_EQ(playing(*widget), "idle loop, then wave once");

    // The wave starts where the loop it was queued in ends.
    double elapsed = 900.0;
    widget->update(elapsed);
    EXPECT_EQ(playing(*widget), "idle loop, then wave once");
    elapsed = 200.0;
    widget->update(elapsed);
    EXPECT_EQ(playing(*widget), "wave once");

    std::string text = R"([{"id": "clear"}])";
    // Same name, but the parameter is plain text, which is not run as a script.
    Event wrongKind("e_mascot", nullptr, EventParameter::fromText(text));
    EventManager::instance()->sendEvent(&wrongKind);
    EXPECT_EQ(playing(*widget), "wave once") << "a text parameter is no script";
    // Right parameter kind but another name, which the widget does not listen to.
    YEvent otherName("e_other", nullptr, text);
    EventManager::instance()->sendEvent(&otherName);
    EXPECT_EQ(playing(*widget), "wave once");

    // From willDisappear on, the widget's event no longer reaches it.
    widget->willDisappear();
    YEvent clear("e_mascot", nullptr, text);
    EventManager::instance()->sendEvent(&clear);
    EXPECT_EQ(playing(*widget), "wave once") << "no longer listening";
}

TEST_F(SkeletonWidgetTest, SendsKeyedEventsOnTheBus) {
    // ping and pong are listened for too, so the first part also checks the mascot sends nothing
    // under those names.
    Ear ear({"mascot_wave", "ping", "pong"});
    auto widget = mascot(R"([{"id": "play", "ani": "wave"}])");
    widget->enter();
    // Ten frames of 100 ms play one second of the wave, during which exactly one event among the
    // three names arrives, with the widget as sender and the text "hello".
    for (int frame = 0; frame < 10; ++frame) {
        double elapsed = 100.0;
        widget->update(elapsed);
    }
    ASSERT_EQ(ear.heard.size(), 1u);
    EXPECT_EQ(ear.heard[0].name, "mascot_wave");
    EXPECT_EQ(ear.heard[0].sender, static_cast<Widget*>(widget.get()));
    EXPECT_EQ(ear.heard[0].kind, EventParameter::Kind::Text);
    EXPECT_EQ(ear.heard[0].text, "hello");

    // An event kind without a text sends "".
    LayoutEnvironment fixtures(kFixtures, "full");
    auto beeper = fromXml(R"(<SkeletonWidget atlas="/skel/absent.atlas" data="skel/beeper.json">
                             <Scenario>[{"id": "play", "ani": "beep"}]</Scenario></SkeletonWidget>)");
    beeper->enter();
    ASSERT_TRUE(beeper->isLoaded());
    double elapsed = 300.0;
    // 300 ms of the beep fire ping, whose key has no text and arrives as an empty Text parameter,
    // then pong with "p".
    beeper->update(elapsed);
    ASSERT_EQ(ear.heard.size(), 3u);
    EXPECT_EQ(ear.heard[1].name, "ping");
    EXPECT_EQ(ear.heard[1].kind, EventParameter::Kind::Text);
    EXPECT_EQ(ear.heard[1].text, "");
    EXPECT_EQ(ear.heard[2].name, "pong");
    EXPECT_EQ(ear.heard[2].text, "p");
}

// Corners of a batch as "x,y" pairs, rounded to 1/1000.
std::string corners(const GraphicsCommand& batch, bool uv = false) {
    // Rounding to 1/1000 keeps float noise out of the string compare, and %g drops trailing zeros:
    // 20 / 64 = 0.3125 rounds to 0.313. With uv set the texture coordinates are printed instead of
    // positions.
    std::string text;
    for (const GraphicsVertex& v : batch.vertices) {
        float a = uv ? v.u : v.x, b = uv ? v.v : v.y;
        char pair[64];
        std::snprintf(pair, sizeof pair, "%s%g,%g", text.empty() ? "" : " ", std::round(a * 1000) / 1000,
                      std::round(b * 1000) / 1000);
        text += pair;
    }
    return text;
}

TEST_F(SkeletonWidgetTest, DrawsTheSetupPoseInBatchesWithBlendSwitches) {
    auto widget = mascot();
    widget->enter();
    const auto commands = drawn(*widget);
    // Back to front: the glow (additive), the arm's mesh and the body. The
    // buffer holds 24 vertices (8 for each of the 3 bones), so the body's
    // quad goes out in a batch of its own after the arm's 8 triangles.
    ASSERT_EQ(commands.size(), 6u);
    EXPECT_EQ(commands[0]->blend, BlendMode::Additive);
    EXPECT_EQ(commands[1]->kind, GraphicsCommandKind::Batch);
    EXPECT_EQ(commands[2]->blend, BlendMode::Alpha) << "flushed before the switch back";
    EXPECT_EQ(commands[3]->kind, GraphicsCommandKind::Batch);
    EXPECT_EQ(commands[4]->kind, GraphicsCommandKind::Batch);
    EXPECT_EQ(commands[5]->blend, BlendMode::Alpha) << "alpha blending on at the end";

    // The glow: 220 units square around the body bone, which stands 60
    // units above the root on a y-down screen; the quad's corners (bottom
    // left, top left, top right, bottom right) go out as two triangles.
    const GraphicsCommand& glow = *commands[1];
    // Half of 220 is 110: x runs from -110 to 110 and y from -60 + 110 = 50 up to -60 - 110 =
    // -170.
    EXPECT_EQ(corners(glow), "-110,50 -110,-170 110,50 110,50 110,-170 -110,-170");
    // Its region is (124, 2, 128, 128) of the 256x256 page.
    const float l = 124 / 256.0f, r = 252 / 256.0f, t = 2 / 256.0f, b = 130 / 256.0f;
    const float expected[6][2] = {{l, b}, {l, t}, {r, b}, {r, b}, {r, t}, {l, t}};
    ASSERT_EQ(glow.vertices.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(glow.vertices[size_t(i)].u, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(glow.vertices[size_t(i)].v, expected[i][1]) << i;
    }
    // The slot's colour fff0a080, red in the lowest byte.
    ASSERT_EQ(glow.colors.size(), 6u);
    // Bytes ff f0 a0 80 as red, green, blue and alpha, packed with red lowest, read 0x80a0f0ff.
    for (uint32_t color : glow.colors) EXPECT_EQ(color, 0x80a0f0ffu);
    EXPECT_TRUE(backend->isTexture(glow.texture));

    // 8 triangles of 3 vertices fill all 24 places, which is why the body needs a batch of its
    // own.
    EXPECT_EQ(commands[3]->vertices.size(), 24u) << "the arm's 8 triangles";
    EXPECT_EQ(commands[4]->vertices.size(), 6u);
    // The 120-unit body square centred on its bone at -60 spans y from 0 to -120.
    EXPECT_EQ(corners(*commands[4]), "-60,0 -60,-120 60,0 60,0 60,-120 -60,-120") << "the body";
    for (uint32_t color : commands[4]->colors) EXPECT_EQ(color, 0xffffffffu);
}

TEST_F(SkeletonWidgetTest, ScalesByContentScaleOverBaseScaleAndTakesTheInheritedTint) {
    struct Case {
        float contentScale;
        const char* baseScale;
        const char* body;
    };
    // The drawing scale is contentScale / baseScale applied to the 120-unit body: 1 / 2 gives ±30,
    // 2 / 2 gives ±60, 2 / 1 gives ±120.
    const Case cases[] = {
        {1.0f, "2", "-30,0 -30,-60 30,0 30,0 30,-60 -30,-60"},
        {2.0f, "2", "-60,0 -60,-120 60,0 60,0 60,-120 -60,-120"},
        {2.0f, "1", "-120,0 -120,-240 120,0 120,0 120,-240 -120,-240"},
        // 0 would divide by zero: drawn as written.
        {2.0f, "0", "-60,0 -60,-120 60,0 60,0 60,-120 -60,-120"},
    };
    for (const Case& c : cases) {
        // The scaler is shared and this fixture does not reset it, so it is set back to 1 after
        // the loop.
        ScreenScaler::instance().contentScale = c.contentScale;
        auto widget = mascot("", std::string("base_scale=\"") + c.baseScale + "\"");
        widget->enter();
        const auto commands = drawn(*widget);
        ASSERT_EQ(commands.size(), 6u);
        EXPECT_EQ(corners(*commands[4]), c.body) << c.contentScale << " / " << c.baseScale;
    }
    ScreenScaler::instance().contentScale = 1.0f;

    auto widget = mascot();
    widget->enter();
    // The tint is pushed just around the draw and popped right after, so only this draw inherits
    // it.
    ofPushHexColor(static_cast<int>(0x80FF8000u));
    const auto commands = drawn(*widget);
    ofPopColor();
    ASSERT_EQ(commands.size(), 6u);
    // Body white times the tint (1, 0.5, 0, 0.5).
    EXPECT_EQ(commands[4]->colors[0], 0x800080ffu);
}

TEST_F(SkeletonWidgetTest, ALostPageTextureReloadsBeforeDrawing) {
    auto widget = mascot();
    widget->enter();
    // Losing the textures leaves the page's texture handle dead, as after a lost graphics context.
    backend->loseAllTextures();
    const auto commands = drawn(*widget);
    ASSERT_EQ(commands.size(), 6u);
    bool created = false;
    // The full command list is searched because drawn keeps only batches and blend switches and
    // drops the texture creation.
    for (const GraphicsCommand& command : backend->commands())
        if (command.kind == GraphicsCommandKind::CreateTexture) created = true;
    EXPECT_TRUE(created);
    EXPECT_TRUE(backend->isTexture(commands[1]->texture)) << "drawn with the reloaded texture";
}

TEST_F(SkeletonWidgetTest, APageWithoutPictureDrawsUntexturedWithSizeOne) {
    LayoutEnvironment fixtures(kFixtures, "full");
    auto widget = fromXml(R"(<SkeletonWidget atlas="/skel/absent.atlas" data="skel/beeper.json"/>)");
    widget->enter();
    ASSERT_TRUE(widget->isLoaded());
    const auto commands = drawn(*widget);
    ASSERT_EQ(commands.size(), 2u);
    const GraphicsCommand& square = *commands[0];
    // Texture 0 stands for no texture, as the page picture does not exist.
    EXPECT_EQ(square.texture, 0u);
    // The 20x10 region centred on its bone spans ±10 in x and ±5 in y.
    EXPECT_EQ(corners(square), "-10,5 -10,-5 10,5 10,5 10,-5 -10,-5");
    // The region (0, 0, 20, 10) of the 64x32 page, in page units.
    EXPECT_EQ(corners(square, true), "0,0.313 0,0 0.313,0.313 0.313,0.313 0.313,0 0,0");
}

TEST_F(SkeletonWidgetTest, BrokenFilesLoadNothing) {
    LayoutEnvironment fixtures(kFixtures, "full");
    // Each case breaks loading in one place: the atlas, the data file, or an empty data file.
    const char* cases[] = {
        R"(<SkeletonWidget atlas="/skel/none.atlas" data="skel/beeper.json"/>)",
        R"(<SkeletonWidget atlas="/skel/absent.atlas" data="skel/none.json"/>)",
        R"(<SkeletonWidget atlas="/skel/absent.atlas" data="skel/empty.json"/>)",
    };
    for (const char* xml : cases) {
        auto widget = fromXml(xml);
        widget->enter();
        EXPECT_FALSE(widget->isLoaded()) << xml;
        double elapsed = 16.0;
        // An unloaded widget must take updates, draws and leave without producing anything.
        widget->update(elapsed);
        backend->clearCommands();
        widget->drawSelf();
        EXPECT_TRUE(backend->commands().empty()) << xml;
        widget->leave();
    }
}

}  // namespace
