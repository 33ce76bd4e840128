#include "app/Application.h"
#include "app/CheatCodes.h"
#include "core/SecretSettings.h"
#include "app/IPellixGame.h"

#include "core/BackgroundWriter.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/Device.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/MemoryZip.h"
#include "core/ofxHttpUtils.h"
#include "core/TextSource.h"
#include "game/ElementMarks.h"
#include "game/GameFlow.h"
#include "game/LogicEpisode.h"
#include "game/NotificationMng.h"
#include "utils/ofLog.h"
#include "media/Alphabet.h"
#include "media/ElementImagesManager2.h"
#include "media/FontManager.h"
#include "media/ImageLoaderThread.h"
#include "media/ImageManager.h"
#include "media/PostProcess.h"
#include "media/ScreenScaler.h"
#include "kit/ofAppRunner.h"
#include "kit/ofGraphics.h"
#include "kit/browser/HTMLWindow.h"
#include "animation/ParticleSystem.h"
#include "shop/UnlockGameWidget.h"
#include "shop/CommodityManager.h"
#include "media/Localization.h"
#include "game/AchievementsMng.h"
#include "widgets/NotificationWidget.h"
#include "online/cloud/CloudManager.h"
#include "online/LocalNotificationScheduler.h"
#include "online/MessageBoxFacebookGreeting.h"
#include "online/RemoteNotificationManager.h"
#include "app/FullscreenPromoBox.h"
#include "promo/GameAnalytics.h"
#include "promo/StatisticsManager.h"
#include "shop/AutoAction.h"
#include "shop/BonusChecker.h"
#include "menus/LayoutPinCode.h"
#include "menus/WaitScreen.h"
#include "shop/InAppManager.h"
#include "shop/MessageBoxFortune.h"
#include "ui/Dialog.h"
#include "app/ShellCreators.h"
#include "app/ShellSymbolSources.h"
#include "ui/FactoryKeys.h"
#include "ui/YMessageBoxManager.h"
#include "core/QuoteTable.h"
#include "shop/GlowTutorial.h"
#include "widgets/GroupImagesManager.h"
#include "ui/Layout.h"
#include "ui/LayoutManager.h"
#include "ui/YMessageBox.h"
#include "online/convert/SaveConverter.h"
#include "online/convert/SaveConverterCommon.h"
#include "online/convert/SaveConverterPC14xTo2x.h"
#include "online/convert/SaveConverterPM16xTo2x.h"
#include "online/SocialShareTexts.h"
#include "online/social/SocialHandler.h"
#include "utils/NumberScan.h"
#include "utils/StringUtils.h"
#include "utils/XmlHelpers.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <set>

#include <tinyxml.h>

#include <malloc.h>

namespace {

std::atomic<Application*> g_application{nullptr};

void stripTrailingSlashes(std::string& path) {
    while (!path.empty() && path.back() == '/') path.pop_back();
}

} // namespace

Application::Application()
    : m_writer(new BackgroundWriter([this](MainThreadQueue::Task task) { m_mainThreadQueue.post(std::move(task)); })),
      now(static_cast<int64_t>(std::time(nullptr))) {
    m_writer->start();
    setBackgroundWriter(m_writer.get());
    GameFlow::setUnlockOfferCreator([](GameFlow& flow) { return std::make_unique<UnlockGameWidget>(flow); });
    BonusChecker::setConnectBoxCreator(
        [](const std::string& layout) { return std::make_unique<MessageBoxFacebookGreeting>(layout); });
    setAspect(m_aspect);
    // Commands that name no handler are the application's.
    getCommandHandlers()[std::string()] = this;

    m_elementImages = std::make_unique<ElementImagesManager2>();
    m_groupImages = std::make_unique<GroupImagesManager>();
    m_messageBoxManager = std::make_unique<YMessageBoxManager>();
    m_cheatCodes = std::make_unique<CheatCodes>();

    // Layouts, episode files and goods catalogues name their objects by key;
    // every key is entered before anything is read. A second application
    // enters nothing again.
    addShellFactoryOffers();
    registerWidgetClasses();
    registerGameClasses();
    registerLayoutClasses();
    registerEffectorClasses();
    registerCommodityClasses();
    registerTransitionClasses();
    // Conditions in layouts and the games list ask the shop's offers.
    registerShellSymbolSources();

    m_layoutSwitcher.delegate = this;
    m_videoAds.setHooks([this](const std::string& path) { return localizedPath(path); },
                        [this](const std::string& screen, const std::string& layoutFile) {
                            if (m_layoutManager) m_layoutManager->registerLayout("Layout", screen, layoutFile);
                        });
    // The model sorts element names by their texts as the alphabet does.
    setTextOrder(&Alphabet::lessByText);
    // What the model announces and the shell answers: a completed quest's
    // promotion, the glow tutorial's count of emptied light.
    m_fullscreenPromoBox = std::make_unique<FullscreenPromoBox>(*this);
    GlowTutorial::listen();

    if (EventManager* events = EventManager::instance()) {
        events->addListener(system_aspect_changed_event, this);
        events->addListener(system_aspect_changing_event, this);
        events->addListener(event_inapp_buy, this);
        events->addListener(event_return_to_game_from_reaction, this);
    }
}

Application::~Application() {
    // Loading may still be using anything below.
    stopLoader();
    Application* self = this;
    g_application.compare_exchange_strong(self, nullptr);
    // The layers below see the application gone as well: nothing they do while
    // it is torn down reaches a half-destroyed one.
    if (appServices() == this) setAppServices(nullptr);
    if (mediaServices() == this) setMediaServices(nullptr);
    if (gameServices() == this) setGameServices(nullptr);
    if (uiServices() == this) setUiServices(nullptr);
    if (shopServices() == this) setShopServices(nullptr);
    if (boxServices() == this) setBoxServices(nullptr);
    if (widgetServices() == this) setWidgetServices(nullptr);
    if (menuServices() == this) setMenuServices(nullptr);
    if (onlineServices() == this) setOnlineServices(nullptr);
    if (screenServices() == this) setScreenServices(nullptr);
    // Out of the event bus and the command table before anything goes, so
    // that no send reaches a half-destroyed application.
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
    unregisterCommandHandler(getCommandHandlers(), std::string(), this);
    m_fullscreenPromoBox.reset();

    // The edition leaves the timer and the bus and saves its tutorials
    // while everything it reaches still exists.
    if (m_currentGame) m_currentGame->shutdown();
    m_currentGame.reset();
    // Its pictures go back to the cache and its widgets leave the screen
    // while both still exist.
    currentWaitScreen.reset();
    if (m_toasts) m_toasts->leave();
    m_toasts.reset();
    BonusChecker::deleteInstance();

    m_analytics.reset();
    // Before the client it sends through and what its answers read; events
    // raised from here on find no queue.
    m_statistics.reset();
    m_networking.reset();
    m_timedSale.reset();
    m_layoutManager.reset();
    m_fontManager.reset();
    m_achievements.reset();
    m_notificationMng.reset();
    m_remoteNotifications.reset();
    m_groupImages.reset();
    m_elementImages.reset();
    m_config.reset();
    if (m_localization && Localization::instance() == m_localization.get()) Localization::setInstance(nullptr);
    m_localization.reset();
    m_quotes.reset();
    m_cloudManager.reset();
    m_localNotifications.reset();
    m_inAppManager.reset();
    m_messageBoxManager.reset();
    // The templates hold pictures of this application's image cache; no later
    // cache may be handed their references.
    ParticleSystem::clearCache();
    m_imageManager.reset();
}

void Application::update(double& elapsedMs) {
    // Loading's main-thread steps come through this queue; the loader waits
    // for each, so it must drain even while the step queue is busy.
    runMainThreadTasks();
    now = static_cast<int64_t>(std::time(nullptr));
    checkElementMarkings();
    m_layoutSwitcher.update(elapsedMs);
    // The pictures only the screen left held go once the change is over, so
    // that a long play keeps those of the screens in use, not of every
    // screen it ever showed.
    if (m_purgePicturesWhenIdle && m_layoutSwitcher.isIdle()) {
        m_purgePicturesWhenIdle = false;
        // The freed pixels and textures go back to the system, not only to
        // the heap's free lists, or the process would stay as large.
        if (m_imageManager && m_imageManager->purgeReleased()) malloc_trim(0);
    }
    overlay.update(elapsedMs);
    // Timers, dialogs and purchases wait until loading has finished and its
    // last queued step has run: they may need what loading makes.
    if (runPending(stepBudgetMs)) {
        // The steps left run in the next frame, not at its beat: they are
        // what the screen waits for.
        ofWakeMainLoop();
        return;
    }
    if (!loadingFinished) return;

    updateToasts(elapsedMs);
    m_dialogManager.update(elapsedMs);
    m_commodityManager.updateAll();
    // Due timers call their listeners here, on the main thread.
    m_scheduler.update(elapsedMs);
    if (m_inAppManager) m_inAppManager->update(elapsedMs);
    if (m_timedSale) m_timedSale->update();
    advanceSettingsDownload(elapsedMs);
    if (m_statistics) m_statistics->update(elapsedMs);
    // Saving clears the changed flag together with its snapshot and sets it
    // again when the write fails; clearing it here as well would lose a change
    // made while the file was being written.
    if (m_config && m_config->isDirty()) m_config->save();
    m_musicManager.update(elapsedMs);
    if (m_analytics) m_analytics->update(elapsedMs);
    // Handlers and screens of the first full frame (or the first after a
    // return) could still tell; the next frame cannot.
    firstRunFrame = false;
    returnedFromBackground = false;
}

void Application::draw() {
    ofSetColor(255, 255, 255, 255);
    ofPushMatrix();
    PostProcess* postProcess = PostProcess::instance();
    if (postProcess) postProcess->update();
    ofMultMatrix(initTransformMatrix(screenTransform()).data());
    ofEnableAlphaBlending();
    m_layoutSwitcher.draw();
    if (m_toasts) m_toasts->draw();
    overlay.draw();
    if (postProcess) postProcess->runTasks();
    ofPopMatrix();
}

AffineTransform Application::screenTransform() const { return ScreenScaler::instance().drawTransform(); }

std::string Application::getPath(const std::string& role) {
    if (role == ConfigFile::roleGameFile) return resourcePath(GameFlow::kGamesListFile);
    if (role == ConfigFile::roleElementImagesFile) return imagePath("elements/elements.xml", 0);
    return std::string();
}

void Application::setResourceFolder(const std::string& path) {
    m_resourceFolder = path;
    stripTrailingSlashes(m_resourceFolder);
}

void Application::setDataFolder(const std::string& path) {
    m_dataFolder = path;
    stripTrailingSlashes(m_dataFolder);
}

Goods* Application::getGoods() { return &m_commodityManager; }

std::string Application::resourcePath(const std::string& relative) const {
    if (relative.empty() || relative[0] == '/' || relative[0] == '\\') return m_resourceFolder + relative;
    return m_resourceFolder + "/" + relative;
}

std::string Application::dataPath(const std::string& relative) const {
    return joinPath(m_dataFolder, relative);
}

std::string Application::localizedPath(const std::string& relative) const {
    std::string folder = m_localization ? m_localization->currentLanguageFolder() : std::string();
    if (folder.empty()) folder = resourcePath("localization/EN");
    return joinPath(folder, relative);
}

std::string Application::documentsPath(const std::string& relative) const {
    if (m_documentsFolder.empty()) return dataPath(relative);
    return joinPath(m_documentsFolder, relative);
}

void Application::runMainThreadTasks() { m_mainThreadQueue.drain(); }

std::string Application::userConfigPath() const { return dataPath("config.txt"); }

std::string Application::imagePath(const std::string& relative, int setIndex) const {
    if (!m_imageManager) return std::string();
    return m_imageManager->imagePath(relative, setIndex);
}

std::string Application::aspectPath(const std::string& relative) const {
    return joinPath(joinPath(resourcePath("aspect"), m_aspect), relative);
}

void Application::setAspect(const std::string& aspect) {
    m_aspect = aspect;
    unsigned width = 0;
    unsigned height = 0;
    if (std::sscanf(aspect.c_str(), "%ux%u", &width, &height) == 2 && width != 0 && height != 0)
        overlay.setFrame(ofRectangle(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)));
}

void Application::createImageManager() {
    // The element pictures are held in the cache that is about to go.
    m_elementImages = std::make_unique<ElementImagesManager2>();
    m_imageManager.reset();
    m_imageManager =
        std::make_unique<ImageManager>([this](const std::string& relative) { return resourcePath(relative); });
}

void Application::initConfig() {
    // Writes cut short by a kill leave their temporary files behind; they go
    // before anything is written again, and never while a write of ours runs.
    m_writer->flush();
    if (Device* device = getDevice()) device->removeStaleTemporaryFiles(m_dataFolder);
    m_config.reset();
    m_config = std::make_unique<Config>();
    m_config->setDefaults();
    m_config->setResourceFile(resourcePath(ConfigFile::resourceConfig));
    // The data folder may be set again later; the path is asked at each use.
    m_config->setUserFileProvider([this] { return userConfigPath(); });
    Config::setOldEditionCheck(&convertSaveOfEdition);
    m_config->load();
    connectConfigRequester();

    countSession();

    if (m_config->getString(ConfigKey::notify_first_run_time).empty()) {
        m_config->setInt(ConfigKey::notify_first_run_time, static_cast<int32_t>(now));
    }
}

// --- Notification log, screen changes and message boxes ---

void Application::setNotificationMng(std::unique_ptr<NotificationMng> log) { m_notificationMng = std::move(log); }

void Application::setFontManager(std::unique_ptr<FontManager> fonts) { m_fontManager = std::move(fonts); }

void Application::changeLayout(const std::string& layout, const std::string& transition) {
    if (layout == "back") {
        if (m_layoutSwitcher.backEnabled) m_layoutSwitcher.requestChange(ChangeWidgetController::kBack, transition);
        return;
    }
    m_layoutSwitcher.requestChange(layout, transition);
}

// --- Screens, dialogs and the overlay ---

void Application::loadLayouts() {
    m_layoutManager.reset();
    m_layoutManager = std::make_unique<LayoutManager>();
    m_layoutManager->loadLayouts("layouts.xml");
}

namespace {

// The layout file waiting for the screen, given to it once.
void applyPendingLayoutFile(std::map<std::string, std::string>& pending, const std::string& name, Layout* screen) {
    if (!screen) return;
    auto it = pending.find(name);
    if (it == pending.end()) return;
    if (!it->second.empty()) screen->setXmlFile(it->second);
    pending.erase(it);
}

}  // namespace

Layout* Application::acquireLayout(const std::string& name) {
    Layout* screen = m_layoutManager ? m_layoutManager->acquireLayout(name) : nullptr;
    applyPendingLayoutFile(pendingLayoutFiles, name, screen);
    return screen;
}

Layout* Application::getLayout(const std::string& name) {
    Layout* screen = m_layoutManager ? m_layoutManager->getLayout(name) : nullptr;
    applyPendingLayoutFile(pendingLayoutFiles, name, screen);
    return screen;
}

void Application::releaseLayout(const std::string& name) {
    if (m_layoutManager) m_layoutManager->releaseLayout(name);
}

Layout* Application::currentLayout() const {
    return m_layoutManager ? m_layoutManager->getLayout(m_layoutSwitcher.getCurrentName()) : nullptr;
}

void Application::playSound(const std::string& name) { m_soundLoader.playIfEnabled(name); }

void Application::preloadImage(const std::string& path) {
    if (m_imageManager && !path.empty()) m_imageManager->getLoader()->enqueue(path, 0);
}

void Application::purgeUnusedScreens() { purgeUnusedLayouts(); }

bool Application::purgeUnusedLayouts() {
    if (!m_layoutManager) return false;
    if (!m_layoutSwitcher.isIdle()) {
        logMessage(OF_NOTICE, "screens are not purged while a screen change or a preload runs");
        return false;
    }
    m_layoutManager->purgeUnused();
    return true;
}

bool Application::purgeAllLayoutsExcept(const Layout* keep) {
    if (!m_layoutManager) return false;
    if (!m_layoutSwitcher.isIdle()) {
        logMessage(OF_NOTICE, "screens are not purged while a screen change or a preload runs");
        return false;
    }
    m_layoutManager->purgeAllExcept(keep);
    return true;
}

void Application::layoutChangeStarted(ChangeWidgetController* controller, const std::string& name) {
    (void)controller;
    Layout* screen = m_layoutManager ? m_layoutManager->getLayout(name) : nullptr;
    logMessage(OF_VERBOSE, "screen change to \"%s\" started", name.c_str());
    if (screen)
        getCommandHandlers()["cur_layout"] = screen;
    else
        unregisterCommandHandler(getCommandHandlers(), "cur_layout", nullptr);
    sendEventByName(event_layout_will_change, this, EventParameter::fromObject(screen));
}

void Application::layoutChangeFinished(ChangeWidgetController* controller, const std::string& name) {
    (void)controller;
    Layout* screen = m_layoutManager ? m_layoutManager->getLayout(name) : nullptr;
    logMessage(OF_NOTICE, "screen change to \"%s\" finished", name.c_str());
    m_purgePicturesWhenIdle = true;
    sendEventByName(event_layout_did_change, this, EventParameter::fromObject(screen));
}

Widget* Application::getLayout(ChangeWidgetController* controller, const std::string& name) {
    (void)controller;
    return getLayout(name);
}

Widget* Application::acquireLayout(ChangeWidgetController* controller, const std::string& name) {
    (void)controller;
    // Most screens past the main menu show elements or groups: their
    // pictures are decoded while the first of those screens comes in.
    if (name != "MainMenu") decodeIconPicturesAhead();
    return acquireLayout(name);
}

void Application::releaseLayout(ChangeWidgetController* controller, const std::string& name) {
    (void)controller;
    releaseLayout(name);
}

void Application::openDialog(Dialog* dialog, int32_t tag) {
    (void)tag;
    if (!dialog) return;
    overlay.addChild(dialog, 0, true);
    // A dialog that belongs to another tree is not taken from it.
    if (dialog->getParent() != &overlay) return;
    m_openDialogs.push_back(WidgetHandle<Dialog>(dialog));
}

void Application::closeDialog(Dialog* dialog, int32_t tag) {
    (void)tag;
    auto it = std::find_if(m_openDialogs.begin(), m_openDialogs.end(),
                           [dialog](const WidgetHandle<Dialog>& open) { return open && open.get() == dialog; });
    if (!dialog || it == m_openDialogs.end()) return;
    dialog->detachFromParent();
    m_openDialogs.erase(it);
}

std::vector<Dialog*> Application::openDialogs() {
    m_openDialogs.erase(std::remove_if(m_openDialogs.begin(), m_openDialogs.end(),
                                       [](const WidgetHandle<Dialog>& open) { return !open; }),
                        m_openDialogs.end());
    std::vector<Dialog*> dialogs;
    for (const WidgetHandle<Dialog>& open : m_openDialogs) dialogs.push_back(open.get());
    return dialogs;
}

// --- Sounds and music ---

void Application::loadSounds() {
    m_soundLoader.load(resourcePath("sounds/sounds.xml"), m_resourceFolder);
    m_musicManager.load(resourcePath("sounds/music.xml"), m_resourceFolder);
    applySoundOptions();
}

void Application::applySoundOptions() {
    if (!m_config) return;
    m_soundLoader.soundsEnabled = isWholeNonZero(m_config->getString(ConfigKey::options_sound));
    m_soundLoader.voicesEnabled = isWholeNonZero(m_config->getString(ConfigKey::options_voice));
    m_musicManager.setOption(isWholeNonZero(m_config->getString(ConfigKey::options_music)));
}

// --- Game server ---

void Application::createNetworking() {
    m_networking.reset();
    m_networking = std::make_unique<Networking>(m_mainThreadQueue, m_scheduler, ofxHttpUtils::instance());
    connectConfigRequester();
}

namespace {

bool isSettingsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The first word of a settings line, as the settings reader splits it.
std::string settingsLineKey(const std::string& line) {
    size_t first = 0;
    while (first < line.size() && isSettingsSpace(line[first])) ++first;
    size_t end = first;
    while (end < line.size() && !isSettingsSpace(line[end])) ++end;
    return line.substr(first, end - first);
}

// The settings text without the lines of secret settings.
std::string withoutSecretSettings(const std::string& text) {
    std::string kept;
    kept.reserve(text.size());
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(start, end - start);
        if (!isSecretSetting(settingsLineKey(line))) kept += line;
        start = end;
    }
    return kept;
}

// Settings that only the player's own play and purchases change; a settings
// reply from the server never sets them.
bool isPlayerOwnedSetting(const std::string& key, const CommodityManager* goods) {
    static const char* const purchaseRecords[] = {ConfigKey::mana_unlimited_purchased, ConfigKey::inapp_made,
                                                  ConfigKey::ad_inapp_bought, ConfigKey::no_ads_bought,
                                                  ConfigKey::social_net_starter_kit_bought,
                                                  InAppManager::kGrantedKeys,
                                                  ConfigKey::last_inapp_time,
                                                  // Rewards already given: reset, they would be given again.
                                                  ConfigKey::social_net_reward_mana_total,
                                                  ConfigKey::social_net_reward_mana_temp,
                                                  ConfigKey::chest_first_time_open};
    for (const char* record : purchaseRecords)
        if (key == record) return true;
    // Counts and timers that the player's own play advances.
    static const char* const progress[] = {ConfigKey::reactions_count,
                                           ConfigKey::complete_mission_count,
                                           ConfigKey::ghost_element_unlocks_count,
                                           ConfigKey::initgame_params_consequent_discoveries,
                                           ConfigKey::light_timer,
                                           ConfigKey::fortune_last_free_spin_time,
                                           ConfigKey::fortune_spin_count,
                                           ConfigKey::fortune_save_counter,
                                           ConfigKey::fortune_jackpot_stars,
                                           MessageBoxFortune::kPendingPrizeKey};
    for (const char* counted : progress)
        if (key == counted) return true;
    if (key.compare(0, 8, "options_") == 0 || isSecretSetting(key)) return true;
    // The player's progress through the free bonuses and the daily bonus.
    if (key.compare(0, 3, "db_") == 0) return true;
    if (key.compare(0, 11, "shop_bonus_") == 0) {
        for (const std::string tail : {"_state", "_last_use"})
            if (key.size() > 11 + tail.size() && key.compare(key.size() - tail.size(), tail.size(), tail) == 0)
                return true;
    }
    if (goods) {
        for (const std::string& quantity : goods->quantityKeys())
            if (key == quantity) return true;
    }
    return false;
}

} // namespace

void Application::onConfigReceived(std::string text) {
    if (!m_config) return;
    std::string accepted;
    accepted.reserve(text.size());
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(start, end - start);
        start = end;
        // Keyed as the store will read it, which drops carriage returns first.
        std::string bare = line;
        bare.erase(std::remove(bare.begin(), bare.end(), '\r'), bare.end());
        const std::string key = settingsLineKey(bare);
        if (!key.empty() && isPlayerOwnedSetting(key, &m_commodityManager)) {
            // The value is never logged: it may be a secret.
            logMessage(OF_WARNING, "settings reply: \"%s\" belongs to the player and is not taken", key.c_str());
            continue;
        }
        accepted += line;
    }
    m_config->parse(accepted, true);
    m_config->save();
    m_commodityManager.reloadConfigBonusPacks(*m_config);
    checkPinReset();
    sendEventByName(event_config_file_update, this);
}

void Application::installRewardPresenter() {
    if (m_networking) m_networking->setRewardPresenter(rewardPresenter());
}

Networking::RewardPresenter Application::rewardPresenter() {
    return [this](const RewardBundle& bundle, const std::string& textKey) {
        BonusChecker* checker = BonusChecker::instance();
        if (!checker) return;
        BonusPack pack;
        pack.stat = bundle.stat;
        pack.needApply = bundle.applyOnShow;
        for (const RewardItem& item : bundle.items) {
            Commodity* good = m_commodityManager.findCommodity(item.good);
            if (good) pack.items.push_back(BonusPackItem{good, item.amount, item.amountShown});
        }
        checker->showReward(nullptr, &pack, textKey, nullptr);
    };
}

void Application::onStartGameResponse(std::string body) {
    // Only a reply that reads as a banner list replaces the cached one.
    if (!m_featured.parseBanners(body, false)) return;
    m_featured.setCachePath(documentsPath("feature.xml"));
    m_featured.saveBanners();
    m_featured.downloadImages();
}

uint32_t Application::startGameProgress() {
    GameFlow* flow = getGameFlow();
    return flow ? static_cast<uint32_t>(flow->openedElements().visibleMainElements().size()) : 0;
}

void Application::onTimer(double& elapsed) {
    (void)elapsed;
    if (m_networking) m_networking->requestReward();
}

void Application::advanceSettingsDownload(double elapsedMs) {
    settingsDownloadElapsedMs += elapsedMs;
    if (!m_config) return;
    // Asked every frame: the key is made once.
    static const std::string key(ConfigKey::config_update_time);
    const uint32_t seconds = m_config->getUInt(key);
    // A period of 0 would ask on every frame and flood the request queue.
    if (seconds == 0) return;
    if (settingsDownloadElapsedMs < static_cast<double>(seconds) * 1000.0) return;
    if (m_networking) m_networking->requestConfig();
    settingsDownloadElapsedMs = 0.0;
}

void Application::checkPinReset() {
    if (!m_config) return;
    const uint32_t server = m_config->getUInt(ConfigKey::server_pincode_reset);
    if (server <= m_config->getUInt(ConfigKey::local_pincode_reset)) return;
    m_config->setInt(ConfigKey::options_pin_code, -1);
    m_config->setUInt(ConfigKey::local_pincode_reset, server);
    m_config->save();
}

void Application::convertSaves(bool afterRestore) {
    // An older edition's settings kept aside at load become current ones
    // first, so the save-version pass sees the games they unlocked.
    Device* device = getDevice();
    const std::string gameId = device ? device->getGameID() : std::string();
    if (gameId == "PellixMorv") {
        SaveConverterPM16xTo2x converter;
        applyOldConfig(m_config.get(), converter);
    } else if (gameId == "PellixCastr") {
        SaveConverterPC14xTo2x converter;
        applyOldConfig(m_config.get(), converter);
    }
    runCommonSaveConverter(afterRestore);
    if (!m_config) return;
    // The kids-mode code is never kept in the clear.
    if (LayoutPinCode::convertLegacyCode(*m_config)) m_config->save();
    const std::string kidsSafe = m_config->getString(ConfigKey::options_kids_safe);
    if (m_config->getString(ConfigKey::options_pin_code) == "-1" && isWholeNonZero(kidsSafe)) {
        m_config->setBool(ConfigKey::options_kids_safe, false);
        m_config->save();
    }
}

// --- Save archive ---

namespace {

bool endsWith(const std::string& text, const char* tail) {
    const size_t length = std::char_traits<char>::length(tail);
    return text.size() >= length && text.compare(text.size() - length, length, tail) == 0;
}

// Files of the save folder that belong to this device, not to the player's
// progress: the unsent statistics, the banner and promotion caches, and the
// orders and offers of this machine's store. A copy from another device must
// never replace them: an order granted here would be granted again, or one
// pending here swallowed.
bool isDeviceLocalFile(const std::string& name) {
    static const char* const local[] = {"statistics.xml",  "feature.xml",     "promo_manager_settings.json",
                                        "fullscreen_promo_playlist.xml", "purchases.xml", "auto_action.xml",
                                        "auto_offers.xml"};
    for (const char* file : local)
        if (name == file) return true;
    return false;
}

// The kinds of player's files an archive carries.
bool isArchivedSaveName(const std::string& name, bool includeText) {
    if (name.size() < 5) return false;
    if (endsWith(name, ".xml") || endsWith(name, ".json")) return true;
    return includeText && endsWith(name, ".txt");
}

// The save files of the edition's episodes, read back by the game's own
// save reader.
std::set<std::string> episodeSaveNames(GameFlow* flow) {
    std::set<std::string> names;
    if (!flow) return names;
    const GameList& list = flow->gameList();
    for (const std::string& package : list.getPackagesInOrder()) {
        const LogicEpisode* episode = list.findPackage(package);
        if (episode && !episode->saveName.empty()) names.insert(episode->saveName);
    }
    return names;
}

// Why the file would not be read back by the reader of its kind (an episode
// save by the save reader, any other XML file by the checked XML reader, a
// JSON file by the JSON reader), or "" when it would. A file its reader
// refuses is one the game would start anew: a copy holding it costs the
// player that part of the progress.
std::string savedFileDamage(const std::string& name, const std::string& text,
                            const std::set<std::string>& episodeSaves) {
    if (episodeSaves.count(name)) {
        const std::string damage = Game::saveTextDamage(text);
        return damage.empty() ? damage : "as an episode save " + damage;
    }
    if (endsWith(name, ".json")) {
        JsonDocument document(text);
        return *document.errorMessage() ? std::string("does not read as JSON") : std::string();
    }
    TiXmlDocument document;
    return xmlParseText(&document, text) ? std::string() : std::string("does not read as XML");
}

struct RestoredFile {
    std::string path;
    std::string bytes;
};

struct ReplacedFile {
    std::string path;
    bool existed = false;
    std::string bytes;
};

} // namespace

std::unique_ptr<unsigned char[]> Application::packSaveArchive(const std::vector<std::string>& fileNames,
                                                              uint32_t* outSize, bool includeText) {
    if (!outSize) return nullptr;
    *outSize = 0;
    Device* device = getDevice();
    std::unique_ptr<MemoryZip> zip = MemoryZip::create();
    // Saves still waiting in the writer belong in the archive.
    m_writer->flush();
    const std::set<std::string> episodeSaves = episodeSaveNames(getGameFlow());
    size_t entries = 0;
    for (const std::string& name : fileNames) {
        if (!isArchivedSaveName(name, includeText) || isDeviceLocalFile(name)) continue;
        std::string bytes;
        if (!device || !device->readDocument(dataPath(name), bytes)) continue;
        // A file no reader takes would make the whole copy one that no
        // restore takes.
        const std::string damage =
            endsWith(name, ".txt") ? std::string() : savedFileDamage(name, bytes, episodeSaves);
        if (!damage.empty()) {
            logMessage(OF_WARNING, "save archive: \"%s\" %s; left out", name.c_str(), damage.c_str());
            continue;
        }
        if (entries == kMaxSaveArchiveEntries) {
            logMessage(OF_ERROR, "save archive: the folder holds more than %zu save files; nothing packed",
                       kMaxSaveArchiveEntries);
            return nullptr;
        }
        // The archive goes to the cloud; the settings' secrets stay here.
        if (dataPath(name) == userConfigPath()) bytes = withoutSecretSettings(bytes);
        if (zip->addEntry(name, bytes.data(), bytes.size()))
            ++entries;
        else
            logMessage(OF_WARNING, "save archive: \"%s\" left out", name.c_str());
    }
    // An archive without entries would replace a good cloud copy with
    // nothing.
    if (entries == 0) {
        logMessage(OF_ERROR, "save archive: no save file could be read; nothing packed");
        return nullptr;
    }
    size_t size = 0;
    std::unique_ptr<unsigned char[]> bytes = zip->finish(size);
    if (!bytes || size > UINT32_MAX) return nullptr;
    *outSize = static_cast<uint32_t>(size);
    return bytes;
}

bool Application::restoreSaveArchive(const void* buffer, size_t length) {
    if (!buffer || length == 0) return false;
    // Every entry is read and checked before anything is written, so a bad
    // archive leaves the player's progress exactly as it was.
    std::unique_ptr<MemoryZip> zip = MemoryZip::open(buffer, length);
    std::vector<RestoredFile> files;
    const std::set<std::string> episodeSaves = episodeSaveNames(getGameFlow());
    size_t total = 0;
    size_t entries = 0;
    size_t size = 0;
    std::string name;
    while (std::unique_ptr<unsigned char[]> bytes = zip->readEntry(size, name)) {
        const char* refusal = nullptr;
        if (++entries > kMaxSaveArchiveEntries)
            refusal = "is past the most entries an upload packs";
        else if (name.find('/') != std::string::npos || !MemoryZip::isPlainEntryName(name))
            refusal = "is not a plain file name";
        else if (!isArchivedSaveName(name, true))
            refusal = "is not a kind of file the save archive holds";
        else if (size > kMaxSaveEntrySize)
            refusal = "is too large";
        else if (size > kMaxSaveArchiveSize - total)
            refusal = "makes the archive too large";
        else if (std::any_of(files.begin(), files.end(),
                             [&](const RestoredFile& file) { return file.path == dataPath(name); }))
            refusal = "comes twice";
        if (refusal) {
            logMessage(OF_ERROR, "save archive refused, nothing restored: entry \"%s\" %s", name.c_str(), refusal);
            return false;
        }
        if (isDeviceLocalFile(name)) {
            logMessage(OF_NOTICE, "save archive: \"%s\" belongs to the device that packed it; left out", name.c_str());
            continue;
        }
        // Only what an upload packs comes back: a text file (the settings
        // with their server addresses and goods, the slot log) never does.
        if (!isArchivedSaveName(name, false)) {
            logMessage(OF_NOTICE, "save archive: \"%s\" is no file an upload packs; left out", name.c_str());
            continue;
        }
        std::string text(reinterpret_cast<const char*>(bytes.get()), size);
        const std::string damage = savedFileDamage(name, text, episodeSaves);
        if (!damage.empty()) {
            logMessage(OF_ERROR, "save archive refused, nothing restored: entry \"%s\" %s", name.c_str(),
                       damage.c_str());
            return false;
        }
        total += size;
        files.push_back({dataPath(name), std::move(text)});
    }
    if (files.empty()) {
        logMessage(OF_ERROR, "save archive refused, nothing restored: it is damaged or empty");
        return false;
    }
    Device* device = getDevice();
    if (!device) return false;

    // A routine save landing after the restore would undo part of it.
    m_writer->flush();
    std::vector<ReplacedFile> replaced;
    for (const RestoredFile& file : files) {
        ReplacedFile old;
        old.path = file.path;
        old.existed = device->readDocument(file.path, old.bytes);
        if (device->writeDocument(file.path, file.bytes)) {
            replaced.push_back(std::move(old));
            continue;
        }
        logMessage(OF_ERROR, "save archive: writing \"%s\" failed, the replaced files are put back",
                   file.path.c_str());
        for (auto it = replaced.rbegin(); it != replaced.rend(); ++it) {
            const bool putBack = it->existed ? device->writeDocument(it->path, it->bytes)
                                             : device->deleteFile(it->path);
            if (!putBack) logMessage(OF_ERROR, "save archive: \"%s\" could not be put back", it->path.c_str());
        }
        return false;
    }
    convertSaves(true);
    return true;
}

bool parseLaunchParams(const std::string& text, std::string& id, uint32_t& number, std::string& params) {
    JsonDocument document(text);
    JsonValue game = document.child("pellix");
    if (!game.isValid() || game.type() != JSON_OBJECT) return false;
    JsonValue idValue = game.child("id");
    if (!idValue.isValid() || idValue.type() != JSON_STRING) return false;
    id = idValue.asString();

    JsonValue numberValue = game.child("number");
    if (!numberValue.isValid()) numberValue = game.child("n");
    number = 0;
    const JsonType kind = numberValue.type();
    const std::string digits =
        (kind == JSON_STRING || kind == JSON_INT || kind == JSON_INT64) ? numberValue.toString("") : std::string();
    if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos) {
        const char* end = nullptr;
        number = scanULong32(digits.c_str(), &end, 10);
    }

    JsonValue paramsValue = game.child("params");
    if (!paramsValue.isValid()) paramsValue = game.child("p");
    params = paramsValue.isValid() ? paramsValue.write() : std::string();
    return true;
}

Application* getApplication() { return g_application.load(std::memory_order_acquire); }

namespace {

// The social network's boxes: a text key and the caption of the one button.
void showSocialBox(const std::string& textKey, const std::string& buttonKey) {
    if (Application* application = getApplication())
        application->showMessageBoxSimple(textKey, nullptr, 0, buttonKey, std::string());
}

// The browser windows' failures of navigation, in the game's own box.
void showBrowserBox(const std::string& text) {
    if (Application* application = getApplication())
        application->showMessageBoxSimple(text, nullptr, 0, "DISMISS", std::string());
}

}  // namespace

void Application::postCompletionStory(const std::string& kind, const std::string& objectId) {
    postOpenGraphComplete(kind, objectId);
}

void Application::postAchievementStory(const std::string& id) { postOpenGraphAchievement(id); }

void setApplication(Application* application) {
    g_application.store(application, std::memory_order_release);
    setSocialMessageBox(&showSocialBox);
    HTMLWindow::setMessageBox(application ? HTMLWindow::MessageBox(&showBrowserBox) : HTMLWindow::MessageBox());
    setAppServices(application);
    setMediaServices(application);
    setGameServices(application);
    setUiServices(application);
    setShopServices(application);
    setBoxServices(application);
    setWidgetServices(application);
    setMenuServices(application);
    setOnlineServices(application);
    setScreenServices(application);
}
