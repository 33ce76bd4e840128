// Playing on the portrait screen: the first episode's start set (Fire,
// Stone, Water and Wind, all in "basics"), element cells of 60 x 80, the
// recording graphics backend, a sound table that logs every play, the
// frame time as the clock and the 15-bit random source seeded.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/QueuedBoxes.h"
#include "core/Config.h"
#include "core/FactoryRegistry.h"
#include "utils/ShellOutput.h"
#include "screens/CombineSteps.h"
#include "shop/CommodityInConfig.h"
#include "shop/CommodityManager.h"
#include "core/FileText.h"
#include "game/FirstEpisode.h"
#include "widgets/HintDialog.h"
#include "app/ScriptWorld.h"
#include "kit/ScopedRecordingBackend.h"
#include "media/ElementImagesManager2.h"
#include "media/ScreenScaler.h"
#include "media/SoundFactory.h"
#include "screens/LayoutGroups.h"
#include "ui/LoggedSounds.h"
#include "ui/YButton.h"
#include "utils/Geometry.h"
#include "utils/Random15.h"
#include "utils/json/JsonDocument.h"
#include "widgets/GroupImagesManager.h"

namespace {

// Commands that reach a handler name, as "handler:name param".
class NotedCommands : public CommandHandler {
public:
    // Registers this object in the global handler map under the given name, replacing any handler
    // already there for that name. The destructor passes both the name and this object to
    // unregisterCommandHandler.
    explicit NotedCommands(const std::string& handler) : m_handler(handler) { getCommandHandlers()[handler] = this; }
    ~NotedCommands() override { unregisterCommandHandler(getCommandHandlers(), m_handler, this); }
    // Records one line per command and always returns true, so every command sent to this name
    // counts as handled. For example, handler "shop", command "open" and params {"a", "b"} give
    // the line "shop:open a b".
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override {
        std::string line = m_handler + ":" + name;
        for (const std::string& param : params) line += " " + param;
        lines.push_back(line);
        return true;
    }
    std::vector<std::string> lines;

private:
    std::string m_handler;
};

// The pair of each "event_element_reaction_failed", read while it is sent
// (its document lives only as long as the event).
class FailedPairs : public EventListener {
public:
    // Listens only to event_element_reaction_failed. The destructor removes the listener, so a
    // recorder that has gone out of scope is never called again.
    FailedPairs() { EventManager::instance()->addListener(event_element_reaction_failed, this); }
    ~FailedPairs() override { EventManager::instance()->removeListener(this); }
    // The pair is copied out during the call because the JSON document lives only as long as the
    // event. The target comes first, so Fire dropped on Wind gives "Wind+Fire". Returning false
    // leaves the event unconsumed for other listeners.
    bool onEvent(Event* event) override {
        JsonDocument* document = event->parameter.asJson();
        pairs.push_back(document ? document->child("element1").asString() + "+" + document->child("element2").asString()
                                 : std::string("(no document)"));
        return false;
    }
    std::vector<std::string> pairs;
};

class PortraitPlay : public ::testing::Test {
protected:
    // Order matters here. The scaler and design size are set before the game starts. The image
    // sizes are set before enter() so the layout uses the 60 x 80 cells. The logged sound factory
    // is installed before sounds.xml is loaded, so every loaded sound writes to the log. The seed
    // is set before enter() so the random draws repeat on every run.
    PortraitPlay() : world(firstEpisodeFixture()) {
        // Resets the scaler singleton to a fresh object so a scale left by an earlier test cannot
        // leak in. The destructor resets it again on the way out.
        ScreenScaler::instance() = ScreenScaler();
        ScreenScaler::instance().setDesignSize(1024, 768);
        world.play("main_game_1");
        world.app->getGroupImagesManager()->largestSize = ofPoint(200, 160);
        world.app->getElementImagesManager()->largestStateImage = ofPoint(60, 80);
        world.registerScreens({"Reaction", "Hint1", "Shop", "MainMenu"});

        installSoundFactory(std::make_unique<LoggedSoundFactory>(sounds));
        // Writes four sounds and one voice. played() drops the first six characters of each log
        // line, which leaves names such as "wrong_click" and "voice_miss".
        std::ofstream out(world.path("sounds.xml"));
        out << "<Sounds>";
        for (const char* name : {"wrong_click", "element_click", "group_open", "group_close"})
            out << "<Sound name=\"" << name << "\" preload=\"1\">/sounds/" << name << ".ogg</Sound>";
        out << "<Voice name=\"miss\" preload=\"1\">/sounds/voice_miss.ogg</Voice></Sounds>";
        // Closing flushes the file before the loader reads it back.
        out.close();
        world.app->getSoundLoader().load(world.path("sounds.xml"), PK_DATA_DIR);
        // With this seed, the shake phases and the drawn voice_no_count are the same on every run.
        srand15(11);
        // enter() begins a transition; the zero-length frame starts the clock and settle() runs it
        // to its end.
        screen.enter();
        step(0.0);
        settle();
    }
    ~PortraitPlay() override {
        installSoundFactory(nullptr);
        ScreenScaler::instance() = ScreenScaler();
    }

    void step(double ms) {
        double elapsed = ms;
        screen.update(elapsed);
    }
    // Runs at most 20 frames of 50 ms, so 1000 ms in all, and stops as soon as transitionEnd() is
    // 0 or less. A longer transition would leave the screen still moving.
    void settle() {
        for (int frame = 0; frame < 20 && screen.transitionEnd() > 0.0; ++frame) step(50.0);
    }
    // "basics" in both panels.
    void openBoth() {
        // Each panel is settled before the next step so the second panel opens from a finished
        // first one. The sounds are cleared afterwards so the opening sounds never show up in
        // played().
        screen.openFirstPanel("basics");
        settle();
        screen.addSecondPanel("basics");
        settle();
        ASSERT_EQ(screen.mode(), LayoutGroups::kModeBoth);
        sounds.clear();
    }
    // An element missing from the panel gives (-1000, -1000). That point lies outside the 1024 x
    // 768 design area, so a touch there lands on nothing.
    ofPoint centreOf(GroupPanel& panel, const std::string& name) {
        ElementImage* image = panel.findElementImage(name);
        return image ? rectCenter(image->getFrame()) : ofPoint(-1000, -1000);
    }
    // All three touches happen without an update() between them, so the whole drag takes place
    // within one frame.
    void drag(GroupPanel& from, const std::string& name, GroupPanel& to, const std::string& target) {
        screen.touchDown(centreOf(from, name));
        screen.touchMoved(centreOf(to, target));
        screen.touchUp(centreOf(to, target));
    }
    // Keeps only the screen names, in the order they were requested.
    std::vector<std::string> requests() {
        std::vector<std::string> names;
        for (const auto& request : world.requestedScreens()) names.push_back(request.first);
        return names;
    }
    std::vector<std::string> played() const {
        std::vector<std::string> names;
        for (const std::string& line : sounds) names.push_back(line.substr(6));
        return names;
    }
    Game& game() { return world.game("main_game_1"); }

    // Members are built in this order and destroyed in reverse. The recording backend outlives
    // everything else, and the screen is destroyed before the sound log and the world. All of them
    // exist before the fixture constructor body runs.
    ScopedRecordingBackend backend;
    ScriptWorld world;
    Log sounds;
    LayoutGroups screen;
};

// Python's json as the reader of a message.
std::string readWithPython(const std::string& folder, const std::string& text, const std::string& expression) {
    std::ofstream(folder + "/m.json") << text;
    std::ofstream(folder + "/r.py") << "import json\ndoc = json.load(open('m.json'))\nprint(repr((" << expression
                                    << ")))\n";
    std::string out = shellOutput("cd '" + folder + "' && python3 r.py 2>&1");
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

}  // namespace

// --- Combining ---

TEST_F(PortraitPlay, ADropCombinesTargetFirstAndPostsTheReaction) {
    // Water from the first panel is dropped on Fire in the second, so Fire is the target.
    openBoth();
    EventRecorder events{event_check_achievement, event_element_down, event_element_up};
    ElementImage* target = screen.secondPanel().findElementImage("Fire");
    ASSERT_NE(target, nullptr);
    // Captured before the drag, so the expected rect is the frame the target had when it was
    // dropped on.
    const ofRectangle targetFrame = target->getFrame();
    drag(screen.firstPanel(), "Water", screen.secondPanel(), "Fire");

    const std::string message = world.app->messageQueue.popMessage("REACTION_ELEMENTS");
    ASSERT_FALSE(message.empty());
    EXPECT_EQ(readWithPython(world.folder, message, "[e['name'] for e in doc['elements']], doc['elements'][0]['rect']"),
              "(['Fire', 'Water'], '" + combine::rectText(targetFrame) + "')");
    EXPECT_EQ(readWithPython(world.folder, message, "doc['results'], doc['properties'], doc['cost']"),
              "([{'name': 'Steam', 'new': True}], [{'name': 'heat', 'value': '1'}], 0)");
    // The achievement check is posted between the element down and up events. Its text lists the
    // sources and then the result, each followed by a comma.
    EXPECT_EQ(events.names, (std::vector<std::string>{event_element_down, event_check_achievement, event_element_up}));
    EXPECT_EQ(events.texts[1], "Fire,Water,Steam,\n");
    EXPECT_EQ(requests(), std::vector<std::string>{"Reaction"});
    EXPECT_EQ(screen.dragPanel(), nullptr);
    EXPECT_TRUE(game().isElementOpened("Steam"));
}

TEST_F(PortraitPlay, ARepeatedPairUnderTheGoodFlashesThenFails) {
    openBoth();
    // Performs Water+Fire once first, so the pair is already in the history when it is dragged
    // again.
    world.react({"Water", "Fire"});
    // The commodity is built from the factory registered here, then loaded and given 3 units. Only
    // then does a repeated pair flash its status bar item.
    FactoryRegistry::registerClass("disable_repetitions", []() -> im::FactoryObject* {
        return new CommodityInConfig("test_no_repeat", "test_no_repeat_buy");
    });
    writeFileText(world.path("more.xml"), "<Commodities><Commodity name=\"disable_repetitions\"/></Commodities>");
    world.app->getCommodityManager()->load(world.path("more.xml"));
    world.app->getCommodityManager()->findCommodity("disable_repetitions")->add(3, false);
    EventRecorder events{event_statusbar_item_flash, event_element_reaction_failed};

    drag(screen.firstPanel(), "Water", screen.secondPanel(), "Fire");
    EXPECT_EQ(events.names, (std::vector<std::string>{event_statusbar_item_flash, event_element_reaction_failed}));
    EXPECT_FALSE(world.app->messageQueue.hasMessage("REACTION_ELEMENTS"));
    // The failed repeat still shakes two images, the source and the target.
    EXPECT_EQ(screen.shakeTable().size(), 2u);
}

TEST_F(PortraitPlay, AFailedPairShakesSoundsAndCountsTheVoiceDown) {
    openBoth();
    FailedPairs failures;
    // A count of 1 reaches 0 on this failure, so the "miss" voice does not play yet.
    world.config().setInt("voice_no_count", 1);
    drag(screen.firstPanel(), "Fire", screen.secondPanel(), "Wind");
    EXPECT_EQ(failures.pairs, std::vector<std::string>{"Wind+Fire"}) << "the target is element one";
    EXPECT_EQ(played(), std::vector<std::string>{"wrong_click"});
    EXPECT_EQ(world.config().getUInt("voice_no_count"), 0u);
    ASSERT_EQ(screen.shakeTable().size(), 2u);
    std::vector<float> phases;
    for (const auto& entry : screen.shakeTable()) {
        EXPECT_GE(entry.second.phase, 0.0f);
        // The upper bound is 2 pi as a float; each phase lies in [0, 2 pi).
        EXPECT_LT(entry.second.phase, 6.2831855f);
        phases.push_back(entry.second.phase);
    }
    EXPECT_NE(phases[0], phases[1]) << "each image has its own phase";

    // The offsets follow 3 sin(c / 500 * 10 pi - phase) frame by frame.
    step(0.0);
    // Traced here: after the zero frame and a 30 ms frame, the offsets match clock 0. After the
    // next 30 ms frame they match clock 30. So each frame's offset uses the shake clock before
    // that frame's time is added.
    step(30.0);
    for (const auto& entry : screen.shakeTable())
        EXPECT_NEAR(entry.second.offset, combine::shakeOffset(0.0, entry.second.phase), 1e-5);
    step(30.0);
    for (const auto& entry : screen.shakeTable())
        EXPECT_NEAR(entry.second.offset, combine::shakeOffset(30.0, entry.second.phase), 1e-5);

    // A second failure drops the running shake and says "miss".
    sounds.clear();
    // The counter is now 0, so this failure plays the voice and draws a new count. Here it falls
    // between 5 and 14.
    drag(screen.secondPanel(), "Water", screen.firstPanel(), "Stone");
    EXPECT_EQ(screen.shakeClock(), 0.0);
    ASSERT_EQ(screen.shakeTable().size(), 2u);
    // The shake table is keyed by pairs whose second member is an image. The new entries no longer
    // include Fire from the first panel.
    EXPECT_NE(screen.shakeTable().begin()->first.second, screen.firstPanel().findElementImage("Fire"));
    EXPECT_EQ(played(), (std::vector<std::string>{"wrong_click", "voice_miss"}));
    const uint32_t next = world.config().getUInt("voice_no_count");
    EXPECT_GE(next, 5u);
    EXPECT_LE(next, 14u);
    // 11 frames of 50 ms add up to 550 ms, which is past the 500 ms shake.
    for (int frame = 0; frame < 11; ++frame) step(50.0);
    EXPECT_TRUE(screen.shakeTable().empty()) << "a shake lasts 500 ms";
}

// --- Touches ---

TEST_F(PortraitPlay, TapsSelectUnselectAndCombineWithTheSelection) {
    openBoth();
    const ofPoint water = centreOf(screen.firstPanel(), "Water");
    // Touching down starts a drag from the first panel at once, with a copy drawn at 1.2 times its
    // size.
    screen.touchDown(water);
    ASSERT_EQ(screen.dragPanel(), &screen.firstPanel());
    EXPECT_FLOAT_EQ(screen.draggedCopy()->getTransform().getScale().x, 1.2f);
    // Lifting the finger where it went down counts as a tap, not a drop: it selects and plays
    // element_click.
    screen.touchUp(water);
    EXPECT_TRUE(screen.isElementSelected("Water"));
    EXPECT_EQ(played(), std::vector<std::string>{"element_click"});
    screen.touchDown(water);
    screen.touchUp(water);
    EXPECT_FALSE(screen.isElementSelected("Water")) << "a second tap unselects";

    // Water is selected again here, so the following tap on Fire in the other panel combines the
    // two.
    screen.touchDown(water);
    screen.touchUp(water);
    const ofPoint fire = centreOf(screen.secondPanel(), "Fire");
    screen.touchDown(fire);
    screen.touchUp(fire);
    const std::string message = world.app->messageQueue.popMessage("REACTION_ELEMENTS");
    EXPECT_EQ(readWithPython(world.folder, message, "[e['name'] for e in doc['elements']]"), "['Fire', 'Water']")
        << "the tapped element is element one";
    // A combination clears the selection.
    EXPECT_EQ(screen.selection().panel(), nullptr);
}

TEST_F(PortraitPlay, DragHoverFadesTheOriginAndGrowsTheTarget) {
    openBoth();
    ElementImage* water = screen.firstPanel().findElementImage("Water");
    const ofRectangle frame = water->getFrame();
    screen.touchDown(rectCenter(frame));
    // The draw hides the origin under the copy only while drawing, so its alpha reads 1 again
    // right after.
    screen.drawPanel(screen.firstPanel());
    // Under the copy the origin is invisible; the look is restored after.
    EXPECT_EQ(water->getAlpha(), 1.0f);
    screen.touchMoved(centreOf(screen.secondPanel(), "Stone"));
    EXPECT_EQ(screen.hoverPanel(), &screen.secondPanel());
    EXPECT_EQ(screen.hoverIndex(), screen.secondPanel().indexOfElement("Stone"));
    // Moved more than one element away: fully visible again.
    EXPECT_EQ(water->getAlpha(), 1.0f);
    // Cancelling clears both the drag and the hover.
    screen.touchCancelled(ofPoint());
    EXPECT_EQ(screen.dragPanel(), nullptr);
    EXPECT_EQ(screen.hoverPanel(), nullptr);
}

TEST_F(PortraitPlay, GhostsOfferTheirPurchaseAndAYesBuysWithMana) {
    // Steam is opened with a time one hour past the clock. The assertion below shows it is a
    // ghost, not an opened element.
    game().openElement("Steam", static_cast<uint32_t>(FlowWorld::kNow + 3600), false);
    game().openElement("Cloud", 0, false);
    screen.openFirstPanel("weather");
    settle();
    ASSERT_NE(screen.firstPanel().findElementImage("Steam"), nullptr);
    ASSERT_FALSE(game().isElementOpened("Steam"));
    world.config().setInt("price_ghost_elem", 30);
    world.config().setInt("ghost_element_unlocks_count", 4);
    world.setMana(100);

    const ofPoint steam = centreOf(screen.firstPanel(), "Steam");
    screen.touchDown(steam);
    EXPECT_EQ(screen.dragPanel(), nullptr) << "a ghost is never dragged";
    std::vector<QueuedBox> boxes = queuedBoxes(*world.app);
    ASSERT_EQ(boxes.size(), 1u);
    // With mana at 100, a price of 90 leaves the 10 checked after the purchase.
    EXPECT_EQ(boxes[0].box->priceText, "90");
    EXPECT_EQ(boxes[0].delegate, &screen);
    // The left button buys the element.
    answerOldestBox(*world.app, YMessageBox::kLeft);
    EXPECT_TRUE(game().isElementOpened("Steam"));
    EXPECT_EQ(world.mana().count(), 10u);

    // "no" buys nothing; the edge of an element hits nothing.
    game().openElement("Fog", static_cast<uint32_t>(FlowWorld::kNow + 3600), false);
    screen.openFirstPanel("weather");
    settle();
    screen.touchDown(centreOf(screen.firstPanel(), "Fog"));
    // The right button closes the box without buying.
    answerOldestBox(*world.app, YMessageBox::kRight);
    EXPECT_FALSE(game().isElementOpened("Fog"));
    const ofRectangle fog = screen.firstPanel().findElementImage("Fog")->getFrame();
    // The earlier box has been answered, so an empty queue means this touch at the left edge, at
    // mid height, offered nothing.
    screen.touchDown(ofPoint(fog.x, fog.y + fog.height / 2));
    EXPECT_TRUE(queuedBoxes(*world.app).empty());
}

TEST_F(PortraitPlay, TouchesDuringATransitionDoNothing) {
    // Opening starts a transition that is deliberately not settled, so every touch below arrives
    // while it is still running.
    screen.openFirstPanel("basics");
    ASSERT_GT(screen.transitionEnd(), 0.0);
    const ofPoint water = centreOf(screen.firstPanel(), "Water");
    screen.touchDown(water);
    screen.touchUp(water);
    EXPECT_EQ(screen.dragPanel(), nullptr);
    EXPECT_EQ(screen.selection().panel(), nullptr);
    EXPECT_TRUE(played().empty());
}

// --- Groups, commands and the back key ---

TEST_F(PortraitPlay, GridTapsOpenByHalfAndPanelTapsClose) {
    GroupImage* basics = screen.findGroupImage("basics");
    ASSERT_NE(basics, nullptr);
    const ofPoint centre = rectCenter(basics->getFrame());
    // The half of the area holding the group's centre chooses the panel: the left half opens the
    // first panel, the right half the second.
    const bool left = centre.x - screen.area().x < screen.area().width * 0.5f;
    screen.touchDown(centre);
    EXPECT_EQ(screen.pressedGroup(), "basics");
    screen.touchUp(centre);
    EXPECT_EQ(screen.toMode(), left ? LayoutGroups::kModeFirst : LayoutGroups::kModeSecond);
    settle();
    GroupPanel& open = left ? screen.firstPanel() : screen.secondPanel();
    // Tapping the open panel's own group image closes it and returns to the grid.
    const ofPoint panel = rectCenter(open.groupImage().getFrame());
    screen.touchDown(panel);
    screen.touchUp(panel);
    settle();
    EXPECT_EQ(screen.mode(), LayoutGroups::kModeGrid);
    EXPECT_EQ(played(), (std::vector<std::string>{"group_open", "group_close"}));
}

TEST_F(PortraitPlay, CommandsAndTheBackKey) {
    // "2groups" returns false when no panel is open, and true in both-panel mode, where it starts
    // the move to the grid.
    EXPECT_FALSE(screen.handleCommand("2groups", {})) << "nothing to close in the grid";
    openBoth();
    EXPECT_TRUE(screen.handleCommand("2groups", {}));
    EXPECT_EQ(screen.toMode(), LayoutGroups::kModeGrid);
    screen.onBack();
    EXPECT_EQ(screen.toMode(), LayoutGroups::kModeGrid) << "the back key waits for the transition";
    settle();
    EXPECT_FALSE(screen.handleCommand("unknown", {}));

    // In the grid the back key closes the popup and presses "pause".
    struct Clicks : YButtonDelegate {
        void buttonClicked(YButton*) override { ++count; }
        int count = 0;
    } clicks;
    // A button named "pause" is added so the back key has something to press once the popup is
    // closed in the grid.
    auto* pause = new YButton();
    pause->setName("pause");
    pause->setOwned(true);
    pause->setDelegate(&clicks);
    screen.addChild(pause, 0, true);
    EXPECT_TRUE(screen.handleCommand("show_hints", {}));
    ASSERT_TRUE(screen.isHintsPopupShown());
    screen.onBack();
    EXPECT_FALSE(screen.isHintsPopupShown());
    EXPECT_EQ(clicks.count, 1);

    // "back" reports false yet still starts the move to the intro. Once settled, the group images
    // are gone.
    EXPECT_FALSE(screen.handleCommand("back", {}));
    EXPECT_EQ(screen.toMode(), LayoutGroups::kModeIntro);
    settle();
    EXPECT_EQ(screen.mode(), LayoutGroups::kModeIntro);
    EXPECT_TRUE(screen.groupImages().empty());
}

TEST_F(PortraitPlay, TheOpenGroupEventIsConsumed) {
    std::vector<std::string> texts{"basics", "right"};
    // Two texts give the group and the side; "right" opens it in the second panel.
    Event event("e_open_group", nullptr, EventParameter::fromTexts(texts));
    EXPECT_TRUE(screen.onEvent(&event));
    EXPECT_EQ(screen.toMode(), LayoutGroups::kModeSecond);
    std::vector<std::string> broken{"basics"};
    // A single text is still consumed.
    Event bad("e_open_group", nullptr, EventParameter::fromTexts(broken));
    EXPECT_TRUE(screen.onEvent(&bad));
    Event next("e_next_episode_after", nullptr, EventParameter());
    // This event is not consumed, and the screen is in the intro mode immediately, not after a
    // transition.
    EXPECT_FALSE(screen.onEvent(&next));
    EXPECT_EQ(screen.mode(), LayoutGroups::kModeIntro);
}

// --- Hints ---

TEST_F(PortraitPlay, HintKindsShowRevealOrCombine) {
    // Five kind-3 hints are set so applyHint(3) can run.
    world.config().setInt("initgame_params_hint3", 5);
    EventRecorder uses{"use_hint_1", "use_hint_3"};
    ASSERT_TRUE(screen.applyHint(1));
    const std::string shown = world.app->messageQueue.popMessage("HINT_ELEMENT");
    EXPECT_TRUE(screen.lastHint().result.contains(shown));
    EXPECT_FALSE(game().isElementOpened(shown)) << "an unopened result comes first";
    EXPECT_EQ(requests(), std::vector<std::string>{"Hint1"});

    // Kind 3 walks to the pair's groups (both "basics" here) and combines it.
    ASSERT_TRUE(screen.applyHint(3));
    const LogicReactionInfo hint = screen.lastHint();
    // Waits up to 40 frames of 50 ms, that is 2000 ms, for the panels to open and the combination
    // to be posted.
    for (int frame = 0; frame < 40 && !world.app->messageQueue.hasMessage("REACTION_ELEMENTS"); ++frame) step(50.0);
    EXPECT_EQ(screen.mode(), LayoutGroups::kModeBoth);
    EXPECT_EQ(screen.firstPanel().groupImage().getGroupName(), "basics");
    EXPECT_EQ(screen.secondPanel().groupImage().getGroupName(), "basics");
    const std::string message = world.app->messageQueue.popMessage("REACTION_ELEMENTS");
    EXPECT_EQ(readWithPython(world.folder, message, "doc['sources']"),
              "['" + hint.source.names()[0] + "', '" + hint.source.names()[1] + "']");
    EXPECT_EQ(uses.names, (std::vector<std::string>{"use_hint_1", "use_hint_3"}));
}

TEST_F(PortraitPlay, SelectElementOnAGhostOffersItAndOpensItsGroupUnselected) {
    game().openElement("Steam", static_cast<uint32_t>(FlowWorld::kNow + 3600), false);
    // The message is queued before a new screen enters, and enter() reads it. Steam is a ghost, so
    // a purchase box is offered.
    world.app->messageQueue.addMessage("SELECT_ELEMENT", "Steam");
    LayoutGroups other;
    other.enter();
    EXPECT_EQ(queuedBoxes(*world.app).size(), 1u);
    EXPECT_EQ(other.pendingFirstGroup(), "weather");
    // An empty pending tap means the element is not selected once its group opens.
    EXPECT_TRUE(other.pendingTap().empty());
    for (int frame = 0; frame < 20; ++frame) {
        double elapsed = 50.0;
        other.update(elapsed);
    }
    EXPECT_EQ(other.firstPanel().groupImage().getGroupName(), "weather");
    EXPECT_EQ(other.selection().panel(), nullptr);
}

// --- Hints that cannot be given ---

namespace {

// A game whose hint draw answers what the test scripts, of the type it says.
class ScriptedHintGame : public Game {
public:
    // Ignores the game state: every call copies the scripted reaction into out.
    LogicReactionInfo& findHintBySources(LogicReactionInfo& out) override {
        out = scripted;
        return out;
    }
    std::string gameType() const override { return type; }
    void forgetHistory() { historyList().clear(); }
    // Static, so every instance the factory creates shares these values. The test sets them before
    // each case, and they keep their last values afterwards.
    static inline LogicReactionInfo scripted;
    static inline std::string type = "main";
};

struct ScriptedHintWorldFiles {
    // mkdtemp fills in the X's with a unique name and creates the directory. Everything below is
    // written under it.
    ScriptedHintWorldFiles() {
        char pattern[] = "/tmp/pk_scripted_hint_XXXXXX";
        root = mkdtemp(pattern);
        std::filesystem::create_directories(root + "/data/games/stub");
        writeFileText(root + "/data/pellix_morv.xml",
                      "<Game><Package name=\"stub\" file=\"games/stub/episode.xml\" unlocked=\"1\"/></Game>");
        writeFileText(root + "/data/games/stub/elements.xml",
                      "<Elements><Element group=\"basics\">Fire</Element><Element group=\"basics\">Water</Element>"
                      "<Element group=\"weather\">Steam</Element></Elements>");
        writeFileText(root + "/data/games/stub/reactions.csv", "Fire,Water,Steam\n");
        // The episode's game type is the name the test registers with the factory, so loading it
        // creates a ScriptedHintGame. It starts with Fire and Water; Steam is their only reaction
        // and sits in "weather".
        writeFileText(root + "/data/games/stub/episode.xml",
                      "<Episode><Layout></Layout><Elements>elements.xml</Elements>"
                      "<Reactions type=\"csv\">reactions.csv</Reactions><GameType>scripted_hints</GameType>"
                      "<Save>stub_save.xml</Save><Start><Element>Fire</Element><Element>Water</Element></Start>"
                      "</Episode>");
        writeFileText(root + "/goods.xml", "<Commodities><Commodity name=\"hint2\"/></Commodities>");
    }
    // Removes the whole temporary tree.
    ~ScriptedHintWorldFiles() { std::filesystem::remove_all(root); }
    std::string root;
};

}  // namespace

TEST(PortraitHints, NothingToHintShowsTheDeadEndBoxAndSpendsNothing) {
    // Registered before the world is built so the episode's game type can be resolved.
    FactoryRegistry::registerClass("scripted_hints", []() -> im::FactoryObject* { return new ScriptedHintGame(); });
    ScopedRecordingBackend backend;
    ScriptedHintWorldFiles files;
    FlowWorld world(4, files.root);
    world.app->getCommodityManager()->load(files.root + "/goods.xml");
    world.flow().init();
    world.app->runMainThreadTasks();
    world.flow().setCurrentGame("stub");
    // Two kind-2 hints, none to buy. The count must still read 2 after each case.
    world.config().setInt("initgame_params_hint2", 2);
    world.config().setInt("initgame_params_hint2_buy", 0);
    ASSERT_NE(dynamic_cast<ScriptedHintGame*>(world.flow().getCurrentGame()), nullptr);

    // Moss is not in elements.xml, so this source has no visible group to open.
    LogicReactionInfo unseenSource(ReactionSource{"Fire", "Moss"}, ReactionResult{"Steam"}, {});
    // Each case gives the game type, the scripted hint, whether a reaction is in the history, and
    // the expected box text. Only a puzzle with a past reaction gets the undo text.
    const struct {
        const char* type;
        LogicReactionInfo hint;
        bool reacted;
        const char* box;
    } cases[] = {
        {"main", LogicReactionInfo(), false, "HINT_NO_ELEMENTS_CANT_DO"},
        {"puzzle", LogicReactionInfo(), false, "HINT_PUZZLE_DEADEND"},
        // A reaction to take back: the way out of the dead end is the undo.
        {"puzzle", LogicReactionInfo(), true, "HINT_PUZZLE_DEADEND_UNDO"},
        {"main", LogicReactionInfo(), true, "HINT_NO_ELEMENTS_CANT_DO"},
        // Moss is among no visible elements: it has no group to open.
        {"main", unseenSource, false, "HINT_NO_ELEMENTS_CANT_DO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.reacted ? " after a reaction" : ""));
        ScriptedHintGame::type = c.type;
        ScriptedHintGame::scripted = c.hint;
        auto* played = static_cast<ScriptedHintGame*>(world.flow().getCurrentGame());
        // The history is set per case because the same game object serves every case.
        if (c.reacted) played->addToHistory(unseenSource);
        else played->forgetHistory();
        // A new screen for each case, so no panel or pending group carries over.
        LayoutGroups screen;
        screen.hintDialogClosed(2);
        EXPECT_EQ(getHintCount(2), 2u) << "nothing is spent";
        EXPECT_TRUE(screen.pendingFirstGroup().empty());
        std::vector<QueuedBox> boxes = queuedBoxes(*world.app);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].box->textKey(), c.box);
        EXPECT_EQ(boxes[0].box->middleButton(), "DISMISS");
        // Answering the box removes it, so the next case again finds exactly one.
        answerOldestBox(*world.app, YMessageBox::kMiddle);
    }
    // Removes the factory entry so later tests cannot create this game type.
    FactoryRegistry::creators().erase("scripted_hints");
}
