#pragma once
// The game's window: the kit's freeglut window, whose mode changes are kept
// in the registry file ("Windowed") and announced on the event bus, and the
// two start-up decisions made before it opens: fullscreen or not, and the
// window size for the screen it opens on.

#include "kit/ofAppGlutWindow.h"

class ExternalConfig;

class AppGlutWindow : public ofAppGlutWindow {
public:
    // Each runs the kit's change, then toggleWindowed when the mode really
    // changed: asking for the mode the window already has writes nothing and
    // announces nothing.
    void setFullscreen(bool fullscreen) override;
    void toggleFullscreen() override;

    // Stores "Windowed" ("1" in a window, "0" otherwise) and sends
    // "e_change_window_mode" without a parameter.
    void toggleWindowed();
};

// True unless the registry's "Windowed" reads as true.
bool isFullscreenFromConfig(ExternalConfig& registry);

// The window for a screen of screenWidth x screenHeight pixels: 1366 x 768
// when the screen's ratio is nearer 1366:768 than 1024:768 (a tie keeps
// 1024), else 1024 x 768; on a screen smaller than that, 0.9 of its width at
// the same ratio (0.9 of its height where that is less). Callers truncate to
// whole pixels.
void chooseWindowSize(float& width, float& height, int screenWidth, int screenHeight);
