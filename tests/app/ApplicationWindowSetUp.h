#pragma once
// The start of a window session that draws the application's screens: the
// window titled and at the top left on black, the 1024x768 design over the
// window, and the shipped bold font in the three sizes the shop's screens
// and boxes use.

#include <cstdint>
#include <memory>
#include <string>

#include "app/Application.h"
#include "kit/ofAppBaseWindow.h"
#include "kit/ofAppRunner.h"
#include "kit/ofFontCharacterSet.h"
#include "kit/ofGraphics.h"
#include "media/FontManager.h"
#include "media/ScreenScaler.h"

inline void setUpApplicationWindow(Application& app, const std::string& title) {
    ofSetWindowTitle(title);
    ofGetWindowPtr()->setWindowPosition(0, 0);
    ofBackground(0, 0, 0);
    ScreenScaler::instance().setDesignSize(1024, 768);
    ScreenScaler::instance().setWindowSize(static_cast<uint32_t>(ofGetWidth()), static_cast<uint32_t>(ofGetHeight()));
    auto fonts = std::make_unique<FontManager>(PK_DATA_DIR);
    auto glyphs = std::make_shared<ofFontCharacterSet>("");
    const std::string bold = std::string(PK_DATA_DIR) + "/fonts/DejaVuSans-Bold.ttf";
    fonts->createFont("small", bold, 18.0f, 22, false, glyphs);
    fonts->createFont("verysmall", bold, 14.0f, 17, false, glyphs);
    fonts->createFont("medium", bold, 20.0f, 26, false, glyphs);
    app.setFontManager(std::move(fonts));
}
