/*
 * Tests the LayoutGroups play screen through two fixtures. LayoutGroupsHints runs over the shipped
 * data with three commodities and two hints per level, and checks what closing the hint dialog, or
 * an advertisement return, spends and which screen it requests. LayoutGroupsScreen writes a
 * generated 27-group world into a temporary directory, fixes the design size and the largest group
 * and element image sizes, then drives the screen with enter, update steps and panel operations.
 * It checks modes, transition times, frames, events and the log badge against numbers worked out
 * from those sizes.
 */
#include "screens/LayoutGroups.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "game/AdHintListener.h"
#include "app/FlowWorld.h"
#include "game/NotificationMng.h"
#include "kit/ScopedRecordingBackend.h"
#include "media/ElementImagesManager2.h"
#include "media/ImageManager.h"
#include "media/ScreenScaler.h"
#include "screens/GroupsDrawer.h"
#include "shop/CommodityManager.h"
#include "ui/YImage.h"
#include "widgets/GroupImagesManager.h"

namespace {

// Each of the three levels starts with two hints and none bought, the commodities hint1 to hint3
// are loaded, and "Shop" is registered so that a request for it is recorded.
class LayoutGroupsHints : public ::testing::Test {
protected:
    LayoutGroupsHints() : world(4, PK_DATA_DIR)
    {
        // The commodity file is written into the world's own path first, because the manager loads
        // it from there on the next line.
        writeFileText(world.path("commodities.xml"),
                             "<Commodities><Commodity name=\"hint1\"/><Commodity name=\"hint2\"/>"
                             "<Commodity name=\"hint3\"/></Commodities>");
        world.app->getCommodityManager()->load(world.path("commodities.xml"));
        // With two hints per level, the first test expects level 2 and level 3 to drop from 2 to 1
        // while level 1 stays at 2.
        for (int level = 1; level <= 3; ++level)
            setHints(level, 2);
        // Config values and commodities are in place before the flow is initialised.
        world.flow().init();
        world.registerScreens({"Shop"});
    }

    // Writes initgame_params_hint<level> with the count and sets its _buy key to 0. The tests then
    // expect getHintCount(level) to report that count: after setHints(3, 2), it reports 2.
    void setHints(int level, int32_t count)
    {
        world.config().setInt("initgame_params_hint" + std::to_string(level), count);
        world.config().setInt("initgame_params_hint" + std::to_string(level) + "_buy", 0);
    }
    // Every source of the hint is an element the player can combine now.
    bool hintIsPlayable(const LogicReactionInfo& hint)
    {
        // Needs a current game. An empty source or result counts as no hint before any element is
        // looked up.
        Game* game = world.flow().getCurrentGame();
        if (hint.source.empty() || hint.result.empty())
            return false;
        // A single source that is not yet opened in the current game makes the hint unplayable.
        for (const std::string& name : hint.source.names()) {
            if (!game->isElementOpened(name))
                return false;
        }
        return true;
    }

    FlowWorld world;
    // Counts event_hint_use events, one for each hint actually spent.
    EventRecorder hintUses{event_hint_use};
};

// Closes the dialog for levels 1, 2 and 3 in turn. Each gives a playable hint, and only levels 2
// and 3 take one from their count.
TEST_F(LayoutGroupsHints, ChosenLevelGivesAHintAndPaysForLevelsTwoAndThree)
{
    world.flow().setCurrentGame("main_game_1");
    LayoutGroups screen;
    const struct {
        int level;
        uint32_t left;
    } cases[] = {{1, 2}, {2, 1}, {3, 1}};
    for (const auto& c : cases) {
        screen.hintDialogClosed(c.level);
        EXPECT_TRUE(hintIsPlayable(screen.lastHint())) << c.level;
        EXPECT_EQ(getHintCount(c.level), c.left) << c.level;
    }
    // Three events, one for each level, including the free first level.
    EXPECT_EQ(hintUses.names.size(), 3u);
    // Only the first level leaves the screen, for the hint page.
    ASSERT_EQ(world.requestedScreens().size(), 1u);
    // The first level's request is "Hint1"; the other two levels request no screen.
    EXPECT_EQ(world.requestedScreens()[0].first, "Hint1");
}

// With no hint left at level 2, closing the dialog requests "Shop" with an empty second value. No
// hint is given and no use is recorded.
TEST_F(LayoutGroupsHints, NoGoodOfTheLevelLeadsToTheShop)
{
    world.flow().setCurrentGame("main_game_1");
    setHints(2, 0);
    LayoutGroups screen;
    screen.hintDialogClosed(2);

    const auto requests = world.requestedScreens();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.front().first, "Shop");
    EXPECT_EQ(requests.front().second, "");
    EXPECT_TRUE(screen.lastHint().source.empty());
    EXPECT_TRUE(hintUses.names.empty());
}

// With no current game there is nothing to hint: level 3 keeps both its hints and no use event
// appears.
TEST_F(LayoutGroupsHints, NothingToHintCostsNothing)
{
    LayoutGroups screen; // no game is current yet
    screen.hintDialogClosed(3);
    EXPECT_EQ(getHintCount(3), 2u);
    EXPECT_TRUE(hintUses.names.empty());
}

// Level 3 has no hints. The advertisement's return adds one for the "hint3" commodity, which is
// then spent at once on the screen that opened the hints.
TEST_F(LayoutGroupsHints, HintPaidByAnAdvertisementIsGivenOnTheScreenThatOpenedTheHints)
{
    world.flow().setCurrentGame("main_game_1");
    setHints(3, 0);
    // toggleHints makes the screen the listener's delegate. Once the screen is destroyed at the
    // end of the block, the delegate is null again.
    AdHintListener* listener = AdHintListener::instance();
    {
        LayoutGroups screen;
        screen.toggleHints();
        ASSERT_EQ(listener->delegate, &screen);

        std::string good = "hint3";
        // The event carries the commodity name as text, and sending it by name reports that it was
        // handled.
        EXPECT_TRUE(sendEventByName(event_ad_hint_return, nullptr, EventParameter::fromText(good)));
        EXPECT_TRUE(hintIsPlayable(screen.lastHint()));
        // The hint the advertisement added is the one spent.
        EXPECT_EQ(getHintCount(3), 0u);
        EXPECT_EQ(hintUses.names.size(), 1u);
    }
    // Destroying the screen cleared its delegate registration, so the singleton keeps no dangling
    // screen pointer.
    EXPECT_EQ(listener->delegate, nullptr);
}

} // namespace

// --- The screen: its states, arrangements and transitions ---
//
// A generated one-episode world whose start set opens 27 groups: "g01"
// holds eleven elements, "g02" ten, every other group one. Group cells are
// 200 x 160 and element cells 60 x 80 in design units, so every expected
// frame below is worked out by hand from those numbers.

namespace {

// Builds the one-episode world on disk in a fresh directory and removes it all when destroyed.
struct GroupsWorldFiles {
    GroupsWorldFiles()
    {
        // mkdtemp overwrites the trailing XXXXXX in place, which is why the pattern is a writable
        // char array rather than a literal.
        char pattern[] = "/tmp/pk_layout_groups_XXXXXX";
        root = mkdtemp(pattern);
        std::filesystem::create_directories(root + "/data/games/groups");
        // The resolution folder is linked from the shipped data instead of being copied.
        std::filesystem::create_symlink(std::string(PK_DATA_DIR) + "/resolution", root + "/resolution");
        // The top-level game file names one unlocked package, "groups", whose episode file is
        // written below.
        writeFileText(root + "/data/pellix_morv.xml",
                      "<Game><Package name=\"groups\" file=\"games/groups/episode.xml\" unlocked=\"1\"/></Game>");
        std::string elements = "<Elements>";
        std::string start;
        // Group 1 gets 11 elements, group 2 gets 10 and groups 3 to 27 get 1 each, 46 in all.
        // Every element also goes into the start set, so all 27 groups open. For example, group
        // 3's only element is e03_00 in group g03.
        for (int group = 1; group <= 27; ++group) {
            const int count = group == 1 ? 11 : group == 2 ? 10 : 1;
            for (int element = 0; element < count; ++element) {
                const std::string name = "e" + twoDigits(group) + "_" + twoDigits(element);
                elements += "<Element group=\"g" + twoDigits(group) + "\">" + name + "</Element>";
                start += "<Element>" + name + "</Element>";
            }
        }
        writeFileText(root + "/data/games/groups/elements.xml", elements + "</Elements>");
        // A single CSV reaction line built from the first element of groups 1, 2 and 3.
        writeFileText(root + "/data/games/groups/reactions.csv", "e01_00,e02_00,e03_00\n");
        writeFileText(root + "/data/games/groups/episode.xml",
                      "<Episode><Layout></Layout><Elements>elements.xml</Elements>"
                      "<Reactions type=\"csv\">reactions.csv</Reactions><GameType>main</GameType>"
                      "<Save>groups_save.xml</Save><Start>" +
                          start + "</Start></Episode>");
    }
    ~GroupsWorldFiles() { std::filesystem::remove_all(root); }
    // Pads to two digits: 7 gives "07" and 27 stays "27".
    static std::string twoDigits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

    std::string root;
};

// Fixes the design size at 1024 x 768 and the largest images at 200 x 160 for groups and 60 x 80
// for elements. Every expected frame in the tests below is derived from these values.
class LayoutGroupsScreen : public ::testing::Test {
protected:
    // world reads files.root, so files must be declared before world. Members are built in
    // declaration order and destroyed in reverse, so the world goes before its directory is
    // removed.
    LayoutGroupsScreen() : world(4, files.root)
    {
        // The scaler singleton is reset here and in the destructor, so no design size leaks
        // between tests.
        ScreenScaler::instance() = ScreenScaler();
        ScreenScaler::instance().setDesignSize(1024, 768);
        world.flow().init();
        // Runs any main-thread tasks pending after init before the generated game is made current.
        world.app->runMainThreadTasks();
        world.flow().setCurrentGame("groups");
        world.app->getGroupImagesManager()->largestSize = ofPoint(200, 160);
        world.app->getElementImagesManager()->largestStateImage = ofPoint(60, 80);
        world.registerScreens({"MainMenu"});
    }
    ~LayoutGroupsScreen() override { ScreenScaler::instance() = ScreenScaler(); }

    // A screen with the named children the play screen looks for.
    static void addChild(Widget& parent, Widget* child, const std::string& name, const ofRectangle& frame)
    {
        child->setName(name);
        child->setOwned(true);
        child->setFrame(frame);
        parent.addChild(child, 0, true);
    }
    // "pause" and "back" exist only so that the tests can check which one each mode shows.
    void addButtons(LayoutGroups& screen)
    {
        addChild(screen, new Widget(), "pause", ofRectangle(0, 0, 10, 10));
        addChild(screen, new Widget(), "back", ofRectangle(0, 0, 10, 10));
    }
    // Enters and runs the frame that starts the intro, at running time 0.
    void enterAndStart(LayoutGroups& screen)
    {
        screen.enter();
        step(screen, 0.0);
    }
    // update is handed a local copy, so whatever it does with its argument stays inside this
    // helper.
    static void step(LayoutGroups& screen, double ms)
    {
        double elapsed = ms;
        screen.update(elapsed);
    }
    // Runs frames of 50 ms until the transition has ended.
    static void settle(LayoutGroups& screen)
    {
        // At most ten 50 ms frames, 500 ms in all. It stops once transitionEnd is 0, which a
        // finished transition sets, so a 200 ms transition takes four frames.
        for (int frame = 0; frame < 10 && screen.transitionEnd() > 0.0; ++frame)
            step(screen, 50.0);
    }
    static ofRectangle frameOf(const GroupImageMap& map, const std::string& name)
    {
        auto it = map.find(name);
        // A missing group yields (-1, -1, -1, -1), which no expected frame matches.
        return it == map.end() ? ofRectangle(-1, -1, -1, -1) : it->second->getFrame();
    }

    ScopedRecordingBackend backend;
    GroupsWorldFiles files;
    FlowWorld world;
};

// Without "game" and "field" children, the area is the whole screen and the screen's own drawer is
// removed on leaving. With a field, the area is the field and the drawer is placed under "game".
TEST_F(LayoutGroupsScreen, TheAreaIsTheFieldOrElseTheScreen)
{
    {
        LayoutGroups screen;
        enterAndStart(screen);
        EXPECT_EQ(screen.area(), ofRectangle(0, 0, 1024, 768));
        ASSERT_NE(screen.findChild(GroupsDrawer::kName, false), nullptr);
        screen.leave();
        EXPECT_EQ(screen.findChild(GroupsDrawer::kName, true), nullptr) << "a drawer of the screen's own goes";
    }
    LayoutGroups screen;
    addChild(screen, new Widget(), "game", ofRectangle(0, 0, 1024, 768));
    addChild(*screen.findChild("game", false), new Widget(), "field", ofRectangle(100, 64, 800, 640));
    enterAndStart(screen);
    EXPECT_EQ(screen.area(), ofRectangle(100, 64, 800, 640));
    settle(screen);
    // 27 groups: 4 columns of 92 x 73, centred in the field.
    EXPECT_EQ(frameOf(screen.groupImages(), "g01"), ofRectangle(316, 128, 92, 73));
    Widget* drawer = screen.findChild(GroupsDrawer::kName, true);
    ASSERT_NE(drawer, nullptr);
    EXPECT_EQ(drawer->getParent(), screen.findChild("game", false));
    // One under "game" stays with it and serves the next entry.
    screen.leave();
    screen.enter();
    EXPECT_EQ(screen.findChild(GroupsDrawer::kName, true), drawer);
    // "game" holds only the field and the one drawer, so re-entering added no second drawer.
    EXPECT_EQ(screen.findChild("game", false)->getChildren().size(), 2u);
}

// The reaction background inserts "reaction_" before the file name in its directory. A bare file
// name stays as it is, a reaction_bkg property overrides both, and with no "bkg" child both values
// are empty.
TEST_F(LayoutGroupsScreen, BackgroundsGoToTheCurrentGame)
{
    const struct {
        const char* image;
        const char* reactionProperty;
        const char* reaction;
    } cases[] = {
        {"interface/bkg.jpg", "", "interface/reaction_bkg.jpg"},
        {"bkg.jpg", "", "bkg.jpg"},
        {"interface/bkg.jpg", "interface/other.jpg", "interface/other.jpg"},
        {nullptr, "", ""},
    };
    Game* game = world.flow().getCurrentGame();
    for (const auto& c : cases) {
        LayoutGroups screen;
        if (c.image) {
            TiXmlElement element("Image");
            element.SetAttribute("image", c.image);
            auto* background = new YImage();
            background->loadFromXml("groups.xml", &element);
            addChild(screen, background, "bkg", ofRectangle(0, 0, 1024, 768));
        }
        // An empty reactionProperty means the property is not set at all.
        if (*c.reactionProperty)
            screen.StringStringProperty::set("reaction_bkg", c.reactionProperty);
        screen.enter();
        // The "?" default tells apart a value written as empty from one never written; with no
        // background, both are written as empty.
        EXPECT_EQ(game->getValue("game_background", "?"), c.image ? c.image : "") << c.image;
        EXPECT_EQ(game->getValue("reaction_game_background", "?"), c.reaction) << c.image;
    }
}

TEST_F(LayoutGroupsScreen, IntroFliesInFromTheEdgesOrFromTheInitialRectangles)
{
    // Each row is group, x, y, width and height. The second row shows that a quoted name and
    // fractional values are accepted.
    world.app->messageQueue.addMessage("GROUPS_INITIAL", "g05,10,20,30,40\n\"g27\",1.5,2.5,3,4\n");
    EventRecorder changes{event_group_layout_changed};
    LayoutGroups screen;
    addButtons(screen);
    screen.enter();
    EXPECT_EQ(screen.mode(), LayoutGroups::kModeIntro);
    EXPECT_EQ(screen.initialRects().size(), 2u);
    EXPECT_FALSE(world.app->messageQueue.hasMessage("GROUPS_INITIAL"));
    EXPECT_TRUE(screen.groupImages().empty()) << "the intro is queued, not built on entering";

    // The first frame builds all 27 images, consumes the rows and starts a 200 ms transition from
    // intro to grid at running time 0.
    step(screen, 0.0);
    EXPECT_EQ(screen.fromMode(), LayoutGroups::kModeIntro);
    EXPECT_EQ(screen.toMode(), LayoutGroups::kModeGrid);
    EXPECT_EQ(screen.transitionEnd(), 200.0);
    EXPECT_TRUE(screen.initialRects().empty()) << "rows are consumed";
    ASSERT_EQ(screen.groupImages().size(), 27u);
    // Groups that have a row start exactly at that rectangle.
    EXPECT_EQ(frameOf(screen.groupImages(), "g05"), ofRectangle(10, 20, 30, 40));
    EXPECT_EQ(frameOf(screen.groupImages(), "g27"), ofRectangle(1.5f, 2.5f, 3, 4));
    // Without a row: the first fourteen in two columns just left of the
    // screen, the other thirteen in two columns from its right edge.
    const struct {
        const char* name;
        ofRectangle frame;
    } starts[] = {
        {"g01", {-184, 128, 92, 73}},   {"g07", {-184, 566, 92, 73}}, {"g08", {-92, 128, 92, 73}},
        {"g14", {-92, 566, 92, 73}},    {"g15", {1024, 128, 92, 73}}, {"g22", {1116, 165, 92, 73}},
        {"g26", {1116, 457, 92, 73}},
    };
    for (const auto& s : starts)
        EXPECT_EQ(frameOf(screen.groupImages(), s.name), s.frame) << s.name;
    // While the intro runs, "pause" is hidden and "back" is shown.
    EXPECT_FALSE(screen.findChild("pause", false)->isVisible());
    EXPECT_TRUE(screen.findChild("back", false)->isVisible());

    step(screen, 100.0);
    // Half way: g01 from -184 to 328, and g05 from its rectangle to
    // (328, 420, 92, 73).
    EXPECT_EQ(frameOf(screen.groupImages(), "g01"), ofRectangle(72, 128, 92, 73));
    // The midpoint of each value: (10 + 328) / 2 = 169, (20 + 420) / 2 = 220, (30 + 92) / 2 = 61
    // and (40 + 73) / 2 = 56.5.
    EXPECT_EQ(frameOf(screen.groupImages(), "g05"), ofRectangle(169, 220, 61, 56.5f));

    // At 199 ms the intro is still running and no layout-changed event has been sent.
    step(screen, 99.0);
    EXPECT_EQ(screen.mode(), LayoutGroups::kModeIntro);
    EXPECT_TRUE(changes.names.empty());
    // The end equal to the running time completes in that very frame.
    step(screen, 1.0);
    // Completion resets transitionEnd to 0, sends exactly one layout-changed event and swaps which
    // of the two buttons is visible.
    EXPECT_EQ(screen.runningTime(), 200.0);
    EXPECT_EQ(screen.mode(), LayoutGroups::kModeGrid);
    EXPECT_EQ(screen.transitionEnd(), 0.0);
    EXPECT_EQ(changes.names.size(), 1u);
    EXPECT_TRUE(screen.findChild("pause", false)->isVisible());
    EXPECT_FALSE(screen.findChild("back", false)->isVisible());
    // 4 columns of 7, 7, 7 and 6 at scale 0.46, centred.
    const struct {
        const char* name;
        ofRectangle frame;
    } grid[] = {
        {"g01", {328, 128, 92, 73}}, {"g07", {328, 566, 92, 73}}, {"g08", {420, 128, 92, 73}},
        {"g15", {512, 128, 92, 73}}, {"g22", {604, 165, 92, 73}}, {"g27", {604, 530, 92, 73}},
    };
    for (const auto& g : grid)
        EXPECT_EQ(frameOf(screen.groupImages(), g.name), g.frame) << g.name;
}

TEST_F(LayoutGroupsScreen, PanelsPlaceTenElementsAroundTheGroupAndAnEleventhAtTheTop)
{
    LayoutGroups screen;
    enterAndStart(screen);
    settle(screen);
    screen.openFirstPanel("g01");
    settle(screen);
    ASSERT_EQ(screen.mode(), LayoutGroups::kModeFirst);
    // Beside an open panel: 3 columns of 84 x 67 (scale 0.42) at the right.
    EXPECT_EQ(frameOf(screen.groupImages(), "g01"), ofRectangle(772, 82, 84, 67));
    EXPECT_EQ(frameOf(screen.groupImages(), "g10"), ofRectangle(856, 82, 84, 67));
    // Scale 0.42 gives 84 x 67. Three columns sit against the right edge from 1024 − 3 x 84 = 772.
    // Nine rows of 67 (603) centre at (768 − 603) / 2 = 82.5, which lands on 82, and g27 is at 82
    // + 8 x 67 = 618.
    EXPECT_EQ(frameOf(screen.groupImages(), "g27"), ofRectangle(940, 618, 84, 67));

    GroupPanel& first = screen.firstPanel();
    ASSERT_EQ(first.elements().size(), 11u);
    // The group image is 120 x 160, half beyond the left edge and centred vertically at (768 −
    // 160) / 2 = 304.
    EXPECT_EQ(first.groupImage().getFrame(), ofRectangle(-60, 304, 120, 160));
    // Six elements fill the column at x 60 from 144 in steps of 80. Four fill the column at x 0,
    // skipping the rows 304 and 384 beside the group image, and the eleventh goes to the top
    // corner.
    const ofPoint places[] = {{60, 144}, {60, 224}, {60, 304}, {60, 384}, {60, 464}, {60, 544},
                              {0, 144},  {0, 224},  {0, 464},  {0, 544},  {0, 0}};
    for (size_t i = 0; i < 11; ++i) {
        EXPECT_EQ(first.elements()[i].image->getFrame(), ofRectangle(places[i].x, places[i].y, 60, 80)) << i;
        EXPECT_EQ(first.elements()[i].image->getTransform().getScale().x, 1.0f) << i;
    }

    screen.addSecondPanel("g02");
    settle(screen);
    ASSERT_EQ(screen.mode(), LayoutGroups::kModeBoth);
    GroupPanel& second = screen.secondPanel();
    ASSERT_EQ(second.elements().size(), 10u);
    // The second panel mirrors the first: its group image is at 1024 − 60 = 964 and its element
    // columns are at 904 and 964.
    EXPECT_EQ(second.groupImage().getFrame(), ofRectangle(964, 304, 120, 160));
    EXPECT_EQ(second.groupImage().getAlpha(), 1.0f) << "the end of mode 4 shows both group images";
    EXPECT_EQ(second.elements()[0].image->getFrame(), ofRectangle(904, 144, 60, 80));
    EXPECT_EQ(second.elements()[9].image->getFrame(), ofRectangle(964, 544, 60, 80));
    // With both panels open, no grid image remains.
    EXPECT_TRUE(screen.groupImages().empty());
}

TEST_F(LayoutGroupsScreen, EveryOperationGoesFromItsModeToItsModeWithItsPanels)
{
    using Operation = void (*)(LayoutGroups&);
    const struct {
        const char* what;
        Operation run;
        int from, to;
        const char* firstGroup;
        const char* secondGroup;
        size_t gridImages;
        int lastSide;
    } cases[] = {
        {"open first", [](LayoutGroups& s) { s.openFirstPanel("g03"); }, 1, 2, "g03", "", 27, 0},
        {"add second", [](LayoutGroups& s) { s.addSecondPanel("g04"); }, 2, 4, "g03", "g04", 0, 2},
        {"close second of two", [](LayoutGroups& s) { s.closeSecondOfTwo(); }, 4, 2, "g03", "", 27, 0},
        {"close first", [](LayoutGroups& s) { s.closeFirstPanel(); }, 2, 1, "", "", 27, 0},
        {"open second", [](LayoutGroups& s) { s.openSecondPanel("g04"); }, 1, 3, "", "g04", 27, 0},
        {"add first", [](LayoutGroups& s) { s.addFirstPanel("g03"); }, 3, 4, "g03", "g04", 0, 1},
        {"close first of two", [](LayoutGroups& s) { s.closeFirstOfTwo(); }, 4, 3, "", "g04", 27, 0},
        {"close second", [](LayoutGroups& s) { s.closeSecondPanel(); }, 3, 1, "", "", 27, 0},
        {"open first again", [](LayoutGroups& s) { s.openFirstPanel("g03"); }, 1, 2, "g03", "", 27, 0},
        {"add second again", [](LayoutGroups& s) { s.addSecondPanel("g03"); }, 2, 4, "g03", "g03", 0, 2},
        {"close both", [](LayoutGroups& s) { s.closeBothPanels(); }, 4, 1, "", "", 27, 0},
    };
    LayoutGroups screen;
    addButtons(screen);
    enterAndStart(screen);
    settle(screen);
    for (const auto& c : cases) {
        c.run(screen);
        EXPECT_EQ(screen.fromMode(), c.from) << c.what;
        EXPECT_EQ(screen.toMode(), c.to) << c.what;
        // Every operation lasts exactly 200 ms, whichever modes it joins.
        EXPECT_EQ(screen.transitionEnd() - screen.transitionStart(), 200.0) << c.what;
        settle(screen);
        EXPECT_EQ(screen.mode(), c.to) << c.what;
        EXPECT_EQ(screen.firstPanel().groupImage().getGroupName(), c.firstGroup) << c.what;
        EXPECT_EQ(screen.secondPanel().groupImage().getGroupName(), c.secondGroup) << c.what;
        // A panel has elements exactly when it has a group name.
        EXPECT_EQ(screen.firstPanel().elements().empty(), *c.firstGroup == '\0') << c.what;
        EXPECT_EQ(screen.secondPanel().elements().empty(), *c.secondGroup == '\0') << c.what;
        EXPECT_EQ(screen.groupImages().size(), c.gridImages) << c.what;
        EXPECT_EQ(screen.lastOpenedSide(), c.lastSide) << c.what;
        // "pause" is shown only in the grid mode, and "back" in every other mode.
        EXPECT_EQ(screen.findChild("pause", false)->isVisible(), c.to == 1) << c.what;
        EXPECT_EQ(screen.findChild("back", false)->isVisible(), c.to != 1) << c.what;
    }
}

TEST_F(LayoutGroupsScreen, ClosingAPanelClearsASelectionInIt)
{
    LayoutGroups screen;
    enterAndStart(screen);
    settle(screen);
    screen.openFirstPanel("g02");
    settle(screen);
    screen.addSecondPanel("g01");
    settle(screen);
    // The second panel holds g01, so index 1 selects e01_01.
    screen.selection().select(&screen.secondPanel(), 1);
    screen.closeFirstOfTwo();
    EXPECT_TRUE(screen.isElementSelected("e01_01")) << "the other panel's selection stays";
    settle(screen);
    // Closing the panel that holds the selection clears it and resets the index to −1.
    screen.closeSecondPanel();
    EXPECT_FALSE(screen.isElementSelected("e01_01"));
    EXPECT_EQ(screen.selection().index(), -1);
}

// An operation started 100 ms into a transition restarts the timing from the current running time.
// Its start state is the grid with no panel open, not the half-way frames.
TEST_F(LayoutGroupsScreen, AnOperationInTheMiddleOfATransitionReplacesBothStates)
{
    LayoutGroups screen;
    enterAndStart(screen);
    settle(screen);
    screen.openFirstPanel("g01");
    step(screen, 100.0);
    const double restart = screen.runningTime();
    screen.openSecondPanel("g02");
    EXPECT_EQ(screen.transitionStart(), restart);
    EXPECT_EQ(screen.transitionEnd(), restart + 200.0);
    EXPECT_EQ(screen.fromMode(), LayoutGroups::kModeGrid);
    EXPECT_EQ(screen.toMode(), LayoutGroups::kModeSecond);
    // The new start is the whole grid again, the first panel closed.
    EXPECT_EQ(frameOf(screen.groupImages(), "g01"), ofRectangle(328, 128, 92, 73));
    EXPECT_FALSE(screen.firstPanel().isOpen());
    EXPECT_EQ(screen.secondPanel().groupImage().getGroupName(), "g02");
    // Hidden: invisible, at scale 0, its group image beyond the right edge.
    EXPECT_EQ(screen.secondPanel().elements()[0].image->getTransform().getScale().x, 0.0f);
    // While hidden, the second panel's group image sits at 964 + 120 = 1084, fully beyond the
    // right edge.
    EXPECT_EQ(screen.secondPanel().groupImage().getFrame().x, 964.0f + 120.0f);
    step(screen, 100.0);
    EXPECT_EQ(screen.mode(), LayoutGroups::kModeGrid) << "the first 200 ms no longer count";
    step(screen, 100.0);
    // The side grid beside the second panel sits at the left edge, x 0.
    EXPECT_EQ(screen.mode(), LayoutGroups::kModeSecond);
    // Beside the second panel the side grid sits at the left edge.
    EXPECT_EQ(frameOf(screen.groupImages(), "g01"), ofRectangle(0, 82, 84, 67));
}

TEST_F(LayoutGroupsScreen, TheOutroLeavesByTheSideEdgesThenGoesBack)
{
    // The back stack holds "MainMenu", so the final back request has a screen to return to.
    world.app->getChangeWidgetController().backStack.push_back("MainMenu");
    LayoutGroups screen;
    enterAndStart(screen);
    settle(screen);
    const GroupImage* kept = screen.findGroupImage("g01");
    // The outro reuses the existing images and aims at the intro mode, with every end frame fully
    // off the screen to the left or right.
    screen.showGroupsOutro();
    EXPECT_EQ(screen.findGroupImage("g01"), kept) << "the outro moves the images it has";
    EXPECT_EQ(screen.toMode(), LayoutGroups::kModeIntro);
    for (const auto& entry : screen.endGroupImages()) {
        const ofRectangle frame = entry.second->getFrame();
        EXPECT_TRUE(frame.x + frame.width <= 0.0f || frame.x >= 1024.0f) << entry.first;
    }
    step(screen, 199.0);
    EXPECT_TRUE(world.requestedScreens().empty());
    // The back request is made only in the frame that completes the 200 ms, and the grid images
    // are gone by then.
    step(screen, 1.0);
    EXPECT_EQ(screen.mode(), LayoutGroups::kModeIntro);
    EXPECT_TRUE(screen.groupImages().empty());
    const auto requests = world.requestedScreens();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.front().first, ChangeWidgetController::kBack);
}

TEST_F(LayoutGroupsScreen, EnteringAnnouncesTheScreenAndThePlanetReturnShowsTheScene)
{
    // Records only these four event names, in the order they are sent.
    EventRecorder events{"e_ui_init", "e_show_scene", "e_ui_show", "e_layout_groups_will_appear"};
    {
        LayoutGroups screen;
        screen.enter();
        // A plain entry sends e_ui_init, from the screen with a JSON parameter, then
        // e_layout_groups_will_appear with no parameter.
        EXPECT_EQ(events.names, (std::vector<std::string>{"e_ui_init", "e_layout_groups_will_appear"}));
        EXPECT_EQ(events.senders.front(), &screen);
        EXPECT_EQ(events.parameters.front().kind(), EventParameter::Kind::Json);
        EXPECT_EQ(events.parameters.back().kind(), EventParameter::Kind::None);
        screen.leave();
    }
    events.clear();
    // Two planet-return messages yield one e_show_scene and one e_ui_show, and entering removes
    // both messages.
    world.app->messageQueue.addMessage("msg_id_transition_from_planet", "1");
    world.app->messageQueue.addMessage("msg_id_transition_from_planet", "2");
    LayoutGroups screen;
    screen.enter();
    EXPECT_EQ(events.names,
              (std::vector<std::string>{"e_show_scene", "e_ui_show", "e_layout_groups_will_appear"}));
    EXPECT_FALSE(world.app->messageQueue.hasMessage("msg_id_transition_from_planet"));
}

TEST_F(LayoutGroupsScreen, TheLogBadgeFollowsTheNewEntriesHoldingOnePicture)
{
    world.app->createImageManager();
    world.app->getImageManager()->setResolutionSet(0, {"1024x768", 1.0f});
    world.app->setNotificationMng(std::make_unique<NotificationMng>());
    ImageManager& images = *world.app->getImageManager();
    auto references = [&images](const std::string& path) {
        // A path with no cache entry counts as 0 references.
        auto status = images.entryStatus(ImageManager::cacheKey(images.imagePath(path, 0)));
        return status ? status->references : 0;
    };
    LayoutGroups screen;
    auto* toolbar = new Widget();
    addChild(screen, toolbar, "toolbar", ofRectangle(0, 0, 100, 100));
    auto* log = new Widget();
    addChild(*toolbar, log, "log", ofRectangle(0, 0, 50, 50));
    auto* badge = new YImage();
    addChild(*log, badge, "badge", ofRectangle(0, 0, 20, 20));
    screen.enter();

    const struct {
        int count;
        const char* path;
    } cases[] = {{0, ""}, {1, "interface/new1.png"}, {2, "interface/new2.png"}, {3, "interface/new3.png"},
                 {7, "interface/new3.png"}, {0, ""}};
    for (const auto& c : cases) {
        world.app->getNotificationMng()->setNewInLogCount(c.count);
        step(screen, 16.0);
        step(screen, 16.0);
        EXPECT_EQ(screen.logBadgePath(), c.path) << c.count;
        EXPECT_EQ(badge->getTexture() != nullptr, *c.path != '\0') << c.count;
        // Only the current picture holds a reference, exactly one, and the others hold none.
        for (const char* path : {"interface/new1.png", "interface/new2.png", "interface/new3.png"})
            EXPECT_EQ(references(path), std::string(path) == c.path ? 1 : 0) << c.count << " " << path;
    }
    world.app->getNotificationMng()->setNewInLogCount(2);
    step(screen, 16.0);
    // unloadResources clears the path, drops the picture's reference and removes the badge's
    // texture.
    screen.unloadResources();
    EXPECT_EQ(screen.logBadgePath(), "");
    EXPECT_EQ(references("interface/new2.png"), 0);
    EXPECT_EQ(badge->getTexture(), nullptr);
}

} // namespace
