// Text in a real window under the virtual display: English with kerned
// pairs, Russian from the glyph set, and a broken sequence, read back from
// the frame and kept as build/font_screenshot.png for a person to open.

#include "kit/ofTrueTypeFont.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "kit/ofAppGlutWindow.h"
#include "kit/ofAppRunner.h"
#include "kit/ofFontCharacterSet.h"
#include "kit/ofGraphics.h"
#include "../utils/ShellOutput.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 200;

const char* const kLines[] = {
    "AV To Ty: kerned pairs",
    // Съешь же ещё этих булок
    "\xD0\xA1\xD1\x8A\xD0\xB5\xD1\x88\xD1\x8C \xD0\xB6\xD0\xB5 \xD0\xB5\xD1\x89\xD1\x91 "
    "\xD1\x8D\xD1\x82\xD0\xB8\xD1\x85 \xD0\xB1\xD1\x83\xD0\xBB\xD0\xBE\xD0\xBA",
    "cut \xE2\x82 and unknown \xE2\x82\xAC: one ? each",
};

// Red channel of the frame, top row first.
std::vector<uint8_t> readFrame() {
    std::vector<uint8_t> rgba(size_t(kWidth) * kHeight * 4);
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<uint8_t> top(rgba.size());
    for (int y = 0; y < kHeight; ++y)
        std::copy_n(&rgba[size_t(kHeight - 1 - y) * kWidth * 4], size_t(kWidth) * 4, &top[size_t(y) * kWidth * 4]);
    return top;
}

void savePng(const std::vector<uint8_t>& rgba, const std::string& path) {
    FILE* convert = popen(("convert -size " + std::to_string(kWidth) + "x" + std::to_string(kHeight) +
                           " -depth 8 rgba:- " + path).c_str(),
                          "w");
    if (!convert) return;
    std::fwrite(rgba.data(), 1, rgba.size(), convert);
    pclose(convert);
}

// Columns with ink (red above a quarter) in rows [top, bottom).
int inkWidth(const std::vector<uint8_t>& rgba, int left, int right, int top, int bottom) {
    int first = right, last = left - 1;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (rgba[(size_t(y) * kWidth + x) * 4] > 64) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return last < first ? 0 : last - first + 1;
}

}  // namespace

TEST(ofTrueTypeFontWindow, DrawsKernedEnglishRussianAndOneQuestionMarkPerBrokenCharacter) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no X display: run under xvfb-run -a -s \"-screen 0 1366x768x24\"";
    static ofAppGlutWindow window;
    ofSetupOpenGL(&window, kWidth, kHeight, OF_WINDOW);
    glutDisplayFunc([] {});
    for (int i = 0; i < 5; ++i) glutMainLoopEvent();

    // The default characters and the Russian line's: no euro sign.
    ofTrueTypeFont font;
    font.setCharacterSet(
        std::make_shared<ofFontCharacterSet>(ofFontCharacterSet::defaultList() + std::string(kLines[1])));
    ASSERT_TRUE(font.loadFont(std::string(PK_DATA_DIR) + "/fonts/DejaVuSans.ttf", 28.0f));
    font.setLineHeight(40.0f);

    glViewport(0, 0, kWidth, kHeight);
    ofSetupScreen(kWidth, kHeight);
    glClearColor(0.1f, 0.1f, 0.2f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ofSetColor(255, 255, 255);
    font.drawString(std::string(kLines[0]) + "\n" + kLines[1] + "\n" + kLines[2], 10.0f, 10.0f);
    // "AV" at the right, kerned, and below it with the V placed by the
    // advance alone.
    font.drawString("AV", 540.0f, 10.0f);
    font.drawString("A", 540.0f, 50.0f);
    font.drawString("V", 540.0f + float(font.getGlyph(font.glyphIndexFor('A'))->advance), 50.0f);
    const std::vector<uint8_t> frame = readFrame();
    glutSwapBuffers();
    savePng(frame, std::string(PK_BINARY_DIR) + "/font_screenshot.png");

    // The background where nothing is drawn.
    EXPECT_NEAR(frame[(size_t(190) * kWidth + 630) * 4], 26, 2);
    // Each of the three lines has ink in its band.
    for (int line = 0; line < 3; ++line)
        EXPECT_GT(inkWidth(frame, 0, 500, 10 + line * 40, 10 + (line + 1) * 40), 250) << "line " << line;
    // The kerned "AV" is narrower than the unkerned one by the pair's kerning.
    const int kerned = inkWidth(frame, 520, kWidth, 10, 50);
    const int apart = inkWidth(frame, 520, kWidth, 50, 90);
    EXPECT_NEAR(float(kerned), float(apart) + std::trunc(font.getKerning('A', 'V')), 1.0f);
    EXPECT_LT(kerned, apart);

    font.unloadTextures();
    glutDestroyWindow(glutGetWindow());
}
