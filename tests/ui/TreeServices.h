#pragma once
// What the widget tree asks of the running program, for the tests of the
// widget tree and everything below the shell: the folders of a resource root
// (aspect "1024x768"), a settings store once asked for, the clock, the
// scheduler and the queues; the picture cache, fonts, sounds and music; and a
// small screen host: the screens of "layouts.xml", a switcher showing them,
// the global dialog queue opened on an overlay of the design size, the
// message-box cache, the loading flag and the pointer. Made, it enters the
// factory keys of the floors up to the widget tree as the application does
// and installs itself as the app, media and ui services; it removes itself
// when it goes. Tests reach its parts directly.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "animation/ParticleSystem.h"
#include "core/AppServices.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/MainThreadQueue.h"
#include "core/SchedulerTime.h"
#include "core/SimpleMessageQueue.h"
#include "media/FontManager.h"
#include "media/ImageManager.h"
#include "media/MediaServices.h"
#include "media/MusicManager.h"
#include "media/SoundLoader.h"
#include "ui/ChangeWidgetController.h"
#include "ui/Dialog.h"
#include "ui/FactoryKeys.h"
#include "ui/DialogDelegate.h"
#include "ui/DialogManager.h"
#include "ui/Layout.h"
#include "ui/LayoutManager.h"
#include "ui/UiServices.h"
#include "ui/Widget.h"
#include "ui/YMessageBoxManager.h"
#include "utils/StringUtils.h"

class TreeServices : public AppServices,
                     public MediaServices,
                     public UiServices,
                     public ChangeWidgetControllerDelegate,
                     public DialogLayoutDelegate {
public:
    explicit TreeServices(const std::string& resourceRoot = std::string()) {
        setResourceFolder(resourceRoot);
        overlay.setFrame(ofRectangle(0.0f, 0.0f, 1024.0f, 768.0f));
        boxes = std::make_unique<YMessageBoxManager>();
        switcher.delegate = this;
        registerWidgetClasses();
        registerGameClasses();
        registerLayoutClasses();
        registerEffectorClasses();
        registerCommodityClasses();
        registerTransitionClasses();
        setAppServices(this);
        setMediaServices(this);
        setUiServices(this);
    }
    ~TreeServices() override {
        if (appServices() == this) setAppServices(nullptr);
        if (mediaServices() == this) setMediaServices(nullptr);
        if (uiServices() == this) setUiServices(nullptr);
        // The screens and boxes hold pictures of the cache, and the particle
        // templates too; all go before it.
        boxes.reset();
        layouts.reset();
        fonts.reset();
        ParticleSystem::clearCache();
        images.reset();
    }
    TreeServices(const TreeServices&) = delete;
    TreeServices& operator=(const TreeServices&) = delete;

    // --- Folders, settings and clock ---

    // Trailing "/" characters are dropped.
    void setResourceFolder(const std::string& path) {
        resourceFolder = path;
        while (!resourceFolder.empty() && resourceFolder.back() == '/') resourceFolder.pop_back();
    }
    // The shipped settings of the resource root and the player's of the data
    // folder over the defaults, as the program starts its store.
    Config& makeConfig() {
        config = std::make_unique<Config>();
        config->setDefaults();
        config->setResourceFile(resourcePath(ConfigFile::resourceConfig));
        config->setUserFileProvider([this] { return dataPath("config.txt"); });
        config->load();
        return *config;
    }

    Config* getConfig() const override { return config.get(); }
    SchedulerTime& getScheduler() override { return scheduler; }
    MainThreadQueue& getMainThreadQueue() override { return mainThreadQueue; }
    SimpleMessageQueue& getMessageQueue() override { return messageQueue; }
    Goods* getGoods() override { return nullptr; }
    int64_t currentTime() const override { return now; }
    std::string resourcePath(const std::string& relative) const override {
        if (relative.empty() || relative[0] == '/' || relative[0] == '\\') return resourceFolder + relative;
        return resourceFolder + "/" + relative;
    }
    std::string dataPath(const std::string& relative) const override { return joinPath(dataFolder, relative); }
    std::string aspectPath(const std::string& relative) const override {
        return joinPath(joinPath(resourcePath("aspect"), aspect), relative);
    }

    // --- Pictures, fonts and sounds ---

    // A new picture cache over the resource root whose set 0 is the named
    // image set at scale 1.
    ImageManager& makeImageCache(const std::string& imageSet) {
        images.reset();
        images = std::make_unique<ImageManager>([this](const std::string& relative) { return resourcePath(relative); });
        images->setResolutionSet(0, {imageSet, 1.0f});
        return *images;
    }

    ImageManager* getImageManager() const override { return images.get(); }
    FontManager* getFontManager() const override { return fonts.get(); }
    SoundLoader& getSoundLoader() override { return sounds; }
    MusicManager& getMusicManager() override { return music; }
    std::string imagePath(const std::string& relative, int setIndex = 0) const override {
        return images ? images->imagePath(relative, setIndex) : std::string();
    }

    // --- Screens ---

    // A new screen registry holding the aspect folder's "layouts.xml".
    LayoutManager& loadLayouts() {
        layouts.reset();
        layouts = std::make_unique<LayoutManager>();
        layouts->loadLayouts("layouts.xml");
        return *layouts;
    }

    Layout* currentLayout() const override {
        return layouts ? layouts->getLayout(switcher.getCurrentName()) : nullptr;
    }
    const std::string& currentLayoutName() const override { return switcher.getCurrentName(); }
    void changeLayout(const std::string& layout, const std::string& transition = std::string()) override {
        if (layout == "back") {
            if (switcher.backEnabled) switcher.requestChange(ChangeWidgetController::kBack, transition);
            return;
        }
        switcher.requestChange(layout, transition);
    }
    bool purgeUnusedLayouts() override {
        if (!layouts || !switcher.isIdle()) return false;
        layouts->purgeUnused();
        return true;
    }

    // The switcher's questions, answered by the registry; a change is only
    // carried out, not announced.
    void layoutChangeStarted(ChangeWidgetController*, const std::string&) override {}
    void layoutChangeFinished(ChangeWidgetController*, const std::string&) override {}
    Widget* getLayout(ChangeWidgetController*, const std::string& name) override {
        return layouts ? layouts->getLayout(name) : nullptr;
    }
    Widget* acquireLayout(ChangeWidgetController*, const std::string& name) override {
        return layouts ? layouts->acquireLayout(name) : nullptr;
    }
    void releaseLayout(ChangeWidgetController*, const std::string& name) override {
        if (layouts) layouts->releaseLayout(name);
    }

    // --- Global dialogs ---

    // On the overlay at z 0; a dialog of another tree is not taken from it.
    void openDialog(Dialog* dialog, int32_t) override {
        if (!dialog) return;
        overlay.addChild(dialog, 0, true);
        if (dialog->getParent() == &overlay) m_openDialogs.push_back(WidgetHandle<Dialog>(dialog));
    }
    void closeDialog(Dialog* dialog, int32_t) override {
        auto it = std::find_if(m_openDialogs.begin(), m_openDialogs.end(),
                               [dialog](const WidgetHandle<Dialog>& open) { return open && open.get() == dialog; });
        if (!dialog || it == m_openDialogs.end()) return;
        dialog->detachFromParent();
        m_openDialogs.erase(it);
    }
    std::vector<Dialog*> openDialogs() override {
        std::vector<Dialog*> open;
        for (const WidgetHandle<Dialog>& handle : m_openDialogs)
            if (handle) open.push_back(handle.get());
        return open;
    }
    void showExitDialog() override { ++exitDialogsAsked; }
    YMessageBoxManager* getMessageBoxManager() const override { return boxes.get(); }
    bool isLoadingFinished() const override { return loadingFinished; }
    ofPoint pointerPosition() const override { return pointer; }
    std::deque<std::string>* backStack() override { return &switcher.backStack; }

    // Declared first: what is handed to the main thread may point at anything below.
    SchedulerTime scheduler;
    MainThreadQueue mainThreadQueue;
    SimpleMessageQueue messageQueue;
    std::string resourceFolder;
    std::string dataFolder;
    std::string aspect = "1024x768";
    std::unique_ptr<Config> config;
    int64_t now = 0;

    std::unique_ptr<ImageManager> images;
    std::unique_ptr<FontManager> fonts;
    SoundLoader sounds;
    MusicManager music;

    std::unique_ptr<LayoutManager> layouts;
    ChangeWidgetController switcher;
    DialogManager dialogs;
    Widget overlay;
    std::unique_ptr<YMessageBoxManager> boxes;
    bool loadingFinished = false;
    ofPoint pointer;
    int exitDialogsAsked = 0;

private:
    std::vector<WidgetHandle<Dialog>> m_openDialogs;
};
