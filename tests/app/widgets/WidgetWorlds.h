#pragma once
// What the game-widget tests share.
//   GoodsWorld: the fixture root tests/widgets/fixtures/goods (pictures of
//   the image set "set", a goods catalogue, English texts) with a real
//   settings store in a fresh folder, the real goods, the shipped fonts.
//   Make a ScopedRecordingBackend before it.
//   loadWidget: a widget made by its factory key and read from a layout
//   fixture under tests/widgets/fixtures/layouts.

#include <tinyxml.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "core/BackgroundWriter.h"
#include "core/FactoryRegistry.h"
#include "app/FlowWorld.h"
#include "media/FontManager.h"
#include "media/ImageManager.h"
#include "media/Localization.h"
#include "shop/CommodityManager.h"
#include "app/ApplicationEnvironment.h"

// The layout's root element becomes the widget, whatever its tag.
template <class T>
std::unique_ptr<T> loadWidget(const std::string& key, const std::string& layout) {
    TiXmlDocument document;
    const std::string path = std::string(PK_TESTS_DIR) + "/widgets/fixtures/layouts/" + layout;
    if (!document.LoadFile(path.c_str())) ADD_FAILURE() << "cannot read " << path;
    std::unique_ptr<T> widget(FactoryRegistry::create<T>(key));
    if (widget && document.RootElement()) widget->loadFromXml(layout, document.RootElement());
    return widget;
}

// A fresh folder, removed after everything declared after it is gone.
struct TemporaryFolder {
    TemporaryFolder() {
        char pattern[] = "/tmp/pk_widgets_XXXXXX";
        path = mkdtemp(pattern);
    }
    ~TemporaryFolder() { std::filesystem::remove_all(path); }
    std::string path;
};

class GoodsWorld {
public:
    GoodsWorld() : environment(std::string(PK_TESTS_DIR) + "/widgets/fixtures/goods", "set") {
        app().setDataFolder(folder.path);
        app().initConfig();
        app().getCommodityManager()->load(std::string(PK_TESTS_DIR) + "/widgets/fixtures/goods/goods.xml");

        auto fonts = std::make_unique<FontManager>(PK_DATA_DIR);
        fonts->load("resolution/1024x768/fontconfig.xml");
        fonts->setLanguage("EN", {});
        app().setFontManager(std::move(fonts));
        texts = std::make_unique<Localization>(std::string(PK_TESTS_DIR) + "/widgets/fixtures/goods/localization", "EN");
        texts->getLanguages();
        std::set<std::string> characters;
        texts->setLanguage("EN", characters);
        Localization::setInstance(texts.get());
    }
    ~GoodsWorld() {
        Localization::setInstance(nullptr);
        flushSavedDocuments();
    }
    GoodsWorld(const GoodsWorld&) = delete;
    GoodsWorld& operator=(const GoodsWorld&) = delete;

    Application& app() { return environment.application; }
    Commodity& good(const std::string& name) { return *app().getCommodityManager()->findCommodity(name); }
    void setCount(const std::string& name, uint32_t amount) {
        good(name).spend(good(name).count());
        good(name).add(amount, false);
    }
    // Cache references held on a picture of the image set.
    int references(const std::string& path) {
        auto status = environment.images().entryStatus(ImageManager::cacheKey(environment.images().imagePath(path, 0)));
        return status ? status->references : 0;
    }

    TemporaryFolder folder;
    ApplicationEnvironment environment;
    std::unique_ptr<Localization> texts;
};
