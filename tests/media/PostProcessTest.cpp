// Post-processing and its shaders drawn through the recording backend: which
// passes copy and redraw the frame, in what order, with which constants,
// what a broken program does, what a window resize remakes, and how the
// motion blur keeps its history. The pixels themselves are checked in
// PostProcessOGLTest and PostProcessWindowTest.

#include "media/PostProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/EventManager.h"
#include "core/FactoryRegistry.h"
#include "kit/CapturedStdout.h"
#include "kit/ScopedRecordingBackend.h"
#include "utils/ofUtils.h"
#include "media/PostProcessOGL.h"
#include "media/ScreenScaler.h"
#include "media/ShaderManagerOGL.h"
#include "media/ShaderMotionBlur.h"
#include "media/ShaderOGL.h"
#include "media/DesktopMedia.h"
#include "core/AppServices.h"
#include "core/MainThreadQueue.h"
#include "core/SchedulerTime.h"
#include "core/ScriptableDevice.h"
#include "core/SimpleMessageQueue.h"
#include "core/MemoryDevice.h"
#include "utils/StringUtils.h"

namespace {

// The running program as the shaders see it: a resource root, installed for
// its lifetime.
class ResourceRoot : public AppServices {
public:
    // The constructor registers this object as the program's services and the destructor
    // unregisters it, so the object is in force only for its own scope. Only resourcePath uses the
    // root, joining it with the relative path; data and aspect paths come back as given.
    explicit ResourceRoot(std::string root) : m_root(std::move(root)) { setAppServices(this); }
    ~ResourceRoot() override { setAppServices(nullptr); }
    Config* getConfig() const override { return nullptr; }
    // The scheduler and the two queues are members, so the references handed out here stay valid
    // only while this object lives.
    SchedulerTime& getScheduler() override { return m_scheduler; }
    MainThreadQueue& getMainThreadQueue() override { return m_mainThread; }
    SimpleMessageQueue& getMessageQueue() override { return m_messages; }
    Goods* getGoods() override { return nullptr; }
    int64_t currentTime() const override { return 0; }
    std::string resourcePath(const std::string& relative) const override { return joinPath(m_root, relative); }
    std::string dataPath(const std::string& relative) const override { return relative; }
    std::string aspectPath(const std::string& relative) const override { return relative; }

private:
    std::string m_root;
    SchedulerTime m_scheduler;
    MainThreadQueue m_mainThread;
    SimpleMessageQueue m_messages;
};

// The clock the tests move by hand: SetUp points the time source at testClock, so the motion blur
// sees time pass only where a test adds to g_clock.
uint32_t g_clock = 0;
uint32_t testClock() { return g_clock; }

class PostProcessTest : public testing::Test {
protected:
    void SetUp() override {
        // The in-memory files the shaders read. The resolver below puts "res/" in front of
        // resource paths, which is where the vertex program is looked for; the fragment programs
        // are asked for as "fx/tint" and "fx/blur", and the manager adds ".glsl" (getSourcePath
        // gives "fx/tint.glsl").
        device->files["res/data/shaders/PostProcessVS.glsl"] = "vertex program";
        device->files["fx/tint.glsl"] = "tint program";
        device->files["fx/blur.glsl"] = "blur program";
        ShaderManager::setResourceResolver([](const std::string& relative) { return "res/" + relative; });
        ScreenScaler& scaler = ScreenScaler::instance();
        m_savedWidth = scaler.usableWidth;
        m_savedHeight = scaler.usableHeight;
        // 64 by 48 is the size the frame texture and its copies are checked against ("rgb8 64 48",
        // "copy … 64 48"). The old size is saved first so that TearDown can put it back for later
        // tests.
        setUsableSize(64, 48);
        ofSetTimeSource(&testClock);
        g_clock = 1000;
    }
    void TearDown() override {
        // Removes the shader manager that building PostProcessOGL leaves installed, and the
        // resolver with it, so that shaders compiled in one test are not found by the next.
        ShaderManager::install(nullptr);
        ShaderManager::setResourceResolver(nullptr);
        setUsableSize(m_savedWidth, m_savedHeight);
        ofSetTimeSource(nullptr);
    }

    static void setUsableSize(uint32_t width, uint32_t height) {
        ScreenScaler::instance().usableWidth = width;
        ScreenScaler::instance().usableHeight = height;
    }

    // The commands of one frame: update, (the screens), runTasks.
    std::vector<std::string> frame(PostProcess& postProcess) {
        // Clearing first leaves only this frame's commands in the descriptions. update comes
        // before runTasks, as in a real frame, where the screens are drawn between the two.
        backend->clearCommands();
        postProcess.update();
        postProcess.runTasks();
        return backend->descriptions();
    }

    // Keeps each line that starts with the prefix: "use" matches "use 0" and "use 12", and "copy"
    // matches every copy command.
    static std::vector<std::string> matching(const std::vector<std::string>& lines, const std::string& prefix) {
        std::vector<std::string> out;
        for (const std::string& line : lines)
            if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
        return out;
    }

    ScopedRecordingBackend backend;
    MemoryDevice::Install device;
    uint32_t m_savedWidth = 0;
    uint32_t m_savedHeight = 0;
};

TEST_F(PostProcessTest, TheManagerBuildsEachFileOnceUnderItsUpperCasedPath) {
    PostProcessOGL postProcess;
    ShaderManager* manager = ShaderManager::instance();
    ASSERT_NE(dynamic_cast<ShaderManagerOGL*>(manager), nullptr);

    Shader* tint = manager->getShader("fx/tint");
    ASSERT_NE(dynamic_cast<ShaderOGL*>(tint), nullptr);
    EXPECT_EQ(tint->getSourcePath(), "fx/tint.glsl");
    EXPECT_EQ(tint->getFragmentSource(), "tint program");
    // Lookup ignores case: "FX/Tint" and "fx/TINT" return the object already built. Asking by the
    // class "Shader" also returns the stored shader.
    EXPECT_EQ(manager->getShader("FX/Tint"), tint);
    EXPECT_EQ(manager->getShader("Shader", "fx/TINT"), tint);

    // By class: the factory makes it; an unknown key stores nothing; a stored
    // path answers whatever its class.
    Shader* blur = manager->getShader("ShaderMotionBlur", "fx/blur");
    EXPECT_NE(dynamic_cast<ShaderMotionBlur*>(blur), nullptr);
    // An unknown factory key gives nullptr and stores nothing, which is why the count below is 2
    // (tint and blur) and not 3.
    EXPECT_EQ(manager->getShader("NoSuchShader", "fx/other"), nullptr);
    EXPECT_EQ(manager->getShader("Shader", "fx/blur"), blur);
    EXPECT_EQ(manager->getShaders().size(), 2u);
    // Four lookups of tint and two of blur still compile just two programs.
    EXPECT_EQ(matching(backend->descriptions(), "program").size(), 2u) << "each file compiled once";

    // The keys are registered once for the process, whatever case they are asked in.
    for (const char* key : {"Shader", "shader", "ShaderMotionBlur"}) {
        // Each object made is held by a unique_ptr so that it is deleted again; the keys are tried
        // in two spellings.
        std::unique_ptr<Shader> made(FactoryRegistry::create<Shader>(key));
        EXPECT_NE(made, nullptr) << key;
    }
}

// The window-sized frame texture is memory the game keeps for as long as it
// runs, so it is made by the first frame that has a pass, not before.
TEST_F(PostProcessTest, WithoutPassesNothingIsCopiedAndNoFrameTextureIsMade) {
    PostProcessOGL postProcess;
    postProcess.setDisabled(false);
    // With no pass, a frame sends no command at all, yet the post-processing counts as initialised
    // afterwards.
    EXPECT_TRUE(frame(postProcess).empty());
    EXPECT_TRUE(postProcess.isInitialised());
    EXPECT_EQ(postProcess.getFrameTexture(), 0u);
    EXPECT_TRUE(frame(postProcess).empty());

    // A disabled post-processing draws no pass and makes no texture either.
    PostProcessTask pass;
    postProcess.addPass(&pass);
    postProcess.setDisabled(true);
    // Disabled with a pass listed: still no command and no texture.
    EXPECT_TRUE(frame(postProcess).empty());
    EXPECT_EQ(postProcess.getFrameTexture(), 0u);

    postProcess.setDisabled(false);
    const std::vector<std::string> first = frame(postProcess);
    const TextureId texture = postProcess.getFrameTexture();
    ASSERT_NE(texture, 0u);
    const std::string id = std::to_string(texture);
    ASSERT_GE(first.size(), 2u);
    // The first enabled frame with a pass starts by creating the 64x48 rgb8 frame texture and
    // setting its sampling; the check below shows that the next frame creates none.
    EXPECT_EQ(std::vector<std::string>(first.begin(), first.begin() + 2),
              (std::vector<std::string>{"create " + id + " rgb8 64 48", "sampling " + id + " 1 1"}));
    EXPECT_EQ(matching(frame(postProcess), "create").size(), 0u) << "made once";
}

TEST_F(PostProcessTest, EveryPassDrawsWithItsOwnConstantsOnEveryFrame) {
    PostProcessOGL postProcess;
    postProcess.setDisabled(false);
    Shader* shader = ShaderManager::instance()->getShader("fx/tint");
    PostProcessTask light, strong, plain;
    light.shader = shader;
    strong.shader = ShaderManager::instance()->getShader("FX/TINT");
    light.setConst("amount", 0.25f);
    light.setConst("time", 0.0f);
    strong.setConst("amount", 0.75f);
    postProcess.addPass(&light);
    postProcess.addPass(&strong);
    // Adding the same pass twice keeps one entry. plain has no shader, so its part of the expected
    // list is only a copy and a quad, with no use or uniform.
    postProcess.addPass(&light);  // listed once
    postProcess.addPass(&plain);  // no shader: the frame unchanged
    frame(postProcess);

    const std::string program = std::to_string(dynamic_cast<ShaderOGL*>(shader)->getProgram());
    const std::string copy = "copy " + std::to_string(postProcess.getFrameTexture()) + " 64 48";
    const std::string quad = "fullquad " + std::to_string(postProcess.getFrameTexture());
    // light and strong share one program because "FX/TINT" finds the same shader, yet each sends
    // only its own constants. There are four copy and quad pairs for three passes; the last pair
    // is the finishing draw.
    const std::vector<std::string> expected{
        "framebuffer 0",
        "use " + program, "uniform amount 0.25", "uniform time 0", copy, quad, "use 0",
        "use " + program, "uniform amount 0.75", copy, quad, "use 0",
        copy, quad,
        copy, quad};
    // Three frames give the same list, so the constants are sent again on every frame and not only
    // when they change.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(frame(postProcess), expected) << "frame " << i;

    // Setting a constant changes it; a constant of another shape is left alone.
    light.setConst("amount", 0.5f);
    // "odd" is given two values by hand; setConst with one float leaves a constant of that other
    // shape as it was, so the values stay {1, 2}.
    light.constants["odd"] = PPConst{1, {1, 2}, 8};
    light.setConst("odd", 3.0f);
    EXPECT_EQ(light.getConst("amount"), 0.5f);
    EXPECT_EQ(light.constants["odd"].values, (std::vector<uint32_t>{1, 2}));

    postProcess.removePass(&strong);
    postProcess.removePass(&plain);
    // Only light remains, so only its uniforms are sent, with amount now 0.5. Once light is
    // removed too, frames are empty again even though the frame texture exists.
    EXPECT_EQ(matching(frame(postProcess), "uniform"),
              (std::vector<std::string>{"uniform amount 0.5", "uniform time 0"}));
    postProcess.removePass(&light);
    EXPECT_TRUE(frame(postProcess).empty());
}

TEST_F(PostProcessTest, ABrokenProgramIsLoggedAndItsPassOnlyCopiesTheFrame) {
    PostProcessOGL postProcess;
    postProcess.setDisabled(false);
    // The recording backend now fails every program build. getShader still returns an object,
    // which the pass uses below, and logs an OF_ERROR line naming the file.
    backend->setProgramsFail(true);
    Shader* broken = nullptr;
    const std::string log = capturedStdout([&] { broken = ShaderManager::instance()->getShader("fx/tint"); });
    EXPECT_NE(log.find("OF_ERROR"), std::string::npos) << log;
    EXPECT_NE(log.find("fx/tint.glsl"), std::string::npos) << log;

    // An unreadable file is said too, and builds no program.
    const std::string missing = capturedStdout([&] { ShaderManager::instance()->getShader("fx/missing"); });
    EXPECT_NE(missing.find("fx/missing.glsl"), std::string::npos) << missing;

    PostProcessTask pass;
    pass.shader = broken;
    pass.setConst("amount", 0.25f);
    postProcess.addPass(&pass);
    const std::vector<std::string> commands = frame(postProcess);
    // The broken pass sends no use and no uniform. The two fullquads are its own copy of the frame
    // and the finishing draw.
    EXPECT_TRUE(matching(commands, "use").empty());
    EXPECT_TRUE(matching(commands, "uniform").empty());
    EXPECT_EQ(matching(commands, "fullquad").size(), 2u);
}

TEST_F(PostProcessTest, AWindowResizeRemakesTheFrameAndHistoryTexturesAtTheNewSize) {
    PostProcessOGL postProcess;
    postProcess.setDisabled(false);
    auto* blur = dynamic_cast<ShaderMotionBlur*>(ShaderManager::instance()->getShader("ShaderMotionBlur", "fx/blur"));
    ASSERT_NE(blur, nullptr);
    PostProcessTask pass;
    pass.shader = blur;
    postProcess.addPass(&pass);
    frame(postProcess);
    const TextureId before = postProcess.getFrameTexture();

    setUsableSize(80, 60);
    backend->clearCommands();
    // The resize is handled when the event arrives, not on the next frame: seven deletes and seven
    // creates at 80x60, one for the frame texture and one for each of the six history textures.
    sendEventByName(event_screen_resized, &ScreenScaler::instance());
    const std::vector<std::string> resized = backend->descriptions();
    EXPECT_EQ(matching(resized, "delete").size(), 7u);
    const std::vector<std::string> made = matching(resized, "create");
    ASSERT_EQ(made.size(), 7u);
    for (const std::string& line : made) EXPECT_NE(line.find("rgb8 80 60"), std::string::npos) << line;
    ASSERT_EQ(blur->getHistory().size(), 6u);

    // The clock moves so that the next frame also takes a history step. It draws with a new frame
    // texture, and every copy uses the new 80 60 size.
    g_clock += 16;
    const std::vector<std::string> next = frame(postProcess);
    EXPECT_NE(postProcess.getFrameTexture(), before);
    for (const std::string& line : matching(next, "copy")) EXPECT_NE(line.find(" 80 60"), std::string::npos) << line;
}

TEST_F(PostProcessTest, TheMotionBlurKeepsTheLastSixFramesOldestOnUnitOne) {
    PostProcessOGL postProcess;
    postProcess.setDisabled(false);
    auto* blur = dynamic_cast<ShaderMotionBlur*>(ShaderManager::instance()->getShader("ShaderMotionBlur", "fx/blur"));
    ASSERT_NE(blur, nullptr);
    ASSERT_EQ(blur->getHistory().size(), 6u);
    const std::deque<TextureId> history = blur->getHistory();
    PostProcessTask pass;
    pass.shader = blur;
    postProcess.addPass(&pass);

    const auto units = [](const std::vector<std::string>& commands) {
        std::vector<std::string> bound = matching(commands, "unit");
        // Keeps the first six "unit" lines, which bind the history to units 1 to 6, and drops the
        // unbinds that follow. If fewer than six were bound, the padding with empty strings makes
        // the comparison fail.
        bound.resize(6);  // the bind; the unbind follows
        return bound;
    };
    const auto expectedUnits = [](const std::deque<TextureId>& textures) {
        // The oldest texture, at the front of the deque, goes to unit 1: for a history {a, b, c,
        // d, e, f} the lines run from "unit 1 a" to "unit 6 f".
        std::vector<std::string> out;
        int unit = 1;
        for (TextureId texture : textures) out.push_back("unit " + std::to_string(unit++) + " " + std::to_string(texture));
        return out;
    };

    // The first bind only notes the clock; the samplers name units 0 to 6.
    std::vector<std::string> first = frame(postProcess);
    EXPECT_EQ(matching(first, "copy").size(), 2u) << "only the pass and the finish copy the frame";
    EXPECT_EQ(matching(first, "sampler"),
              (std::vector<std::string>{"sampler Texture0 0", "sampler Texture1 1", "sampler Texture2 2",
                                        "sampler Texture3 3", "sampler Texture4 4", "sampler Texture5 5",
                                        "sampler Texture6 6"}));
    EXPECT_EQ(units(first), expectedUnits(history));

    // The same clock: nothing moves.
    EXPECT_EQ(units(frame(postProcess)), expectedUnits(history));

    // Each step of the clock copies the frame into the oldest, which becomes the newest.
    std::deque<TextureId> expected = history;
    // Each 16 ms step copies the frame into the front texture and moves it to the back: {a…f}
    // becomes {b, c, d, e, f, a}. After six steps the order is back where it began, and the
    // seventh shows the cycle going round again.
    for (int step = 1; step <= 7; ++step) {
        g_clock += 16;
        const std::vector<std::string> commands = frame(postProcess);
        const TextureId oldest = expected.front();
        expected.pop_front();
        expected.push_back(oldest);
        // The first copy of each stepping frame goes into the texture that was the oldest, at the
        // 64x48 size.
        EXPECT_EQ(matching(commands, "copy").front(), "copy " + std::to_string(oldest) + " 64 48") << step;
        EXPECT_EQ(units(commands), expectedUnits(expected)) << step;
        EXPECT_EQ(blur->getHistory(), expected) << step;
    }
}

TEST_F(PostProcessTest, TheDesktopPostProcessingIsEnabledAndUntouchedUntilItsFirstFrame) {
    // Installs a PostProcessOGL as the instance, enabled but not yet initialised, along with a
    // ShaderManagerOGL.
    installDesktopPostProcessing();
    PostProcess* postProcess = PostProcess::instance();
    ASSERT_NE(dynamic_cast<PostProcessOGL*>(postProcess), nullptr);
    EXPECT_FALSE(postProcess->isDisabled());
    EXPECT_FALSE(postProcess->isInitialised()) << "nothing touches the graphics layer before the first frame";
    EXPECT_NE(dynamic_cast<ShaderManagerOGL*>(ShaderManager::instance()), nullptr);
    // Its shaders look under the running program's resource root.
    {
        // The path is the root joined with the relative path, "/res/data/…", not the "res/data/…"
        // that SetUp's resolver would give. The block ends the ResourceRoot so that its destructor
        // unregisters it before the rest of the test.
        ResourceRoot program("/res");
        EXPECT_EQ(ShaderManager::resourcePath("data/shaders/a.vert"), "/res/data/shaders/a.vert");
    }
    // A second one replaces it.
    installDesktopPostProcessing();
    EXPECT_NE(PostProcess::instance(), postProcess);
    // Clearing the instance keeps later tests from finding this post-processing.
    PostProcess::install(nullptr);
    EXPECT_EQ(PostProcess::instance(), nullptr);
    ShaderManager::setResourceResolver(nullptr);
}

}  // namespace
