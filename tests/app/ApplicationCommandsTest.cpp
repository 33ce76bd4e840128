// The application's commands over a small edition of three games and plain
// screens (fixtures/commands), with the real screen switcher, message queue
// and games, and a device that records the links and mail it is given
// instead of opening them.

#include "app/Application.h"
#include "app/BuyInAppMessageBox.h"
#include "app/QueuedBoxes.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/ResetDelegate.h"
#include "core/BackgroundWriter.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/ScriptableDevice.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "kit/ScopedRecordingBackend.h"
#include "media/Localization.h"
#include "online/social/SocialHandler.h"
#include "online/social/SocialRequestQueue.h"
#include "kit/UrlOpener.h"
#include "media/PictureDevice.h"
#include "ui/WidgetXml.h"
#include "ui/YMessageBox.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"

namespace {

// The fixture holds the three-game edition, its layouts and its localization files.
const std::string kFixture = std::string(PK_TESTS_DIR) + "/app/fixtures/commands";

// Real files; links and mail are written down.
class LinkDevice : public PictureDevice {
public:
    // Links and URLs are recorded in the same list, in call order.
    void openURL(const std::string& url) override { opened.push_back(url); }
    void openLink(const std::string& link) override { opened.push_back(link); }
    void sendMail(const std::string& to, const std::string& subject, const std::string& body) override {
        mails.push_back({to, subject, body});
    }
    struct Mail {
        std::string to, subject, body;
    };
    std::vector<std::string> opened;
    std::vector<Mail> mails;
};

// Subscribes to the given event names on construction and unsubscribes on destruction. An instance
// declared inside a loop body therefore listens for one case only.
class Events : public EventListener {
public:
    explicit Events(std::initializer_list<const char*> names) {
        for (const char* name : names) EventManager::instance()->addListener(name, this);
    }
    ~Events() override { EventManager::instance()->removeListener(this); }
    bool onEvent(Event* event) override {
        // A text parameter is recorded as is. A number is cut to an int and written as text, and
        // -1 stands for a parameter that is neither.
        const std::string* text = event->parameter.asText();
        seen.push_back(
            {event->name, text ? *text : std::to_string(static_cast<int>(event->parameter.asNumber().value_or(-1)))});
        senders.push_back(event->sender);
        return false;
    }
    std::vector<std::pair<std::string, std::string>> seen;
    std::vector<void*> senders;
};

class Commands : public testing::Test {
protected:
    // The device is installed before the Application is built, and the config, layouts and game
    // flow are set up before the first switch. Every test starts on "Home". If mkdtemp fails, the
    // data folder stays empty.
    void SetUp() override {
        auto owned = std::make_unique<LinkDevice>();
        device = owned.get();
        installDevice(std::move(owned));
        char pattern[] = "/tmp/pk_commands_XXXXXX";
        if (mkdtemp(pattern)) folder = pattern;
        clearXmlDocumentCache();
        app = std::make_unique<Application>();
        app->setResourceFolder(kFixture);
        app->setDataFolder(folder);
        setApplication(app.get());
        app->initConfig();
        app->loadLayouts();
        app->getGameFlow()->init();
        app->getChangeWidgetController().switchNow("Home");
    }
    // Teardown runs in reverse: the application goes first while its device is still installed.
    // The error_code overload of remove_all keeps a failed removal from throwing.
    void TearDown() override {
        app.reset();
        clearXmlDocumentCache();
        installDevice(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    bool run(const std::string& name, const std::vector<std::string>& params) {
        return app->handleCommand(name, params);
    }
    // Pending screen changes as (screen, animation) pairs. An empty animation means none was
    // given.
    std::vector<std::pair<std::string, std::string>> requested() const {
        return app->getChangeWidgetController().pendingRequests();
    }
    GameFlow& flow() { return *app->getGameFlow(); }

    ScopedRecordingBackend backend;
    LinkDevice* device = nullptr;
    std::string folder;
    std::unique_ptr<Application> app;
};

using Requests = std::vector<std::pair<std::string, std::string>>;

}  // namespace

// Commands that lack what they need, name a game the list lacks or need a
// current game when there is none answer false and change nothing.
TEST_F(Commands, UnknownOrIncompleteCommandsAnswerFalseAndChangeNothing) {
    // Missing parameters, unknown names, a game the edition lacks, or a current game that is
    // needed but not selected: each case answers false.
    const struct {
        const char* name;
        std::vector<std::string> params;
    } cases[] = {
        {"no_such_command", {"MainMenu"}},
        {"layout", {}},
        {"url", {}},
        {"play_episode", {}},
        {"select_episode", {"nowhere"}},
        {"play_episode", {"nowhere", "fade"}},
        {"game_layout", {"planet_ep"}},
        {"show_game_progress", {"PlayMenu"}},
        {"buy_energy", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(run(c.name, c.params));
    }
    EXPECT_EQ(flow().getCurrentGame(), nullptr);
    EXPECT_TRUE(requested().empty());
    EXPECT_TRUE(device->opened.empty());
}

// "back" answers true even though it requests nothing, while an ordinary screen change still goes
// through with its animation.
TEST_F(Commands, LayoutBackIsIgnoredWhileGoingBackIsNotAllowedButStillAnswersTrue) {
    app->getChangeWidgetController().backEnabled = false;
    EXPECT_TRUE(run("layout", {"back"}));
    EXPECT_TRUE(requested().empty());
    EXPECT_TRUE(run("layout", {"PlayMenu", "fade"}));
    EXPECT_EQ(requested(), (Requests{{"PlayMenu", "fade"}}));
}

TEST_F(Commands, UrlOpensTheLinkOrConnectsAndThenCountsReviewsAndMarketClicks) {
    // The device supplies the address that "pmLink" opens.
    device->texts["getPMLink"] = "https://example.org/pm";
    const struct {
        const char* link;
        std::vector<std::string> opened;
        std::vector<std::pair<std::string, std::string>> events;
    } cases[] = {
        {"review", {"review"}, {{event_check_achievement, "Reviewer"}}},
        {"facebook", {}, {}},
        {"full_market_link", {"full_market_link"}, {{event_full_market_link_clicked, "1"}}},
        {"pmLink", {"https://example.org/pm"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        device->opened.clear();
        device->calls.clear();
        Events events({event_check_achievement, event_full_market_link_clicked});
        EXPECT_TRUE(run("url", {c.link}));
        EXPECT_EQ(device->opened, c.opened);
        EXPECT_EQ(events.seen, c.events);
        // "facebook" opens nothing and asks the device to log in to the social network.
        EXPECT_EQ(device->calls, std::string(c.link) == "facebook" ? std::vector<std::string>{"loginSocialNetwork"}
                                                                   : std::vector<std::string>{});
        if (!events.senders.empty()) {
            // The achievement event is sent by the application, and the market click is sent with
            // a null sender.
            EXPECT_EQ(events.senders[0], c.events[0].first == event_check_achievement ? app.get() : nullptr);
        }
    }
    // The connection waits for the login the device was asked for.
    SocialHandler* connecting = SocialRequestQueue::instance()->current();
    ASSERT_NE(connecting, nullptr);
    EXPECT_EQ(connecting->getNetwork(), "facebook");
    // The market click counter is checked only after the pending facebook request has finished.
    connecting->finishRequest();
    EXPECT_EQ(app->getConfig()->getUInt(ConfigKey::full_market_link_click_counter), 1u);
}

TEST_F(Commands, ShowGameProgressStoresThePercentageOpenedThenShowsTheLayout) {
    const struct {
        const char* game;
        int opened;
        const char* stored;
    } cases[] = {
        {"planet_ep", 3, "42"},  // 3 of the 7 to find
        {"old_ep", 0, "0"},      // nothing to find
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.game);
        ASSERT_TRUE(run("select_episode", {c.game}));
        Game* game = flow().getCurrentGame();
        // A save of the current format; older ones count as not started.
        game->setSaveVersion(2);
        // Only the names the episode has are opened. old_ep has nothing to find, so it stays at
        // zero.
        for (const char* name : {"Cinder", "Dune", "Ember"}) {
            if (game->findElement(name) && c.opened > 0) game->openElement(name, 0, false);
        }
        // The command answers false but still stores the percentage and requests the screen
        // without an animation. For example, 3 opened of 7 gives 300 / 7 = 42 after truncation.
        EXPECT_FALSE(run("show_game_progress", {"PlayMenu"}));
        EXPECT_EQ(game->getValue("last_viewed_progress", "unset"), c.stored);
    }
    EXPECT_EQ(requested(), (Requests{{"PlayMenu", ""}, {"PlayMenu", ""}}));
}

// An episode of an older data version is not played: one name leaves the
// back stack and the episode menu shows.
TEST_F(Commands, GameLayoutForAnUnversionedUnfinishedGameGoesBackToTheEpisodeMenu) {
    // "fade" is not passed on. The last back-stack name is dropped and the episode menu is
    // requested with no animation.
    ASSERT_TRUE(run("select_episode", {"old_ep"}));
    app->getChangeWidgetController().backStack = {"MainMenu", "PlayMenu"};
    EXPECT_TRUE(run("game_layout", {"old_ep", "fade"}));
    EXPECT_EQ(app->getChangeWidgetController().backStack, (std::deque<std::string>{"MainMenu"}));
    EXPECT_EQ(requested(), (Requests{{"MainGameMenu", ""}}));
}

TEST_F(Commands, PlayEpisodeSelectsUnlocksAndShowsTheGameScreenOrItsQuestScreen) {
    Events events({event_play_episode, event_quest_open});
    // A quest episode is selected and unlocked, and it shows its quest screen instead of the game
    // screen. The two events are expected in this order.
    EXPECT_TRUE(run("play_episode", {"quest_ep", "fade"}));
    EXPECT_EQ(flow().getCurrentGameName(), "quest_ep");
    EXPECT_TRUE(flow().getCurrentGame()->isUnlocked());
    EXPECT_EQ(requested(), (Requests{{"QuestScreen", "fade"}}));
    EXPECT_EQ(events.seen, (std::vector<std::pair<std::string, std::string>>{{event_play_episode, "quest_ep"},
                                                                             {event_quest_open, "quest_ep"}}));
    EXPECT_EQ(app->pendingLayoutFiles.count("QuestScreen"), 0u) << "handed to the screen as it was asked for";
}

// With the planet's first showing asked for, the game screen waits behind
// the planet: its name goes into "planetGoTo" and the planet shows.
TEST_F(Commands, TheFirstShowingOfThePlanetRoutesTheGameScreenThroughIt) {
    // old_ep asks for no planet, so no message is queued. The stale "planetGoTo" shows that a real
    // route replaces it, and the repeated call shows that asking twice queues one message.
    app->onFirstShowPlanet("old_ep");
    EXPECT_FALSE(app->messageQueue.hasMessage("firstShowPlanet")) << "its episode asks for no planet";
    app->messageQueue.addMessage("planetGoTo", "stale");
    app->onFirstShowPlanet("planet_ep");
    app->onFirstShowPlanet("planet_ep");

    EXPECT_TRUE(run("play_episode", {"planet_ep", "fade"}));
    EXPECT_EQ(requested(), (Requests{{"Planet", "crossfade"}}));
    EXPECT_FALSE(app->messageQueue.hasMessage("firstShowPlanet")) << "asking twice left one message, now taken";
    // The route is JSON naming the screen to show after the planet and the animation to use.
    JsonDocument route(app->messageQueue.popMessage("planetGoTo"));
    EXPECT_EQ(route.child("layout").asString(), "Groups");
    EXPECT_EQ(route.child("anim").asString(), "crossfade_planet");
    EXPECT_FALSE(app->messageQueue.hasMessage("planetGoTo"));
}

// The invitation's symbols are filled up to an unclosed brace, which is
// logged with the file; the mail goes out all the same. Without HTML mail
// the bare word goes to the device, whose opener refuses it.
TEST_F(Commands, InviteMailsTheFilledPageOrHandsTheBareWordToTheDevice) {
    // A local Localization is installed as the instance and uninstalled right after the capture,
    // before it is destroyed at the end of the test.
    Localization texts(kFixture + "/localization", "EN");
    texts.getLanguages();
    std::set<std::string> characters;
    texts.setLanguage("EN", characters);
    Localization::setInstance(&texts);
    app->getConfig()->setString("invite_name", "Ann");
    device->flags["canSendHTMLMail"] = true;

    testing::internal::CaptureStdout();
    // The command answers false even though the mail goes out.
    EXPECT_FALSE(run("invite", {}));
    const std::string log = testing::internal::GetCapturedStdout();
    Localization::setInstance(nullptr);
    EXPECT_NE(log.find("error parsing file " + kFixture + "/localization/EN/invite.html"), std::string::npos) << log;
    ASSERT_EQ(device->mails.size(), 1u);
    EXPECT_EQ(device->mails[0].to, "");
    EXPECT_EQ(device->mails[0].subject, "Mix with me");
    // The filling stops at the unclosed brace: the text before it is filled in, and the rest is
    // kept as written.
    EXPECT_EQ(device->mails[0].body, "Hello from Ann, plain and {$config.invite_name");

    device->flags["canSendHTMLMail"] = false;
    EXPECT_FALSE(run("invite", {}));
    // Without HTML mail the bare word "invite" is opened, and the opener's own rule refuses it.
    EXPECT_EQ(device->opened, std::vector<std::string>{"invite"});
    EXPECT_FALSE(UrlOpener::isAllowed("invite"));
}

// The reset question owns its answer; only the left button restarts the
// listed episodes and goes on to the play menu.
TEST_F(Commands, ResetEpisodeRestartsTheListedEpisodesOnlyOnTheLeftButton) {
    // Because the intro counts as seen, the left answer leads straight to the play menu.
    app->getConfig()->setBool(ConfigKey::showed_intro, true);
    ASSERT_TRUE(run("select_episode", {"planet_ep"}));
    Game* game = flow().getCurrentGame();
    // The kRight and kCancel answers come first and must leave the element opened. Only the final
    // kLeft answer resets it.
    for (int result : {YMessageBox::kRight, YMessageBox::kCancel, YMessageBox::kLeft}) {
        SCOPED_TRACE(result);
        // The element is opened again in every round, so each round tests its own answer.
        game->openElement("Cinder", 0, false);
        ASSERT_TRUE(game->isElementOpened("Cinder"));
        EXPECT_FALSE(run("reset_episode", {"planet_ep"}));
        const std::vector<QueuedBox> boxes = queuedBoxes(*app);
        ASSERT_EQ(boxes.size(), 1u);
        YMessageBox* box = boxes.back().box;
        EXPECT_EQ(box->textKey(), "RESET_CONFIRM");
        EXPECT_EQ(box->leftButton(), "MESSAGEBOX_YES");
        EXPECT_EQ(box->rightButton(), "MESSAGEBOX_NO");
        // The queued delegate is the ResetDelegate that owns the answer, not the application.
        ASSERT_NE(dynamic_cast<ResetDelegate*>(boxes.back().delegate), nullptr);
        answerOldestBox(*app, result);
        EXPECT_EQ(game->isElementOpened("Cinder"), result != YMessageBox::kLeft);
        const Requests expected = result == YMessageBox::kLeft ? Requests{{"PlayMenu", "crossfade"}} : Requests{};
        EXPECT_EQ(requested(), expected);
    }
}

// The rest of the table: each command's answer and what it leaves behind.
TEST_F(Commands, TheOtherCommandsAnswerTheirResults) {
    device->texts["getAllOstrelGamesLink"] = "https://example.org/games";
    Events events({event_banner_click, event_universe_banner_click, event_inapp_click});
    // "energy_pack" names a config entry whose id becomes the product. "pk.plain" is not a config
    // entry and is used as the product id as given.
    app->getConfig()->setString("energy_pack", R"({"id": "pk.energy.small"})");
    const struct {
        const char* name;
        std::vector<std::string> params;
        bool result;
    } cases[] = {
        {"add_message", {"note", "hello"}, false},
        {"add_message", {"", "dropped"}, false},
        {"send_banner_stat", {"banner1"}, false},
        {"send_univers_banner_stat", {"universe1"}, false},
        {"buy_energy", {"energy_pack"}, false},
        {"buy_energy", {"pk.plain"}, false},
        {"music_set_pl", {"menu"}, true},
        {"music_set_pl", {}, true},
        {"intro_showed", {}, false},
        {"rate_game", {}, false},
        {"show_promo_box", {}, false},
        {"goto_AllOstrelGames", {}, false},
        {"select_episode", {"main_game"}, true},
        {"setup_remote_notifications", {"on"}, false},
        {"restore_inapps", {}, false},
        {"buy_energy2", {"pk.energy.small"}, false},
        {"force_exit", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c.name, c.params), c.result);
    }
    // Of the two add_message cases, only the named one left a message. The one with the empty name
    // was dropped.
    EXPECT_EQ(app->messageQueue.popMessage("note"), "hello");
    EXPECT_EQ(events.seen, (std::vector<std::pair<std::string, std::string>>{
                               {event_banner_click, "banner1"},
                               {event_universe_banner_click, "universe1"},
                               {event_inapp_click, "pk.energy.small"},
                               {event_inapp_click, "pk.plain"}}));
    EXPECT_TRUE(app->getConfig()->getBool(ConfigKey::showed_intro));
    EXPECT_FALSE(app->getConfig()->getBool(ConfigKey::config_should_suggest_rate_and_review));
    EXPECT_EQ(device->opened, std::vector<std::string>{"https://example.org/games"});
    // Selecting "main_game" leaves the start game as the current one, whichever name that resolves
    // to.
    EXPECT_EQ(flow().getCurrentGameName(), flow().resolveStartGameName());
    EXPECT_EQ(device->calls, (std::vector<std::string>{"rateGame", "exitApp"}));
    const std::vector<QueuedBox> boxes = queuedBoxes(*app);
    // restore_inapps and buy_energy2 each queue a box, in command order. The restore question goes
    // to the application with tag 1.
    ASSERT_EQ(boxes.size(), 2u) << "the restore question and the purchase box";
    EXPECT_EQ(boxes[0].box->textKey(), "MESSAGEBOX_RESTORE_INAPPS");
    EXPECT_EQ(boxes[0].tag, 1);
    EXPECT_EQ(boxes[0].delegate, static_cast<DialogDelegate*>(app.get()));
    EXPECT_EQ(boxes[1].box->textKey(), "BUY_THIS_INAPP");
    auto* purchase = dynamic_cast<BuyInAppMessageBox*>(boxes[1].delegate);
    ASSERT_NE(purchase, nullptr);
    EXPECT_EQ(purchase->productId(), "pk.energy.small");

    app->getChangeWidgetController().backStack = {"Home"};
    // The first name is requested with the second in the animation slot, and the back stack is
    // replaced by every name after the first.
    EXPECT_FALSE(run("goto_layout", {"PlayMenu", "MainMenu", "MainGameMenu"}));
    EXPECT_EQ(app->getChangeWidgetController().backStack, (std::deque<std::string>{"MainMenu", "MainGameMenu"}));
    EXPECT_FALSE(run("show_bank", {"fade"}));
    EXPECT_EQ(requested(), (Requests{{"PlayMenu", "MainMenu"}, {"ShopMoney", "fade"}}));
    device->flags["hasSystemBank"] = true;
    // With a system bank, show_bank calls the device instead of requesting the ShopMoney screen.
    EXPECT_FALSE(run("show_bank", {"fade"}));
    EXPECT_EQ(device->calls.back(), "showSystemBank");

    app->getChangeWidgetController().switchNow("Home");
    // From Home the main menu is requested with no animation. Once it is the current screen,
    // asking again requests nothing.
    app->gotoMainMenu();
    EXPECT_EQ(requested(), (Requests{{"MainMenu", ""}}));
    app->getChangeWidgetController().switchNow("MainMenu");
    app->gotoMainMenu();
    EXPECT_TRUE(requested().empty()) << "the main menu is shown already";
}
