#pragma once
// Plays the built game as a player does, for the window benchmarks: its
// window fills a private display of a given size holding the 1024 x 768
// design letterboxed at its centre; buttons are found in the shipped layouts
// (LayoutPoints.h), groups and elements where the game's debug log puts
// them (PlayLog.h), and every press is repeated until the console shows what
// it leads to.

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "../tests/platform/win/GameDisplay.h"
#include "../tests/platform/win/GameProcess.h"
#include "../tests/platform/win/PlayLog.h"
#include "LayoutPoints.h"

class GameDriver {
public:
    GameDriver(const PrivateDisplay& display, GameProcess& game, int width, int height)
        : m_display(display), m_game(game), m_width(width), m_height(height) {}

    // Window pixels "x y" of a design point.
    std::string at(double designX, double designY) const {
        return layoutpoints::windowPoint(designX, designY, m_width, m_height);
    }
    void tap(double designX, double designY) { clickAt(at(designX, designY)); }
    // A click at window pixels "x y". The move is not waited for: xdotool
    // waits for a pointer already there to move, which it never does, and
    // the server takes the move and the click in the order they were sent.
    void clickAt(const std::string& where) { on(m_display, "xdotool mousemove " + where + " click 1"); }
    void key(const std::string& name) { on(m_display, "xdotool key " + name); }
    // From the middle of one window frame to the middle of another, in
    // small steps, held still before the release so that nothing is flung.
    void drag(const std::vector<int>& from, const std::vector<int>& to) {
        dragCentreToCentre(m_display, from, to, 600);
    }

    // Presses the button (at each frame its layout allows in turn, the one
    // that answered last time first) until the console shows the line once
    // more than before (a screen takes no taps while it comes in); false,
    // saying which button, when it never did. clickedMs: when the press that
    // was answered came, in the game's time.
    bool go(const layoutpoints::Button& button, const std::string& line, double* clickedMs = nullptr) {
        const std::vector<std::string> points = layoutpoints::windowPoints(button, m_width, m_height);
        if (points.empty()) {
            std::fprintf(stderr, "%s: no such button in the shipped layout\n", button.name().c_str());
            return false;
        }
        const size_t before = count(line), first = m_answered[button.name()] % points.size();
        for (int attempt = 0; attempt < 10; ++attempt) {
            // A box may have come up over the screen (an offer, a request
            // to rate the game) and take the taps: the back key closes it.
            if (m_closeBoxes && attempt % 3 == 2) key("Escape");
            const size_t point = (first + size_t(attempt)) % points.size();
            if (clickedMs) *clickedMs = m_game.elapsedMs();
            clickAt(points[point]);
            if (waitForCount(line, before + 1, points.size() > 1 ? 2500 : 4000)) {
                m_answered[button.name()] = point;
                return true;
            }
            if (m_game.finished(0)) break;
        }
        std::fprintf(stderr, "%s pressed, but the console never showed \"%s\"\n", button.name().c_str(), line.c_str());
        return false;
    }
    // One click on the button, where it answered last (a press whose
    // answer the caller waits for itself); false when the layout no longer
    // has it.
    bool tap(const layoutpoints::Button& button) {
        const std::vector<std::string> points = layoutpoints::windowPoints(button, m_width, m_height);
        if (points.empty()) {
            std::fprintf(stderr, "%s: no such button in the shipped layout\n", button.name().c_str());
            return false;
        }
        clickAt(points[m_answered[button.name()] % points.size()]);
        return true;
    }
    // Whether go() tries the back key when its taps do nothing.
    void closeBoxes(bool on) { m_closeBoxes = on; }

    bool waitForCount(const std::string& line, size_t times, int milliseconds) {
        const auto end = waiting::deadline(std::chrono::milliseconds(milliseconds));
        do {
            if (count(line) >= times) return true;
            if (m_game.finished(0)) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (std::chrono::steady_clock::now() < end);
        return count(line) >= times;
    }
    size_t count(const std::string& line) const {
        const std::string log = m_game.log();
        size_t n = 0;
        for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + line.size())) ++n;
        return n;
    }
    // The screen the console last reported shown.
    std::string lastScreen() const {
        const std::string log = m_game.log();
        const std::string open = "screen change to \"", close = "\" finished";
        const size_t end = log.rfind(close);
        if (end == std::string::npos) return std::string();
        const size_t begin = log.rfind(open, end);
        return begin == std::string::npos ? std::string() : log.substr(begin + open.size(), end - begin - open.size());
    }
    std::string log() const { return m_game.log(); }
    GameProcess& game() { return m_game; }
    const PrivateDisplay& display() const { return m_display; }

protected:
    const PrivateDisplay& m_display;
    GameProcess& m_game;
    const int m_width, m_height;

private:
    bool m_closeBoxes = false;
    std::map<std::string, size_t> m_answered;
};

// The shipped buttons the benchmarks press, by layout and path. The play
// menu shows its sub-screens in its pane "right".
namespace buttons {
inline layoutpoints::Button screen(const std::string& file, const std::string& path) {
    return layoutpoints::button(file, path);
}
inline layoutpoints::Button playMenuPane(const std::string& file, const std::string& path) {
    return layoutpoints::inPane(file, path, "play_menu.xml", "right");
}
}  // namespace buttons
