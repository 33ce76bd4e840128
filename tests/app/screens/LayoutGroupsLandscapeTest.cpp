// The landscape play screen over the fixture panes with a toolbar, stepped
// with a fixed frame time: commands under "layout_groups" (performed,
// answered false), the toolbar, back, the log badge, the three hints and
// "initialize", and where "next_episode" leads in each kind of episode.

#include "screens/LayoutGroupsLandscape.h"

#include <gtest/gtest.h>

#include "LandscapeWorld.h"
#include "app/QueuedBoxes.h"
#include "game/GameFlow.h"
#include "game/NotificationMng.h"
#include "game/ReactionInfo.h"
#include "shop/CommodityManager.h"
#include "ui/YImage.h"

namespace {

// Counts the clicks of the toolbar's pause button.
class Probe : public CommandHandler {
public:
    Probe() { getCommandHandlers()["probe"] = this; }
    ~Probe() override { unregisterCommandHandler(getCommandHandlers(), "probe", this); }
    bool handleCommand(const std::string& name, const std::vector<std::string>&) override {
        commands.push_back(name);
        return true;
    }
    std::vector<std::string> commands;
};

std::string screenXml() {
    std::string game = landscapeScreen();
    return "<Layout name=\"GroupsLandscape\" width=\"1024\" height=\"768\">" + game +
           "<Widget name=\"toolbar\" y=\"708\" width=\"1024\" height=\"60\">"
           "<Button name=\"pause\" width=\"50\" height=\"50\"><Click cmd=\"paused\" handler=\"probe\"/></Button>"
           "<Button name=\"back\" width=\"50\" height=\"50\"/>"
           "<Button name=\"next_episode\" x=\"60\" width=\"50\" height=\"50\"/>"
           "<Button name=\"hint\" x=\"120\" width=\"50\" height=\"50\"/>"
           "<Button name=\"hint1\" x=\"180\" width=\"50\" height=\"50\"/>"
           "<Button name=\"log\" x=\"240\" width=\"50\" height=\"50\"><Image name=\"badge\" width=\"20\" height=\"20\"/>"
           "</Button></Widget></Layout>";
}

// A screen whose hint is given by the test.
class HintedScreen : public LayoutGroupsLandscape {
public:
    LogicReactionInfo& findHint(LogicReactionInfo& record, int kind) override {
        if (!hint) return LayoutGroupsLandscape::findHint(record, kind);
        record = *hint;
        return record;
    }
    std::unique_ptr<LogicReactionInfo> hint;
};

class LandscapeScreen : public testing::Test {
protected:
    LandscapeScreen() {
        writeFileText(world.world.path("commodities.xml"),
                      "<Commodities><Commodity name=\"hint1\"/><Commodity name=\"hint2\"/>"
                      "<Commodity name=\"hint3\"/></Commodities>");
        world.world.app->getCommodityManager()->load(world.world.path("commodities.xml"));
        for (int level = 1; level <= 3; ++level) {
            world.world.config().setInt("initgame_params_hint" + std::to_string(level), 2);
            world.world.config().setInt("initgame_params_hint" + std::to_string(level) + "_buy", 0);
        }
        registerLayoutClasses();
        TiXmlDocument document;
        document.Parse(screenXml().c_str());
        screen.loadFromXml("landscape/screen.xml", document.RootElement());
        screen.enter();
        step(3);
    }
    ~LandscapeScreen() override { screen.leave(); }

    void step(int count) { frames(screen, count); }
    void idle() {
        for (int i = 0; i < 400 && (game()->isBusy() || !game()->requests().empty()); ++i) step(1);
        step(1);
    }
    BaseGroupLandscapeGameWidget* game() { return screen.gameWidget(); }
    bool shown(const char* name) { return screen.findChild("toolbar", true)->findChild(name, true)->isVisible(); }
    bool dispatch(const std::string& name, const std::vector<std::string>& params) {
        return dispatchCommand(getCommandHandlers(), Command(name, params, "layout_groups"));
    }
    // The hint a + beam gives c, applied at the level.
    void applyHint(int level) {
        screen.hint = std::make_unique<LogicReactionInfo>();
        screen.hint->source.add("a");
        screen.hint->source.add("beam");
        screen.hint->result.add("c");
        screen.applyHint(level);
    }

    LandscapeWorld world;
    HintedScreen screen;
};

TEST_F(LandscapeScreen, CommandsArePerformedAndAnsweredFalseOnlyWhileEntered) {
    ASSERT_NE(game(), nullptr);
    EXPECT_EQ(getCommandHandlers()["layout_groups"], &screen);
    EXPECT_FALSE(dispatch("close_group", {"right"}));
    ASSERT_EQ(game()->requests().size(), 1u);
    EXPECT_FALSE(game()->requests().back().openLeft);
    EXPECT_TRUE(game()->requests().back().openRight);
    EXPECT_FALSE(dispatch("close_group", {}));
    EXPECT_FALSE(dispatch("left_pane", {}));
    EXPECT_EQ(game()->requests().size(), 1u) << "commands without their parameter do nothing";
    EXPECT_FALSE(dispatch("close_groups", {}));
    EXPECT_TRUE(game()->requests().back().openLeft && game()->requests().back().openRight);
    idle();
    EXPECT_FALSE(dispatch("left_pane", {"search_panel", "crossfade2"}));
    idle();
    EXPECT_EQ(game()->paneAt(0)->getCurrentPageName(), "search_panel");

    screen.leave();
    EXPECT_EQ(getCommandHandlers().count("layout_groups") ? getCommandHandlers()["layout_groups"] : nullptr, nullptr);
    screen.enter();
}

TEST_F(LandscapeScreen, TheToolbarFollowsTheGridsAndTheEpisode) {
    EXPECT_TRUE(shown("pause"));
    EXPECT_FALSE(shown("back"));
    EXPECT_FALSE(shown("next_episode"));
    EXPECT_TRUE(shown("hint") && shown("hint1"));
    game()->queueOpenGroups(true, "alpha", false, "");
    idle();  // the open ends with "grp_layout_changed" to the screen
    EXPECT_FALSE(shown("pause"));
    EXPECT_TRUE(shown("back"));

    world.game().setCompleted(true);
    sendEventByName(event_update_buttons, nullptr);
    EXPECT_TRUE(shown("next_episode"));
    EXPECT_FALSE(shown("hint") || shown("hint1"));
}

TEST_F(LandscapeScreen, BackPressesPauseOnTheGridsAndOtherwiseOnlyClosesTheGroups) {
    Probe probe;
    screen.onBack();
    EXPECT_EQ(probe.commands, std::vector<std::string>{"paused"});
    idle();
    game()->queueOpenGroups(true, "alpha", true, "beta");
    idle();
    screen.onBack();
    EXPECT_EQ(probe.commands.size(), 1u) << "no pause while a group is open";
    idle();
    EXPECT_TRUE(game()->isShowingGrids());
}

// The toolbar's log button ("right_pane log_panel") shows the log and,
// pressed again, takes it away, back to what it covered (the groups, or an
// A-Z list); other pages are shown as asked.
TEST_F(LandscapeScreen, TheLogButtonOpensAndClosesTheLog) {
    idle();
    for (const char* covered : {"game", "search_panel"}) {
        if (std::string(covered) == "search_panel") game()->buttonClicked(game()->searchButton(1));
        idle();
        dispatch("right_pane", {"log_panel", "crossfade2"});
        idle();
        EXPECT_EQ(game()->paneAt(1)->getCurrentPageName(), "log_panel");
        dispatch("right_pane", {"log_panel", "crossfade2"});
        idle();
        EXPECT_EQ(game()->paneAt(1)->getCurrentPageName(), covered);
    }
    dispatch("right_pane", {"game", "crossfade2"});
    idle();
    dispatch("right_pane", {"search_panel", "crossfade2"});
    idle();
    dispatch("right_pane", {"search_panel", "crossfade2"});
    idle();
    EXPECT_EQ(game()->paneAt(1)->getCurrentPageName(), "search_panel") << "only the log's page toggles";
}

TEST_F(LandscapeScreen, TheLogBadgeCountsUnreadNotificationsUpToThree) {
    world.world.app->setNotificationMng(std::make_unique<NotificationMng>());
    NotificationMng* log = world.world.app->getNotificationMng();
    auto* badge = dynamic_cast<YImage*>(screen.findChild("badge", true));
    ASSERT_NE(badge, nullptr);
    const struct {
        int unread;
        const char* picture;
    } cases[] = {{1, "interface/new1.png"}, {2, "interface/new2.png"}, {3, "interface/new3.png"},
                 {7, "interface/new3.png"}, {0, ""}};
    for (const auto& c : cases) {
        log->setNewInLogCount(c.unread);
        step(1);
        EXPECT_EQ(screen.badgePicture(), c.picture) << c.unread;
    }
    EXPECT_EQ(badge->getTexture(), nullptr) << "none unread clears the badge";
}

TEST_F(LandscapeScreen, EachHintKindShowsItsPartAndSpendsOneGoodOfItsKind) {
    EventRecorder uses{"use_hint_1", "use_hint_2", "use_hint_3"};
    auto hintOf = [this](std::vector<std::string> sources, std::vector<std::string> results) {
        screen.hint = std::make_unique<LogicReactionInfo>();
        for (const auto& name : sources) screen.hint->source.add(name);
        for (const auto& name : results) screen.hint->result.add(name);
    };
    // Kind 1 names the first result not found yet, else the first; a and b
    // are found, c is not.
    const struct {
        std::vector<std::string> results;
        const char* shown;
    } pages[] = {{{"b", "c"}, "c"}, {{"b", "a"}, "a"}};
    for (const auto& c : pages) {
        hintOf({"a", "beam"}, c.results);
        screen.applyHint(1);
        EXPECT_EQ(world.world.app->messageQueue.popMessage("HINT_ELEMENT"), c.shown);
    }
    idle();
    EXPECT_EQ(game()->paneAt(1)->getCurrentPageName(), "hint1");
    EXPECT_EQ(game()->paneAt(0)->getCurrentPageName(), "game");
    EXPECT_EQ(getHintCount(1), 2u) << "the model gives the first level for free";

    hintOf({"a", "beam"}, {"c"});
    screen.applyHint(2);
    EXPECT_EQ(game()->sidePanes()[0].second->groupName(), "alpha");
    EXPECT_EQ(game()->sidePanes()[1].second->groupName(), "beta");
    EXPECT_EQ(getHintCount(2), 1u);
    idle();

    screen.applyHint(3);
    ASSERT_FALSE(game()->requests().empty());
    EXPECT_EQ(game()->requests().back().combine, 1);
    EXPECT_EQ(game()->requests().back().elements, std::make_pair(std::string("a"), std::string("beam")));
    EXPECT_EQ(getHintCount(3), 1u);
    EXPECT_EQ(uses.names, (std::vector<std::string>{"use_hint_1", "use_hint_1", "use_hint_2", "use_hint_3"}));
}

// The groups of the second kind open at once, with no animation whose end
// would tell the toolbar: "pause" would stay where "back" belongs.
TEST_F(LandscapeScreen, AHintOpeningBothGroupsAtOnceTurnsPauseIntoBack) {
    idle();
    ASSERT_TRUE(shown("pause"));
    applyHint(2);
    idle();
    EXPECT_FALSE(shown("pause"));
    EXPECT_TRUE(shown("back"));
}

// The first hint's page takes the right pane over the group open there; the
// toolbar's back, or Esc, closes that page only: the right pane shows its
// group again and the left pane keeps its own.
TEST_F(LandscapeScreen, BackFromTheFirstHintsPageClosesThatPageOnly) {
    const struct {
        const char* how;
        bool toolbar;
    } ways[] = {{"the toolbar's back", true}, {"Esc", false}};
    for (const auto& way : ways) {
        auto back = [&] {
            if (way.toolbar)
                dispatch("close_groups", {});
            else
                screen.onBack();
        };
        game()->queueOpenGroups(true, "alpha", true, "beta");
        idle();
        applyHint(1);
        idle();
        ASSERT_EQ(game()->paneAt(1)->getCurrentPageName(), "hint1") << way.how;
        ASSERT_EQ(game()->paneAt(0)->getCurrentPageName(), "game") << way.how;

        Probe probe;
        back();
        idle();
        EXPECT_TRUE(probe.commands.empty()) << way.how << " paused the game";
        EXPECT_EQ(game()->paneAt(1)->getCurrentPageName(), "game") << way.how;
        for (int side : {0, 1}) {
            BaseGroupLandscapeWidgetElements* pane = game()->sidePanes()[side].second;
            EXPECT_EQ(pane->groupName(), side == 0 ? "alpha" : "beta") << way.how << ", side " << side;
            EXPECT_TRUE(pane->isVisible()) << way.how << ", side " << side;
        }
        EXPECT_TRUE(shown("back")) << way.how;

        // A second back closes the groups, as without a hint.
        back();
        idle();
        EXPECT_TRUE(game()->isShowingGrids()) << way.how;
    }

    // Over the grids, back from the hint page leaves the grids, and the
    // toolbar offers the pause again.
    screen.applyHint(1);
    idle();
    ASSERT_TRUE(shown("back"));
    Probe probe;
    dispatch("close_groups", {});
    idle();
    EXPECT_TRUE(game()->isShowingGrids());
    EXPECT_TRUE(shown("pause"));
    EXPECT_TRUE(probe.commands.empty());
}

// The first hint's page over an open search list: back brings the list
// again, and its button must still show it open, so that the next press
// closes the list instead of opening it once more.
TEST_F(LandscapeScreen, BackFromTheFirstHintsPageOverTheSearchListKeepsItsButtonPressed) {
    enum class Back { kToolbar, kEsc, kSearchButton };
    const struct {
        const char* how;
        Back back;
    } ways[] = {{"the toolbar's back", Back::kToolbar}, {"Esc", Back::kEsc}, {"the search button", Back::kSearchButton}};
    for (const auto& way : ways) {
        YButton* button = game()->searchButton(1);
        ASSERT_NE(button, nullptr);
        game()->buttonClicked(button);
        idle();
        ASSERT_EQ(game()->paneAt(1)->getCurrentPageName(), "search_panel") << way.how;
        ASSERT_EQ(button->getState(), "close") << way.how;
        applyHint(1);
        idle();
        ASSERT_EQ(game()->paneAt(1)->getCurrentPageName(), "hint1") << way.how;

        if (way.back == Back::kSearchButton)
            game()->buttonClicked(button);
        else if (way.back == Back::kToolbar)
            dispatch("close_groups", {});
        else
            screen.onBack();
        idle();
        EXPECT_EQ(game()->paneAt(1)->getCurrentPageName(), "search_panel") << way.how;
        EXPECT_EQ(button->getState(), "close") << way.how;

        game()->buttonClicked(button);
        idle();
        EXPECT_EQ(game()->paneAt(1)->getCurrentPageName(), "game") << way.how << ": the press closes the list";
        EXPECT_EQ(button->getState(), "") << way.how;
    }
}

// Back takes away the one page the player opened last over a pane's
// groups (the first hint's page, the log, an A-Z list) and leaves the other
// pane as it was; with none left the open groups close, and going on
// pressing back reaches the grids without pausing the game. A pane reads
// "game:<group open there>" or the name of the page it shows.
TEST_F(LandscapeScreen, BackClosesOnlyThePageOpenedLast) {
    const struct {
        const char* opened;  // in the player's order: "<side> <what>"
        std::vector<std::string> steps;
        const char* left;
        const char* right;
    } cases[] = {
        {"a group left, then the log", {"L alpha", "R log"}, "game:alpha", "game:"},
        {"groups on both sides, then the log", {"L alpha", "R beta", "R log"}, "game:alpha", "game:beta"},
        {"an A-Z list left, then the first hint", {"L search", "R hint"}, "search_panel", "game:"},
        {"groups on both sides, then the first hint", {"L alpha", "R beta", "R hint"}, "game:alpha", "game:beta"},
        {"the first hint, then an A-Z list left", {"R hint", "L search"}, "game:", "hint1"},
        {"an A-Z list left, then the log", {"L search", "R log"}, "search_panel", "game:"},
        {"an A-Z list right, then the log over it", {"R search", "R log"}, "game:", "search_panel"},
        {"a group left, an A-Z list over it, a group right", {"L alpha", "L search", "R beta"}, "game:alpha",
         "game:beta"},
        {"groups on both sides", {"L alpha", "R beta"}, "game:", "game:"},
    };
    auto paneReads = [this](int side) {
        const std::string page = game()->paneAt(side)->getCurrentPageName();
        if (page != "game") return page;
        BaseGroupLandscapeWidgetElements* pane = game()->sidePanes()[side].second;
        return page + ":" + (pane->isVisible() ? pane->groupName() : std::string());
    };
    for (bool toolbar : {true, false}) {
        auto back = [&] {
            if (toolbar)
                dispatch("close_groups", {});
            else
                screen.onBack();
            idle();
        };
        for (const auto& c : cases) {
            const std::string how = std::string(c.opened) + (toolbar ? ", the toolbar's back" : ", Esc");
            for (const std::string& step : c.steps) {
                const int side = step[0] == 'L' ? 0 : 1;
                const std::string what = step.substr(2);
                if (what == "search")
                    game()->buttonClicked(game()->searchButton(side));
                else if (what == "log")
                    dispatch(side == 0 ? "left_pane" : "right_pane", {"log_panel", "crossfade2"});
                else if (what == "hint")
                    applyHint(1);
                else
                    game()->queueOpenGroups(side == 0, what, side == 1, what);
                idle();
            }
            Probe probe;
            back();
            EXPECT_EQ(paneReads(0), c.left) << how;
            EXPECT_EQ(paneReads(1), c.right) << how;
            for (int presses = 0; presses < 6 && !game()->isShowingGrids(); ++presses) back();
            EXPECT_TRUE(game()->isShowingGrids()) << how;
            EXPECT_TRUE(probe.commands.empty()) << how << ": back paused the game";
        }
    }
}

TEST_F(LandscapeScreen, InitializePresentsTheHintWithoutSpendingIt) {
    dispatch("initialize", {});
    ASSERT_FALSE(game()->requests().empty());
    EXPECT_EQ(game()->requests().back().combine, 1);
    for (int level = 1; level <= 3; ++level) EXPECT_EQ(getHintCount(level), 2u) << level;
}

TEST_F(LandscapeScreen, AHintWithoutBothSourcesInSightIsADeadEndAndCostsNothing) {
    struct Case {
        const char* why;
        std::vector<std::string> sources;
        std::vector<std::string> results;
    };
    const Case cases[] = {{"no hint", {}, {}}, {"a source not visible", {"a", "zz_unknown"}, {"c"}}};
    for (const Case& c : cases) {
        screen.hint = std::make_unique<LogicReactionInfo>();
        for (const auto& name : c.sources) screen.hint->source.add(name);
        for (const auto& name : c.results) screen.hint->result.add(name);
        auto expectDeadEndBox = [&](const char* step) {
            const std::vector<QueuedBox> boxes = queuedBoxes(*world.world.app);
            ASSERT_EQ(boxes.size(), 1u) << c.why << " " << step;
            EXPECT_EQ(boxes[0].box->textKey(), "HINT_NO_ELEMENTS_CANT_DO") << c.why << " " << step;
            answerOldestBox(*world.world.app, 0);
        };
        for (int kind : {2, 3}) {
            screen.applyHint(kind);
            EXPECT_EQ(getHintCount(kind), 2u) << c.why << " " << kind;
            expectDeadEndBox(kind == 2 ? "hint 2" : "hint 3");
        }
        EXPECT_TRUE(game()->requests().empty()) << c.why;
    }
}

// Where "next_episode" goes, over the flow fixture: a main chain alpha,
// beta, gamma, and a quest and a puzzle without successors.
TEST(LandscapeNextEpisode, GoesToTheSuccessorTheGameOverScreenOrBackToTheEpisodeMenu) {
    // A finished quest or puzzle leads back to the play menu showing its kind
    // of episode, past the result screen of the completing reaction, which a
    // plain "back" would show again with nothing left in it.
    struct Case {
        const char* episode;
        bool stepEvent;
        std::vector<std::string> backStack;
        std::vector<std::pair<std::string, std::string>> screens;
        const char* pane;
    };
    const std::vector<std::string> played = {"MainMenu", "PlayMenu", "Groups", "ReactionResult", "Groups"};
    const Case cases[] = {
        {"gamma", false, {}, {{"GameOver", "crossfade"}}, ""},
        {"quest", false, played, {{"PlayMenu", "crossfade"}}, "QuestsMenu"},
        {"puzzle", false, played, {{"PlayMenu", "crossfade"}}, "PuzzlesMenu"},
        // Opened without the play menu on the way (a notification, a link):
        // the play menu all the same.
        {"puzzle", false, {"MainMenu", "Groups"}, {{"PlayMenu", "crossfade"}}, "PuzzlesMenu"},
        {"alpha", true, {}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.episode);
        FlowWorld world;
        world.flow().init();
        world.registerScreens({"GameOver", "Groups", "PlayMenu"});
        world.flow().setCurrentGame(c.episode);
        ASSERT_EQ(world.flow().getCurrentGameName(), c.episode);
        ChangeWidgetController& screens = world.app->getChangeWidgetController();
        screens.backStack.assign(c.backStack.begin(), c.backStack.end());
        EventRecorder steps{"event_step_next_episode"};
        LayoutGroupsLandscape screen;
        EXPECT_FALSE(screen.handleCommand("next_episode", {}));
        EXPECT_EQ(steps.names.size(), c.stepEvent ? 1u : 0u);
        if (c.stepEvent) continue;
        EXPECT_EQ(world.requestedScreens(), c.screens);
        EXPECT_EQ(world.app->messageQueue.popMessage("PLAY_MENU_RIGHT"), c.pane);
        if (!c.backStack.empty() && c.backStack[1] == "PlayMenu")
            EXPECT_EQ(std::vector<std::string>(screens.backStack.begin(), screens.backStack.end()),
                      std::vector<std::string>{"MainMenu"});
    }
}

}  // namespace
