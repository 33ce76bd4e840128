// A layout script's shader effect drawing real pixels in a headless OpenGL
// context, whose frame buffer object stands in for the window's: the effect
// reads a fixture program that tints the frame towards red by "time" over
// its "span" constant, so each frame's colour shows whether the pass ran
// and how far into the effect it was.

#include "animation/PostProcessAction.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ScriptableDevice.h"
#include "kit/EglContext.h"
#include "media/PostProcessOGL.h"
#include "media/ScreenScaler.h"
#include "media/ShaderManager.h"
#include "media/PictureDevice.h"
#include "ui/FactoryKeysEnvironment.h"

namespace {

const testing::Environment* const s_keys = enterFactoryKeys();

class PostProcessActionOGLTest : public testing::Test {
protected:
    void SetUp() override {
        EglContext& gl = EglContext::shared();
        if (!gl.ok()) GTEST_SKIP() << gl.error();
        // The desktop device makes the enabled post-processing, as at start-up.
        installDevice(std::make_unique<PictureDevice>());
        ShaderManager::setResourceResolver([](const std::string& relative) {
            if (relative.compare(0, 5, "data/") == 0) return std::string(PK_DATA_DIR) + "/" + relative;
            return std::string(PK_TESTS_DIR) + "/media/fixtures/" + relative;
        });
        m_savedWidth = ScreenScaler::instance().usableWidth;
        m_savedHeight = ScreenScaler::instance().usableHeight;
        ScreenScaler::instance().usableWidth = EglContext::kWidth;
        ScreenScaler::instance().usableHeight = EglContext::kHeight;
        gl.beginFrame();
        GLint frameBuffer = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &frameBuffer);
        ofGetGraphicsBackend().setWindowFrameBuffer(static_cast<FrameBufferId>(frameBuffer));
        m_ready = true;
    }
    void TearDown() override {
        if (!m_ready) return;
        PostProcess::install(nullptr);
        ShaderManager::install(nullptr);
        ShaderManager::setResourceResolver(nullptr);
        ofGetGraphicsBackend().setWindowFrameBuffer(0);
        ScreenScaler::instance().usableWidth = m_savedWidth;
        ScreenScaler::instance().usableHeight = m_savedHeight;
        installDevice(nullptr);
    }

    // One frame: the screens are plain blue; then the post-processing.
    static std::vector<int> drawFrame() {
        EglContext::shared().beginFrame(0.0f, 0.0f, 1.0f, 1.0f);
        PostProcess::instance()->update();
        PostProcess::instance()->runTasks();
        const std::vector<uint8_t> rgba = EglContext::shared().pixel(20, 30);
        return {rgba[0], rgba[1], rgba[2]};
    }

    bool m_ready = false;
    uint32_t m_savedWidth = 0;
    uint32_t m_savedHeight = 0;
};

TEST_F(PostProcessActionOGLTest, TheFrameIsTintedFromTheEndOfTheDelayToTheEndOfTheEffect) {
    TiXmlDocument doc;
    doc.Parse(R"(<EfxPostProcess delay="0.5" duration="2" shader="shaders/TimeTint" consts='{"span":2}'/>)");
    std::unique_ptr<EffectorWidget> made(createEffectorByName("EfxPostProcess"));
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(made->load(doc.RootElement()));

    // The tint is time / 2 of the way from blue (0, 0, 255) to red.
    struct Case {
        int at;  // ms after the start
        std::vector<int> colour;
    };
    const Case cases[] = {
        {400, {0, 0, 255}},    // waiting: no pass
        {500, {0, 0, 255}},    // the pass runs at time 0
        {1500, {128, 0, 128}}, // time 1: half way
        {2000, {191, 0, 64}},  // time 1.5
        {2500, {0, 0, 255}},   // ended: the pass is gone
    };
    int now = 0;
    for (const Case& c : cases) {
        double delta = c.at - now;
        made->update(delta);
        now = c.at;
        const std::vector<int> got = drawFrame();
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], c.colour[i], 2) << c.at << " ms, channel " << i;
    }
    EXPECT_TRUE(made->isFinished());
}

}  // namespace
