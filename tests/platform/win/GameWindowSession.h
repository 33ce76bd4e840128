// What the tests of the built game share: the game binary, its window on a
// private display, screenshots retried until the frame shows, the letterbox
// check, log counts and the clicks of the main menu and the play menu.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "GameDisplay.h"
#include "GameProcess.h"
#include "PlayLog.h"
#include "utils/ShellOutput.h"
#include "utils/Waiting.h"

namespace {

using namespace playlog;

const std::string kGame = gameBinary();

#define REQUIRE_GAME()                                                                                   \
    if (!gameBuilt()) GTEST_SKIP() << "the game is not built (configure with -DPK_BUILD_GAME=ON)";     \
    if (shellOutput("for t in xdotool import Xvfb; do command -v $t; done | wc -l") != "3")                                    \
    GTEST_SKIP() << "xdotool, ImageMagick's import or Xvfb is missing: run scripts/install-deps.sh"

inline std::string gameWindow(const PrivateDisplay& display) {
    return searchWindow("--name '^PellixKavrin$'", display.name());
}

// One capture of the screen into the file; false, with the file as it was,
// when the capture could not be read back as a picture (the X server too
// busy to answer, an empty or cut file).
inline bool captureScreen(const PrivateDisplay& display, const std::string& path) {
    const std::string part = path + ".part.png";
    on(display, "import -window root '" + part + "'");
    struct stat written {};
    if (stat(part.c_str(), &written) != 0 || written.st_size == 0 || pictureTexel(part, 0, 0)[0] < 0) {
        std::remove(part.c_str());
        return false;
    }
    return std::rename(part.c_str(), path.c_str()) == 0;
}

// The log line of a frame comes before its buffers are swapped, and a loaded
// machine may take a while to show it: captures are repeated until one reads
// back as a picture whose point of the design shows something other than
// black.
inline std::string screenshot(const PrivateDisplay& display, const std::string& name, int designX, int designY) {
    const std::string path = std::string(PK_BINARY_DIR) + "/" + name;
    const auto end = waiting::deadline(std::chrono::seconds(30));
    do {
        if (captureScreen(display, path)) {
            const std::vector<int> texel = pictureTexel(path, 171 + designX, designY);
            if (texel[0] + texel[1] + texel[2] > 0) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (std::chrono::steady_clock::now() < end);
    return path;
}

// Like screenshot, but captures again until the design point shows the
// expected texel (each channel within 8): for a screen that crossfades or
// slides in after the line the test waited for. plainSeconds: how long it
// may take in a plain build.
inline std::string screenshotShowing(const PrivateDisplay& display, const std::string& name, int designX, int designY,
                                     const std::vector<int>& expected, int plainSeconds = 30) {
    std::string path;
    const auto end = waiting::deadline(std::chrono::seconds(plainSeconds));
    do {
        path = screenshot(display, name, designX, designY);
        const std::vector<int> texel = pictureTexel(path, 171 + designX, designY);
        bool near = texel.size() == 4u && expected.size() == 4u;
        for (int c = 0; near && c < 3; ++c) near = std::abs(texel[c] - expected[c]) <= 8;
        if (near) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (std::chrono::steady_clock::now() < end);
    return path;
}

// The offset of the first console line at or after `from` (a line's start)
// that holds every one of the texts; npos when there is none yet.
inline size_t lineHolding(const std::string& log, size_t from, const std::vector<std::string>& texts) {
    for (size_t line = from; line < log.size();) {
        size_t end = log.find('\n', line);
        if (end == std::string::npos) end = log.size();
        const std::string_view row(log.data() + line, end - line);
        bool holds = true;
        for (const std::string& text : texts) holds = holds && row.find(text) != std::string_view::npos;
        if (holds) return line;
        line = end + 1;
    }
    return std::string::npos;
}

// A screenshot of a scene that the game plays on its own clock, which a
// busy machine may show for less time than a capture takes. The scene is on
// screen from a console line that holds every text of `shown` (logged once a
// frame of it has been drawn) until one that holds every text of `ends`, or
// the start of a screen change. At the first `shown` line after the log
// offset the game is held (GameProcess::hold); unless the scene had ended
// by then, it is captured until the design point shows the texel (the
// window may still be taking the game's last frame), and the game is let
// go. A scene that ended before the hold is waited for at its next `shown`
// line. Empty when no scene could be held.
inline std::string heldScreenshot(const PrivateDisplay& display, GameProcess& game, size_t from,
                                  const std::vector<std::string>& shown, const std::vector<std::string>& ends,
                                  const std::string& name, int designX, int designY,
                                  const std::vector<int>& expected) {
    for (;;) {
        size_t scene = std::string::npos;
        waiting::waitUntil(
            [&] {
                scene = lineHolding(game.log(), from, shown);
                return scene != std::string::npos || game.finished(0);
            },
            std::chrono::seconds(30), std::chrono::milliseconds(10));
        if (scene == std::string::npos || !game.hold()) return "";
        const std::string log = game.log();
        from = std::min(log.find('\n', scene), log.size()) + 1;
        const bool ended = lineHolding(log, from, ends) != std::string::npos ||
                           lineHolding(log, from, {"screen change to \"", "\" started"}) != std::string::npos;
        const std::string path = ended ? "" : screenshotShowing(display, name, designX, designY, expected);
        game.release();
        if (!ended) return path;
        std::printf("the scene of \"%s\" ended before the game was held; waiting for the next\n", name.c_str());
    }
}

// How many pixels of the window rectangle differ between two screenshots,
// as ImageMagick counts them; -1 when it cannot.
inline long differingPixels(const std::string& first, const std::string& second, int x, int y, int width,
                            int height) {
    const std::string region = "[" + std::to_string(width) + "x" + std::to_string(height) + "+" +
                               std::to_string(x) + "+" + std::to_string(y) + "]";
    const std::string counted =
        shellOutput("compare -metric AE '" + first + region + "' '" + second + region + "' null: 2>&1");
    return counted.empty() ? -1 : std::atol(counted.c_str());
}

// Captures until two captures in a row agree in the window rectangle: what
// moves or fades in there has come to rest. The last capture.
inline std::string settledScreenshot(const PrivateDisplay& display, const std::string& name, int x, int y, int width,
                                     int height) {
    const std::string path = std::string(PK_BINARY_DIR) + "/" + name;
    const std::string previous = path + ".previous.png";
    std::string shot = screenshot(display, name, x - 171, y);
    const auto end = waiting::deadline(std::chrono::seconds(30));
    do {
        std::rename(shot.c_str(), previous.c_str());
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        shot = screenshot(display, name, x - 171, y);
    } while (differingPixels(previous, shot, x, y, width, height) != 0 && std::chrono::steady_clock::now() < end);
    std::remove(previous.c_str());
    return shot;
}

// Each channel within the tolerance of the reference texel.
inline void expectNear(const std::vector<int>& seen, const std::vector<int>& reference, const std::string& where) {
    ASSERT_EQ(seen.size(), 4u);
    ASSERT_EQ(reference.size(), 4u);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(seen[c], reference[c], 8) << where << ", channel " << c;
}

inline bool nearTexel(const std::vector<int>& seen, const std::vector<int>& wanted, int tolerance) {
    if (seen.size() != 4u || wanted.size() != 4u) return false;
    for (int c = 0; c < 3; ++c)
        if (std::abs(seen[c] - wanted[c]) > tolerance) return false;
    return true;
}

// Whether any pixel of the window rectangle is within the tolerance of the
// texel (one ImageMagick call for the whole rectangle).
inline bool regionShows(const std::string& shot, int x, int y, int width, int height, const std::vector<int>& texel,
                 int tolerance) {
    const std::string text = shellOutput("convert '" + shot + "' -crop " + std::to_string(width) + "x" +
                                         std::to_string(height) + "+" + std::to_string(x) + "+" + std::to_string(y) +
                                         " -depth 8 txt:-");
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t open = line.find('(');
        std::vector<int> seen(4, -1);
        if (open == std::string::npos ||
            std::sscanf(line.c_str() + open, "(%d,%d,%d", &seen[0], &seen[1], &seen[2]) != 3)
            continue;
        if (nearTexel(seen, texel, tolerance)) return true;
    }
    return false;
}

// A picture's pixels, read once through ImageMagick (a texel at a time would
// take a process each); 0 x 0 when it could not be read.
struct PixelPicture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    explicit PixelPicture(const std::string& path) {
        const std::string ppm = std::string(PK_BINARY_DIR) + "/pixels_probe_" + std::to_string(getpid()) + ".ppm";
        if (shellOutput("convert '" + path + "' -depth 8 'ppm:" + ppm + "' && echo ok") != "ok") return;
        std::ifstream in(ppm, std::ios::binary);
        std::string magic;
        int depth = 0;
        in >> magic >> width >> height >> depth;
        in.get();
        rgb.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        std::remove(ppm.c_str());
        if (magic != "P6" || rgb.size() < static_cast<size_t>(width) * height * 3) width = height = 0;
    }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    const unsigned char* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

// A 1024x768 design on the 1366x768 screen: 171 black pixels on each side
// (two pixels of slack where the window meets the screen's edge), the
// design between; the picture is drawn at `scale` design units a pixel.
inline void expectLetterbox(const std::string& shot, const std::string& designPicture, int designX, int designY,
                     int scale) {
    for (int x : {0, 100, 168, 1197, 1280, 1365})
        expectNear(pictureTexel(shot, x, 384), {0, 0, 0, -1}, "bar at " + std::to_string(x));
    expectNear(pictureTexel(shot, 171 + designX, designY), pictureTexel(designPicture, designX / scale, designY / scale),
               "design point " + std::to_string(designX) + "," + std::to_string(designY));
}

// The screenshot once the design point shows the picture's texel: screens
// crossfade in after the line a test waits for.
inline std::string screenshotOfPicture(const PrivateDisplay& display, const std::string& name,
                                const std::string& designPicture, int designX, int designY, int scale) {
    return screenshotShowing(display, name, designX, designY,
                             pictureTexel(designPicture, designX / scale, designY / scale));
}

const std::string kSplashPicture = std::string(PK_DATA_DIR) + "/resolution/1024x768/splash/splash_1.png";
const std::string kMenuPicture = std::string(PK_DATA_DIR) + "/resolution/1024x768/main_menu/background.png";
const std::string kGroupsPicture = std::string(PK_DATA_DIR) + "/resolution/1024x768/interface/bkg.jpg";
const std::string kButtonPicture = std::string(PK_DATA_DIR) + "/resolution/1024x768/interface/button.png";

inline size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}


// How often the console has shown the text, once it has shown it that many
// times; false after the time (a plain build's, scaled to this build), or
// when the game ended first.
inline bool waitForCount(GameProcess& game, const std::string& text, size_t times, int milliseconds) {
    const auto end = waiting::deadline(std::chrono::milliseconds(milliseconds));
    while (std::chrono::steady_clock::now() < end) {
        if (count(game.log(), text) >= times) return true;
        if (game.finished(0)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return count(game.log(), text) >= times;
}

// Waits for a console line holding the text after the log offset; false
// after the time (a plain build's, scaled to this build), or when the game
// ended first.
inline bool waitForLineSince(GameProcess& game, size_t from, const std::string& text, int milliseconds) {
    auto seen = [&] {
        const std::string log = game.log();
        return log.size() > from && log.find(text, from) != std::string::npos;
    };
    const auto end = waiting::deadline(std::chrono::milliseconds(milliseconds));
    while (std::chrono::steady_clock::now() < end) {
        if (seen()) return true;
        if (game.finished(0)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return seen();
}

// Clicked until the game answers: a click while a screen still comes in,
// or while a box covers it, reaches nothing. Each click is given a while to
// be answered before the next, so that one taken late is not followed by a
// second on whatever comes next. False when none was answered in the time.
inline bool clickUntil(GameProcess& game, const std::function<void()>& clickIt,
                       const std::function<bool()>& answered, int plainSeconds = 30) {
    const auto end = waiting::deadline(std::chrono::seconds(plainSeconds));
    do {
        clickIt();
        if (waiting::waitUntil(answered, std::chrono::seconds(1), std::chrono::milliseconds(20))) return true;
    } while (std::chrono::steady_clock::now() < end && !game.finished(0));
    return answered();
}

// Clicked until the console shows the line once more than before.
inline bool clickUntilLogged(GameProcess& game, const std::function<void()>& clickIt, const std::string& line,
                             int plainSeconds = 30) {
    const size_t before = count(game.log(), line);
    return clickUntil(game, clickIt, [&] { return count(game.log(), line) > before; }, plainSeconds);
}

// What the game logs of its dialogs (message boxes and the like) at debug
// level: "dialog "<name>" opens", "dialog "<name>" takes input" once it has
// come in, and "dialog "<name>" closed".
const char kDialogTakesInput[] = "\" takes input";
const char kDialogClosed[] = "\" closed";

const char kDialogOpens[] = "\" opens";

// How many dialog lines ending in the state follow the log offset (of
// dialogs whose name, or layout file, holds `name`).
inline size_t dialogLinesSince(const std::string& log, size_t from, const std::string& state,
                               const std::string& name = "") {
    size_t n = 0;
    std::istringstream lines(log.substr(std::min(from, log.size())));
    std::string line;
    while (std::getline(lines, line)) {
        const size_t at = line.find("dialog \"");
        if (at != std::string::npos && line.size() >= state.size() &&
            line.compare(line.size() - state.size(), state.size(), state) == 0 &&
            line.find(name, at) != std::string::npos)
            ++n;
    }
    return n;
}

// Waits until a dialog opened after the log offset takes input.
inline bool waitForDialogInput(GameProcess& game, size_t from, int milliseconds = 30000) {
    return waiting::waitUntil([&] { return dialogLinesSince(game.log(), from, kDialogTakesInput) > 0; },
                              std::chrono::milliseconds(milliseconds), std::chrono::milliseconds(20));
}

// The dialog's button clicked until a dialog closes after the log offset.
inline bool clickUntilDialogCloses(const PrivateDisplay& display, GameProcess& game, size_t from,
                                   const std::string& button) {
    const size_t closed = dialogLinesSince(game.log(), from, kDialogClosed);
    return clickUntil(game, [&] { click(display, button); },
                      [&] { return dialogLinesSince(game.log(), from, kDialogClosed) > closed; });
}

// The reaction result's "continue" (reaction_result_landscape.xml: 517,
// 660, 260 x 64, centred beside "wiki") pressed until the game starts to
// change to the screen (to any, when none is named); false when it never
// did.
const char kResultContinue[] = "818 692";
inline bool continueFromResult(const PrivateDisplay& display, GameProcess& game, const std::string& screen,
                               int plainSeconds = 30) {
    return clickUntilLogged(game, [&] { click(display, kResultContinue); },
                            screen.empty() ? "screen change to \"" : "screen change to \"" + screen + "\" started",
                            plainSeconds);
}

// The spot clicked until the console shows the line once more than before.
inline bool clickUntilLogged(const PrivateDisplay& display, GameProcess& game, const std::string& where,
                             const std::string& line) {
    return clickUntilLogged(game, [&] { click(display, where); }, line, 40);
}

// A stand-in for xdg-open, first on PATH for the games started while it
// lives (they inherit PATH when they start): it writes each address it is
// given as a line of a file, which `firstAddress` waits for, and then exits
// with the status given (non-zero: as the desktop's opener does when it
// finds no way to open the address).
class RecordingOpener {
public:
    explicit RecordingOpener(int exitStatus = 0) {
        char pattern[] = "/tmp/pk-opener-XXXXXX";
        if (!mkdtemp(pattern)) return;
        m_folder = pattern;
        m_opened = m_folder + "/opened.txt";
        std::ofstream(m_folder + "/xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << m_opened << "'\nexit "
                                              << exitStatus << "\n";
        if (chmod((m_folder + "/xdg-open").c_str(), 0755) != 0) return;
        const char* path = std::getenv("PATH");
        m_oldPath = path ? path : "";
        setenv("PATH", (m_folder + ":" + m_oldPath).c_str(), 1);
        m_ready = true;
    }
    ~RecordingOpener() {
        if (m_ready) setenv("PATH", m_oldPath.c_str(), 1);
        if (!m_folder.empty()) std::system(("rm -rf '" + m_folder + "'").c_str());
    }
    RecordingOpener(const RecordingOpener&) = delete;
    RecordingOpener& operator=(const RecordingOpener&) = delete;

    bool ready() const { return m_ready; }
    // The first address handed over, once there is one; empty after the time.
    std::string firstAddress() const {
        std::string given;
        for (int attempt = 0; attempt < 100 * waiting::kScale && given.empty(); ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            std::ifstream in(m_opened);
            std::getline(in, given);
        }
        return given;
    }
    // Every address handed over until now, a line each; no wait.
    std::string addressesSoFar() const {
        std::ifstream in(m_opened);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    std::string m_folder;
    std::string m_opened;
    std::string m_oldPath;
    bool m_ready = false;
};

// Frames from the layouts: the main menu's play button (main_menu.xml: 412,
// 330, 200 x 64); the play menu's "back" (play_menu.xml: 24, 680, 200 x 64)
// and its pane "right" at 320, 96, where the main game's sub-screen
// (main_game_menu.xml) puts its picture (680 x 440, its own 340 x 220 drawn
// twice as large) and its play button (240, 472, 200 x 64).
inline void clickMainMenuPlay(const PrivateDisplay& display) { click(display, "683 362"); }
inline void clickPlayMenuBack(const PrivateDisplay& display) { click(display, "295 712"); }
inline void clickMainGamePlay(const PrivateDisplay& display) { click(display, "831 600"); }
const char kMainGameShown[] = "play menu: \"MainGameMenu\" shown on the right";
const std::string kMainGamePicture = std::string(PK_DATA_DIR) + "/resolution/1024x768/play_menu/main_game.png";

// From the main menu to the landscape group screen of the main game, shown.
inline void openLandscapeGroups(const PrivateDisplay& display, GameProcess& game) {
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitForLine("first frame of \"MainMenu\" drawn", 60000)) << game.log();
    clickMainMenuPlay(display);
    ASSERT_TRUE(waitForCount(game, kMainGameShown, 1, 30000)) << game.log();
    clickMainGamePlay(display);
    ASSERT_TRUE(game.waitForLine("screen change to \"Groups\" finished", 30000)) << game.log();
    screenshotOfPicture(display, "landscape_groups.png", kGroupsPicture, 100, 200, 2);
}

// Opens the group on the left pane, then on the right, once both grids
// logged it after `from`; the grids' and the open panes' arrangements, each
// pane showing at least two elements. Ends with a failure when a pane did
// not arrange so.
inline void openGroupOnBothPanes(const PrivateDisplay& display, GameProcess& game, size_t from, const std::string& group,
                          Arranged& leftGrid, Arranged& rightGrid, Arranged& left, Arranged& right) {
    ASSERT_TRUE(waitForPanes(game, from,
                             [&](const Arranged& l, const Arranged& r) {
                                 return l.groups.count(group) && r.groups.count(group);
                             },
                             leftGrid, rightGrid))
        << game.log();
    const size_t mark = game.log().size();
    click(display, centre(leftGrid.groups[group]));
    ASSERT_TRUE(waitForPanes(game, mark, [](const Arranged& l, const Arranged&) { return l.elements.size() >= 2; },
                             left, right))
        << game.log().substr(mark);
    click(display, centre(rightGrid.groups[group]));
    ASSERT_TRUE(waitForPanes(game, mark,
                             [](const Arranged& l, const Arranged& r) {
                                 return l.elements.size() >= 2 && r.elements.size() >= 2;
                             },
                             left, right))
        << game.log().substr(mark);
}

// "Basics" opened on both panes of the landscape group screen, and the
// frames of each pane's groups and elements once both show at least two
// elements.
inline void openBasicsOnBothLandscapePanes(const PrivateDisplay& display, GameProcess& game, Arranged& left,
                                    Arranged& right) {
    Arranged leftGrid, rightGrid;
    openGroupOnBothPanes(display, game, 0, "Basics", leftGrid, rightGrid, left, right);
    left.groups = leftGrid.groups;
    right.groups = rightGrid.groups;
}

}  // namespace
