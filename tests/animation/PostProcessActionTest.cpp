// The full-window shader effect of layout scripts, read by its key and run
// update by update against the recording backend: when its pass joins and
// leaves the post-processing list, what "time" reads, which constants each
// frame sets, what two effects on one file share, and what a reading that
// cannot make a working pass leaves behind. Real pixels: PostProcessActionOGLTest.

#include "animation/PostProcessAction.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "kit/CapturedStdout.h"
#include "kit/ScopedRecordingBackend.h"
#include "media/PostProcessOGL.h"
#include "media/ScreenScaler.h"
#include "media/ShaderManager.h"
#include "media/ShaderMotionBlur.h"
#include "media/ShaderOGL.h"
#include "ui/FactoryKeysEnvironment.h"
#include "core/MemoryDevice.h"

namespace {

// Builds PostProcessAction effectors from XML through the effector factory and runs them against a
// recording graphics backend and an in-memory file device, checking pass membership, the "time"
// constant and the recorded uniform commands. SetUp gives every test a fresh enabled
// PostProcessOGL, a resolver rooted at "res" and a 64 by 48 usable screen. TearDown uninstalls
// both singletons and restores the screen size, so no pass or built shader carries into the next
// test. fromXml creates and loads an action; frame() records exactly one frame's commands for
// matching to filter.
const testing::Environment* const s_keys = enterFactoryKeys();

// Returns null for unparsable XML or for a key that makes another effector kind, in which case
// `made` still owns and deletes it. The result of load is ignored, so an action whose reading
// logged or failed is still returned, which the case table below relies on.
std::unique_ptr<PostProcessAction> fromXml(const std::string& xml) {
    TiXmlDocument doc;
    doc.Parse(xml.c_str());
    const TiXmlElement* root = doc.RootElement();
    if (!root) return nullptr;
    std::unique_ptr<EffectorWidget> made(createEffectorByName(root->Value()));
    auto* action = dynamic_cast<PostProcessAction*>(made.get());
    if (!action) return nullptr;
    // Released only once the cast has succeeded, so ownership passes to the returned pointer
    // exactly once.
    made.release();
    action->load(root);
    return std::unique_ptr<PostProcessAction>(action);
}

// `ms` is a named local here, so update receives an lvalue even when the caller writes a literal.
void step(Effector& e, double ms) { e.update(ms); }

// A line shorter than the prefix compares unequal and is skipped; an empty prefix keeps every
// line.
std::vector<std::string> matching(const std::vector<std::string>& lines, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& line : lines)
        if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
    return out;
}

class PostProcessActionTest : public testing::Test {
protected:
    void SetUp() override {
        // The only files the readings can reach; "fx/other", used later, is not among them.
        device->files["res/data/shaders/PostProcessVS.glsl"] = "vertex program";
        device->files["res/fx/tint.glsl"] = "tint program";
        device->files["res/fx/blur.glsl"] = "blur program";
        ShaderManager::setResourceResolver([](const std::string& relative) {
            // Prefixes "res", inserting a slash unless one leads: "fx/blur" and "/fx/blur" both
            // become "res/fx/blur", which is why the leading-slash case finds the same file.
            return "res" + std::string(relative.empty() || relative[0] != '/' ? "/" : "") + relative;
        });
        // The scaler is a process-wide singleton, so its size is saved here and put back in
        // TearDown.
        m_savedWidth = ScreenScaler::instance().usableWidth;
        m_savedHeight = ScreenScaler::instance().usableHeight;
        ScreenScaler::instance().usableWidth = 64;
        ScreenScaler::instance().usableHeight = 48;
        PostProcess::install(std::make_unique<PostProcessOGL>());
        postProcess()->setDisabled(false);
    }
    void TearDown() override {
        PostProcess::install(nullptr);
        ShaderManager::install(nullptr);
        ShaderManager::setResourceResolver(nullptr);
        ScreenScaler::instance().usableWidth = m_savedWidth;
        ScreenScaler::instance().usableHeight = m_savedHeight;
    }

    static PostProcess* postProcess() { return PostProcess::instance(); }

    // An action without a pass is never listed; otherwise membership is by pointer identity in the
    // pass list.
    static bool listed(const PostProcessAction& action) {
        const std::vector<PostProcessTask*>& passes = postProcess()->getPasses();
        return action.getPass() && std::find(passes.begin(), passes.end(), action.getPass()) != passes.end();
    }

    // One drawn frame: the post-processing around the (absent) screens.
    std::vector<std::string> frame() {
        // Cleared first so the descriptions hold only this frame's commands; otherwise uniform
        // counts would include earlier frames.
        backend->clearCommands();
        postProcess()->update();
        postProcess()->runTasks();
        return backend->descriptions();
    }

    ScopedRecordingBackend backend;
    MemoryDevice::Install device;
    uint32_t m_savedWidth = 0;
    uint32_t m_savedHeight = 0;
};

TEST_F(PostProcessActionTest, APassJoinsAfterTheDelayCountsTimeAndLeavesAtTheEnd) {
    std::unique_ptr<PostProcessAction> action =
        fromXml(R"(<EfxPostProcess delay="0.5" duration="2" shader="fx/tint" consts='{"amount":0.25}'/>)");
    ASSERT_NE(action, nullptr);
    ASSERT_NE(action->getPass(), nullptr);
    ASSERT_NE(action->getPass()->shader, nullptr);
    EXPECT_EQ(action->getShaderFile(), "fx/tint");

    // Frames of 100 ms: the state after the update that ends at `at` ms.
    struct Case {
        int at;
        bool listed;
        float time;
        bool finished;
    };
    // With a 500 ms delay and a 2 s duration, the pass joins at 500 with time 0, reads 0.1 at 600
    // and 1.9 at 2400, then at 2500 time holds at 2.0, the action is finished and the pass has
    // left.
    const Case cases[] = {
        {100, false, 0.0f, false},  {400, false, 0.0f, false}, {500, true, 0.0f, false},
        {600, true, 0.1f, false},   {1500, true, 1.0f, false}, {2400, true, 1.9f, false},
        {2500, false, 2.0f, true},  {2600, false, 2.0f, true},
    };
    int now = 0;
    for (const Case& c : cases) {
        // Whole 100 ms steps, so the joining and ending steps land exactly on 500 and 2500.
        while (now < c.at) {
            step(*action, 100.0);
            now += 100;
        }
        EXPECT_EQ(listed(*action), c.listed) << c.at << " ms";
        // The -1 default would show a missing constant; before the delay ends "time" already reads
        // 0.
        EXPECT_NEAR(action->getPass()->getConst("time", -1.0f), c.time, 1e-5f) << c.at << " ms";
        EXPECT_EQ(action->isFinished(), c.finished) << c.at << " ms";
        // What the frame draws agrees with the list.
        const std::vector<std::string> uniforms = matching(frame(), "uniform");
        if (c.listed) {
            // Two uniforms, "amount" before "time", the same name order the constants map yields.
            ASSERT_EQ(uniforms.size(), 2u) << c.at << " ms";
            EXPECT_EQ(uniforms[0], "uniform amount 0.25") << c.at << " ms";
            // 13 is the length of "uniform time ", so substr(13) is the number alone.
            EXPECT_EQ(uniforms[1].compare(0, 13, "uniform time "), 0) << uniforms[1];
            EXPECT_NEAR(std::stof(uniforms[1].substr(13)), c.time, 1e-5f) << c.at << " ms";
        } else {
            EXPECT_TRUE(uniforms.empty()) << c.at << " ms";
        }
    }
}

TEST_F(PostProcessActionTest, TwoEffectsOnOneFileShareTheShaderButNotTheConstants) {
    std::unique_ptr<PostProcessAction> light =
        fromXml(R"(<EfxPostProcess duration="1" shader="fx/tint" consts='{"amount":0.25}'/>)");
    std::unique_ptr<PostProcessAction> strong =
        fromXml(R"(<EfxPostProcess duration="1" shader="FX/Tint" consts='{"amount":0.75, "edge":2}'/>)");
    ASSERT_TRUE(light && strong && light->getPass() && strong->getPass());
    EXPECT_NE(light->getPass(), strong->getPass());
    // "FX/Tint" reaches the same shader as "fx/tint", and the manager holds a single entry for
    // both.
    EXPECT_EQ(light->getPass()->shader, strong->getPass()->shader);
    EXPECT_EQ(ShaderManager::instance()->getShaders().size(), 1u);

    // Neither has a delay: light joins at time 0, strong at time 0.5.
    step(*light, 0.0);
    step(*strong, 500.0);
    // The program id as text, to match the "use <id>" commands the backend records.
    const std::string program = std::to_string(dynamic_cast<ShaderOGL*>(light->getPass()->shader)->getProgram());
    // Each frame sets every constant again, each pass its own.
    for (int i = 0; i < 3; ++i) {
        const std::vector<std::string> commands = frame();
        // One "use" per pass, both with the shared program.
        EXPECT_EQ(matching(commands, "use " + program).size(), 2u) << "frame " << i;
        // Light's uniforms come before strong's, and each pass's in name order; equal in all three
        // frames because every frame sends them again.
        EXPECT_EQ(matching(commands, "uniform"),
                  (std::vector<std::string>{"uniform amount 0.25", "uniform time 0", "uniform amount 0.75",
                                            "uniform edge 2", "uniform time 0.5"}))
            << "frame " << i;
    }
    // One ending leaves the other running.
    step(*light, 1000.0);
    EXPECT_FALSE(listed(*light));
    EXPECT_TRUE(listed(*strong));
}

TEST_F(PostProcessActionTest, ResetFinishAndDestructionTakeThePassOff) {
    std::unique_ptr<PostProcessAction> action = fromXml(R"(<EfxPostProcess duration="2" shader="fx/tint"/>)");
    ASSERT_NE(action, nullptr);
    step(*action, 300.0);
    ASSERT_TRUE(listed(*action));

    // Reset: off the list, and back after the next update from time 0.
    action->reset();
    EXPECT_FALSE(listed(*action));
    EXPECT_FALSE(action->isFinished());
    step(*action, 0.0);
    EXPECT_TRUE(listed(*action));
    EXPECT_EQ(action->getPass()->getConst("time"), 0.0f);

    // Finish: the end value, finished and off the list in one step.
    action->finish();
    EXPECT_TRUE(action->isFinished());
    EXPECT_FALSE(listed(*action));
    EXPECT_EQ(action->getPass()->getConst("time"), 2.0f);

    // Finishing while the delay still runs never lists it.
    std::unique_ptr<PostProcessAction> waiting =
        fromXml(R"(<EfxPostProcess delay="1" duration="2" shader="fx/tint"/>)");
    step(*waiting, 100.0);
    waiting->finish();
    EXPECT_TRUE(waiting->isFinished());
    EXPECT_FALSE(listed(*waiting));

    // Destroyed while listed: the list must not keep a freed pass.
    action->reset();
    step(*action, 100.0);
    ASSERT_EQ(postProcess()->getPasses().size(), 1u);
    // The unique_ptr's reset, which deletes the action, unlike the action's own reset above.
    action.reset();
    EXPECT_TRUE(postProcess()->getPasses().empty());
    // With the list empty the frame draws no full-screen quad at all.
    EXPECT_TRUE(matching(frame(), "fullquad").empty());
}

TEST_F(PostProcessActionTest, AnEffectWithoutDurationRunsUntilReset) {
    std::unique_ptr<PostProcessAction> action = fromXml(R"(<EfxPostProcess shader="fx/tint"/>)");
    ASSERT_NE(action, nullptr);
    for (int i = 0; i < 5; ++i) step(*action, 1000.0);
    EXPECT_TRUE(listed(*action));
    EXPECT_FALSE(action->isFinished());
    // Without a duration the time never advances, even after 5000 ms.
    EXPECT_EQ(action->getPass()->getConst("time"), 0.0f);
    // No end to jump to: finish leaves it running.
    action->finish();
    EXPECT_FALSE(action->isFinished());
    EXPECT_TRUE(listed(*action));
    action->reset();
    EXPECT_FALSE(listed(*action));
}

TEST_F(PostProcessActionTest, ReadingsThatCannotMakeAWorkingPass) {
    struct Case {
        const char* name;
        const char* xml;
        bool hasPass;
        bool hasShader;
        std::vector<std::string> constants;  // name=value, in name order
        const char* logged;                  // a piece of the log line, or "" for none
    };
    const Case cases[] = {
        {"a working one", R"(<EfxPostProcess duration="1" shader="fx/tint" consts='{"b":1,"a":0.5}'/>)", true, true,
         {"a=0.5", "b=1", "time=0"}, ""},
        {"by class", R"(<EfxPostProcess duration="1" shader="fx/blur" class="ShaderMotionBlur"/>)", true, true,
         {"time=0"}, ""},
        {"a leading slash is below the resource root", R"(<EfxPostProcess duration="1" shader="/fx/tint"/>)", true,
         true, {"time=0"}, ""},
        {"no shader named", R"(<EfxPostProcess duration="1" consts='{"a":1}'/>)", false, false, {}, ""},
        {"unknown class", R"(<EfxPostProcess duration="1" shader="fx/tint" class="NoSuchShader"/>)", true, false,
         {"time=0"}, "NoSuchShader"},
        {"consts not JSON", R"(<EfxPostProcess duration="1" shader="fx/tint" consts="amount=0.25"/>)", true, true,
         {"time=0"}, "not a JSON object"},
        {"consts an array", R"(<EfxPostProcess duration="1" shader="fx/tint" consts="[1, 2]"/>)", true, true,
         {"time=0"}, "not a JSON object"},
        {"a member that is no number", R"(<EfxPostProcess duration="1" shader="fx/tint" consts='{"a":"x","b":2}'/>)",
         true, true, {"a=0", "b=2", "time=0"}, "not a number"},
    };
    for (const Case& c : cases) {
        // Fresh singletons for each case, so a shader built by one case cannot answer the next
        // one's class.
        ShaderManager::install(nullptr);
        PostProcess::install(std::make_unique<PostProcessOGL>());
        std::unique_ptr<PostProcessAction> action;
        // Anything the reading prints is captured for the check on "logged".
        const std::string log = capturedStdout([&] { action = fromXml(c.xml); });
        ASSERT_NE(action, nullptr) << c.name;
        ASSERT_EQ(action->getPass() != nullptr, c.hasPass) << c.name;
        if (std::string(c.logged).empty())
            EXPECT_TRUE(log.find("EfxPostProcess") == std::string::npos) << c.name << ": " << log;
        else
            EXPECT_NE(log.find(c.logged), std::string::npos) << c.name << ": " << log;
        // Without a pass there are no constants to compare.
        if (!c.hasPass) continue;
        EXPECT_EQ(action->getPass()->shader != nullptr, c.hasShader) << c.name;
        std::vector<std::string> constants;
        for (const auto& entry : action->getPass()->constants) {
            char value[32];
            // %g prints 0.5 as "0.5" and 1 as "1", the forms used in the table.
            std::snprintf(value, sizeof value, "%g", static_cast<double>(action->getPass()->getConst(entry.first)));
            constants.push_back(entry.first + "=" + value);
        }
        EXPECT_EQ(constants, c.constants) << c.name;
    }
    // By class, the blur; a leading slash found the same file.
    std::unique_ptr<PostProcessAction> blur =
        fromXml(R"(<EfxPostProcess duration="1" shader="fx/blur" class="ShaderMotionBlur"/>)");
    EXPECT_NE(dynamic_cast<ShaderMotionBlur*>(blur->getPass()->shader), nullptr);
    // The leading slash of "/fx/blur" resolves to the same file as in SetUp's tree.
    EXPECT_EQ(blur->getPass()->shader->getSourcePath(), "res/fx/blur.glsl");

    // A pass without shader still joins, and only copies the frame back.
    postProcess()->setDisabled(false);
    // (A file already built answers whatever class is asked, so another file.)
    std::unique_ptr<PostProcessAction> plain =
        fromXml(R"(<EfxPostProcess duration="1" shader="fx/other" class="NoSuchShader"/>)");
    ASSERT_EQ(plain->getPass()->shader, nullptr);
    step(*plain, 100.0);
    const std::vector<std::string> commands = frame();
    EXPECT_TRUE(matching(commands, "use").empty());
    // No program is used; the frame shows two full-screen quads and nothing else.
    EXPECT_EQ(matching(commands, "fullquad").size(), 2u);

    // An action without pass still keeps its time and ends.
    std::unique_ptr<PostProcessAction> empty = fromXml(R"(<EfxPostProcess duration="1"/>)");
    // No shader named means no pass, yet 1000 ms still reaches the 1 s end.
    step(*empty, 1000.0);
    EXPECT_TRUE(empty->isFinished());

    // A second reading keeps the first pass.
    TiXmlDocument doc;
    // A second reading naming another file and a constant "a".
    doc.Parse(R"(<EfxPostProcess duration="1" shader="fx/blur" consts='{"a":9}'/>)");
    PostProcessTask* first = plain->getPass();
    EXPECT_TRUE(plain->load(doc.RootElement()));
    EXPECT_EQ(plain->getPass(), first);
    EXPECT_EQ(plain->getShaderFile(), "fx/blur");
    // The file name is updated, but the second reading's constants never reach the kept pass.
    EXPECT_EQ(plain->getPass()->getConst("a", -1.0f), -1.0f);
}

TEST_F(PostProcessActionTest, BeforeThePostProcessingExistsTheReadingFails) {
    // Neither singleton exists, so the reading cannot make a pass.
    PostProcess::install(nullptr);
    ShaderManager::install(nullptr);
    TiXmlDocument doc;
    doc.Parse(R"(<EfxPostProcess delay="0.5" duration="2" shader="fx/tint"/>)");
    PostProcessAction action;
    std::string log = capturedStdout([&] { EXPECT_FALSE(action.load(doc.RootElement())); });
    EXPECT_NE(log.find("OF_ERROR"), std::string::npos) << log;
    EXPECT_EQ(action.getPass(), nullptr);
    // The effector part was read and runs harmlessly.
    EXPECT_EQ(action.delay, 500.0);
    // 2500 ms covers the 500 ms delay and the 2 s duration, so the action ends.
    step(action, 2500.0);
    EXPECT_TRUE(action.isFinished());
}

}  // namespace
