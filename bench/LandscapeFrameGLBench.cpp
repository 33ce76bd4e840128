// One frame of the shipped game as a player without a graphics card sees it:
// the real desktop application (splash, loading, shipped data and screens)
// in a 1024x768 freeglut window drawn by Mesa's software renderer, first on
// the still main menu, then on the landscape play screen of the first
// episode with "Basics" open on the left and "People" on the right, ten
// known elements each. An iteration is one whole frame as the window loop
// runs it (update, clear, draw, swap, glFinish), without the frame cap.
//
// Per frame: the time (Google Benchmark's, plus median and 95th percentile
// in ms), OpenGL draw calls, texture binds (to a texture, not to 0), texture
// switches (binds of another texture than the last one) and heap
// allocations made by the main thread, the draw path included. Draw calls
// and binds are counted by wrapping the OpenGL entry points at link time
// (see bench/CMakeLists.txt), so the game's code carries no counters.
//
//   cmake --build build -j2 --target bench_LandscapeFrameGLBench
//   LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1366x768x24" build/bench/bench_LandscapeFrameGLBench
//
// Each screen is timed twice: /whole:0 as the window draws (a frame that
// did not change is neither drawn nor swapped, one that did is drawn where
// it changed), /whole:1 with every frame drawn whole.
//
// LP_NUM_THREADS defaults to 2 here when unset. PK_BENCH_SCREENSHOTS=<dir>
// writes each measured screen as a PPM there, to see what was drawn.

#include <GL/glew.h>
#include <GL/glxew.h>
#include <GL/freeglut.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "app/Application.h"
#include "app/ShellCreators.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "kit/OpenGLBackend.h"
#include "kit/ofAppGlutWindow.h"
#include "kit/ofAppRunner.h"
#include "kit/ofGraphics.h"
#include "platform/win/AppGlutWindow.h"
#include "platform/win/PlatformCreators.h"
#include "platform/win/WinPMApp.h"
#include "screens/GroupLandscapeGameWidget.h"
#include "screens/GroupLandscapeWidgetElements.h"
#include "ui/ChangeWidgetController.h"
#include "ui/FactoryKeys.h"
#include "ui/Layout.h"
#include "ui/LayoutManager.h"
#include "utils/Base64.h"
#include "BenchLength.h"

namespace {

struct GlCounts {
    long draws = 0;
    long binds = 0;
    long switches = 0;
    GLuint lastBound = 0;
};
GlCounts g_gl;

}  // namespace

// The link wraps these OpenGL 1.1 entry points (every draw and bind of the
// backend goes through them); __real_ is the driver's own.
extern "C" {
void __real_glDrawArrays(GLenum mode, GLint first, GLsizei count);
void __real_glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices);
void __real_glBindTexture(GLenum target, GLuint texture);

void __wrap_glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    ++g_gl.draws;
    __real_glDrawArrays(mode, first, count);
}
void __wrap_glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    ++g_gl.draws;
    __real_glDrawElements(mode, count, type, indices);
}
void __wrap_glBindTexture(GLenum target, GLuint texture) {
    if (texture != 0) {
        ++g_gl.binds;
        if (texture != g_gl.lastBound) ++g_gl.switches;
        g_gl.lastBound = texture;
    }
    __real_glBindTexture(target, texture);
}
}

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr const char* kEpisode = "main_game_1";
constexpr const char* kLeftGroup = "Basics";
constexpr const char* kRightGroup = "People";

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The game with its own window, started once for the whole program.
class ShippedGame {
public:
    bool start() {
        if (m_started) return m_error.empty();
        m_started = true;
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) return fail("no X display: run under xvfb-run -a");
        if (!makeHome()) return fail("no sandbox folder");

        addShellFactoryOffers();
        addFactoryOffers(&offerPlatformCreators);
        registerStaticClasses();
        ofSetupOpenGL(&m_window, kWidth, kHeight, OF_WINDOW);
        glutDisplayFunc([] {});
        // Swaps must not wait for a display refresh: the frame's own cost is measured.
        ofAppGlutWindow::setSwapInterval(0);
        for (int i = 0; i < 10; ++i) glutMainLoopEvent();  // let the window map

        m_app = std::make_unique<WinPMApp>();
        m_app->setWindowSize(kWidth, kHeight);
        m_app->setGameType("paid");
        m_app->setRequestSettings(false);
        m_app->setup();
        return true;
    }

    // Leaves the game as the window's exit does: the loader stopped and
    // joined, the application and device gone; then the sandbox.
    void stop() {
        if (m_app) m_app->exit();
        m_app.reset();
        if (!m_home.empty()) fs::remove_all(m_home);
    }

    const std::string& error() const { return m_error; }
    Application* application() const { return m_app ? m_app->application() : nullptr; }

    // One frame as the window loop runs it: a picture that did not change
    // is neither drawn nor swapped.
    void frame() {
        glutMainLoopEvent();
        m_app->update();
        glViewport(0, 0, kWidth, kHeight);
        ofAppGlutWindow::drawAndShowFrame(m_app.get(), kWidth, kHeight);
        glFinish();
    }

    // Frames until the condition holds (false after limitSeconds), then
    // frames for settleSeconds more so that entry animations end.
    bool framesUntil(const std::function<bool()>& condition, double limitSeconds, double settleSeconds) {
        const auto start = std::chrono::steady_clock::now();
        while (!condition()) {
            if (secondsSince(start) > limitSeconds) return false;
            frame();
        }
        const auto settled = std::chrono::steady_clock::now();
        while (secondsSince(settled) < settleSeconds) frame();
        return true;
    }

    bool showMainMenu() {
        if (m_screen == "MainMenu") return true;
        if (!framesUntil([this] { return screenIs("MainMenu") && !m_app->splashShown(); }, 300.0, 3.0))
            return fail("the main menu did not come up within 300 s");
        m_screen = "MainMenu";
        return true;
    }

    // The first episode with the two groups' elements known and the groups
    // open on both sides of the play screen.
    bool showBothPanes() {
        if (m_screen == "Groups") return true;
        if (!showMainMenu()) return false;
        Application* app = application();
        GameFlow* flow = app->getGameFlow();
        flow->setCurrentGame(kEpisode);
        Game* game = flow->getCurrentGame();
        if (!game || !game->episode()) return fail("the first episode is not there");
        for (const auto& entry : game->elements()) {
            const std::string& group = entry.second.group;
            if (group == kLeftGroup || group == kRightGroup) game->openElement(entry.first, 0, false);
        }
        app->changeLayout("Groups");
        if (!framesUntil([this] { return screenIs("Groups"); }, 120.0, 2.0))
            return fail("the play screen did not come up within 120 s");
        auto* widget = gameWidget();
        if (!widget) return fail("the play screen has no landscape game widget \"game\"");
        widget->openGroupsOnBothSides(kLeftGroup, kRightGroup, true);
        framesUntil([] { return true; }, 0.0, 3.0);
        for (const auto& side : widget->sidePanes()) {
            if (!side.second.second || side.second.second->elementImages().size() != 10)
                return fail("a pane does not show its group's ten elements");
        }
        m_screen = "Groups";
        return true;
    }

    BaseGroupLandscapeGameWidget* gameWidget() const {
        LayoutManager* layouts = application()->getLayoutManager();
        Widget* screen = layouts ? layouts->getLayout("Groups") : nullptr;
        return screen ? dynamic_cast<BaseGroupLandscapeGameWidget*>(screen->findChild("game", true)) : nullptr;
    }

    // The shown frame as a PPM in PK_BENCH_SCREENSHOTS, when set. Where the
    // window copies changed parts to the screen it never swaps, and the back
    // buffer holds the picture; the front one reads black there.
    void screenshot(const std::string& name) {
        const char* folder = std::getenv("PK_BENCH_SCREENSHOTS");
        if (!folder || !*folder) return;
        if (auto* gl = dynamic_cast<OpenGLBackend*>(&ofGetGraphicsBackend())) gl->redrawNextFrameInFull();
        frame();
        std::vector<unsigned char> pixels(static_cast<size_t>(kWidth) * kHeight * 3);
        const bool copiesParts = GLXEW_MESA_copy_sub_buffer && glXCopySubBufferMESA;
        glReadBuffer(copiesParts ? GL_BACK : GL_FRONT);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        std::ofstream out(std::string(folder) + "/" + name + ".ppm", std::ios::binary);
        out << "P6\n" << kWidth << " " << kHeight << "\n255\n";
        for (int row = kHeight - 1; row >= 0; --row)
            out.write(reinterpret_cast<const char*>(&pixels[static_cast<size_t>(row) * kWidth * 3]), kWidth * 3);
        glReadBuffer(GL_BACK);
    }

private:
    bool fail(const std::string& message) {
        if (m_error.empty()) m_error = message;
        return false;
    }

    bool screenIs(const char* name) const {
        ChangeWidgetController& switcher = application()->getChangeWidgetController();
        return switcher.getCurrentName() == name && switcher.isIdle() && !switcher.hasRequests();
    }

    // A player of our own in a new folder, whose endpoints point at a
    // closed port of this machine, as the game's window tests set it up.
    bool makeHome() {
        char pattern[] = "/tmp/pk-frame-bench-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made) return false;
        m_home = made;
        const fs::path config = m_home / "config/PellixKavrin";
        const fs::path data = m_home / "data/PellixKavrin";
        fs::create_directories(config);
        fs::create_directories(data);
        fs::create_directories(m_home / "cache");
        std::ofstream(config / "registry.cfg") << "Windowed=1\n";
        const std::string settings = "game_server_config_url http://127.0.0.1:9/config\n"
                                     "game_server_stats_url http://127.0.0.1:9/stats\n"
                                     "game_server_promo_url http://127.0.0.1:9\n"
                                     "analytics_host 127.0.0.1:9\n"
                                     "analytics_sandbox_host 127.0.0.1:9\n";
        std::ofstream(data / "config.txt") << base64Encode(settings.data(), settings.size());
        setenv("HOME", m_home.c_str(), 1);
        setenv("XDG_DATA_HOME", (m_home / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_home / "config").c_str(), 1);
        setenv("XDG_CACHE_HOME", (m_home / "cache").c_str(), 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
        setenv("LP_NUM_THREADS", "2", 0);
        setenv("PK_RESOURCE_DIR", PK_DATA_DIR, 0);
        unsetenv("PK_DATA_HOME");
        return true;
    }

    bool m_started = false;
    std::string m_error;
    std::string m_screen;
    fs::path m_home;
    ofAppGlutWindow m_window;
    std::unique_ptr<WinPMApp> m_app;
};

ShippedGame& shippedGame() {
    static ShippedGame game;
    return game;
}

// Times frames of the screen shown and reports the figures per frame. In
// full, every frame is drawn whole, as before frames were compared: the cost
// of a frame in which everything moves. Otherwise the share of frames left
// as they were, drawn in part and drawn whole, and the share of the window
// drawn again on average, show what moves.
void timeFrames(benchmark::State& state, ShippedGame& game, bool full) {
    std::vector<double> times;
    const GlCounts glBefore = g_gl;
    const long allocationsBefore = t_allocations;
    OpenGLBackend* gl = dynamic_cast<OpenGLBackend*>(&ofGetGraphicsBackend());
    double outcomes[4] = {0, 0, 0, 0};
    double drawnShare = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (full && gl) gl->redrawNextFrameInFull();
        game.frame();
        times.push_back(secondsSince(start) * 1000.0);
        if (!gl) continue;
        const OpenGLBackend::FrameOutcome outcome = gl->lastOutcome();
        outcomes[static_cast<int>(outcome)] += 1.0;
        if (outcome == OpenGLBackend::FrameOutcome::Partial || outcome == OpenGLBackend::FrameOutcome::Full)
            drawnShare += static_cast<double>(gl->lastDamage().area()) / (kWidth * kHeight);
        else if (outcome == OpenGLBackend::FrameOutcome::Direct)
            drawnShare += 1.0;
    }
    const double frames = static_cast<double>(std::max<size_t>(times.size(), 1));
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times.empty() ? 0.0 : times[times.size() / 2];
    state.counters["p95_ms"] = times.empty() ? 0.0 : times[std::min(times.size() - 1, times.size() * 95 / 100)];
    state.counters["draws"] = static_cast<double>(g_gl.draws - glBefore.draws) / frames;
    state.counters["binds"] = static_cast<double>(g_gl.binds - glBefore.binds) / frames;
    state.counters["switches"] = static_cast<double>(g_gl.switches - glBefore.switches) / frames;
    state.counters["allocations"] = static_cast<double>(t_allocations - allocationsBefore) / frames;
    state.counters["unchanged"] = outcomes[0] / frames;
    state.counters["partial"] = outcomes[1] / frames;
    state.counters["whole"] = (outcomes[2] + outcomes[3]) / frames;
    state.counters["drawn_share"] = drawnShare / frames;
}

void BM_MainMenuFrame(benchmark::State& state) {
    ShippedGame& game = shippedGame();
    if (!game.start() || !game.showMainMenu()) return state.SkipWithError(game.error().c_str());
    game.screenshot("main_menu");
    timeFrames(state, game, state.range(0) == 1);
}
BENCHMARK(BM_MainMenuFrame)->ArgName("whole")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(fullOrShort(3.0, 0.01));

void BM_LandscapeBothPanesFrame(benchmark::State& state) {
    ShippedGame& game = shippedGame();
    if (!game.start() || !game.showBothPanes()) return state.SkipWithError(game.error().c_str());
    game.screenshot("both_panes");
    timeFrames(state, game, state.range(0) == 1);
}
BENCHMARK(BM_LandscapeBothPanesFrame)->ArgName("whole")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(fullOrShort(3.0, 0.01));

}  // namespace

// Google Benchmark's own main, with the game closed cleanly afterwards.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    shippedGame().stop();
    return 0;
}
