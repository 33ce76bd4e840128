// The built game's frames compared with reference pictures of the same
// screens, so that a change in how the game draws (batching, atlases,
// unblended opaque layers, skipped hidden layers) cannot change what the
// player sees: the main menu, the landscape play screen with the first
// episode's basic group open on both panes, and the result screen after a
// reaction between them.
//
// Each reference is the design area (1024 x 768, without the letterbox) with
// the parts that move painted black: the same rectangles are painted on the
// frame before it is compared. A frame matches when at most kMaxDifferent of
// its pixels lie farther than kFuzz (ImageMagick's colour distance) from the
// reference; frames are taken again until one matches or the time is up, so
// fades and pictures dropping in are waited out. With PK_RECORD_PIXELS=1 the
// test writes the references instead (tools/pixels/record_references.sh).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "GameDisplay.h"
#include "GameProcess.h"
#include "GameWindowSession.h"
#include "PlayLog.h"
#include "utils/ShellOutput.h"
#include "utils/Waiting.h"

namespace {

// ImageMagick's -fuzz: a pixel counts as different beyond this distance.
const char kFuzz[] = "6%";
// Pixels of the 786,432 compared that may differ: a few edges filtered
// differently, never a missing or misplaced picture.
const double kMaxDifferent = 800;

// A rectangle of the design, in design pixels (x, y, width, height).
struct MaskRect {
    int x, y, w, h;
};

std::string referencePath(const std::string& name) {
    return std::string(PK_TESTS_DIR) + "/platform/win/fixtures/pixels/" + name + ".png";
}

bool recording() {
    const char* record = std::getenv("PK_RECORD_PIXELS");
    return record && std::string(record) == "1";
}

// The design area of the screenshot, with the masked parts painted black,
// written to `out`.
void designArea(const std::string& shot, const std::vector<MaskRect>& masks, const std::string& out) {
    std::string command = "convert '" + shot + "' -crop 1024x768+171+0 +repage -fill black";
    for (const MaskRect& m : masks)
        command += " -draw 'rectangle " + std::to_string(m.x) + "," + std::to_string(m.y) + " " +
                   std::to_string(m.x + m.w - 1) + "," + std::to_string(m.y + m.h - 1) + "'";
    shellOutput(command + " -alpha off -strip '" + out + "'");
}

// How many pixels of a lie farther than kFuzz from b; -1 when the pictures
// cannot be compared (missing, different sizes).
double differentPixels(const std::string& a, const std::string& b) {
    const std::string text = shellOutput("compare -metric AE -fuzz " + std::string(kFuzz) + " '" + a + "' '" + b +
                                         "' null: 2>&1");
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    return end == text.c_str() ? -1.0 : value;
}

// Bright things that move (particles, turning rays, sparkles) are waited
// out by keeping each pixel's darkest value over a burst of frames: what
// stands still is in every one of them.
const int kBurst = 6;

// The darkest of a burst of frames of the design area, masked, in `out`.
void burstMinimum(const PrivateDisplay& display, const std::string& name, const std::vector<MaskRect>& masks,
                  const std::string& out) {
    std::string frames;
    for (int i = 0; i < kBurst; ++i) {
        if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(250));
        const std::string shot = screenshot(display, "pixels_" + name + "_screen.png", 512, 384);
        const std::string frame = std::string(PK_BINARY_DIR) + "/pixels_" + name + "_" + std::to_string(i) + ".png";
        designArea(shot, masks, frame);
        frames += " '" + frame + "'";
    }
    shellOutput("convert" + frames + " -evaluate-sequence min -strip '" + out + "'");
}

// Takes bursts of the screen until the darkest of the last two matches the
// reference, or, when recording, until two bursts in a row match each other
// and the darkest of both becomes the reference: a spark lit through one
// whole burst is out of it. What stands still is in every burst, so the
// darkest of two hides no difference of it.
// Returns the number of different pixels of the last comparison.
double settledDifference(const PrivateDisplay& display, const std::string& name, const std::vector<MaskRect>& masks) {
    const std::string reference = referencePath(name);
    const std::string base = std::string(PK_BINARY_DIR) + "/pixels_" + name;
    const std::string burst = base + "_burst.png", previous = base + "_previous.png", frame = base + ".png";
    double different = -1.0;
    std::string compared, against;
    const auto end = waiting::deadline(std::chrono::seconds(90));
    for (bool first = true; first || std::chrono::steady_clock::now() < end; first = false) {
        if (!first) shellOutput("cp '" + burst + "' '" + previous + "'");
        burstMinimum(display, name, masks, burst);
        if (first) continue;
        shellOutput("convert '" + burst + "' '" + previous + "' -evaluate-sequence min -strip '" + frame + "'");
        compared = recording() ? burst : frame;
        against = recording() ? previous : reference;
        different = differentPixels(compared, against);
        if (different >= 0.0 && different <= kMaxDifferent) {
            if (recording())
                shellOutput("mkdir -p \"$(dirname '" + reference + "')\" && cp '" + frame + "' '" + reference + "'");
            return different;
        }
    }
    // For a person to open: the differences in red over the reference.
    shellOutput("compare -fuzz " + std::string(kFuzz) + " '" + against + "' '" + compared + "' '" + base +
                "_diff.png' 2>/dev/null");
    return different;
}

void expectMatches(const PrivateDisplay& display, const std::string& name, const std::vector<MaskRect>& masks) {
    const double different = settledDifference(display, name, masks);
    std::printf("%s: %.0f pixels differ\n", name.c_str(), different);
    EXPECT_GE(different, 0.0) << "no reference or no frame to compare for " << name;
    EXPECT_LE(different, kMaxDifferent) << name << ": see pixels_" << name << "_diff.png in the build folder";
}

}  // namespace

TEST(GameWindowPixels, TheMainMenuBothPanesAndTheResultScreenLookAsTheirReferences) {
    REQUIRE_GAME();
    if (!recording())
        for (const char* name : {"main_menu", "both_panes", "reaction_result"}) {
            std::ifstream reference(referencePath(name));
            ASSERT_TRUE(reference.good()) << "missing reference " << referencePath(name);
        }
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no Xvfb could be started";
    // A player past the first tutorial: its arrows would stand over the panes.
    GameProcess game(kGame, display.name(), "", "", true, "tutorial_complete 1\n");
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitForLine("first frame of \"MainMenu\" drawn", 60000)) << game.log();
    // The featured game's banner sways; the logo's sun turns and its moon
    // circles on it.
    expectMatches(display, "main_menu", {{0, 408, 360, 150}, {462, 76, 100, 100}});

    const size_t mark = game.log().size();
    clickMainMenuPlay(display);
    ASSERT_TRUE(waitForCount(game, kMainGameShown, 1, 30000)) << game.log();
    clickMainGamePlay(display);
    ASSERT_TRUE(game.waitForLine("screen change to \"Groups\" finished", 60000)) << game.log();
    Arranged leftGrid, rightGrid, left, right;
    openGroupOnBothPanes(display, game, mark, "Basics", leftGrid, rightGrid, left, right);
    if (HasFatalFailure()) return;
    // The hints of the first drop bob above the element to pick and the one
    // to drop it onto, their texts over the group sketches of the panes'
    // headers.
    expectMatches(display, "both_panes", {{160, 76, 330, 174}, {670, 76, 330, 174}});

    // Fire onto water makes darkness, a new group: its picture drops into
    // the result screen's row.
    ASSERT_TRUE(left.elements.count("fire") && right.elements.count("water")) << game.log();
    dragCentreToCentre(display, left.elements["fire"], right.elements["water"]);
    ASSERT_TRUE(game.waitForLine("screen change to \"ReactionResult\" finished", 60000)) << game.log();
    expectMatches(display, "reaction_result", {});
}
