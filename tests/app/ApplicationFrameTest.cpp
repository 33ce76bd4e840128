// The application's frame: what one update advances before and after loading
// has finished (work handed over by other threads first, the step budget on
// an injected clock, timers, the settings download and save, the per-frame
// flags), and what one draw puts where: the screens, then the overlay, both
// inside the design-to-window transform, between the post-processing's
// preparation and its passes, as the recording backend sees them.

#include "app/Application.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/BackgroundWriter.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/ScriptableDevice.h"
#include "core/TimerListener.h"
#include "kit/ScopedRecordingBackend.h"
#include "media/PostProcess.h"
#include "media/ScreenScaler.h"
#include "media/ShaderManager.h"
#include "ui/Dialog.h"
#include "ui/DialogManager.h"
#include "app/ApplicationEnvironment.h"
#include "ui/ProbeWidget.h"

namespace {

class NotingTimer : public TimerListener {
public:
    explicit NotingTimer(std::function<void()> onFire) : m_onFire(std::move(onFire)) {}
    void onTimer(double&) override { m_onFire(); }

private:
    std::function<void()> m_onFire;
};

class FrameTest : public testing::Test {
protected:
    void SetUp() override {
        app.setDataFolder("/save");
        app.setResourceFolder("/res");
        app.initConfig();
        app.getWriter().flush();
    }
    void frame(double ms) {
        app.update(ms);
        app.getWriter().flush();
    }
    std::string savedText() { return device->files["/save/config.txt"]; }

    ScriptableDevice::Install device;
    Application app;
};

// Until loading has finished and its last queued step has run, a frame runs
// the handed-over work, the switcher, the overlay and the queue, nothing more.
TEST_F(FrameTest, OnlyAFrameAfterLoadingWithNoStepLeftRunsTimersAndSaves) {
    struct Case {
        const char* name;
        bool loaded;
        int stepsQueued;
        bool full;
    };
    const Case cases[] = {
        {"loading, nothing queued", false, 0, false},
        {"loading, a step queued", false, 1, false},
        {"loaded, steps left after the budget", true, 10, false},
        {"loaded, the last step runs this frame", true, 1, true},
        {"loaded, nothing queued", true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Application frameApp;
        frameApp.setDataFolder("/save");
        frameApp.setResourceFolder("/res");
        frameApp.initConfig();
        frameApp.getWriter().flush();
        device->files["/save/config.txt"] = "untouched";
        frameApp.loadingFinished = c.loaded;
        frameApp.firstRunFrame = true;
        frameApp.returnedFromBackground = true;

        // Each look at the clock is 10 ms later, so a 14 ms budget ends
        // after at most two steps.
        uint32_t clock = 0;
        frameApp.setClock([&clock] { return clock += 10; });
        for (int i = 0; i < c.stepsQueued; ++i) frameApp.addStep(&Application::runMainThreadTasks);

        std::vector<std::string> log;
        frameApp.getMainThreadQueue().post([&log] { log.push_back("handed over"); });
        Log overlayLog;
        Probe probe("probe", ofRectangle(0, 0, 1, 1), &overlayLog);
        frameApp.overlay.addChild(&probe);
        NotingTimer timer([&log] { log.push_back("timer"); });
        frameApp.getScheduler().schedule(&timer, 0.0f, 0);
        frameApp.getConfig()->setInt(ConfigKey::social_net_session_begin, 42);

        double ms = 16.0;
        frameApp.update(ms);
        frameApp.getWriter().flush();

        const std::vector<std::string> expected =
            c.full ? std::vector<std::string>{"handed over", "timer"} : std::vector<std::string>{"handed over"};
        EXPECT_EQ(log, expected);
        EXPECT_FALSE(overlayLog.empty()) << "the overlay advances in every frame";
        EXPECT_EQ(frameApp.isDone(), c.stepsQueued < 10);
        EXPECT_EQ(device->files["/save/config.txt"] != "untouched", c.full);
        EXPECT_EQ(frameApp.getConfig()->isDirty(), !c.full);
        EXPECT_EQ(frameApp.firstRunFrame, !c.full);
        EXPECT_EQ(frameApp.returnedFromBackground, !c.full);
        frameApp.getScheduler().cancel(&timer);
    }
}

// Handed-over work runs before the overlay and the queued steps of the same
// frame, so a step the loader queues after its main-thread work finds it done.
TEST_F(FrameTest, HandedOverWorkRunsFirst) {
    Log log;
    Probe probe("probe", ofRectangle(0, 0, 1, 1), &log);
    app.overlay.addChild(&probe);
    log.clear();
    app.getMainThreadQueue().post([&log] { log.push_back("handed over"); });
    app.addStep(&Application::runMainThreadTasks);
    app.getMainThreadQueue().post([&log] { log.push_back("second"); });
    frame(16);
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], "handed over");
    EXPECT_EQ(log[1], "second");
    EXPECT_NE(log[2].find("update"), std::string::npos) << log[2];
}

// The download counter: a request after "config_update_time" seconds of frame
// time, then a fresh start; 0 never asks, so the time only adds up.
TEST_F(FrameTest, SettingsAreAskedForAgainOnceTheirPeriodHasPassed) {
    app.loadingFinished = true;
    struct Case {
        const char* period;
        std::vector<double> frames;
        std::vector<double> counters;
    };
    const Case cases[] = {
        {"3600", {1800000, 1799999, 1, 16}, {1800000, 3599999, 0, 16}},
        {"3600", {3600000}, {0}},
        {"0", {3600000, 3600000}, {3600000, 7200000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        app.getConfig()->setString(ConfigKey::config_update_time, c.period);
        app.settingsDownloadElapsedMs = 0.0;
        for (size_t i = 0; i < c.frames.size(); ++i) {
            frame(c.frames[i]);
            EXPECT_EQ(app.settingsDownloadElapsedMs, c.counters[i]) << "frame " << i;
        }
    }
}

// A setting changed by a timer is saved in the same frame, once; a frame with
// no change writes nothing.
TEST_F(FrameTest, AChangeIsSavedInItsFrameAndOnlyOnce) {
    app.loadingFinished = true;
    NotingTimer timer([this] { app.getConfig()->setInt(ConfigKey::social_net_session_begin, 77); });
    app.getScheduler().schedule(&timer, 0.0f, 0);
    frame(16);
    EXPECT_NE(savedText().find("social_net_session_begin 77\n"), std::string::npos) << savedText();
    EXPECT_FALSE(app.getConfig()->isDirty());

    device->files["/save/config.txt"] = "untouched";
    frame(16);
    frame(16);
    EXPECT_EQ(savedText(), "untouched");
    app.getScheduler().cancel(&timer);
}

// A write that fails keeps the change flagged, so a later frame saves it.
TEST_F(FrameTest, AFailedSaveIsTriedAgainInALaterFrame) {
    app.loadingFinished = true;
    Config& config = *app.getConfig();
    config.setUserFileProvider(nullptr);
    config.setUserFile("");
    device->files["/save/config.txt"] = "untouched";
    config.setInt(ConfigKey::social_net_session_begin, 5);
    frame(16);
    EXPECT_TRUE(config.isDirty());
    EXPECT_EQ(savedText(), "untouched");

    config.setUserFile("/save/config.txt");
    frame(16);
    EXPECT_FALSE(config.isDirty());
    EXPECT_NE(savedText().find("social_net_session_begin 5\n"), std::string::npos) << savedText();
}

const std::string kScreens = std::string(PK_TESTS_DIR) + "/ui/fixtures/screens";
const std::string kData = PK_DATA_DIR;

// The global dialogs wait (with a screen shown, so the queue could run) until
// the first frame after loading.
TEST(ApplicationFrame, TheGlobalDialogQueueWaitsForTheEndOfLoading) {
    ScopedRecordingBackend backend;
    ApplicationEnvironment environment(kScreens);
    Application& app = environment.application;
    app.loadLayouts();
    app.getChangeWidgetController().switchNow("Backdrop");
    ASSERT_NE(app.currentLayout(), nullptr);
    Dialog dialog("D");
    app.getDialogManager().enqueue(&dialog, &app, nullptr, 7);
    for (int i = 0; i < 3; ++i) {
        double ms = 16.0;
        app.update(ms);
    }
    EXPECT_EQ(app.getDialogManager().queued(), 1u);
    EXPECT_EQ(app.getDialogManager().getState(), DialogManager::kIdle);
    app.loadingFinished = true;
    double ms = 16.0;
    app.update(ms);
    EXPECT_EQ(app.getDialogManager().queued(), 0u) << "taken in the first full frame";
}

// --- Drawing ---

std::array<float, 2> apply(const std::vector<float>& m, float x, float y) {
    // Column-major 4x4.
    return {m[0] * x + m[4] * y + m[12], m[1] * x + m[5] * y + m[13]};
}

bool isColor(const GraphicsCommand& command, float r, float g, float b) {
    return command.kind == GraphicsCommandKind::Color && command.values.size() >= 3 && command.values[0] == r &&
           command.values[1] == g && command.values[2] == b;
}

// The screen (a grey backdrop with a red square) and a green overlay widget,
// letterboxed and scaled, with one post-processing pass listed.
TEST(ApplicationDraw, ScreensThenOverlayInsideOneTransformBetweenThePostProcessingHooks) {
    ScopedRecordingBackend backend;
    ApplicationEnvironment environment(kScreens);
    Application& app = environment.application;
    app.loadLayouts();
    app.getChangeWidgetController().switchNow("Backdrop");
    Probe top("top", ofRectangle(0, 0, 10, 10), nullptr, 0xFF00FF00);
    app.overlay.addChild(&top);

    ScreenScaler& scaler = ScreenScaler::instance();
    scaler.viewScale = 1.5f;
    scaler.offsetX = 40;
    scaler.offsetY = 10;
    scaler.usableWidth = 64;
    scaler.usableHeight = 48;

    ShaderManager::setResourceResolver([](const std::string& relative) { return kData + "/" + relative; });
    PostProcess* postProcess = PostProcess::instance();
    ASSERT_NE(postProcess, nullptr) << "the device makes it";
    postProcess->setDisabled(false);
    PostProcessTask pass;
    pass.shader = ShaderManager::instance()->getShader(std::string(PK_TESTS_DIR) + "/media/fixtures/shaders/Tint");
    ASSERT_NE(pass.shader, nullptr);
    pass.setConst("amount", 0.25f);
    postProcess->addPass(&pass);

    backend->clearCommands();
    app.draw();
    postProcess->removePass(&pass);
    ShaderManager::setResourceResolver(nullptr);
    const std::vector<GraphicsCommand>& commands = backend->commands();
    ASSERT_GE(commands.size(), 4u);

    // White, pushed, and popped last, the stack never dropping below the
    // application's own level in between.
    EXPECT_TRUE(isColor(commands.front(), 1, 1, 1));
    EXPECT_EQ(commands.front().values.at(3), 1.0f);
    EXPECT_EQ(commands[1].kind, GraphicsCommandKind::PushMatrix);
    EXPECT_EQ(commands.back().kind, GraphicsCommandKind::PopMatrix);
    int depth = 0;
    for (size_t i = 1; i + 1 < commands.size(); ++i) {
        if (commands[i].kind == GraphicsCommandKind::PushMatrix) ++depth;
        if (commands[i].kind == GraphicsCommandKind::PopMatrix) --depth;
        EXPECT_GE(depth, 1) << "command " << i;
    }

    size_t transform = commands.size(), blend = commands.size(), red = commands.size(), green = commands.size();
    size_t firstPassCommand = commands.size(), lastPrepare = 0;
    for (size_t i = 0; i < commands.size(); ++i) {
        const GraphicsCommand& c = commands[i];
        if (c.kind == GraphicsCommandKind::MultMatrix && transform == commands.size()) transform = i;
        if (c.kind == GraphicsCommandKind::Blend && blend == commands.size()) blend = i;
        if (isColor(c, 1, 0, 0) && red == commands.size()) red = i;
        if (isColor(c, 0, 1, 0) && green == commands.size()) green = i;
        if (c.kind == GraphicsCommandKind::CreateTexture && transform == commands.size()) lastPrepare = i;
        if ((c.kind == GraphicsCommandKind::UseProgram || c.kind == GraphicsCommandKind::FullWindowQuad) &&
            firstPassCommand == commands.size())
            firstPassCommand = i;
    }
    ASSERT_LT(transform, commands.size());
    // Design point p lands at 1.5 p + (40, 10).
    const std::array<float, 2> corner = apply(commands[transform].values, 100, 200);
    EXPECT_FLOAT_EQ(corner[0], 190);
    EXPECT_FLOAT_EQ(corner[1], 310);
    EXPECT_GT(lastPrepare, 1u) << "the frame texture is made before the transform";
    ASSERT_LT(blend, commands.size());
    EXPECT_EQ(commands[blend].blend, BlendMode::Alpha);
    EXPECT_LT(transform, blend);
    ASSERT_LT(red, commands.size()) << "the screen's square is drawn";
    ASSERT_LT(green, commands.size()) << "the overlay widget is drawn";
    EXPECT_LT(blend, red);
    EXPECT_LT(red, green) << "the overlay goes above the screen";
    bool quadAfterGreen = false;
    for (size_t i = green; i < commands.size(); ++i)
        if (commands[i].kind == GraphicsCommandKind::Quad) quadAfterGreen = true;
    EXPECT_TRUE(quadAfterGreen);
    ASSERT_LT(firstPassCommand, commands.size()) << "the pass runs";
    EXPECT_GT(firstPassCommand, green) << "passes run after the overlay";
    scaler = ScreenScaler();
}

} // namespace
