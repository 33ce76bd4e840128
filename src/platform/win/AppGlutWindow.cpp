/*
 * Wraps the kit's mode changes so that a real change is saved and announced, and computes the
 * start-up window size from the screen's ratio.
 */
#include "platform/win/AppGlutWindow.h"

#include <algorithm>
#include <cmath>

#include "core/ConfigKeys.h"
#include "core/EventManager.h"
#include "core/ExternalConfig.h"
#include "platform/win/Win32ExternalCfg.h"

void AppGlutWindow::setFullscreen(bool fullscreen) {
    const int before = getWindowMode();
    ofAppGlutWindow::setFullscreen(fullscreen);
    // Comparing the modes skips the write and the event when the kit left the mode as it was.
    if (getWindowMode() != before) toggleWindowed();
}

void AppGlutWindow::toggleFullscreen() {
    const int before = getWindowMode();
    ofAppGlutWindow::toggleFullscreen();
    if (getWindowMode() != before) toggleWindowed();
}

void AppGlutWindow::toggleWindowed() {
    Win32ExternalCfg::instance()->setBool(ConfigKey::Windowed, getWindowMode() == OF_WINDOW);
    sendEventByName(e_change_window_mode, this);
}

bool isFullscreenFromConfig(ExternalConfig& registry) { return !registry.getBool(ConfigKey::Windowed); }

void chooseWindowSize(float& width, float& height, int screenWidth, int screenHeight) {
    width = 1024.0f;
    height = 768.0f;
    if (screenWidth <= 0 || screenHeight <= 0) return;
    const float ratio = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
    const float toWide = std::fabs(ratio - 1.7786459f);
    const float toFourThirds = std::fabs(ratio - 1.3333334f);
    // Example: 1920 x 1080 has a ratio of 1.778, nearer the wide ratio, so 1366 is chosen; it fits
    // the screen, and the window stays 1366 x 768.
    const float chosen = toFourThirds > toWide ? 1366.0f : 1024.0f;
    width = chosen;
    if (static_cast<float>(screenWidth) < chosen || screenHeight < 768) {
        // 0.9 of the screen's width, unless that would make the window
        // taller than 0.9 of a screen wider than the design's ratio.
        const float fit = std::min(0.9f * static_cast<float>(screenWidth) / chosen,
                                   0.9f * static_cast<float>(screenHeight) / 768.0f);
        // Example: 1280 x 720 picks 1366, and fit = min(0.843, 0.844) = 0.843, so the window is
        // 1152 x about 648.
        width = fit * chosen;
        height = width / chosen * 768.0f;
    }
}
