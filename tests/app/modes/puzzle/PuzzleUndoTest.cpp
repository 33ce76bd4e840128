// The puzzle's undo button over the fixture puzzle "vault" and the shipped
// goods catalogue: free undos on this build's game type, undos bought with
// mana on a free-to-play type (the boxes answered as the dialog queue
// would), and the undo screen playing a reaction backwards.

#include "modes/puzzle/PuzzleUndoWidget.h"
#include "modes/puzzle/UndoLayout.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <string>
#include <vector>

#include "PuzzleWorld.h"
#include "app/QueuedBoxes.h"
#include "core/Command.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/SimpleMessageQueue.h"
#include "kit/ScopedRecordingBackend.h"
#include "screens/PaneControllerWidget.h"
#include "shop/Commodity.h"
#include "shop/CommodityManager.h"
#include "ui/FactoryKeys.h"
#include "ui/Label.h"
#include "utils/Random15.h"

namespace {

// One %s is where make() puts extra attributes on the PuzzleUndoWidget element. Because the
// attributes go in as the %s argument, a "%%" in them reaches the XML unchanged, and only the
// widget reads it. Each of the two buttons holds a "count" text that count() reads.
const char kUndoButton[] =
    "<PuzzleUndoWidget name=\"undo_button\" width=\"100\" height=\"50\" %s>"
    "<Button name=\"undo\" width=\"100\" height=\"50\"><Text name=\"count\" width=\"40\" height=\"20\"/></Button>"
    "<Button name=\"undo_d\" width=\"100\" height=\"50\"><Text name=\"count\" width=\"40\" height=\"20\"/></Button>"
    "</PuzzleUndoWidget>";

// "<event> <first text>" or "<event> <object>" for each event heard.
class UndoEventJournal : public EventListener {
public:
    // Registers the same listener once per event name; the destructor removes it from all of them,
    // so a journal records only while its scope in the test lasts.
    explicit UndoEventJournal(const std::vector<std::string>& names) {
        for (const std::string& name : names) EventManager::instance()->addListener(name, this);
    }
    ~UndoEventJournal() override { EventManager::instance()->removeListener(this); }
    bool onEvent(Event* event) override {
        std::string entry = event->name;
        if (const std::vector<std::string>* texts = event->parameter.asTexts())
            entry += " " + (texts->empty() ? std::string() : texts->front());
        if (event->parameter.asObject<Commodity>()) entry += " good";
        entries.push_back(entry);
        return false;
    }
    std::vector<std::string> entries;
};

// Stands in for the bank under the empty handler key: it takes every command it gets and keeps
// only the name and the first parameter, e.g. "show_bank crossfade".
class UndoCommandRecorder : public CommandHandler {
public:
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override {
        commands.push_back(name + (params.empty() ? std::string() : " " + params.front()));
        return true;
    }
    std::vector<std::string> commands;
};

class PuzzleUndoButton : public testing::Test {
protected:
    // The shipped catalogue is loaded for every test, and undo1 must exist because the paid tests
    // set and read its count. The undo screen is registered with the world so that
    // requestedScreens() shows each request for it.
    void SetUp() override {
        registerWidgetClasses();
        app().getCommodityManager()->load(std::string(PK_DATA_DIR) + "/shop/commodities.xml");
        ASSERT_NE(good("undo1"), nullptr);
        world.world.registerScreens({"UndoLayout"});
        getCommandHandlers()[""] = &bank;
    }
    // leave() runs only when make() entered the button, so a test that failed before make() tears
    // down without leaving.
    void TearDown() override {
        if (entered) button.leave();
        unregisterCommandHandler(getCommandHandlers(), "", &bank);
    }
    // The text must stay under 1024 bytes with the attributes in, or snprintf cuts it short before
    // Parse sees it.
    void make(const std::string& attributes = std::string()) {
        char text[1024];
        std::snprintf(text, sizeof(text), kUndoButton, attributes.c_str());
        TiXmlDocument document;
        document.Parse(text);
        button.loadFromXml("puzzle/undo.xml", document.RootElement());
        button.enter();
        entered = true;
    }
    Application& app() { return *world.world.app; }
    Commodity* good(const char* name) { return app().getCommodityManager()->findCommodity(name); }
    // Spends everything held before adding, so the count ends at exactly `amount` whatever the
    // shipped catalogue started it at.
    void setCount(const char* name, uint32_t amount) {
        Commodity* commodity = good(name);
        commodity->spend(commodity->count());
        commodity->add(amount, false);
    }
    bool showing(const char* name) { return button.findChild(name, true)->isVisible(); }
    std::string count(const char* name) {
        return dynamic_cast<Label*>(button.findChild(name, true)->findChild("count", true))->getText();
    }
    // Goes through the command registry as a press would, rather than calling the widget, and
    // returns whether any handler took the command.
    bool undo() { return dispatchCommand(getCommandHandlers(), Command("undo", {}, "undo")); }
    // Exactly one box is expected; when there is none, an empty QueuedBox comes back, so the
    // caller's ASSERT_NE on box.box ends the test instead of reading past an empty vector.
    QueuedBox takeBox() {
        const std::vector<QueuedBox> boxes = queuedBoxes(app());
        EXPECT_EQ(boxes.size(), 1u);
        return boxes.empty() ? QueuedBox() : boxes.front();
    }

    // Members are built top to bottom and destroyed in reverse, so the recording backend is up
    // before the world and the button and outlasts both.
    ScopedRecordingBackend backend;
    PuzzleWorld world;
    PuzzleUndoWidget button;
    UndoCommandRecorder bank;
    bool entered = false;
};

}  // namespace

// With no history yet, only the disabled "undo_d" shows. Its count reads "1" on this game type
// whatever the catalogue holds.
TEST_F(PuzzleUndoButton, OnThisBuildUndoIsFreeAndNeverRunsOut) {
    make();
    EXPECT_TRUE(showing("undo_d"));
    EXPECT_FALSE(showing("undo"));
    EXPECT_EQ(count("undo_d"), "1");

    // Hint use is listened for too, so that a free undo can be shown to spend nothing.
    UndoEventJournal events({event_puzzle_undo_use, event_hint_use});
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(world.combine("key", "lock"));
        // The button is entered again after each combine, so that it shows the enabled "undo" for
        // the new history entry.
        button.enter();
        EXPECT_TRUE(showing("undo")) << round;
        EXPECT_EQ(count("undo"), "1");
        EXPECT_TRUE(undo());
        EXPECT_EQ(world.game().historySize(), 0u);
        EXPECT_TRUE(app().getMessageQueue().hasMessage("REACTION_ELEMENTS"));
        // Clearing the message lets the next round's hasMessage check prove that this undo posted
        // its own.
        app().getMessageQueue().clearMessages("REACTION_ELEMENTS");
    }
    EXPECT_EQ(events.entries, (std::vector<std::string>{event_puzzle_undo_use, event_puzzle_undo_use}))
        << "nothing is spent";
    // One undo-screen request per undo taken.
    EXPECT_EQ(world.world.requestedScreens().size(), 2u);
    EXPECT_EQ(world.world.requestedScreens().front().first, "UndoLayout");
    EXPECT_TRUE(showing("undo_d"));

    // Nothing to take back: no box on this build, and the screen stays.
    EXPECT_TRUE(undo());
    EXPECT_TRUE(queuedBoxes(app()).empty());
    EXPECT_EQ(world.world.requestedScreens().size(), 2u);
}

TEST_F(PuzzleUndoButton, NothingToUndoSaysSoAndLeavesTheCommandToOthers) {
    make();
    // Returning false leaves the command to other handlers. The box has no delegate, so answering
    // it does nothing.
    EXPECT_FALSE(button.handleCommand("noting_undo", {}));
    const QueuedBox box = takeBox();
    ASSERT_NE(box.box, nullptr);
    EXPECT_EQ(box.box->textKey(), "PUZ_NOTING_UNDO");
    EXPECT_EQ(box.delegate, nullptr);
}

TEST_F(PuzzleUndoButton, APriceNamingNoSettingIsFreeAndTheQuantityDefaultsToTen) {
    make("price=\"no_such_setting\"");
    // An absent setting counts as price 0, and with no quantity attribute the widget sells 10.
    EXPECT_EQ(button.price(), 0u);
    EXPECT_EQ(button.quantity(), 10);
}

TEST_F(PuzzleUndoButton, ShortOfManaOffersTheBankOnAFreeToPlayBuild) {
    // Game type 16 is the free-to-play case. The price attribute names the config setting set to 1
    // here.
    world.world.device().numbers["getGameType"] = 16;
    world.world.config().setUInt("price_undo_test", 1);
    setCount("undo1", 0);
    // Ten undos at price 1 cost 10, so 9 mana is one short.
    setCount("mana", 9);
    make("price=\"price_undo_test\" msg_no_mana=\"PUZ_UNDO_NO_MANA\"");
    EXPECT_EQ(count("undo_d"), "0");
    UndoEventJournal panes({"e_sb_change_pane"});
    ASSERT_TRUE(world.combine("key", "lock"));
    button.enter();
    EXPECT_TRUE(undo());
    EXPECT_EQ(world.game().historySize(), 1u) << "no undo left: nothing is taken back";
    const QueuedBox box = takeBox();
    ASSERT_NE(box.box, nullptr);
    EXPECT_EQ(box.box->textKey(), "PUZ_UNDO_NO_MANA");
    EXPECT_EQ(box.tag, 2);
    answerOldestBox(app(), YMessageBox::kLeft);
    EXPECT_EQ(bank.commands, (std::vector<std::string>{"show_bank crossfade"}));
    EXPECT_EQ(panes.entries, (std::vector<std::string>{"e_sb_change_pane mana", "e_sb_change_pane main"}));
}

TEST_F(PuzzleUndoButton, TenManaBuyTenUndosAndAnUndoSpendsOne) {
    world.world.device().numbers["getGameType"] = 16;
    world.world.config().setUInt("price_undo_test", 1);
    setCount("undo1", 0);
    setCount("mana", 10);
    make("price=\"price_undo_test\" msg_buy=\"Buy %d undos? 100%% sure %s\"");
    ASSERT_TRUE(world.combine("key", "lock"));
    button.enter();
    EXPECT_TRUE(undo());
    QueuedBox box = takeBox();
    ASSERT_NE(box.box, nullptr);
    EXPECT_EQ(box.tag, 1);
    // %d is filled with the quantity 10 and "%%" becomes "%", while the trailing %s is left as
    // written.
    EXPECT_EQ(box.box->textKey(), "Buy 10 undos? 100% sure %s") << "filled, never a format";
    answerOldestBox(app(), YMessageBox::kLeft);
    EXPECT_EQ(good("mana")->count(), 0u);
    EXPECT_EQ(good("undo1")->count(), 10u);
    EXPECT_EQ(count("undo"), "10");

    UndoEventJournal events({event_hint_use});
    EXPECT_TRUE(undo());
    EXPECT_EQ(good("undo1")->count(), 9u);
    // With undos held, an undo spends one undo1 (10 to 9) and announces it as hint use carrying
    // the good.
    EXPECT_EQ(events.entries, (std::vector<std::string>{std::string(event_hint_use) + " good"}));
}

TEST_F(PuzzleUndoButton, ManaSpentWhileTheQuestionWasOpenOffersTheBankInstead) {
    world.world.device().numbers["getGameType"] = 16;
    world.world.config().setUInt("price_undo_test", 1);
    setCount("undo1", 0);
    setCount("mana", 10);
    make("price=\"price_undo_test\" msg_no_mana=\"PUZ_UNDO_NO_MANA\"");
    // No combine comes first: with no undos held, the buy question is asked even though nothing
    // can be taken back.
    EXPECT_TRUE(undo());
    // Mana is checked again when the answer arrives: 3 is below the 10 needed, so nothing is
    // bought and the no-mana box follows.
    setCount("mana", 3);
    answerOldestBox(app(), YMessageBox::kLeft);
    EXPECT_EQ(good("mana")->count(), 3u);
    EXPECT_EQ(good("undo1")->count(), 0u);
    const QueuedBox box = takeBox();
    ASSERT_NE(box.box, nullptr);
    EXPECT_EQ(box.box->textKey(), "PUZ_UNDO_NO_MANA");
}

// --- The undo screen ---

namespace {

const char kUndoScreen[] =
    "<UndoLayout name=\"UndoLayout\" width=\"1024\" height=\"768\">"
    "<Properties><Property key=\"particleSystemName\">particles/undo_trail.xml</Property></Properties>"
    "<PaneController name=\"status_bar\" width=\"1024\" height=\"64\">"
    "<Widget name=\"main\" width=\"1024\" height=\"64\"/><Widget name=\"puzzle\" width=\"1024\" height=\"64\"/>"
    "</PaneController>"
    "<Widget name=\"field\" x=\"112\" y=\"84\" width=\"800\" height=\"600\"/>"
    "<Widget name=\"reaction\" width=\"200\" height=\"40\"><Widget name=\"sign\" width=\"40\" height=\"40\"/></Widget>"
    "</UndoLayout>";

// The fixture has no element pictures: its tiles get the shipped card's
// size, so that where they stand shows whether they cover each other.
class CardSizedUndo : public UndoLayout {
public:
    // The frame is set after the base has built the tile, so every tile it makes has the card's 96
    // by 120 size.
    Widget* createElementWidget(Widget* parent, int32_t index, const std::string& name) override {
        Widget* tile = UndoLayout::createElementWidget(parent, index, name);
        tile->setFrame(ofRectangle(0.0f, 0.0f, 96.0f, 120.0f));
        return tile;
    }
};

class UndoScreen : public testing::Test {
protected:
    // ReactionResult is registered so that the request the screen makes at its end can be
    // observed. The screen is also put under "cur_layout" in the command registry, and TearDown
    // takes it out again.
    void SetUp() override {
        registerWidgetClasses();
        world.world.registerScreens({"ReactionResult"});
        TiXmlDocument document;
        document.Parse(kUndoScreen);
        screen.loadFromXml("puzzle/undo_screen.xml", document.RootElement());
        getCommandHandlers()["cur_layout"] = &screen;
    }
    void TearDown() override {
        if (entered) screen.leave();
        unregisterCommandHandler(getCommandHandlers(), "cur_layout", &screen);
    }
    // The message is posted before enter() because the screen builds its widgets while entering;
    // createdWidgets() is read straight after.
    void enterWith(const std::string& text) {
        world.world.app->getMessageQueue().addMessage("REACTION_ELEMENTS", text);
        screen.enter();
        entered = true;
    }
    // Fixed 50 ms frames; a total that is not a multiple of 50 rounds up, so frames(120) runs
    // three frames. update() takes the elapsed time by non-const reference, hence the fresh local
    // each frame.
    void frames(double totalMs) {
        for (double done = 0.0; done < totalMs; done += 50.0) {
            double elapsed = 50.0;
            screen.update(elapsed);
        }
    }
    Widget* field() { return screen.findChild("field", true); }

    ScopedRecordingBackend backend;
    PuzzleWorld world;
    CardSizedUndo screen;
    bool entered = false;
};

}  // namespace

TEST(UndoSpiral, TwoWidgetsStartOppositeAtRadius248AndEndOnTheirTarget) {
    const ofPoint target(400.0f, 300.0f, 0.0f);
    // With index 0 of 2 at 30 degrees, the spiral starts at (400 + 214.77, 300 + 124), which is
    // radius 248. Index 1 starts half a turn on, and each spiral has 33 points, the last one
    // exactly on the target.
    const std::vector<ofPoint> first = UndoLayout::spiralPoints(target, 0, 2, 30.0f);
    const std::vector<ofPoint> second = UndoLayout::spiralPoints(target, 1, 2, 30.0f);
    ASSERT_EQ(first.size(), 33u);
    EXPECT_NEAR(first[0].x - target.x, 248.0f * std::cos(30.0f * 3.14159265f / 180.0f), 1e-3f);
    EXPECT_NEAR(first[0].y - target.y, 248.0f * std::sin(30.0f * 3.14159265f / 180.0f), 1e-3f);
    EXPECT_NEAR(second[0].x - target.x, -(first[0].x - target.x), 1e-3f);
    EXPECT_NEAR(second[0].y - target.y, -(first[0].y - target.y), 1e-3f);
    EXPECT_NEAR(first[31].x, target.x, 1e-3f) << "the last spiral point has radius 0";
    EXPECT_FLOAT_EQ(first[32].x, target.x);
    EXPECT_FLOAT_EQ(first[32].y, target.y);
}

TEST_F(UndoScreen, FormerResultsSpiralInThenFormerSourcesStandInARowAndTheResultScreenFollows) {
    const std::string text =
        "{\"game\":\"vault\",\"sources\":[\"unlocked\",\"nothing_known\",\"coin\"],"
        "\"results\":[{\"name\":\"pin\",\"new\":false},{\"name\":\"pin\",\"new\":false}],\"isUndo\":true}";
    enterWith(text);
    std::vector<std::string> names;
    for (Widget* widget : screen.createdWidgets()) names.push_back(widget->getName());
    // The middle source is not an element of "vault", so it gets no widgets, but its index 1 is
    // still used up.
    EXPECT_EQ(names, (std::vector<std::string>{"ele_0", "par_0", "ele_2", "par_2"})) << "the unknown keeps its slot";
    for (Widget* widget : screen.createdWidgets()) {
        EXPECT_FALSE(widget->isVisible());
        EXPECT_EQ(widget->getParent(), field());
    }
    frames(100);
    for (Widget* widget : screen.createdWidgets()) EXPECT_TRUE(widget->isVisible()) << widget->getName();
    // After the first 100 ms every tile is visible and the status bar shows its puzzle page.
    EXPECT_EQ(dynamic_cast<PaneControllerWidget*>(screen.findChild("status_bar", true))->getCurrentPageName(), "puzzle");
    Widget* sign = screen.findChild("sign", true);
    EXPECT_NE(sign->getTransform().getScale().x, 1.0f) << "the reaction sign pulses";

    // 2500 ms in all ends the spiral stage; its widgets are removed and only the results remain,
    // as two tiles.
    frames(2400);
    ASSERT_EQ(screen.createdWidgets().size(), 2u) << "stage two: the spiral's widgets gone, two copies of pin";
    EXPECT_EQ(field()->findChild("par_0", false), nullptr);
    Widget* left = screen.createdWidgets()[0];
    Widget* right = screen.createdWidgets()[1];
    const float w = left->getLocalBounds().width;
    ASSERT_GT(w, 0.0f);
    // Through the whole row, neither tile lies over the other (and over its
    // name below the picture).
    for (double done = 0.0; done < 1000.0; done += 50.0) {
        // Checked before every 50 ms frame of the row, not only at the end.
        EXPECT_GE(right->getPosition().x, left->getPosition().x + w) << "at " << done << " ms of the row";
        frames(50);
    }
    // A gap of 4 between the tiles. With 96-wide tiles, the centring puts the left tile at x = 302
    // and the right one at 402.
    EXPECT_FLOAT_EQ(right->getPosition().x - left->getPosition().x, w + 4.0f);
    EXPECT_FLOAT_EQ((left->getPosition().x + right->getPosition().x + w) / 2.0f, 400.0f) << "centred on the field";

    frames(100);
    // The result screen gets back the same reaction text the undo screen was entered with.
    EXPECT_EQ(world.world.app->getMessageQueue().popMessage("REACTION_RESULT"), text);
    ASSERT_EQ(world.world.requestedScreens().size(), 1u);
    EXPECT_EQ(world.world.requestedScreens().back(), (std::pair<std::string, std::string>{"ReactionResult", ""}));
    // A later "end" must not post the result a second time.
    screen.handleCommand("end", {});
    EXPECT_FALSE(world.world.app->getMessageQueue().hasMessage("REACTION_RESULT")) << "one result, however often asked";
}

TEST_F(UndoScreen, AReactionOfNoKnownGameLeavesTheScreenEmpty) {
    // An unknown game builds no widgets, and even 4000 ms of frames neither posts a result nor
    // asks for a screen.
    enterWith("{\"game\":\"no_such_game\",\"sources\":[\"key\"],\"results\":[]}");
    EXPECT_TRUE(screen.createdWidgets().empty());
    frames(4000);
    EXPECT_TRUE(world.world.requestedScreens().empty());
    EXPECT_FALSE(world.world.app->getMessageQueue().hasMessage("REACTION_RESULT"));
}
