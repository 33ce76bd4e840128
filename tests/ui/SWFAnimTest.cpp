// The frame-animation player over animation files written by the test into
// a resource root of its own, and over the shipped logo: frame timing,
// events by fraction, node placement from the file's matrices (checked
// against the raw matrix on the node's corners), broken files, a held
// player, and the shipped pictures sized on enter.

#include "ui/SWFAnim.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/EventManager.h"
#include "kit/ScopedRecordingBackend.h"
#include "ui/LayoutEnvironment.h"
#include "ui/YImage.h"
#include "utils/StringUtils.h"
#include "utils/json/JsonDocument.h"

namespace fs = std::filesystem;

namespace {

// One folder per process: cases run side by side as processes of their own.
const std::string kRoot = testing::TempDir() + "swf_anim_root_" + std::to_string(getpid());
const std::string kAspect = kRoot + "/aspect/1024x768/";

// Creates the parent folders first, so a relative path with subfolders can be written; the stream
// is a temporary, closed at the end of the statement, so the text is on disk before any load.
void writeFile(const std::string& relative, const std::string& text) {
    fs::create_directories(fs::path(kAspect + relative).parent_path());
    std::ofstream(kAspect + relative) << text;
}

// An animation of `frames` frames of one node each; fps empty leaves "FPS" out.
std::string animation(int frames, const std::string& fps) {
    // For example animation(2, "10") gives <Animation><FPS>10</FPS><Frames> with frames f0 and f1,
    // each holding one identity-matrix node named n.
    std::string text = "<Animation>";
    if (!fps.empty()) text += "<FPS>" + fps + "</FPS>";
    text += "<Frames>";
    for (int i = 0; i < frames; ++i)
        text += "<Frame id='f" + std::to_string(i) + "'><Node name='n' matrix='1 0 0 1 0 0'/></Frame>";
    return text + "</Frames></Animation>";
}

// Every event sent: its name, the frame shown and its parameter as text.
struct EventLog : EventListener {
    // Registers this listener for each name; the destructor removes it, so a log must be destroyed
    // before its player, as every test here does by declaring the log after the player.
    explicit EventLog(SWFAnim& player, const std::vector<std::string>& names) : player(player) {
        for (const std::string& name : names) EventManager::instance()->addListener(name, this);
    }
    ~EventLog() override { EventManager::instance()->removeListener(this); }
    bool onEvent(Event* event) override {
        // Entries read "name@index", plus " " and the JSON as written when the parameter holds
        // JSON; a parameter that is not JSON adds nothing.
        std::string text = event->name + "@" + std::to_string(player.getCurrentIndex());
        if (JsonDocument* json = event->parameter.asJson()) text += " " + json->write();
        sent.push_back(text);
        return false;
    }
    SWFAnim& player;
    std::vector<std::string> sent;
};

class SWFAnimTest : public testing::Test {
protected:
    // Removes the whole process folder after each test; the error_code overload keeps a missing
    // folder from throwing.
    ~SWFAnimTest() override {
        std::error_code ignored;
        fs::remove_all(kRoot, ignored);
    }
    // A player read from a layout element (as if from "screen.xml").
    std::unique_ptr<SWFAnim> load(const std::string& layout) {
        // Parse errors are not checked: the root element of the parsed layout goes to loadFromXml
        // with "screen.xml" as the layout's file name.
        TiXmlDocument document;
        document.Parse(layout.c_str());
        auto player = std::make_unique<SWFAnim>();
        player->loadFromXml("screen.xml", document.RootElement());
        return player;
    }
    // Counts the frame widgets now shown; the tests expect exactly one after loading or updating.
    static int visibleFrames(const SWFAnim& player) {
        int visible = 0;
        for (Widget* frame : player.getFrameWidgets()) visible += frame->isVisible() ? 1 : 0;
        return visible;
    }

    // Declared before the environment, so it is built first and destroyed last; it records draw
    // commands as text, read back through descriptions().
    ScopedRecordingBackend backend;
    LayoutEnvironment environment{kRoot};
};

TEST_F(SWFAnimTest, ShowsTheFrameOfThePlayedTime) {
    struct Case {
        const char* what;
        int frames;
        std::string fps;
        int updates;
        double elapsedMs;
        float expectedFps;
        uint32_t expectedIndex;
    };
    // Traces: 1.5 s at 15 fps is 22.5 frames, so index 22; 100 ms at 30 fps is 3 frames; 1550 ms
    // at 10 fps is 15.5 frames, which wraps the 10 frames to index 5; no rate, zero and -5 all run
    // at 30 fps.
    const Case cases[] = {
        {"1.5 s of 30 frames at 15", 30, "15", 90, 1500.0 / 90, 15.0f, 22},
        {"one update of 100 ms at 30", 30, "30", 1, 100.0, 30.0f, 3},
        {"a loop and a half", 10, "10", 1, 1550.0, 10.0f, 5},
        {"no rate: 30", 8, "", 1, 100.0, 30.0f, 3},
        {"a zero rate is taken as 30", 8, "0", 1, 100.0, 30.0f, 3},
        {"a negative rate is taken as 30", 8, "-5", 1, 100.0, 30.0f, 3},
        {"no time yet", 5, "10", 1, 0.0, 10.0f, 0},
    };
    for (const Case& c : cases) {
        writeFile("anim.xml", animation(c.frames, c.fps));
        // Every case rewrites anim.xml under the same name, so the cache is cleared to make the
        // new text be read.
        clearXmlDocumentCache();
        auto player = load("<SWFAnim ani='anim.xml'/>");
        ASSERT_EQ(player->getFrameWidgets().size(), static_cast<size_t>(c.frames)) << c.what;
        EXPECT_EQ(player->getFps(), c.expectedFps) << c.what;
        // The duration is frames over rate, e.g. 30 / 15 = 2 s.
        EXPECT_FLOAT_EQ(player->getDuration(), c.frames / c.expectedFps) << c.what;
        player->enter();
        for (int i = 0; i < c.updates; ++i) {
            double elapsed = c.elapsedMs;
            player->update(elapsed);
        }
        EXPECT_EQ(player->getCurrentIndex(), c.expectedIndex) << c.what;
        EXPECT_TRUE(player->getFrameWidgets()[c.expectedIndex]->isVisible()) << c.what;
        // Exactly one frame widget is shown, the current one.
        EXPECT_EQ(visibleFrames(*player), 1) << c.what;
    }
}

TEST_F(SWFAnimTest, SendsEachEventOnceWhenItsFractionIsFirstShown) {
    writeFile("ten.xml", animation(10, "10"));
    auto player = load(
        "<SWFAnim ani='ten.xml'>"
        "<Event id='half' percent='0.5'>{\"frame\": 5}</Event>"
        "<Event id='first' percent='0.3'/>"
        "<Event id='second' percent='0.3' once='0'/>"
        "<Event percent='0.2'>{\"dropped\": 1}</Event>"
        "<Event id='start'/>"
        "<Event id='end' percent='7'/>"
        "<Event id='broken' percent='0.1'>not json</Event>"
        "</SWFAnim>");
    // Seven Event elements give six entries: index 3 is "start" and index 4 is "end", whose
    // percent of 7 comes out as 1.
    ASSERT_EQ(player->getEvents().size(), 6u) << "the event without an id is dropped";
    EXPECT_EQ(player->getEvents()[3]->percent, 0.0f) << "no percent: the start";
    EXPECT_EQ(player->getEvents()[4]->percent, 1.0f) << "clamped";

    EventLog log(*player, {"half", "first", "second", "start", "end", "broken"});
    player->enter();
    struct Step {
        double elapsedMs;
        std::vector<std::string> sent;  // by this update
    };
    // At 10 fps each frame lasts 100 ms; the running totals are 0, 100, 200, 300, 500, 900, 1000,
    // 1600 and 2000 ms, i.e. frames 0, 1, 2, 3, 5, 9, 0, 6 and 0, so fraction 0.1 shows on frame
    // 1, 0.3 on frame 3 and 0.5 on frame 5.
    const Step steps[] = {
        {0.0, {"start@0"}},
        {100.0, {"broken@1"}},
        {100.0, {}},
        {100.0, {"first@3", "second@3"}},
        {200.0, {"half@5 { \"frame\" : 5 }"}},
        {400.0, {}},
        {100.0, {}},  // back to frame 0: nothing goes again
        {600.0, {}},
        {400.0, {}},
    };
    size_t seen = 0;
    int step = 0;
    for (const Step& s : steps) {
        double elapsed = s.elapsedMs;
        player->update(elapsed);
        // Only the entries added by this update are compared: seen holds the log's size after the
        // previous one.
        const std::vector<std::string> now(log.sent.begin() + static_cast<long>(seen), log.sent.end());
        EXPECT_EQ(now, s.sent) << "update " << step++;
        seen = log.sent.size();
    }
    // "half" has been sent once, though the animation passed its frame twice.
    EXPECT_EQ(player->getEvents()[0]->fired, 1);
    // "end" (percent 1) lies beyond the start of the last frame: never reached.
    EXPECT_EQ(player->getEvents()[4]->fired, 0);
}

// The node's transform must map each corner of its picture where the
// matrix from the file does: x' = a·x + c·y + tx, y' = b·x + d·y + ty.
TEST_F(SWFAnimTest, PlacesEveryNodeWhereItsMatrixPutsItsCorners) {
    // rotation is in degrees, sx and sy the expected scale.
    struct Case {
        std::string matrix;
        float rotation;  // expected, -1 when only the corners are checked
        float sx, sy;
    };
    std::vector<Case> cases = {
        {"0 1 -1 0 10 20", 90.0f, 1.0f, 1.0f},      // a quarter turn
        {"-1 0 0 1 0 0", 180.0f, 1.0f, -1.0f},      // mirrored: turned half and flipped, not upside down
        {"1,0;0,1 5 6", 0.0f, 1.0f, 1.0f},          // any of the separators
        {"1 0 0 -1 3 4", 0.0f, 1.0f, -1.0f},        // mirrored top to bottom
        {"0 0 0 2 7 8", 0.0f, 0.0f, 2.0f},          // the x axis collapsed
    };
    // a = d = 2cos60° = 1 and b = -c = 2sin60° ≈ 1.732: a turn of 60 degrees at scale 2 on both
    // axes, moved by (-4, 9).
    const double sixty = M_PI / 3;
    char text[160];
    std::snprintf(text, sizeof text, "%.9g %.9g %.9g %.9g -4 9", 2 * std::cos(sixty), 2 * std::sin(sixty),
                  -2 * std::sin(sixty), 2 * std::cos(sixty));
    cases.push_back({text, 60.0f, 2.0f, 2.0f});  // 60 degrees at scale 2 (asin of c fails here)
    // A fixed seed keeps the 12 random matrices the same on every run; cases 0, 3, 6 and 9 get a
    // negative sy, so a third of them are mirrored.
    std::mt19937 random(35);
    std::uniform_real_distribution<double> angle(-M_PI, M_PI), size(0.2, 3.0), place(-200.0, 200.0);
    for (int i = 0; i < 12; ++i) {
        const double t = angle(random), sx = size(random), sy = size(random) * (i % 3 == 0 ? -1.0 : 1.0);
        std::snprintf(text, sizeof text, "%.9g %.9g %.9g %.9g %.9g %.9g", sx * std::cos(t), sx * std::sin(t),
                      -sy * std::sin(t), sy * std::cos(t), place(random), place(random));
        cases.push_back({text, -1.0f, 0.0f, 0.0f});
    }

    // All nodes sit in one frame; the last one has only three numbers and checks the fallback.
    std::string file = "<Animation><Frames><Frame>";
    for (const Case& c : cases) file += "<Node matrix='" + c.matrix + "'/>";
    file += "<Node matrix='1 2 3'/></Frame></Frames></Animation>";
    writeFile("nodes.xml", file);
    auto player = load("<SWFAnim ani='nodes.xml'/>");
    ASSERT_EQ(player->getFrameWidgets().size(), 1u);
    const std::vector<Widget*>& nodes = player->getFrameWidgets()[0]->getChildren();
    ASSERT_EQ(nodes.size(), cases.size() + 1);

    // Any box serves: each corner is compared with the file's matrix applied to it, so 40 by 30 is
    // arbitrary.
    const float w = 40.0f, h = 30.0f;
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        std::vector<float> m;
        // m[0] to m[5] are a, b, c, d, tx, ty of the formula above the test.
        parseFloatList(c.matrix, m);
        WidgetTransform& transform = nodes[i]->getTransform();
        // Random cases carry a rotation of -1 and are checked on their corners only.
        if (c.rotation >= 0.0f) {
            EXPECT_NEAR(transform.getRotation(), c.rotation, 1e-3) << c.matrix;
            EXPECT_NEAR(transform.getScale().x, c.sx, 1e-5) << c.matrix;
            EXPECT_NEAR(transform.getScale().y, c.sy, 1e-5) << c.matrix;
        }
        // Whatever the matrix, the rotation is kept in [0, 360).
        EXPECT_GE(transform.getRotation(), 0.0f) << c.matrix;
        EXPECT_LT(transform.getRotation(), 360.0f) << c.matrix;
        for (const ofPoint& corner : {ofPoint(0, 0), ofPoint(w, 0), ofPoint(0, h), ofPoint(w, h)}) {
            // E.g. the quarter turn "0 1 -1 0 10 20" maps corner (40, 0) to x = 0·40 - 1·0 + 10 =
            // 10 and y = 1·40 + 0·0 + 20 = 60.
            const ofPoint got = transformPoint(corner, transform.matrix());
            EXPECT_NEAR(got.x, m[0] * corner.x + m[2] * corner.y + m[4], 1e-3) << c.matrix;
            EXPECT_NEAR(got.y, m[1] * corner.x + m[3] * corner.y + m[5], 1e-3) << c.matrix;
        }
    }
    // Fewer than six numbers: at the origin, unturned, unscaled.
    WidgetTransform& plain = nodes.back()->getTransform();
    EXPECT_EQ(plain.getPosition(), ofPoint(0, 0, 0));
    EXPECT_EQ(plain.getRotation(), 0.0f);
    EXPECT_EQ(plain.getScale().x, 1.0f);
    EXPECT_EQ(plain.getScale().y, 1.0f);
}

// Five inputs: a file that is not there, an unclosed one, one without Frames, one with empty
// Frames, and no name at all; each leaves no frames or children, sends no "start" even after 500
// ms and stays on index 0.
TEST_F(SWFAnimTest, ABrokenOrEmptyFileLeavesAPlayerThatDoesNothing) {
    writeFile("broken.xml", "<Animation><Frames><Frame>");
    writeFile("noframes.xml", "<Animation><FPS>10</FPS></Animation>");
    writeFile("emptyframes.xml", "<Animation><Frames/></Animation>");
    for (const char* ani : {"missing.xml", "broken.xml", "noframes.xml", "emptyframes.xml", ""}) {
        auto player = load(std::string("<SWFAnim ani='") + ani + "'><Event id='start'/></SWFAnim>");
        EventLog log(*player, {"start"});
        player->enter();
        double elapsed = 500.0;
        player->update(elapsed);
        EXPECT_TRUE(player->getFrameWidgets().empty()) << ani;
        EXPECT_TRUE(player->getChildren().empty()) << ani;
        EXPECT_TRUE(log.sent.empty()) << ani;
        EXPECT_EQ(player->getCurrentIndex(), 0u) << ani;
    }
}

// With autoPlay 0 the player is held on enter: 250 ms shows frame 0 still and sends nothing.
TEST_F(SWFAnimTest, APlayerWithoutAutoPlayHoldsItsFirstFrameUntilPlayed) {
    writeFile("four.xml", animation(4, "10"));
    auto player = load("<SWFAnim ani='four.xml' autoPlay='0'><Event id='start'/></SWFAnim>");
    EventLog log(*player, {"start"});
    player->enter();
    EXPECT_TRUE(player->isHeld());
    double elapsed = 250.0;
    player->update(elapsed);
    EXPECT_EQ(player->getCurrentIndex(), 0u);
    EXPECT_TRUE(player->getFrameWidgets()[0]->isVisible());
    EXPECT_TRUE(log.sent.empty());

    // After play the same 250 ms is 2.5 frames at 10 fps, so index 2, and "start" is only sent
    // then, on frame 2.
    player->play();
    player->update(elapsed);
    EXPECT_EQ(player->getCurrentIndex(), 2u);
    EXPECT_EQ(log.sent, (std::vector<std::string>{"start@2"}));
}

TEST_F(SWFAnimTest, AnElementIncludingAFileBuildsItsFramesAndEventsOnce) {
    writeFile("four.xml", animation(4, "10"));
    writeFile("two.xml", animation(2, "10"));
    writeFile("part_same.xml", "<SWFAnim ani='four.xml'><Event id='half' percent='0.5'/></SWFAnim>");
    writeFile("part_other.xml", "<SWFAnim ani='two.xml' autoPlay='0'><Event id='half' percent='0.5'/></SWFAnim>");
    // In every case only one "half" event is kept, whether the event comes from the included file,
    // from the element, or from both.
    struct Case {
        const char* layout;
        size_t frames;
        bool autoPlay;
    } cases[] = {
        {"<SWFAnim xml='part_same.xml' ani='four.xml'/>", 4, true},
        {"<SWFAnim xml='part_same.xml' ani='four.xml'><Event id='half' percent='0.5'/></SWFAnim>", 4, true},
        // This element's animation wins over the included one's; the
        // included settings it does not give stay.
        {"<SWFAnim xml='part_other.xml' ani='four.xml'/>", 4, false},
        {"<SWFAnim xml='part_other.xml'/>", 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        auto player = load(c.layout);
        ASSERT_EQ(player->getFrameWidgets().size(), c.frames);
        EXPECT_EQ(player->getChildren().size(), c.frames);
        EXPECT_EQ(player->getEvents().size(), 1u);
        EXPECT_FLOAT_EQ(player->getDuration(), c.frames / 10.0f);
        EXPECT_EQ(player->isAutoPlay(), c.autoPlay);
        EXPECT_EQ(visibleFrames(*player), 1);

        EventLog log(*player, {"half"});
        player->enter();
        player->play();
        // Twenty updates of 50 ms make 1 s: 2.5 loops of four frames at 10 fps or 5 loops of two,
        // yet "half" is sent only once.
        for (int i = 0; i < 20; ++i) {
            double elapsed = 50.0;
            player->update(elapsed);
        }
        EXPECT_EQ(log.sent.size(), 1u) << "one event, sent once";
    }
}

TEST(SWFAnimShipped, TheLogoPlaysItsTenFramesWithTheirPictures) {
    ScopedRecordingBackend backend;
    // Reads the shipped data folder at 1024x768 instead of the test's own root.
    LayoutEnvironment environment(PK_DATA_DIR, "1024x768");
    SWFAnim player;
    player.loadFromFile("anim/logo_player.xml");
    ASSERT_EQ(player.getFrameWidgets().size(), 10u);
    ASSERT_EQ(player.getEvents().size(), 1u);
    // The logo's one event falls on fraction 0.5.
    EXPECT_EQ(player.getEvents()[0]->percent, 0.5f);
    player.enter();
    std::vector<float> moonScales;
    for (Widget* frame : player.getFrameWidgets()) {
        ASSERT_EQ(frame->getChildren().size(), 2u);
        for (Widget* node : frame->getChildren()) {
            auto* image = dynamic_cast<YImage*>(node);
            ASSERT_NE(image, nullptr);
            ASSERT_NE(image->getTexture(), nullptr) << node->getName();
            // Sized to its picture on enter.
            EXPECT_EQ(node->getFrame().width, node->getName() == "sun" ? 64.0f : 40.0f);
            EXPECT_TRUE(std::isfinite(node->getTransform().getRotation()));
        }
        // Collects the vertical scale of each frame's second picture: positive in the first frame,
        // negative in the last.
        moonScales.push_back(frame->getChildren()[1]->getTransform().getScale().y);
    }
    EXPECT_GT(moonScales.front(), 0.0f);
    EXPECT_LT(moonScales.back(), 0.0f) << "the moon is mirrored in the second half";

    EventLog log(player, {"event_logo_half"});
    // Twenty-four updates of 1000/12 ms each make 2 s of play; the log only starts here, after
    // enter.
    for (int i = 0; i < 24; ++i) {
        double elapsed = 1000.0 / 12;
        player.update(elapsed);
    }
    EXPECT_EQ(log.sent, (std::vector<std::string>{"event_logo_half@5 { \"frame\" : 5 }"}));
    // Clears earlier commands so the count below covers this draw only: two quads, the two
    // pictures of the one visible frame.
    backend->clearCommands();
    player.draw();
    const std::vector<std::string> drawn = backend->descriptions();
    EXPECT_EQ(std::count_if(drawn.begin(), drawn.end(),
                            [](const std::string& line) { return line.compare(0, 4, "quad") == 0; }),
              2)
        << "one frame of two pictures";
}

}  // namespace
