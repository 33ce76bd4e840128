#pragma once
// What the element icon tests share: the shipped data folder as resource
// root with the 1024x768 image set, its element pictures loaded into the
// application's manager, its fonts in English and the English texts. Make a
// ScopedRecordingBackend or a graphics context before it: the pictures
// become textures while it is made.

#include <memory>
#include <set>
#include <string>

#include "media/ElementImagesManager2.h"
#include "media/FontManager.h"
#include "media/Localization.h"
#include "app/ApplicationEnvironment.h"

// The shipped files, with the layouts file answered as a portrait one.
class PortraitDevice : public CountingDevice {
public:
    bool readResource(const std::string& path, std::string& text) override {
        if (path.size() >= 11 && path.compare(path.size() - 11, 11, "layouts.xml") == 0) {
            text = "<Layouts aspect=\"portrait\"/>";
            return true;
        }
        return CountingDevice::readResource(path, text);
    }
};

class ShippedElements {
public:
    ShippedElements() : environment(PK_DATA_DIR, "1024x768") {
        auto fonts = std::make_unique<FontManager>(PK_DATA_DIR);
        fonts->load("resolution/1024x768/fontconfig.xml");
        fonts->setLanguage("EN", {});
        environment.application.setFontManager(std::move(fonts));
        localization = std::make_unique<Localization>(std::string(PK_DATA_DIR) + "/localization", "EN");
        localization->getLanguages();
        std::set<std::string> characters;
        localization->setLanguage("EN", characters);
        Localization::setInstance(localization.get());
        manager().load("elements/elements.xml", &environment.images());
    }
    ~ShippedElements() {
        Localization::setInstance(nullptr);
    }
    ShippedElements(const ShippedElements&) = delete;
    ShippedElements& operator=(const ShippedElements&) = delete;

    ElementImagesManager2& manager() { return *environment.application.getElementImagesManager(); }
    ScalingFont* font(const std::string& name) { return environment.application.getFontManager()->getFont(name); }

    ApplicationEnvironment environment;
    std::unique_ptr<Localization> localization;
};
