// The options screens over the shipped layouts (the portrait "OptionsPortrait"
// with every pair, the landscape "Options" with its language list) reached
// through the screen switcher, headless with the recording backend, logged
// sounds and the test device's answers; a fixture with the social checks
// as direct children and the purchases pair; a scripted social network.

#include "menus/LayoutOptions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "app/CheatCodes.h"
#include "app/QueuedBoxes.h"
#include "app/RemoteNotificationState.h"
#include "app/ShippedDialogWorld.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/FactoryRegistry.h"
#include "media/Localization.h"
#include "media/SoundFactory.h"
#include "menus/LayoutLanguage.h"
#include "menus/WaitScreen.h"
#include "online/social/SocialHandler.h"
#include "ui/LoggedSounds.h"
#include "ui/LayoutManager.h"
#include "ui/YCheckButton.h"

namespace {

// The answer the scripted network gives to a connection.
struct OptionsNetworkScript {
    // Handed to tell together with text on every answer; in the social test a status of 0 with
    // "connected" settles the check on, while 1, or 0 with "disconnected", settles it off.
    int status = 0;
    std::string text = "connected";
    // When false, connect only counts the call and parks the handler in waiting, so the test can
    // answer later, after another screen has become current.
    bool answerAtOnce = true;
    // Counted across every handler the factory makes, since all of them share this one script; the
    // social test expects three connects from its three cases and one logout.
    int connects = 0;
    int logouts = 0;
    // Set only by a delayed connect and never cleared; it is the only way the test reaches the
    // handler the factory built.
    SocialHandler* waiting = nullptr;
};

// A function-local static, so handlers built by the factory, which the test never holds, read and
// update the same script; SetUp assigns a fresh script before each test so counts and the delayed
// flag do not carry over.
OptionsNetworkScript& networkScript() {
    static OptionsNetworkScript script;
    return script;
}

// Registered under "facebook" in SetUp, so the options screen's social check builds this class;
// its answers come from networkScript() and it always reports itself disconnected.
class OptionsScriptedNetwork : public SocialHandler {
public:
    OptionsScriptedNetwork() : SocialHandler("facebook") {}
    // An immediate answer runs tell and finishRequest inside connect, so by the time click returns
    // the check has already settled and no connection is pending.
    void connect() override {
        ++networkScript().connects;
        if (!networkScript().answerAtOnce) {
            networkScript().waiting = this;
            return;
        }
        tell(networkScript().status, networkScript().text);
        finishRequest();
    }
    void logout(SocialRequestCallback) override { ++networkScript().logouts; }
    bool isConnected() override { return false; }
    // The second half of a delayed connect: the same tell and finishRequest, run whenever the test
    // chooses.
    void answer() {
        tell(networkScript().status, networkScript().text);
        finishRequest();
    }
};

// The widget at a path of names, each found anywhere below the one before.
Widget* childAt(Widget* root, const std::string& path) {
    // Each slash-separated name is searched recursively below the widget found for the one before;
    // for "fieldo/language_RU/ON" that is "fieldo" under root, then "language_RU" under it, then
    // "ON". After the last name, start passes the end and the loop stops; a name that is not found
    // leaves at null, which ends the walk and is returned.
    Widget* at = root;
    size_t start = 0;
    while (at && start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        at = at->findChild(path.substr(start, end - start), true);
        start = end + 1;
    }
    return at;
}

// Records each event as its name and its text, or its name and "-" when the parameter holds no
// text, e.g. "event_change_language EN->RU"; the destructor removes it, so a log on the stack
// leaves no listener behind.
class EventLog : public EventListener {
public:
    explicit EventLog(std::vector<std::string> names) {
        for (const std::string& name : names) EventManager::instance()->addListener(name, this);
    }
    ~EventLog() override { EventManager::instance()->removeListener(this); }
    bool onEvent(Event* event) override {
        const std::string* text = event->parameter.asText();
        lines.push_back(event->name + " " + (text ? *text : std::string("-")));
        return false;
    }
    std::vector<std::string> lines;
};

class OptionsScreenTest : public testing::Test {
protected:
    void SetUp() override {
        // Sounds are logged into sounds as lines such as "sound new_element"; TearDown removes the
        // factory again.
        installSoundFactory(std::make_unique<LoggedSoundFactory>(sounds));
        app().getSoundLoader().load(std::string(PK_TESTS_DIR) + "/menus/fixtures/options/sounds.xml", PK_DATA_DIR);
        // The language tests expect back requests to be queued, and the language test sets this
        // again after each reset of the controller.
        app().getChangeWidgetController().backEnabled = true;
        networkScript() = OptionsNetworkScript();
        // The creator already registered under "facebook", if any, is kept so TearDown can put it
        // back; with none, TearDown erases the entry, leaving the registry as this test found it.
        auto& creators = FactoryRegistry::creators();
        if (creators.count("facebook")) savedFacebook = creators["facebook"];
        FactoryRegistry::registerClass("facebook", &createFactoryObject<OptionsScriptedNetwork>);
    }
    void TearDown() override {
        app().getChangeWidgetController().reset();
        installSoundFactory(nullptr);
        auto& creators = FactoryRegistry::creators();
        if (savedFacebook)
            creators["facebook"] = savedFacebook;
        else
            creators.erase("facebook");
    }

    Application& app() { return world.app(); }
    Config& config() { return *app().getConfig(); }
    CountingDevice& device() { return world.environment.device(); }

    // changeLayout only queues the switch: up to 200 frames of 16 ms run until the switcher names
    // the screen as current, then 50 more let the transition end. A missing screen records a
    // failure and returns null, so callers still need their own ASSERT.
    template <typename T>
    T* open(const std::string& name) {
        app().changeLayout(name);
        for (int i = 0; i < 200 && app().currentLayoutName() != name; ++i) switcherFrame(16.0);
        for (int i = 0; i < 50; ++i) switcherFrame(16.0);
        auto* screen = dynamic_cast<T*>(app().getLayout(name));
        EXPECT_NE(screen, nullptr) << name;
        return screen;
    }
    void switcherFrame(double ms) {
        double elapsed = ms;
        app().getChangeWidgetController().update(elapsed);
    }
    static void frame(Layout* screen) {
        double elapsed = 16.0;
        screen->update(elapsed);
    }
    // Calls the screen's buttonClicked directly instead of clicking the button; the ASSERT returns
    // only from this helper, so a missing button fails the test while the caller goes on.
    static void click(LayoutOptions* screen, const std::string& name) {
        auto* button = dynamic_cast<YButton*>(screen->findChild(name, true));
        ASSERT_NE(button, nullptr) << name;
        screen->buttonClicked(button);
    }
    // A missing child records a failure and counts as hidden.
    static bool shown(Layout* screen, const std::string& name) {
        Widget* child = childAt(screen, name);
        EXPECT_NE(child, nullptr) << name;
        return child && child->isVisible();
    }
    // Each pending switch as "name transition", e.g. "PinCode crossfade".
    std::vector<std::string> requests() {
        std::vector<std::string> out;
        for (const auto& request : app().getChangeWidgetController().pendingRequests())
            out.push_back(request.first + " " + request.second);
        return out;
    }
    // The text keys of the queued message boxes, in the order queuedBoxes gives them.
    std::vector<std::string> boxTexts() {
        std::vector<std::string> out;
        for (const QueuedBox& queued : queuedBoxes(app())) out.push_back(queued.box->textKey());
        return out;
    }

    ShippedDialogWorld world;
    Log sounds;
    // Null when no "facebook" creator was registered before SetUp.
    FactoryCreator savedFacebook = nullptr;
};

TEST_F(OptionsScreenTest, EachPairShowsItsSettingOnTheFrameAfterAClick) {
    auto* screen = open<LayoutOptions>("OptionsPortrait");
    ASSERT_NE(screen, nullptr);
    config().setString(ConfigKey::options_sound, "loud");
    config().setBool(ConfigKey::ad_user_enabled, false);
    frame(screen);
    EXPECT_TRUE(shown(screen, "sound_on")) << "a setting changed elsewhere shows on the next entry";
    screen->leave();
    screen->enter();
    frame(screen);
    EXPECT_FALSE(shown(screen, "sound_on")) << "a word counts as off";
    EXPECT_TRUE(shown(screen, "sound_off"));
    EXPECT_TRUE(shown(screen, "ads_on")) << "shown reversed: offered while advertisements are off";
    EXPECT_FALSE(shown(screen, "ads_off"));

    // Each row clicks the button that shows the current state, so every row depends on those
    // before it; sound_off works because "loud" counts as off. reversed marks the ads pair, whose
    // _on button shows while the setting is off.
    const struct {
        const char* button;
        const char* key;
        const char* pair;
        bool reversed;
    } cases[] = {
        {"sound_off", ConfigKey::options_sound, "sound", false},
        {"voice_on", ConfigKey::options_voice, "voice", false},
        {"notifications_on", ConfigKey::options_notifications, "notifications", false},
        {"vibration_on", ConfigKey::options_vibration, "vibration", false},
        {"ads_on", ConfigKey::ad_user_enabled, "ads", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        const bool before = LayoutOptions::settingOn(c.key);
        click(screen, c.button);
        // Example: "loud" reads as off, so clicking sound_off stores "1"; ad_user_enabled was set
        // false, so clicking ads_on stores "1".
        EXPECT_EQ(config().getString(c.key), before ? "0" : "1");
        // The click only marks the controls dirty; the next frame redraws them and clears the
        // mark.
        EXPECT_TRUE(screen->controlsDirty());
        frame(screen);
        EXPECT_FALSE(screen->controlsDirty());
        const bool on = !before;
        // For ads, turning the setting on hides ads_on and shows ads_off, the reverse of every
        // other pair.
        EXPECT_EQ(shown(screen, std::string(c.pair) + "_on"), c.reversed ? !on : on);
        EXPECT_EQ(shown(screen, std::string(c.pair) + "_off"), c.reversed ? on : !on);
    }
}

TEST_F(OptionsScreenTest, SoundAndVoiceClicksSetTheTableFlagAndPlayOnlyWhenOn) {
    auto* screen = open<LayoutOptions>("OptionsPortrait");
    ASSERT_NE(screen, nullptr);
    sounds.clear();
    click(screen, "sound_on");  // on -> off
    // The loader's flag changes with the click, not on the next frame, and only turning a pair on
    // plays its confirmation sound.
    EXPECT_FALSE(app().getSoundLoader().soundsEnabled);
    EXPECT_TRUE(sounds.empty()) << "off plays nothing";
    click(screen, "sound_off");  // off -> on
    EXPECT_TRUE(app().getSoundLoader().soundsEnabled);
    EXPECT_EQ(sounds, Log({"sound new_element"}));
    sounds.clear();
    click(screen, "voice_on");
    EXPECT_FALSE(app().getSoundLoader().voicesEnabled);
    // Voice is stored as "0" and "1" like the other pairs, and its confirmation is the voice sound
    // rather than the plain one.
    EXPECT_EQ(config().getString(ConfigKey::options_voice), "0");
    EXPECT_TRUE(sounds.empty());
    click(screen, "voice_off");
    EXPECT_TRUE(app().getSoundLoader().voicesEnabled);
    EXPECT_EQ(config().getString(ConfigKey::options_voice), "1");
    EXPECT_EQ(sounds, Log({"sound voice_new_element"}));
}

TEST_F(OptionsScreenTest, KidsClickOpensThePinScreenAndChangesNothing) {
    auto* screen = open<LayoutOptions>("OptionsPortrait");
    ASSERT_NE(screen, nullptr);
    frame(screen);
    const std::string before = config().getString(ConfigKey::options_kids_safe);
    // Kids mode changes only through the PIN screen: the click queues a crossfade to "PinCode",
    // leaves the stored setting alone and marks nothing dirty.
    click(screen, "kids_off");
    EXPECT_EQ(config().getString(ConfigKey::options_kids_safe), before);
    EXPECT_FALSE(screen->controlsDirty());
    EXPECT_EQ(requests(), std::vector<std::string>({"PinCode crossfade"}));
}

TEST_F(OptionsScreenTest, FourMusicClicksHandFourCountsToTheDeveloperTable) {
    auto* screen = open<LayoutOptions>("OptionsPortrait");
    ASSERT_NE(screen, nullptr);
    int runs = 0;
    // The code packs the counts 1, 2, 0, 3, the same ones the loop below enters; the action only
    // counts its runs.
    const uint32_t code = CheatCodes::pack({1, 2, 0, 3});
    app().getCheatCodes().add(code, [&runs] { ++runs; });

    const bool musicBefore = LayoutOptions::settingOn(ConfigKey::options_music);
    // Each group of sound clicks followed by one music click enters one count; the 0 group is a
    // music click with no sound click before it. The action must not run before the last music
    // click.
    for (int counts : {1, 2, 0, 3}) {
        for (int i = 0; i < counts; ++i) click(screen, "sound_on");
        EXPECT_EQ(runs, 0);
        click(screen, "music_on");
    }
    EXPECT_EQ(runs, 1) << "the entered counts with the guard sequence run the action";
    EXPECT_TRUE(screen->hiddenInput().empty()) << "a new sequence starts";
    EXPECT_EQ(LayoutOptions::settingOn(ConfigKey::options_music), musicBefore) << "four toggles";

    click(screen, "sound_on");
    click(screen, "music_on");
    // One sound click and then a music click enter the count 1 and reset the sound click counter
    // to 0.
    EXPECT_EQ(screen->hiddenInput(), std::vector<int32_t>({1}));
    EXPECT_EQ(screen->soundClicks(), 0);

    // Entering again starts over.
    screen->leave();
    screen->enter();
    EXPECT_TRUE(screen->hiddenInput().empty());
    // The screen's guard sequence must pack to the trigger code of CheatCodes.
    EXPECT_EQ(CheatCodes::pack(LayoutOptions::kGuardSequence), CheatCodes::kTriggerCode);
}

TEST_F(OptionsScreenTest, FullScreenPairFollowsTheDeviceAndTheWindowMode) {
    auto* screen = open<LayoutOptions>("OptionsPortrait");
    ASSERT_NE(screen, nullptr);
    frame(screen);
    // Unsupported: the click does nothing and both keep the layout's look.
    click(screen, "fullscreen_on");
    EXPECT_FALSE(screen->controlsDirty());
    EXPECT_TRUE(shown(screen, "fullscreen_on"));
    EXPECT_TRUE(shown(screen, "fullscreen_off"));

    device().flags["hasFullscreenSupport"] = true;
    // refreshControls redraws at once after the device flag changes, without waiting for a frame.
    screen->refreshControls();
    EXPECT_FALSE(shown(screen, "fullscreen_on"));
    click(screen, "fullscreen_off");
    // Clicking fullscreen_off asks the device for full screen at once; the buttons follow on the
    // next frame.
    EXPECT_TRUE(device().flags["isFullscreen"]);
    frame(screen);
    EXPECT_TRUE(shown(screen, "fullscreen_on"));
    EXPECT_FALSE(shown(screen, "fullscreen_off"));

    // The window's own switch redraws the pair too.
    device().flags["isFullscreen"] = false;
    // Sent with no parameter; the pair is redrawn from the device's current mode.
    sendEventByName(e_change_window_mode, nullptr);
    frame(screen);
    EXPECT_FALSE(shown(screen, "fullscreen_on"));
    EXPECT_TRUE(shown(screen, "fullscreen_off"));
}

TEST_F(OptionsScreenTest, BonusPairShowsTheManagerAndReportsARefusedSwitchOnce) {
    auto* screen = open<LayoutOptions>("OptionsPortrait");
    ASSERT_NE(screen, nullptr);
    frame(screen);
    // With no remote notification manager the whole bonus group stays hidden.
    EXPECT_FALSE(shown(screen, "bonus"));
    EXPECT_FALSE(shown(screen, "bonus_on"));
    EXPECT_FALSE(shown(screen, "bonus_off"));

    device().flags["hasRemoteNotifications"] = true;
    app().createRemoteNotifications();
    screen->leave();
    screen->enter();  // registered after the manager, as on a real start
    frame(screen);
    EXPECT_TRUE(shown(screen, "bonus"));
    EXPECT_FALSE(shown(screen, "bonus_on"));
    EXPECT_TRUE(shown(screen, "bonus_off"));

    click(screen, "bonus_off");
    EXPECT_FALSE(screen->controlsDirty()) << "the application's answer redraws";

    // The token changed to "on" but the device holds none: refused.
    std::string on = "on";
    sendEventByName(event_remote_notification_token_changed, nullptr, EventParameter::fromText(on));
    frame(screen);
    // The manager's own question comes first, then the refusal.
    EXPECT_EQ(boxTexts(), std::vector<std::string>({"MESSAGEBOX_SET_BONUSES_ON", "MESSAGEBOX_FAIL_SET_BONUS"}));
    // Asks for another redraw without a new token change; the box count must stay at two.
    sendEventByName("OPTIONS_UPDATE_CONTROLS", nullptr);
    frame(screen);
    EXPECT_EQ(boxTexts().size(), 2u) << "reported once";

    // The notifications are on once a push token is held.
    app().getConfig()->setString(ConfigKey::social_net_PushToken, "token");
    sendEventByName(event_remote_notification_token_changed, nullptr, EventParameter::fromText(on));
    frame(screen);
    EXPECT_EQ(remoteNotificationState(app()), 2);
    EXPECT_TRUE(shown(screen, "bonus_on"));
    EXPECT_FALSE(shown(screen, "bonus_off"));
    EXPECT_EQ(boxTexts().size(), 2u);
}

TEST_F(OptionsScreenTest, SocialCheckSettlesOnTheNetworksAnswer) {
    auto* screen = open<LayoutOptions>("OptionsPortrait");
    ASSERT_NE(screen, nullptr);
    auto* check = dynamic_cast<YCheckButton*>(screen->findChild("facebook", true));
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->getCheckDelegate(), screen);
    EXPECT_EQ(check->checkState, YCheckButton::kOff);

    // The check is put in its turning-on state before click, so the click asks the screen to
    // connect through the scripted network.
    auto turnOn = [&] {
        check->checkState = YCheckButton::kTurningOn;
        check->click();
    };
    const struct {
        int status;
        const char* text;
        int32_t settled;
    } cases[] = {
        {1, "error", YCheckButton::kOff},
        {0, "disconnected", YCheckButton::kOff},
        {0, "connected", YCheckButton::kOn},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        networkScript().status = c.status;
        networkScript().text = c.text;
        turnOn();
        EXPECT_EQ(check->checkState, c.settled);
        // An immediate answer settles the check inside click, so nothing is left pending.
        EXPECT_EQ(screen->pendingConnections(), 0u);
    }
    EXPECT_EQ(networkScript().connects, 3);

    // Switching off logs out at once.
    check->checkState = YCheckButton::kTurningOff;
    check->click();
    EXPECT_EQ(check->checkState, YCheckButton::kOff);
    EXPECT_EQ(networkScript().logouts, 1);
    // Logging out also marks the controls dirty for the next frame.
    EXPECT_TRUE(screen->controlsDirty());

    // An answer that comes once another screen is current is dropped and
    // the button stays pending.
    networkScript().answerAtOnce = false;
    turnOn();
    ASSERT_NE(networkScript().waiting, nullptr);
    EXPECT_EQ(screen->pendingConnections(), 1u);
    // Makes the PIN screen current while the options screen object stays loaded, so its pending
    // count can still be read.
    open<Layout>("PinCode");
    static_cast<OptionsScriptedNetwork*>(networkScript().waiting)->answer();
    EXPECT_EQ(screen->pendingConnections(), 1u);
    // The dropped answer leaves the check in kTurningOn, settled neither way.
    EXPECT_EQ(check->checkState, YCheckButton::kTurningOn);
}

TEST_F(OptionsScreenTest, SocialChecksOfOtherNetworksFollowTheDeviceAndPurchasesPairTheSetting) {
    TiXmlDocument document;
    // A fixture layout, not the shipped one: its social checks are direct children, and it adds a
    // nested googleplus and the purchases pair.
    ASSERT_TRUE(document.LoadFile(std::string(PK_TESTS_DIR) + "/menus/fixtures/options/options_landscape.xml"));
    LayoutOptionsLandscape screen;
    screen.loadFromXml("options_landscape.xml", document.RootElement());
    // Loaded outside the switcher, so the test calls enter itself and leave at the end.
    screen.enter();
    frame(&screen);
    // twitter and googleplus stay hidden until the device reports support for them; facebook shows
    // without a device flag.
    EXPECT_FALSE(shown(&screen, "twitter"));
    EXPECT_FALSE(shown(&screen, "googleplus"));
    EXPECT_TRUE(shown(&screen, "facebook"));
    EXPECT_TRUE(shown(&screen, "nested/googleplus")) << "only direct children are hidden";
    EXPECT_FALSE(shown(&screen, "inapps_on"));
    EXPECT_TRUE(shown(&screen, "inapps_off"));
    EXPECT_TRUE(shown(&screen, "notifications_dummy"));

    device().flags["hasTwitterSupport"] = true;
    device().flags["hasGooglePlusSupport"] = true;
    // Purchases show on while steam_inapp_enable is set; refreshControls redraws right away.
    config().setBool(ConfigKey::steam_inapp_enable, true);
    screen.refreshControls();
    EXPECT_TRUE(shown(&screen, "twitter"));
    EXPECT_TRUE(shown(&screen, "googleplus"));
    EXPECT_TRUE(shown(&screen, "inapps_on"));

    // On -> off at once; off -> the purchases box, which redraws when it closes.
    click(&screen, "inapps_on");
    EXPECT_EQ(config().getString(ConfigKey::steam_inapp_enable), "0");
    // Turning purchases on goes through a box tagged kPurchasesBox with this screen as its
    // delegate.
    click(&screen, "inapps_off");
    const std::vector<QueuedBox> boxes = queuedBoxes(app());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].tag, LayoutOptionsLandscape::kPurchasesBox);
    EXPECT_EQ(boxes[0].delegate, &screen);
    config().setBool(ConfigKey::steam_inapp_enable, true);  // as the box's "yes" does
    answerOldestBox(app(), YMessageBox::kCancel);
    EXPECT_TRUE(shown(&screen, "inapps_on"));

    // The marks of every language container.
    screen.showLanguage("RU");
    for (const char* button : {"field/language_RU", "fieldo/language_RU", "field_auto/language_RU"}) {
        SCOPED_TRACE(button);
        EXPECT_NE(childAt(&screen, button), nullptr);
    }
    EXPECT_TRUE(shown(&screen, "fieldo/language_RU/ON"));
    EXPECT_FALSE(shown(&screen, "fieldo/language_EN/ON"));
    EXPECT_TRUE(shown(&screen, "field_auto/language_EN/OFF"));
    screen.leave();
}

TEST_F(OptionsScreenTest, LandscapeLanguageAsksAndSwitchesTheTextsOnYes) {
    // EN is stored before the screen opens, so the marks start on EN.
    config().setString(ConfigKey::options_language, "EN");
    auto* screen = open<LayoutOptionsLandscape>("Options");
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(shown(screen, "language_EN/ON"));
    EXPECT_FALSE(shown(screen, "language_RU/ON"));
    EXPECT_TRUE(shown(screen, "language_RU/OFF"));
    EXPECT_TRUE(boxTexts().empty()) << "the current language asks nothing";

    // Clicking the current language queues no question.
    click(screen, "language_EN");
    EXPECT_TRUE(boxTexts().empty());

    // No: the current language is shown again.
    click(screen, "language_RU");
    EXPECT_TRUE(shown(screen, "language_RU/ON"));
    ASSERT_EQ(boxTexts(), std::vector<std::string>({"MESSAGEBOX_LANG_CONFIRM"}));
    EXPECT_EQ(queuedBoxes(app())[0].tag, LayoutOptionsLandscape::kLanguageBox);
    // kRight answers no here: the marks return to EN and the stored language is unchanged.
    answerOldestBox(app(), YMessageBox::kRight);
    EXPECT_TRUE(shown(screen, "language_EN/ON"));
    EXPECT_FALSE(shown(screen, "language_RU/ON"));
    EXPECT_EQ(config().getString(ConfigKey::options_language), "EN");

    // Yes: the wait screen first, for a frame at least; then the event,
    // stored code, only this screen kept, texts switched, the wait screen
    // gone, and back.
    EventLog events({event_change_language});
    click(screen, "language_RU");
    world.screen = nullptr;  // the main menu goes with the other screens
    answerOldestBox(app(), YMessageBox::kLeft);
    EXPECT_NE(currentWaitScreen, nullptr) << "shown before the texts reload";
    EXPECT_EQ(Localization::instance()->currentLanguage(), "EN") << "nothing reloads before it is drawn";
    EXPECT_TRUE(events.lines.empty());
    // Every update but the last keeps the wait screen up; the loop runs one fewer update than
    // kLanguageSwitchUpdates, and the next update does the switch.
    for (int update = 1; update < LayoutOptionsLandscape::kLanguageSwitchUpdates; ++update) {
        double elapsed = 16.0;
        screen->update(elapsed);
        EXPECT_NE(currentWaitScreen, nullptr);
    }
    double elapsed = 16.0;
    screen->update(elapsed);
    EXPECT_EQ(events.lines, std::vector<std::string>({"event_change_language EN->RU"}));
    EXPECT_EQ(config().getString(ConfigKey::options_language), "RU");
    EXPECT_EQ(Localization::instance()->currentLanguage(), "RU");
    EXPECT_EQ(stripBreakMarks(Localization::instance()->getText("OPTIONS_TITLE")), "Настройки");
    EXPECT_EQ(currentWaitScreen, nullptr) << "its backdrop would stay over the screen";
    // After the switch the screen leaves with a single back crossfade.
    EXPECT_EQ(requests(), std::vector<std::string>({ChangeWidgetController::kBack + std::string(" crossfade")}));
    // The main menu was purged, while this screen keeps its place in the layout manager.
    EXPECT_EQ(app().getLayoutManager()->getLayout("MainMenu"), nullptr);
    EXPECT_EQ(app().getLayoutManager()->getLayout("Options"), screen);
}

TEST_F(OptionsScreenTest, LanguageScreenAsksOnlyForAnotherLanguageAndAlwaysGoesBack) {
    config().setString(ConfigKey::options_language, "EN");
    auto* screen = open<LayoutLanguage>("LanguagePortrait");
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(shown(screen, "field/EN/ON"));
    EXPECT_TRUE(shown(screen, "field/RU/OFF"));

    // The current one: straight back.
    EXPECT_TRUE(screen->handleCommand("language_change", {}));
    EXPECT_FALSE(screen->handleCommand("other", {}));
    EXPECT_TRUE(boxTexts().empty());
    EXPECT_EQ(requests().size(), 1u);
    // Clears the queued back request; backEnabled is set again before the next step.
    app().getChangeWidgetController().reset();
    app().getChangeWidgetController().backEnabled = true;

    // Another one, answered no: back, nothing stored.
    screen->buttonClicked(dynamic_cast<YButton*>(childAt(screen, "field/RU")));
    EXPECT_TRUE(shown(screen, "field/RU/ON"));
    EXPECT_TRUE(screen->handleCommand("language_change", {}));
    ASSERT_EQ(boxTexts(), std::vector<std::string>({"MESSAGEBOX_LANG_CONFIRM"}));
    EXPECT_EQ(queuedBoxes(app())[0].tag, LayoutLanguage::kConfirmBox);
    answerOldestBox(app(), YMessageBox::kRight);
    EXPECT_EQ(config().getString(ConfigKey::options_language), "EN");
    EXPECT_EQ(requests().size(), 1u);

    // Yes: stored, texts switched, unused screens purged (the main menu
    // among them).
    EventLog events({event_change_language});
    // As in the landscape test, the world drops its main menu pointer before the purge.
    world.screen = nullptr;
    EXPECT_TRUE(screen->handleCommand("language_change", {}));
    answerOldestBox(app(), YMessageBox::kLeft);
    EXPECT_EQ(events.lines, std::vector<std::string>({"event_change_language EN->RU"}));
    EXPECT_EQ(config().getString(ConfigKey::options_language), "RU");
    EXPECT_EQ(Localization::instance()->currentLanguage(), "RU");

    // A code no button carries shows every mark off.
    config().setString(ConfigKey::options_language, "XX");
    screen->leave();
    screen->enter();
    for (const char* code : {"EN", "RU", "AUTO"}) {
        EXPECT_FALSE(shown(screen, std::string("field/") + code + "/ON"));
        EXPECT_TRUE(shown(screen, std::string("field/") + code + "/OFF"));
    }
    // The default, the desktop's language, has its own button.
    config().setString(ConfigKey::options_language, "AUTO");
    screen->leave();
    screen->enter();
    EXPECT_TRUE(shown(screen, "field/AUTO/ON"));
    EXPECT_FALSE(shown(screen, "field/EN/ON"));
}

}  // namespace
