#pragma once
// The shipped data folder as the dialogs see it: its layouts, pictures of
// the 1024x768 set, the English texts, settings saved in a temporary folder, the two fonts of "fontconfig.xml"
// (DejaVu Sans Bold at 18 and 14 units), the screens list with "MainMenu"
// entered as the current screen, a 1366x768 window (so the design screen
// has 171-unit letterbox bars), and the recording graphics backend. One
// frame updates the screen, the application's dialog queue and its
// overlay, as the application's update will.

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "core/BackgroundWriter.h"
#include "kit/ScopedRecordingBackend.h"
#include "kit/ofFontCharacterSet.h"
#include "media/FontManager.h"
#include "media/Localization.h"
#include "media/ScreenScaler.h"
#include "ui/Layout.h"
#include "app/ApplicationEnvironment.h"
#include "utils/AffineTransform.h"

class ShippedDialogWorld {
public:
    ShippedDialogWorld() {
        char pattern[] = "/tmp/pk_dialogs_XXXXXX";
        if (mkdtemp(pattern)) saveFolder = pattern;
        app().setDataFolder(saveFolder);
        app().initConfig();
        ScreenScaler::instance().setWindowSize(1366, 768);
        auto fonts = std::make_unique<FontManager>(PK_DATA_DIR);
        auto glyphs = std::make_shared<ofFontCharacterSet>("");
        const std::string bold = std::string(PK_DATA_DIR) + "/fonts/DejaVuSans-Bold.ttf";
        small = fonts->createFont("small", bold, 18.0f, 22, false, glyphs);
        fonts->createFont("verysmall", bold, 14.0f, 17, false, glyphs);
        app().setFontManager(std::move(fonts));
        localization = std::make_unique<Localization>(std::string(PK_DATA_DIR) + "/localization", "EN");
        localization->getLanguages();
        std::set<std::string> characters;
        localization->setLanguage("EN", characters);
        Localization::setInstance(localization.get());
        app().loadLayouts();
        // Shown through the main switcher, which holds it as the current screen.
        app().getChangeWidgetController().switchNow("MainMenu");
        screen = app().getLayout("MainMenu");
    }
    ~ShippedDialogWorld() {
        if (screen) {
            screen->leave();
            app().releaseLayout("MainMenu");
            app().getChangeWidgetController().reset();
        }
        Localization::setInstance(nullptr);
        app().getWriter().flush();
        std::error_code ignored;
        if (!saveFolder.empty()) std::filesystem::remove_all(saveFolder, ignored);
    }
    ShippedDialogWorld(const ShippedDialogWorld&) = delete;
    ShippedDialogWorld& operator=(const ShippedDialogWorld&) = delete;

    Application& app() { return environment.application; }

    void frame(double ms) {
        double elapsed = ms;
        if (screen) screen->update(elapsed);
        elapsed = ms;
        app().getDialogManager().update(elapsed);
        elapsed = ms;
        app().overlay.update(elapsed);
    }
    // A press and a release at the centre of the widget, given to the
    // overlay in design units, as the application feeds its input.
    void tap(Widget* widget) {
        const ofRectangle bounds = widget->getLocalBounds();
        const AffineTransform m = widget->getWorldTransform();
        const ofPoint centre = transformPoint(ofPoint(bounds.width * 0.5f, bounds.height * 0.5f, 0.0f), m);
        tapAt(centre);
    }
    void tapAt(const ofPoint& point) {
        app().overlay.touchDown(point);
        app().overlay.touchUp(point);
    }

    std::string saveFolder;
    ScopedRecordingBackend backend;
    ApplicationEnvironment environment{PK_DATA_DIR, "1024x768"};
    std::unique_ptr<Localization> localization;
    ScalingFont* small = nullptr;
    Layout* screen = nullptr;
};
