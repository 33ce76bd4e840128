#pragma once
// The one object that holds the running game together. The platform
// application creates it after installing the Device, publishes it with
// setApplication and deletes it at shut-down. Only the platform layer above
// it reaches it through getApplication(); every library below reaches what it
// needs of it through the services it implements for each of them (settings,
// folders and clock; pictures, fonts and sounds; the model's boxes; the
// screens; the shop's goods, purchases and boxes; the widgets' pictures and
// lists; the menus' commands and reloads; the cloud and the save archive;
// the edition's hooks of the play screens), which setApplication installs.

#include "core/MainThreadQueue.h"
#include "screens/SetupQueue.h"
#include "core/AppServices.h"
#include "core/ConfigurationProvider.h"
#include "core/EventListener.h"
#include "core/Networking.h"
#include "core/TimerListener.h"
#include "core/SchedulerTime.h"
#include "game/GameFlow.h"
#include "game/GameServices.h"
#include "utils/ofTypes.h"
#include "media/MediaServices.h"
#include "media/MusicManager.h"
#include "media/SoundLoader.h"
#include "ui/ChangeWidgetController.h"
#include "promo/FeaturedManager.h"
#include "promo/UniverseManager.h"
#include "promo/VideoAdManager.h"
#include "shop/BoxServices.h"
#include "shop/CommodityManager.h"
#include "shop/ShopServices.h"
#include "core/Command.h"
#include "ui/DialogDelegate.h"
#include "ui/DialogManager.h"
#include "core/IUpdatable.h"
#include "core/SimpleMessageQueue.h"
#include "core/StringStringProperty.h"
#include "ui/UiServices.h"
#include "ui/Widget.h"
#include "utils/AffineTransform.h"
#include "menus/MenuServices.h"
#include "online/OnlineServices.h"
#include "screens/ScreenServices.h"
#include "widgets/WidgetServices.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

class FullscreenPromoBox;
class AchievementsMng;
class AutoAction;
class BackgroundWriter;
class CheatCodes;
class CloudManager;
class Config;
class GameAnalytics;
class GroupImagesManager;
class ImageManager;
class IPellixGame;
class InAppManager;
class LocalNotificationScheduler;
class Localization;
class QuoteTable;
class RemoteNotificationManager;
class StatisticsManager;
class YMessageBoxManager;
class NotificationMng;
class NotificationWidget;
class Dialog;
class ElementImagesManager2;
class Layout;
class LayoutManager;
class FontManager;
class YMessageBox;

class Application : public IUpdatable,
                    public SetupQueue<Application>,
                    public NetworkingDelegate,
                    public ConfigurationProvider,
                    public CommandHandler,
                    public ChangeWidgetControllerDelegate,
                    public DialogLayoutDelegate,
                    public DialogDelegate,
                    public TimerListener,
                    public EventListener,
                    public StringStringProperty,
                    public AppServices,
                    public MediaServices,
                    public GameServices,
                    public UiServices,
                    public ShopServices,
                    public BoxServices,
                    public WidgetServices,
                    public MenuServices,
                    public OnlineServices,
                    public ScreenServices {
public:
    // Makes the element images, the group images and the message boxes,
    // becomes its screen switcher's delegate and listens for the aspect
    // changes, in-app purchases and the return from a reaction. Everything
    // else it owns stays null until the step that creates it.
    Application();
    // Leaves the event bus first, then deletes only the managers that exist;
    // saves nothing.
    ~Application() override;

    // One frame, main thread. Work handed over by other threads runs first.
    // Until loading has finished with no step left queued only the screen
    // switcher, the overlay and the queued loading steps advance; after that
    // also the dialogs, the goods, the timers, the settings download and
    // save and the music.
    void update(double& elapsedMs) override;
    // One frame's picture: the screens, then the overlay above them, both
    // inside screenTransform, between the post-processing's preparation and
    // its passes.
    void draw();
    // Design space to window pixels: view scale times the point, plus the
    // letterbox offset.
    AffineTransform screenTransform() const;
    // "game_file": the games list; "element_images_file": the element image
    // description in the folder of image set 0 (empty before the image cache
    // exists); any other role: empty.
    std::string getPath(const std::string& role) override;
    // The aspect changes, in-app purchases and the return from a reaction;
    // never consumed, so every other listener hears them too. Only a
    // purchase carrying its JSON document does anything: the starter kit's
    // is recorded.
    bool onEvent(Event* event) override;

    // The settings store; null until the settings are initialised.
    Config* getConfig() const override { return m_config.get(); }
    // Removes the temporary files interrupted writes left in the data folder,
    // then makes a new settings store (dropping an earlier one), fills its
    // defaults, loads the shipped and the player's settings files, counts the
    // launch and stamps the first start. Runs before anything reads a setting.
    void initConfig();
    SchedulerTime& getScheduler() override { return m_scheduler; }
    // The controller of play, part of the application.
    GameFlow* getGameFlow() override { return &m_gameFlow; }
    // The goods catalogue, part of the application; empty until the shop
    // catalogue is loaded.
    CommodityManager* getCommodityManager() override { return &m_commodityManager; }
    // The same catalogue as the layers below the shop see it.
    Goods* getGoods() override;
    // Work that worker threads hand to the main thread.
    MainThreadQueue& getMainThreadQueue() override { return m_mainThreadQueue; }
    SimpleMessageQueue& getMessageQueue() override { return messageQueue; }
    int64_t currentTime() const override { return now; }
    // Main thread, once per frame: runs the tasks posted since the last call.
    void runMainThreadTasks();
    // Writes the player's files off the main thread; started with the
    // application, installed for the lower layers, stopped after the last
    // owner of a file has saved.
    BackgroundWriter& getWriter() { return *m_writer; }

    // Folders are stored without trailing "/" characters.
    void setResourceFolder(const std::string& path);
    void setDataFolder(const std::string& path);
    const std::string& getResourceFolder() const { return m_resourceFolder; }
    const std::string& getDataFolder() const { return m_dataFolder; }

    // The resource folder followed by the relative path, with a "/" between
    // them unless the path is empty or already starts with "/" or "\".
    std::string resourcePath(const std::string& relative) const override;
    // The data folder joined with the relative path by exactly one "/".
    std::string dataPath(const std::string& relative) const override;
    // The path under the current language's folder of "localization/" (the
    // English one while no localisation exists).
    std::string localizedPath(const std::string& relative) const override;
    // The documents folder joined with the path; the data folder while no
    // documents folder is set (always, in this build).
    std::string documentsPath(const std::string& relative) const override;
    // Where the player's settings file lives.
    std::string userConfigPath() const;
    // The picture path in the image folder of a resolution set:
    // "<resource root>/resolution/<folder of the set>/<relative>", no doubled "/".
    std::string imagePath(const std::string& relative, int setIndex = 0) const override;
    // The layout folder of the design aspect: "<resource root>/aspect/<aspect>/<relative>",
    // no doubled "/" (a leading "/" of the relative path is the folder's own root).
    std::string aspectPath(const std::string& relative) const override;
    // The design aspect's folder name, "1024x768" until start-up chooses one.
    // A name that reads as a width and a height sizes the overlay to them.
    void setAspect(const std::string& aspect);
    const std::string& getAspect() const { return m_aspect; }

    // Makes the picture cache (dropping an earlier one), whose loader thread
    // starts at once. Part of the first initialisation.
    void createImageManager();
    // Null until createImageManager.
    ImageManager* getImageManager() const override { return m_imageManager.get(); }
    // The named fonts of the current language; null until one is installed.
    FontManager* getFontManager() const override { return m_fontManager.get(); }
    void setFontManager(std::unique_ptr<FontManager> fonts);
    // The pictures of element icons and of groups; made empty with the
    // application and loaded at their first use on the main thread (the
    // main menu shows none, so a start keeps their atlases out of memory).
    ElementImagesManager2* getElementImagesManager() const override;
    GroupImagesManager* getGroupImagesManager() const override;

    // The managers made while loading: each is null until then, and the
    // device-dependent notification managers stay null where the device has
    // no such notifications.
    Localization* getLocalization() const { return m_localization.get(); }
    QuoteTable* getQuoteTable() const override { return m_quotes.get(); }
    CloudManager* getCloudManager() const override { return m_cloudManager.get(); }
    StatisticsManager* getStatisticsManager() const { return m_statistics.get(); }
    AchievementsMng* getAchievementsMng() const override { return m_achievements.get(); }
    RemoteNotificationManager* getRemoteNotificationManager() const { return m_remoteNotifications.get(); }
    LocalNotificationScheduler* getLocalNotificationScheduler() const { return m_localNotifications.get(); }
    InAppManager* getInAppManager() const override { return m_inAppManager.get(); }
    // Replaces the in-app manager (dropping an earlier one).
    void setInAppManager(std::unique_ptr<InAppManager> manager);
    // The purchase wait screen: shown unless it shows already; hidden only
    // when it is the one showing.
    void showPurchaseWaitScreen() override;
    void hidePurchaseWaitScreen() override;
    AutoAction* getTimedSale() const override { return m_timedSale.get(); }
    // Replaces the timed sale (dropping an earlier one).
    void setTimedSale(std::unique_ptr<AutoAction> sale);
    GameAnalytics* getGameAnalytics() const { return m_analytics.get(); }
    // The edition's game object ("current_game"); null until loading makes it.
    IPellixGame* getCurrentGame() const { return m_currentGame.get(); }
    // The edition's hooks for the play screens; nothing without an edition.
    void onReactionPerformed() override;
    bool hasPlanetNews() override;
    // Makes the edition's game object through its factory key and starts it;
    // logs and leaves it null when the key makes none. A second call does
    // nothing.
    void createCurrentGame();
    // The edition's reminders, when it has an edition's game object.
    void scheduleEditionNotifications() override;
    // The hidden developer actions (an empty table in a player's build).
    CheatCodes& getCheatCodes() { return *m_cheatCodes; }
    void enterCheatSequence(const std::vector<int32_t>& entered, const std::vector<int32_t>& reference) override;
    // remoteNotificationState of this application.
    int bonusNotificationsState() const override;
    // Parts of the application.
    FeaturedManager& getFeaturedManager() override { return m_featured; }
    UniverseManager& getUniverseManager() override { return m_universe; }
    VideoAdManager& getVideoAdManager() { return m_videoAds; }

    // --- Notification log, screen changes and message boxes ---

    // The notification log; null until loading has made it.
    NotificationMng* getNotificationMng() const override { return m_notificationMng.get(); }
    // The model's box: the default box or that of its layout file, answered
    // through its callback by a delegate the box owns.
    void showGameMessage(GameMessage message) override;
    void setNotificationMng(std::unique_ptr<NotificationMng> log);

    // Asks the main screen switcher for the screen. "back" goes back while
    // the switcher keeps its back stack and is ignored otherwise.
    void changeLayout(const std::string& layout, const std::string& transition = std::string()) override;
    // What the game model asks of sounds, pictures and screens.
    void playSound(const std::string& name) override;
    void preloadImage(const std::string& path) override;
    void purgeUnusedScreens() override;
    // The model's social stories go to the social request queue.
    void postCompletionStory(const std::string& kind, const std::string& objectId) override;
    void postAchievementStory(const std::string& id) override;

    // The cache of message boxes by layout file, made with the application.
    // Its free boxes are deleted when the window loses focus.
    YMessageBoxManager* getMessageBoxManager() const override { return m_messageBoxManager.get(); }
    // The box filled with the message (an empty one keeps the box's own)
    // and its captions, queued on the application's dialog queue with the
    // delegate and tag. One caption goes on the middle button; two go on the
    // left and the right button. The box is returned; null, logged, without
    // one.
    YMessageBox* fillMessageBox(YMessageBox* box, DialogDelegate* delegate, int32_t tag, const std::string& text,
                                const std::string& leftCaption, const std::string& rightCaption) override;
    // The same with the cache's default box, its price cleared. The box is
    // the cache's and is reused once it has left the screen: a delegate it
    // should own is handed to it with adoptDelegate.
    YMessageBox* showMessageBox(DialogDelegate* delegate, int32_t tag, const std::string& text,
                                const std::string& leftCaption, const std::string& rightCaption) override;
    YMessageBox* showMessageBoxSimple(const std::string& text, DialogDelegate* delegate, int32_t tag,
                                      const std::string& leftCaption, const std::string& rightCaption) override;
    // The same with the cache's box of that layout file.
    YMessageBox* showBuyInAppBox(const std::string& layoutFile, const std::string& text, DialogDelegate* delegate,
                                 int32_t tag, const std::string& leftCaption, const std::string& rightCaption) override;

    // --- Screens, dialogs and the overlay ---

    // Makes the screen registry (dropping an earlier one) and reads
    // "layouts.xml" of the aspect folder into it. Part of the first
    // initialisation.
    void loadLayouts();
    // Null until loadLayouts.
    LayoutManager* getLayoutManager() const override { return m_layoutManager.get(); }
    // The screen switcher's questions, answered by the registry; null or
    // nothing without one. Acquire and get first give a screen the layout
    // file waiting for it in pendingLayoutFiles, once.
    Layout* acquireLayout(const std::string& name);
    Layout* getLayout(const std::string& name);
    void releaseLayout(const std::string& name);
    // The main screen switcher; the application is its delegate. Its owner
    // updates and draws it once per frame.
    ChangeWidgetController& getChangeWidgetController() override { return m_layoutSwitcher; }
    // The name of the screen being shown (the new one from the moment a
    // change starts).
    const std::string& currentLayoutName() const override { return m_layoutSwitcher.getCurrentName(); }
    std::deque<std::string>* backStack() override { return &m_layoutSwitcher.backStack; }
    // The live screen of that name; null without a registry or while that
    // screen is not held. Dialog queues wait while it is null.
    Layout* currentLayout() const override;
    // The two facts that keep input from the screens: a screen change is
    // queued, or a transition is still running.
    bool layoutChangeQueued() const { return m_layoutSwitcher.hasRequests(); }
    bool layoutTransitionRunning() const { return m_layoutSwitcher.isTransitionRunning(); }
    // Screens are deleted only while the switcher is idle with nothing to
    // preload, so no change ever runs on a deleted screen; false (logged)
    // otherwise.
    bool purgeUnusedLayouts() override;
    bool purgeAllLayoutsExcept(const Layout* keep) override;

    // The switcher's delegate: "cur_layout" names the screen becoming current
    // and "event_layout_will_change" / "event_layout_did_change" are sent with
    // the application as sender and the screen (a Layout, or nothing) as
    // parameter.
    void layoutChangeStarted(ChangeWidgetController* controller, const std::string& name) override;
    void layoutChangeFinished(ChangeWidgetController* controller, const std::string& name) override;
    Widget* getLayout(ChangeWidgetController* controller, const std::string& name) override;
    Widget* acquireLayout(ChangeWidgetController* controller, const std::string& name) override;
    void releaseLayout(ChangeWidgetController* controller, const std::string& name) override;

    // The commands of layouts and code that name no handler, compared in a
    // fixed order; each answers its own result and an unknown name false.
    // A command that names a game the games list lacks, or needs a current
    // game when there is none, logs and answers false.
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;
    // Asks for "MainMenu" unless it is the current screen.
    void gotoMainMenu();
    // When the game's episode asks for a first showing of the planet, leaves
    // exactly one "firstShowPlanet" message for "game_layout" to take.
    void onFirstShowPlanet(const std::string& gameName) override;

    // The queue of the global dialogs (every message box), opened on the
    // overlay. Its owner updates it once per frame.
    DialogManager& getDialogManager() { return m_dialogManager; }
    // Queues the dialog there, opened on the overlay.
    void queueGlobalDialog(Dialog* dialog, DialogDelegate* delegate, int32_t tag) override;
    // Adds the dialog to the overlay at z 0.
    void openDialog(Dialog* dialog, int32_t tag) override;
    // Detaches a dialog opened on the overlay, without deleting it.
    void closeDialog(Dialog* dialog, int32_t tag) override;
    // The dialogs open on the overlay, oldest first, deleted ones left out.
    std::vector<Dialog*> openDialogs() override;

    // Asks the player whether to leave, once: a yes/no box with one of the
    // "MESSAGEBOX_EXIT_GAME" texts; "yes" exits through the device, a cancel
    // allows a new box.
    void showExitDialog() override;
    // The application's own boxes: tag 1 restores purchases on "yes", tag 2
    // is the exit box, tag 3 opens the rating page on any answer but a
    // cancel.
    void dialogDidShow(Dialog* dialog, int32_t tag) override;
    void dialogDidClose(Dialog* dialog, int32_t tag) override;

    // --- Sounds and music ---

    SoundLoader& getSoundLoader() override { return m_soundLoader; }
    MusicManager& getMusicManager() override { return m_musicManager; }
    // Loading step: the sound table and the music from the resource root,
    // then the sound, voice and music switches from the player's options.
    // The sound factory is installed before.
    void loadSounds();
    // Main thread: loads the element pictures now unless they are (their
    // first use does it as well).
    void loadElementImages() override;
    // Loader thread: reads which pictures the group and element
    // descriptions name, so that decodeIconPicturesAhead needs no file.
    void readIconPicturePaths();
    // Main thread: has the image loader decode the group and element
    // pictures in the background, once, unless they are loaded already; a
    // screen past the main menu asks, ahead of its first use of them.
    void decodeIconPicturesAhead();
    // Loading steps the setup queue runs one per call, in this order: the
    // characters the loaded texts use (into glyphSet), the quotes and
    // messages of the language, and the small font made of exactly those
    // characters.
    void collectGlyphs() override;
    void loadQuotes() override;
    void createSmallFont() override;
    // The same work a frame at a time, for the loading queue: collectGlyphs
    // is loadTextLanguage followed by kGlyphSlices calls of collectGlyphSlice
    // (each gathers the characters of a share of the texts), and
    // createSmallFont is beginSmallFont, one buildNextSmallFont per font and
    // finishSmallFont, which swaps the whole set in. Until then screens see
    // the fonts there were before.
    static constexpr size_t kGlyphSlices = 4;
    void loadTextLanguage();
    void collectGlyphSlice();
    void beginSmallFont();
    void buildNextSmallFont();
    void finishSmallFont();
    // --- Input, focus and back (main thread, design coordinates) ---

    // The overlay sees every pointer event first; the screen gets it only
    // while the overlay has no child and no screen change is queued or
    // running.
    void onTouchDown(const ofPoint& point);
    void onTouchMoved(const ofPoint& point);
    void onTouchUp(const ofPoint& point);
    void onMouseMoved(const ofPoint& point);
    void onTouchesBegan(const TouchMap& touches);
    // x is the pointer's x, y the wheel step. The overlay's children do not
    // hold it back; only the overlay taking it does.
    void onMouseWheel(const ofPoint& step);
    // The back key: cancels the global box being shown, else the current
    // screen's back, unless a change runs, the screen has a dialog open or
    // it is the planet before its intro.
    void onBack();
    // The window lost or regained the focus. Each runs whole under focusLock;
    // one raised from inside either (by a listener) returns at once. A loss
    // saves the settings, writes out every save handed over, stops the music
    // and frees caches and sounds; a return restores the music switch,
    // counts an activation and asks for the reward once.
    void onFocusLost();
    void onFocusGained();
    // Counts an activation once: the session number, its start time, a save.
    void countSession();
    // Queued by a focus return that came before the local notifications
    // existed.
    void cancelLocalNotificationsStep();

    // --- Game server ---

    // Makes the game-server client (dropping an earlier one) and lets the
    // settings store ask it for a new download. Part of the first
    // initialisation, after initConfig.
    void createNetworking();
    Networking* getNetworking() const override { return m_networking.get(); }
    // Main thread. A settings reply is parsed into the store (an empty text
    // changes nothing), the store is saved, the bonus packs it holds are read
    // again, a PIN reset it asks for is applied and "event_config_file_update"
    // sent. Lines that would set what the player owns (goods' quantities,
    // purchase records, "options_*", secrets) are skipped and logged.
    void onConfigReceived(std::string text) override;
    // Lets the game server's rewards show in the reward box. Their goods
    // were given when the reply came, so showing gives nothing again.
    void installRewardPresenter();
    Networking::RewardPresenter rewardPresenter();
    // The featured-banner list; dropped, as this build shows no banners.
    void onStartGameResponse(std::string body) override;
    uint32_t startGameProgress() override;
    // The reward timer: asks the game server for a reward.
    void onTimer(double& elapsed) override;
    // The frame's share of the periodic settings download: once
    // "config_update_time" seconds (0: never) have passed, asks again.
    // Without a settings store the time keeps adding up.
    void advanceSettingsDownload(double elapsedMs);

    // A higher "server_pincode_reset" than "local_pincode_reset" clears the
    // PIN and catches the local counter up, so one reset is applied once.
    void checkPinReset();
    // The sound, voice and music switches follow "options_sound",
    // "options_voice" and "options_music".
    void applySoundOptions() override;
    // Brings the player's saves up to date through the edition's save
    // converter (its restore step too when afterRestore is set); without a
    // PIN, the kids-safe lock goes off.
    void convertSaves(bool afterRestore);

    // --- Save archive ---

    // The player's files of the list as one zip archive, entry names exactly
    // as listed: ".xml" and ".json" files, ".txt" files only with
    // includeText, nothing else and no name under 5 characters. This
    // device's statistics queue, banner and promotion caches, orders and
    // offers stay out, and a restore leaves them as they are. Files that
    // cannot be read, or that the reader of their kind would refuse, are left
    // out. Null (size 0) without outSize, when the archive cannot be made or
    // when more than kMaxSaveArchiveEntries files would go in.
    std::unique_ptr<unsigned char[]> packSaveArchive(const std::vector<std::string>& fileNames, uint32_t* outSize,
                                                     bool includeText) override;
    // Writes every entry of an archive into the data folder, then converts
    // the saves. All or nothing: the archive is checked whole first (plain
    // file names of the kinds packing makes, the entry count, sizes, CRCs,
    // and each file read by the reader of its kind: the episode save reader,
    // the checked XML reader, the JSON reader) and a write that
    // fails midway puts back what it replaced. Only the names an upload
    // packs are written: text files (the settings among them) and this
    // device's files are left out. True when everything landed.
    bool restoreSaveArchive(const void* buffer, size_t length) override;
    // What one restored entry and a whole restore may hold.
    static constexpr size_t kMaxSaveEntrySize = 8u * 1024 * 1024;
    static constexpr size_t kMaxSaveArchiveSize = 64u * 1024 * 1024;
    // The most files an upload packs, and so the most entries a restore
    // takes. A player's folder holds one save per episode and a dozen more
    // files; a copy with thousands of entries was made by no upload, and
    // restoring it would fill the folder past what the next upload can carry.
    static constexpr size_t kMaxSaveArchiveEntries = 256;

    // --- Start-up and loading ---

    // Main thread, once, after the window, its GL context and the folders
    // exist: the game-server client, the settings, the image cache, the
    // layout and image folders that fit the window, the fonts, the screens
    // and the download manager.
    void init();
    // The layout folder nearest the window's aspect fixes the design size.
    void chooseAspect();
    // The image set of the design aspect that covers the window, its
    // fallback sets and the content scale. After chooseAspect.
    void chooseResolution();
    // Smaller pictures for the device model named in the image folder's list.
    void loadShrinkList();
    // The font table of the image folder, rasterised at the view scale
    // rounded up (at least 1).
    void loadFontConfig();

    // Everything the game needs after the window exists, announced as
    // progress from 0 to 1. On the loader thread, steps that touch goods, the
    // game model, saves, dialogs or screens are handed to the main thread one
    // at a time, and loading waits for each; GL-bound steps are queued on the
    // setup queue. Called on the main thread it runs every step there. Stops
    // between steps once stopLoader is called.
    void load();
    // Sends "event_application_progress_loading" with {"val":<fraction>}.
    void setLoadingProgress(float fraction);
    // Loading steps.
    void initFeaturedManager();
    // What the promotion manager is made with: its address, the request's
    // parts and the statistics queue.
    void setPromoEnvironment();
    void loadUniverse();
    // The shop's "commodities.xml", then every "*_commodities.xml" of its
    // listing, then the bonus packs the settings hold.
    void loadCommodities();
    void createNotificationMng();
    void createStatistics();
    void createAchievements();
    void createCloudManager();
    // Main thread: loads the group pictures now unless they are.
    void loadGroupImages();
    void createAutoAction();
    void createInAppManager();
    void loadNotifications();
    // Loading step: the video ads' list of the current language.
    void loadVideoAds(const std::string& listPath);
    // Runs load on the loader thread with the setup queue deferring its
    // steps; the queue runs steps at once again when loading has ended.
    void startLoader();
    // Main thread: ends loading after its current step (a wait for the main
    // thread ends at once) and joins the thread. Safe to call at any time.
    void stopLoader();
    // Loading has been started on the loader thread and has not returned.
    bool loaderRunning() const;

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // --- State, in construction order ---
    //
    // Owned managers are deleted by the destructor, each only when it exists,
    // before any part below goes; the parts go in the reverse of this order.

private:
    // First, so they outlive everything below: the game flow's light timer,
    // the achievements countdown and the game-server client leave the
    // scheduler when they go; work handed to the main thread may point at any
    // member and is dropped with the queue, never run; the writer outlives the
    // last owner of a file and reports failures to the queue.
    SchedulerTime m_scheduler;
    MainThreadQueue m_mainThreadQueue;
    std::unique_ptr<BackgroundWriter> m_writer;

public:
    // 0 none; 1 leaves out the aspect folders of aspect at most 1, 2 those
    // above 1.
    int32_t orientationRestriction = 0;

private:
    std::unique_ptr<LayoutManager> m_layoutManager;
    std::unique_ptr<FontManager> m_fontManager;
    std::unique_ptr<ImageManager> m_imageManager;
    std::unique_ptr<Config> m_config;
    // Published as the process-wide localisation while it lives.
    std::unique_ptr<Localization> m_localization;
    std::unique_ptr<QuoteTable> m_quotes;
    ChangeWidgetController m_layoutSwitcher;
    std::unique_ptr<GroupImagesManager> m_groupImages;
    std::unique_ptr<ElementImagesManager2> m_elementImages;

public:
    // Named messages between game logic and screens ("firstShowPlanet",
    // "intermediate_" keys, the "add_message" command).
    SimpleMessageQueue messageQueue;

private:
    std::unique_ptr<Networking> m_networking;
    FeaturedManager m_featured;
    GameFlow m_gameFlow;
    CommodityManager m_commodityManager;
    std::unique_ptr<CloudManager> m_cloudManager;
    std::unique_ptr<StatisticsManager> m_statistics;
    std::unique_ptr<AchievementsMng> m_achievements;
    UniverseManager m_universe;

public:
    // The milliseconds of queued loading steps run per frame.
    uint32_t stepBudgetMs = kSetupStepBudgetMs;

private:
    std::string m_dataFolder;
    std::string m_resourceFolder;
    std::string m_documentsFolder;
    SoundLoader m_soundLoader;
    MusicManager m_musicManager;

public:
    // Seconds since 1970, stamped from the system clock.
    int64_t now = 0;

private:
    std::string m_aspect = "1024x768";

public:
    // Screen name -> the layout file it is to read next time it is fetched
    // (an episode may bring its own file for a shared screen).
    std::map<std::string, std::string> pendingLayoutFiles;
    // This activation has been counted.
    bool activationCounted = false;

private:
    DialogManager m_dialogManager;
    std::vector<WidgetHandle<Dialog>> m_openDialogs;
    // The timer scheduler belongs here in the order of the parts; it is
    // declared first instead (above).
    std::unique_ptr<YMessageBoxManager> m_messageBoxManager;
    std::unique_ptr<NotificationMng> m_notificationMng;

public:
    // Drawn and fed input above every screen; global dialogs and overlay
    // widgets are its children. The design screen's size.
    Widget overlay;

    // The popup of the notification log, over whichever screen is shown, so
    // that an achievement or an unlock is told where it was earned: made on
    // first use, updated every frame once loading has finished, drawn
    // between the screens and the overlay. It takes a pointer press only on
    // itself while it shows a notification.
    NotificationWidget* toastPopup();
    // Moves the popup to the place the current screen names for it, then
    // updates it.
    void updateToasts(double& elapsedMs);
    // Moves the popup to the place the screen names for it, "x,y" in design
    // units by its property "notification_place", else to where the popup's
    // own layout puts it.
    void placeToast(Layout* screen);

private:
    bool toastTakes(const ofPoint& point) const;
    std::unique_ptr<NotificationWidget> m_toasts;
    // Where the popup's own layout puts it, for screens that name no place.
    ofPoint m_toastHome;
    // The screen the popup was last placed for: it moves again only when the
    // screen changes, not every frame.
    WidgetHandle<Layout> m_toastScreen;
    bool m_toastPressed = false;

    std::unique_ptr<RemoteNotificationManager> m_remoteNotifications;

public:
    double settingsDownloadElapsedMs = 0.0;

private:
    std::unique_ptr<LocalNotificationScheduler> m_localNotifications;
    std::unique_ptr<InAppManager> m_inAppManager;

public:
    // Loading has finished; boxes go back to the cache only from then on.
    bool loadingFinished = false;
    bool isLoadingFinished() const override { return loadingFinished; }
    // The characters the loaded texts use, one UTF-8 character each.
    std::set<std::string> glyphSet;
    // Where the next glyph slice starts, and how many texts a slice takes.
    size_t m_nextGlyphText = 0;
    size_t m_glyphSliceSize = 0;
    // Taken by the focus handlers, which may take it again inside; the setup
    // queue's lock may be taken while it is held, never the other way round.
    std::recursive_mutex focusLock;
    // 0 idle, 1 regaining focus, 2 losing focus.
    int32_t focusState = 0;
    // 1 once launch parameters were received.
    int32_t launchSource = 0;
    // The setting "lost_focus_type", copied each time focus returns.
    uint32_t lostFocusType = 0;
    // From initialisation to the end of the first full frame.
    bool firstRunFrame = false;
    // From a focus regain to the end of the next full frame.
    bool returnedFromBackground = false;

private:
    // Launch parameters kept until the remote notifications exist.
    std::string m_pendingLaunchParams;

public:
    // The exit box is asked for or open.
    bool exitBoxShown = false;

private:
    std::unique_ptr<AutoAction> m_timedSale;
    // A screen change finished: unused pictures go once the switcher idles.
    bool m_purgePicturesWhenIdle = false;

public:
    // Whether loading asks the game server for settings; the platform
    // application may change it before loading starts.
    bool requestSettingsAtStart = true;

private:
    VideoAdManager m_videoAds;
    std::unique_ptr<GameAnalytics> m_analytics;
    std::unique_ptr<CheatCodes> m_cheatCodes;
    std::unique_ptr<FullscreenPromoBox> m_fullscreenPromoBox;
    std::unique_ptr<IPellixGame> m_currentGame;

public:
    // The design-space point of the last touch, move or hover; the wheel goes
    // to the widgets under it.
    ofPoint lastPointerPosition;
    ofPoint pointerPosition() const override { return lastPointerPosition; }

    // --- Texts, links, launch parameters and sessions ---

    // Every character the fonts draw whatever the texts hold (Latin and
    // Russian letters, digits, punctuation, the currency signs).
    static std::set<std::string> fixedGlyphs();
    // The language of the texts: the wanted one (resolved) when the
    // localisation offers it, else "EN", else the first offered.
    std::string chooseTextLanguage(Localization& localization, const std::string& wanted);
    // Opens the link the localisation keeps under the key and tells
    // "event_wikipedia_click"; nothing for a key without a link.
    void openUrlFromKey(const std::string& key) override;
    // Launch or notification parameters addressed to the game; kept until
    // the remote notifications exist.
    void handleLaunchParams(const std::string& text);
    // Loading step: the remote notifications, where the device has them,
    // then the launch parameters kept for them.
    void createRemoteNotifications();
    const std::string& pendingLaunchParams() const { return m_pendingLaunchParams; }

private:
    // The loader thread and how it waits for the work it hands over.
    bool runOnMainThread(const std::function<void()>& step);
    // Lets the settings store ask the game-server client for a download,
    // whichever of the two was made first.
    void connectConfigRequester();
    bool loaderStopping();
    std::thread m_loaderThread;
    mutable std::mutex m_loaderLock;
    std::condition_variable m_loaderChanged;
    bool m_loaderStopping = false;
    bool m_loaderRunning = false;
    // The group and element pictures (guarded by the loader's lock), and
    // whether they were handed to the image loader already.
    std::vector<std::string> m_iconPictures;
    bool m_iconPicturesQueued = false;
};

// Reads a launch or notification payload addressed to the game:
// {"pellix": {"id": ..., "number"|"n": ..., "params"|"p": ...}}. The number
// is 0 unless it is a whole unsigned decimal number; params is the compact
// JSON text of its value ("" when absent). False without "pellix" or "id".
bool parseLaunchParams(const std::string& text, std::string& id, uint32_t& number, std::string& params);

// The process-wide application; null before the platform application has made
// one and after it is gone. The pointer does not own the application.
// setApplication also installs (or, with null, removes) it as the services of
// every layer below the shell.
Application* getApplication();
void setApplication(Application* application);
