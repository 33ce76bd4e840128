// Post-processing drawing real pixels in a headless OpenGL context: the
// context's frame buffer object stands in for the window's frame buffer.
// The shipped vertex program is paired with fixture fragment programs: a
// tint towards red by "amount", one that does not compile, and one that
// shows the motion blur's oldest history picture. Expected colours are
// the shaders' arithmetic on the colour the frame was cleared to.

#include "media/PostProcessOGL.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/EventManager.h"
#include "core/ScriptableDevice.h"
#include "kit/EglContext.h"
#include "utils/ofUtils.h"
#include "media/ScreenScaler.h"
#include "media/ShaderManager.h"
#include "media/ShaderMotionBlur.h"
#include "media/PictureDevice.h"

namespace {

const std::string kShaders = std::string(PK_TESTS_DIR) + "/media/fixtures/shaders/";

uint32_t g_clock = 0;
uint32_t testClock() { return g_clock; }

class PostProcessOGLTest : public testing::Test {
protected:
    void SetUp() override {
        EglContext& gl = EglContext::shared();
        if (!gl.ok()) GTEST_SKIP() << gl.error();
        installDevice(std::make_unique<PictureDevice>());
        ShaderManager::setResourceResolver(
            [](const std::string& relative) { return std::string(PK_DATA_DIR) + "/" + relative; });
        m_savedWidth = ScreenScaler::instance().usableWidth;
        m_savedHeight = ScreenScaler::instance().usableHeight;
        setUsableSize(EglContext::kWidth, EglContext::kHeight);
        // The context's own frame buffer object is the "window" here.
        gl.beginFrame();
        GLint frameBuffer = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &frameBuffer);
        ofGetGraphicsBackend().setWindowFrameBuffer(static_cast<FrameBufferId>(frameBuffer));
        m_postProcess = std::make_unique<PostProcessOGL>();
        m_postProcess->setDisabled(false);
        ofSetTimeSource(&testClock);
        g_clock = 5000;
    }
    void TearDown() override {
        if (!m_postProcess) return;
        m_postProcess.reset();
        ShaderManager::install(nullptr);
        ShaderManager::setResourceResolver(nullptr);
        ofGetGraphicsBackend().setWindowFrameBuffer(0);
        setUsableSize(m_savedWidth, m_savedHeight);
        ofSetTimeSource(nullptr);
        PostProcess::install(nullptr);
        installDevice(nullptr);
    }

    static void setUsableSize(uint32_t width, uint32_t height) {
        ScreenScaler::instance().usableWidth = width;
        ScreenScaler::instance().usableHeight = height;
    }

    // One frame whose screens are a plain colour (0 to 255 a channel), with
    // the top right quarter blue when asked.
    std::vector<int> drawFrame(int r, int g, int b, int x = 32, int y = 32, bool blueCorner = false) {
        EglContext::shared().beginFrame(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
        if (blueCorner) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(EglContext::kWidth / 2, EglContext::kHeight / 2, EglContext::kWidth / 2, EglContext::kHeight / 2);
            glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            glDisable(GL_SCISSOR_TEST);
        }
        m_postProcess->update();
        m_postProcess->runTasks();
        const std::vector<uint8_t> rgba = EglContext::shared().pixel(x, y);
        return {rgba[0], rgba[1], rgba[2]};
    }

    static void expectColour(const std::vector<int>& got, const std::vector<int>& expected, const std::string& what) {
        ASSERT_EQ(got.size(), 3u);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], expected[i], 2) << what << " channel " << i;
    }

    std::unique_ptr<PostProcessOGL> m_postProcess;
    uint32_t m_savedWidth = 0;
    uint32_t m_savedHeight = 0;
};

TEST_F(PostProcessOGLTest, ATintPassMovesEveryPixelByItsAmountOnEveryFrame) {
    PostProcessTask pass;
    pass.shader = ShaderManager::instance()->getShader(kShaders + "Tint");
    ASSERT_NE(pass.shader, nullptr);
    pass.setConst("amount", 0.25f);
    m_postProcess->addPass(&pass);

    // mix(colour, red, 0.25): a quarter of the way to (255, 0, 0).
    struct Case {
        std::vector<int> frame;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {{0, 0, 255}, {64, 0, 191}},
        {{0, 200, 0}, {64, 150, 0}},
        {{100, 100, 100}, {139, 75, 75}},
    };
    for (const Case& c : cases) expectColour(drawFrame(c.frame[0], c.frame[1], c.frame[2]), c.expected, "tinted");

    pass.setConst("amount", 1.0f);
    expectColour(drawFrame(0, 0, 255), {255, 0, 0}, "fully tinted");

    m_postProcess->removePass(&pass);
    expectColour(drawFrame(0, 0, 255), {0, 0, 255}, "no pass");
}

TEST_F(PostProcessOGLTest, APassWhoseShaderDoesNotBuildDrawsTheFrameUnchanged) {
    for (const char* file : {"Broken", "NoSuchFile"}) {
        PostProcessTask pass;
        pass.shader = ShaderManager::instance()->getShader(kShaders + file);
        ASSERT_NE(pass.shader, nullptr) << file;
        pass.setConst("amount", 0.25f);
        m_postProcess->addPass(&pass);
        expectColour(drawFrame(30, 60, 90), {30, 60, 90}, file);
        m_postProcess->removePass(&pass);
    }
}

TEST_F(PostProcessOGLTest, TheOldestHistoryPictureHoldsTheFrameFiveClockStepsBack) {
    PostProcessTask pass;
    pass.shader = ShaderManager::instance()->getShader("ShaderMotionBlur", kShaders + "OldestFrame");
    ASSERT_NE(dynamic_cast<ShaderMotionBlur*>(pass.shader), nullptr);
    m_postProcess->addPass(&pass);

    // Frame n is cleared to red 10 + 20 n; the first bind only notes the
    // clock, every later frame enters the history as its newest picture.
    const auto red = [](int n) { return 10 + 20 * n; };
    for (int n = 0; n <= 10; ++n) {
        const std::vector<int> shown = drawFrame(red(n), 0, 0);
        if (n >= 6) expectColour(shown, {red(n - 5), 0, 0}, "frame " + std::to_string(n));
        g_clock += 16;
    }
    // A frame at the same clock moves nothing.
    g_clock -= 16;
    expectColour(drawFrame(250, 0, 0), {red(5), 0, 0}, "same clock");
}

TEST_F(PostProcessOGLTest, AfterTheWindowGrowsTheWholeNewFrameIsCopied) {
    setUsableSize(32, 32);
    PostProcessTask pass;
    pass.shader = ShaderManager::instance()->getShader(kShaders + "Tint");
    pass.setConst("amount", 0.0f);
    m_postProcess->addPass(&pass);
    drawFrame(255, 0, 0);

    setUsableSize(EglContext::kWidth, EglContext::kHeight);
    sendEventByName(event_screen_resized, &ScreenScaler::instance());
    // A copy of the old size would hold only the bottom left quarter, all green.
    expectColour(drawFrame(0, 255, 0, 48, 8, true), {0, 0, 255}, "top right of the grown frame");
    expectColour(drawFrame(0, 255, 0, 8, 56, true), {0, 255, 0}, "bottom left of the grown frame");
}

}  // namespace
