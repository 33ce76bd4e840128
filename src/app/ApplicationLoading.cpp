#include "app/ApplicationLoading.h"

#include "app/AppStatisticsHost.h"
#include "app/Application.h"
#include "app/ResolutionChoice.h"
#include "core/CommonDownloadManager.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/Device.h"
#include "core/DeviceQueries.h"
#include "core/DownloadManager.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/FactoryRegistry.h"
#include "game/AchievementsMng.h"
#include "game/NotificationMng.h"
#include "utils/ofLog.h"
#include "kit/ofAppRunner.h"
#include "kit/ofTexture.h"
#include "utils/ofUtils.h"
#include "media/FontManager.h"
#include "media/ImageManager.h"
#include "media/Localization.h"
#include "media/ScreenScaler.h"
#include "online/cloud/CloudManager.h"
#include "online/LocalNotificationScheduler.h"
#include "online/RemoteNotificationManager.h"
#include "app/FullscreenPromoBox.h"
#include "promo/FullscreenPromoOperator.h"
#include "promo/PromoManager.h"
#include "promo/GameAnalytics.h"
#include "promo/StatisticsEventListener.h"
#include "promo/StatisticsFreeEventListener.h"
#include "promo/StatisticsManager.h"
#include "shop/AutoAction.h"
#include "shop/AutoOffers.h"
#include "shop/BonusChecker.h"
#include "shop/InAppManager.h"
#include "shop/MessageBoxFortune.h"
#include "core/Command.h"
#include "utils/json/JsonDocument.h"
#include "widgets/GroupImagesManager.h"

#include <GL/glew.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

namespace {

constexpr char kCatalogue[] = "commodities.xml";
constexpr char kCatalogueSuffix[] = "_commodities.xml";
constexpr char kMainMenu[] = "MainMenu";
// Downloaded promotion pictures keep to folders of their own, away from the
// player's files.
constexpr char kFeaturedPictureFolder[] = "featured_pictures";
constexpr char kUniversePictureFolder[] = "universe_pictures";

}  // namespace

bool needsPowerOfTwoTextures(const char* glExtensions) {
    return !glExtensions || !std::strstr(glExtensions, "GL_APPLE_texture_2D_limited_npot");
}

bool isExtraCommodityCatalogue(const std::string& fileName) {
    const size_t suffix = sizeof kCatalogueSuffix - 1;
    return fileName.size() > suffix && fileName.compare(fileName.size() - suffix, suffix, kCatalogueSuffix) == 0;
}

std::string loadingProgressText(float fraction) {
    char text[64];
    std::snprintf(text, sizeof text, "{\"val\":%.7f}", static_cast<double>(fraction));
    return text;
}

// --- Start-up ---

void Application::init() {
    // The image decoder's own messages are already off unless the log is
    // verbose (setLogLevel decides), so nothing is switched here.
    now = static_cast<int64_t>(std::time(nullptr));
    // Every path from here on is built by the application.
    ofDisableDataPath();
    ofDisableDocumentsPath();
    ofTexture::setPowerOfTwoSizes(
        needsPowerOfTwoTextures(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS))));
    createNetworking();
    initConfig();
    createImageManager();
    chooseAspect();
    chooseResolution();
    loadShrinkList();
    loadFontConfig();
    loadLayouts();
    installDownloadManager(std::make_unique<CommonDownloadManager>());
    firstRunFrame = true;
}

void Application::chooseAspect() {
    ScreenScaler& scaler = ScreenScaler::instance();
    const SizedFolder folder = chooseAspectFolder(listSubfolders(resourcePath("aspect")), scaler.windowWidth,
                                                  scaler.windowHeight, orientationRestriction);
    if (folder.name.empty()) return;
    setAspect(folder.name);
    scaler.setDesignSize(folder.width, folder.height);
    scaler.update();
}

void Application::chooseResolution() {
    if (!m_imageManager) return;
    ScreenScaler& scaler = ScreenScaler::instance();
    const SizedFolder folder = chooseResolutionFolder(listSubfolders(resourcePath("resolution")), scaler.designWidth,
                                                      scaler.designHeight, scaler.windowWidth, scaler.windowHeight);
    if (folder.name.empty()) return;
    m_imageManager->setResolutionSet(0, {folder.name, 1.0f});
    registerFallbackSets(*m_imageManager);
    const float before = scaler.contentScale;
    scaler.setContentScale(folder.width, folder.height);
    if (scaler.contentScale != before) scaler.update();
}

void Application::loadShrinkList() {
    Device* device = getDevice();
    if (!m_imageManager || !device) return;
    applyShrinkList(*m_imageManager, device->getDeviceDesc());
}

void Application::loadFontConfig() {
    auto fonts = std::make_unique<FontManager>(m_resourceFolder);
    fonts->setFontScale(1.0f);
    fonts->load(imagePath("fontconfig.xml"));
    fonts->setFontScale(FontManager::fontScaleForViewScale(ScreenScaler::instance().viewScale));
    m_fontManager = std::move(fonts);
}

void Application::connectConfigRequester() {
    if (!m_config) return;
    m_config->setConfigRequester([this] {
        if (m_networking) m_networking->requestConfig();
    });
}

// --- Loading ---

void Application::setLoadingProgress(float fraction) {
    JsonDocument document(loadingProgressText(fraction));
    sendEventByName(event_application_progress_loading, this, EventParameter::fromJson(document));
    // The bar moves in the next frame rather than at its beat, so that what
    // drawing it takes is done while the loader works on.
    ofWakeMainLoop();
}

void Application::load() {
    // Each hand-over returns false once the application is shutting down;
    // loading then ends where it is. A hand-over waits for the main thread's
    // next frame, so steps that follow one another there go over together.
    auto main = [this](const std::function<void()>& step) { return runOnMainThread(step); };
    auto here = [this](const std::function<void()>& step) {
        if (loaderStopping()) return false;
        step();
        return true;
    };

    setLoadingProgress(0.0f);
    if (!here([this] { initFeaturedManager(); })) return;
    setLoadingProgress(0.1f);
    // The sounds decode while the main thread draws the splash's first
    // moving bar, which the steps handed to it would otherwise wait for.
    if (!here([this] { loadSounds(); })) return;
    // The launch parameters kept for the remote notifications are the main
    // thread's.
    if (!main([this] { createRemoteNotifications(); })) return;
    if (!here([this] {
            if (!m_localization) {
                m_localization = std::make_unique<Localization>(resourcePath("localization"), "EN");
                Localization::setInstance(m_localization.get());
            }
        }))
        return;
    setLoadingProgress(0.2f);
    if (!main([this] { loadCommodities(); })) return;
    // The games list is read here; the games themselves are made by the
    // main-thread parts it hands over, and their saves converted after them
    // there.
    if (!here([this] { m_gameFlow.init(); })) return;
    setLoadingProgress(0.3f);
    if (!main([this] {
            createNotificationMng();
            convertSaves(false);
        }))
        return;
    setLoadingProgress(0.4f);
    if (!here([this] {
            if (!m_networking) return;
            m_networking->setDelegate(this);
            // Composed on the main thread: it reads the game progress.
            m_networking->startGame();
            if (requestSettingsAtStart) m_networking->requestConfig();
        }))
        return;
    if (!here([this] { createStatistics(); })) return;
    if (!main([this] { createAchievements(); })) return;
    if (!here([this] { createCloudManager(); })) return;
    // Screens are registered on the main thread.
    if (!main([this] { loadVideoAds("videoads/videoads.json"); })) return;
    setLoadingProgress(0.55f);
    // The group and element pictures wait for their first use; only the
    // names of their files are read now.
    if (!here([this] { readIconPicturePaths(); })) return;
    setLoadingProgress(0.9f);
    if (!here([this] { loadUniverse(); })) return;
    addStep(&Application::loadTextLanguage);
    for (size_t i = 0; i < kGlyphSlices; ++i) addStep(&Application::collectGlyphSlice);
    addStep(&Application::loadQuotes);
    addStep(&Application::beginSmallFont);
    // The font table was read at init; a language's set has at most this
    // many fonts, and a step with none left to make does nothing.
    const size_t fonts = m_fontManager ? m_fontManager->largestSetSize() : 0;
    for (size_t i = 0; i < fonts; ++i) addStep(&Application::buildNextSmallFont);
    addStep(&Application::finishSmallFont);
    if (!main([this] {
            createAutoAction();
            createCurrentGame();
            createInAppManager();
        }))
        return;
    setLoadingProgress(0.95f);
    if (!here([this] { loadNotifications(); })) return;
    if (!main([this] {
            stepBudgetMs = 14;
            now = static_cast<int64_t>(std::time(nullptr));
            getCommandHandlers()[std::string()] = this;
            // No video advertisements, and the window devices offer no social
            // network of their own to start.
            AutoOffers::instance()->start();
            setPromoEnvironment();
            PromoManager::instance();
            FullscreenPromoOperator::instance();
            if (m_fullscreenPromoBox) m_fullscreenPromoBox->attach();
            BonusChecker::createInstance()->subscribeEvents();
            installRewardPresenter();
            // Listeners of the launch may touch screens; before the first
            // full frame, as the flag says.
            if (firstRunFrame) sendEventByName(event_application_launch, this);
            gotoMainMenu();
            // Every queued step was added above, so a frame that sees this
            // also sees the last of them.
            loadingFinished = true;
        }))
        return;
    setLoadingProgress(1.0f);
}

void Application::setPromoEnvironment() {
    PromoEnvironment environment;
    Config* config = getConfig();
    environment.endpoint = config ? config->getString(ConfigKey::game_server_promo_url) : std::string();
    if (m_networking) environment.baseQuery = m_networking->baseQuery();
    if (m_localization) environment.locale = m_localization->textLanguage();
    environment.contentScale = ScreenScaler::instance().contentScale;
    // Looked up at each statistic: the queue goes before the manager does.
    environment.sendStatistic = [](const std::string& name, const std::string& amount) {
        Application* application = getApplication();
        StatisticsManager* statistics = application ? application->getStatisticsManager() : nullptr;
        if (statistics) statistics->sendEvent(name, amount);
    };
    PromoManager::setEnvironment(std::move(environment));
}

void Application::initFeaturedManager() {
    m_featured.setContentScale(ScreenScaler::instance().contentScale);
    m_featured.setPictureFolder(documentsPath(kFeaturedPictureFolder));
    m_featured.setImagePathResolver([this](const std::string& name) { return imagePath(name); });
    m_featured.setCachePath(dataPath("feature.xml"));
    m_featured.loadCachedBanners();
    if (m_featured.hasBanners()) return;
    // The shipped list is read as a resource; the cache path stays in the
    // player's folder, so a click is never written over shipped data.
    m_featured.loadShippedBanners(resourcePath("featured/feature.xml"));
}

void Application::loadUniverse() {
    m_universe.setContentScale(ScreenScaler::instance().contentScale);
    m_universe.setPictureFolder(documentsPath(kUniversePictureFolder));
    m_universe.setLocalizedPathResolver([this](const std::string& relative) { return localizedPath(relative); });
    m_universe.load();
    m_universe.downloadBanners();
}

void Application::loadCommodities() {
    const std::string folder = resourcePath("shop");
    m_commodityManager.load(folder + "/" + kCatalogue);
    std::vector<FolderEntry> entries;
    Device* device = getDevice();
    if (device && device->listFiles(folder + "/", entries)) {
        for (const FolderEntry& entry : entries) {
            if (!entry.isFolder && isExtraCommodityCatalogue(entry.name))
                m_commodityManager.load(folder + "/" + entry.name);
        }
    }
    // Last, so that a pack the settings carry replaces a catalogue pack of
    // its name.
    if (m_config) m_commodityManager.reloadConfigBonusPacks(*m_config);
    // A wheel spin the last run did not finish is paid once its packs exist.
    if (m_config) MessageBoxFortune::payInterruptedSpin(*m_config, m_commodityManager);
}

void Application::createNotificationMng() {
    if (!m_notificationMng) m_notificationMng = std::make_unique<NotificationMng>();
}

void Application::createStatistics() {
    // The queue loads what the last run left in its file.
    m_statistics = std::make_unique<StatisticsManager>(m_networking.get(), makeStatisticsHost(*this));
    m_statistics->start();
    StatisticsEventListener::instance()->init(m_statistics.get());
    Device* device = getDevice();
    if (device && device->getGameType() == GAME_TYPE_FREE)
        StatisticsFreeEventListener::instance()->init(m_statistics.get());
    m_analytics = std::make_unique<GameAnalytics>();
    // Starting reads the frame clock, which the main thread writes.
    runOnMainThread([this] { m_analytics->start(); });
}

void Application::createAchievements() {
    if (!m_achievements) m_achievements = std::make_unique<AchievementsMng>();
}

void Application::createCloudManager() { m_cloudManager = std::make_unique<CloudManager>(); }

void Application::createAutoAction() {
    m_timedSale.reset();
    m_timedSale = std::make_unique<AutoAction>();
}

void Application::createInAppManager() {
    m_inAppManager = std::make_unique<InAppManager>();
    m_inAppManager->setStorePath(dataPath(InAppManager::kStoreFile));
    m_inAppManager->start();
}

void Application::loadNotifications() {
    Device* device = getDevice();
    if (!device || !device->hasLocalNotifications()) return;
    m_localNotifications = std::make_unique<LocalNotificationScheduler>();
    m_localNotifications->load(resourcePath(LocalNotificationScheduler::kFile));
    device->cancelLocalNotifications();
    m_localNotifications->markForReschedule();
}

void Application::loadVideoAds(const std::string& listPath) { m_videoAds.loadLayouts(listPath); }

// --- The loader thread ---

bool Application::loaderStopping() {
    std::lock_guard<std::mutex> hold(m_loaderLock);
    return m_loaderStopping;
}

bool Application::runOnMainThread(const std::function<void()>& step) {
    if (m_mainThreadQueue.isOwnerThread()) {
        step();
        return true;
    }
    auto done = std::make_shared<bool>(false);
    {
        std::lock_guard<std::mutex> hold(m_loaderLock);
        if (m_loaderStopping) return false;
    }
    m_mainThreadQueue.post([this, step, done] {
        if (loaderStopping()) return;
        step();
        std::lock_guard<std::mutex> hold(m_loaderLock);
        *done = true;
        m_loaderChanged.notify_all();
    });
    // The loader waits for the step: the main thread need not wait for its
    // next frame's beat to run it.
    ofWakeMainLoop();
    std::unique_lock<std::mutex> hold(m_loaderLock);
    m_loaderChanged.wait(hold, [&] { return *done || m_loaderStopping; });
    return *done;
}

void Application::startLoader() {
    stopLoader();
    {
        std::lock_guard<std::mutex> hold(m_loaderLock);
        m_loaderStopping = false;
        m_loaderRunning = true;
    }
    immediate = false;
    m_loaderThread = std::thread([this] {
        load();
        // Steps added from now on (a focus regain, say) run where they are
        // added. A stopped load leaves the queue as it was.
        {
            std::lock_guard<std::mutex> hold(m_loaderLock);
            if (!m_loaderStopping) immediate = true;
            m_loaderRunning = false;
        }
        // The splash sees the end in the next frame rather than at its beat.
        ofWakeMainLoop();
    });
}

void Application::stopLoader() {
    {
        std::lock_guard<std::mutex> hold(m_loaderLock);
        m_loaderStopping = true;
        m_loaderChanged.notify_all();
    }
    if (m_loaderThread.joinable()) m_loaderThread.join();
}

bool Application::loaderRunning() const {
    std::lock_guard<std::mutex> hold(m_loaderLock);
    return m_loaderRunning;
}
