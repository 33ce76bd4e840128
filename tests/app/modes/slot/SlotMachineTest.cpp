// The slot machine screen over the fixture screen "slot_screen.xml" (every
// child it looks for) and the fixture rules: bets and their limits, the
// money announcements and the mana of a won and a lost spin, the order of a
// spin's events, the score-up popup's place, the tutorial's steps and the
// panel commands.

#include "modes/slot/SlotMachine.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/Config.h"
#include "core/EventManager.h"
#include "modes/slot/LockWidget.h"
#include "app/modes/slot/SlotWorld.h"
#include "shop/Commodity.h"
#include "shop/CommodityManager.h"
#include "ui/Label.h"
#include "utils/Random15.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"
#include "widgets/ElementImage.h"

namespace {

// "<operation><money>" for each money announcement, in order.
class SlotMoneyJournal : public EventListener {
public:
    // Subscribes on construction and unsubscribes on destruction, so as a fixture member it hears
    // every money change for the whole test.
    SlotMoneyJournal() { EventManager::instance()->addListener(e_sm_changed_money, this); }
    ~SlotMoneyJournal() override { EventManager::instance()->removeListener(this); }
    // A JSON parameter gives entries such as "s1000", "+40" or "=0"; a missing money value shows
    // as -1, and events without JSON are ignored.
    bool onEvent(Event* event) override {
        if (JsonDocument* change = event->parameter.asJson())
            changes.push_back(change->child("operation").asString() +
                              std::to_string(change->child("money").asIntOr(-1)));
        return false;
    }
    std::vector<std::string> changes;
};

// Writes "event <name> <first text parameter>" into the world's journal.
class SlotEventJournal : public EventListener {
public:
    SlotEventJournal(Journal& journal, const std::vector<std::string>& names) : m_journal(journal) {
        for (const std::string& name : names) EventManager::instance()->addListener(name, this);
    }
    ~SlotEventJournal() override { EventManager::instance()->removeListener(this); }
    // Appends the first text parameter when there is one, giving entries such as "event
    // e_sm_win_glow_0 stop".
    bool onEvent(Event* event) override {
        const std::vector<std::string>* texts = event->parameter.asTexts();
        m_journal.push_back("event " + event->name + (texts && !texts->empty() ? " " + texts->front() : ""));
        return false;
    }

private:
    Journal& m_journal;
};

SMLine slotLine(const char* a, const char* b, const char* c) { return SMLine{a, b, c}; }

class SlotMachineScreen : public testing::Test {
protected:
    // The commodities must load before the mana commodity exists; mana starts at 1000 in every
    // test.
    void SetUp() override {
        world.app->getCommodityManager()->load(std::string(PK_DATA_DIR) + "/shop/commodities.xml");
        ASSERT_NE(SMMoney::mana(), nullptr);
        // Past the tutorial and the scripted spins: every spin is drawn.
        world.config().setInt("slotmachine_tut_state", 5);
        world.config().setInt("slotmachine_promo_state", 4);
        setMana(1000);
    }
    // Leaves only a screen that is still entered, since some tests leave on their own and clear
    // the flag.
    void TearDown() override {
        if (entered) screen.leave();
    }
    void enter(const char* file = "slot_screen.xml") {
        screen.loadFromFile(file);
        ASSERT_TRUE(screen.isXmlLoaded());
        screen.enter();
        entered = true;
    }
    // Spends the whole count and adds the amount, so the mana ends at exactly that amount whatever
    // it held before.
    void setMana(uint32_t amount) {
        Commodity& mana = *SMMoney::mana();
        mana.spend(mana.count());
        mana.add(amount, false);
    }
    uint32_t mana() { return SMMoney::mana()->count(); }
    // Reads the value label under "rate_N" inside the bets widget, which is the bet the player
    // sees.
    std::string betShown(int line) {
        auto* bets = screen.findChild("bets", true);
        return dynamic_cast<Label*>(bets->findChild("rate_" + std::to_string(line), true)->findChild("value", true))
            ->getText();
    }
    bool command(const std::string& name, const std::vector<std::string>& params = {}) {
        return screen.handleCommand(name, params);
    }
    // Each bet_inc adds 5 in these tests, so bet(0, 2) stakes 10.
    void bet(int line, int times) {
        for (int i = 0; i < times; ++i) command("bet_inc", {std::to_string(line)});
    }
    LockWidget& lock() { return *dynamic_cast<LockWidget*>(screen.findChild("lock", true)); }
    bool shown(const char* name) { return screen.findChild(name, true)->isVisible(); }
    // Spins and lets the reels stop on the given rows.
    void spinTo(const SMLine& row0, const SMLine& row1, const SMLine& row2) {
        command("spin");
        SMField field;
        field.setLine(0, row0);
        field.setLine(1, row1);
        field.setLine(2, row2);
        // Replaces the drawn field after the spin starts; the drum-finish event then settles the
        // spin on these rows.
        screen.setField(field);
        sendEventByName(e_sm_drum_finish, nullptr);
    }
    // Score-up popups are children of the lock named "score_up"; no other child is counted.
    std::vector<Widget*> popups() {
        std::vector<Widget*> found;
        for (Widget* child : lock().getChildren())
            if (child->getName() == "score_up") found.push_back(child);
        return found;
    }

    // The world is declared first so that it is built before the screen and destroyed after it,
    // while the money journal is destroyed first.
    SlotWorld world;
    SlotMachine screen;
    bool entered = false;
    SlotMoneyJournal money;
};

}  // namespace

TEST_F(SlotMachineScreen, EnteringAnnouncesTheManaClearsTheBetsAndShowsAFieldOfElementIcons) {
    enter();
    // Entering sets the counter to the mana, shown as "s" followed by the count.
    EXPECT_EQ(money.changes, (std::vector<std::string>{"s1000"}));
    for (int line = 0; line < 3; ++line) EXPECT_EQ(betShown(line), "0");
    for (int index = 0; index < 9; ++index) {
        const SMCell& cell = screen.cell(index);
        ASSERT_NE(cell.widget, nullptr) << index;
        // Index maps to "column_row" with column index % 3 and row index / 3, so index 5 is "2_1".
        EXPECT_EQ(cell.widget->getName(), std::to_string(index % 3) + "_" + std::to_string(index / 3));
        EXPECT_FALSE(cell.symbol.empty());
        auto* icon = dynamic_cast<ElementImage*>(cell.widget->findChild("element", false));
        ASSERT_NE(icon, nullptr) << index;
        EXPECT_EQ(icon->getDisplayState(), 7);
        EXPECT_EQ(cell.widget->getChildren().size(), 1u) << "one icon, never two";
    }
    EXPECT_FALSE(lock().isLocked());
    EXPECT_FALSE(shown("tutorial_arrow"));
}

TEST_F(SlotMachineScreen, BetsGrowByFiveUpToAHundredWithinTheManaAndClearingRefundsThem) {
    enter();
    money.changes.clear();
    command("bet_inc", {"3"});
    command("bet_inc", {});
    EXPECT_EQ(world.entries("play "), (Journal{"play button_bet"})) << "a line out of range still clicks, none none";
    EXPECT_TRUE(money.changes.empty());

    // Twenty-one steps of 5 stop at the cap of 100, reached at the twentieth.
    bet(0, 21);
    EXPECT_EQ(screen.bets()[0], 100);
    EXPECT_EQ(betShown(0), "100");
    EXPECT_TRUE(money.changes.empty()) << "a staked bet leaves the counter at the mana";
    EXPECT_EQ(mana(), 1000u) << "bets are only reserved";
    // Available is the mana less the reserved bets: 1000 - 100 = 900.
    EXPECT_EQ(screen.money().available(), 900u);

    command("bet_clear");
    EXPECT_EQ(money.changes, (std::vector<std::string>{"=0"})) << "the clearing sound, the counter stays";
    EXPECT_EQ(betShown(0), "0");
    EXPECT_EQ(screen.money().available(), 1000u);

    setMana(4);
    money.changes.clear();
    bet(1, 1);
    // A step of 5 costs more than the 4 mana on hand, so the bet stays 0.
    EXPECT_EQ(screen.bets()[1], 0) << "4 mana buy no bet";
    EXPECT_TRUE(money.changes.empty());
}

TEST_F(SlotMachineScreen, ASpinWithoutBetsOnlyClicksAndAfterTheTutorialPointsAtTheBets) {
    enter();
    SlotEventJournal events(world.journal, {e_sm_drum_start});
    // With no bets the spin only plays the prompt sound and starts no reels.
    command("spin");
    EXPECT_EQ(world.entries("play "), (Journal{"play ui_make_bet_01"}));
    EXPECT_TRUE(world.entries("event ").empty());
    ASSERT_TRUE(shown("tutorial_arrow"));
    EXPECT_EQ(dynamic_cast<Label*>(screen.findChild("text", true))->getText(), "SM_TUT_MAKE_BET");

    // A touch while the arrow shows goes no further than hiding it.
    EXPECT_FALSE(screen.touchDown(ofPoint(150, 80)));
    EXPECT_FALSE(shown("tutorial_arrow"));
}

TEST_F(SlotMachineScreen, ASpinStopsTheGlowsRollsLocksAndTheReelsStopUnlocks) {
    enter();
    bet(0, 2);
    SlotEventJournal events(world.journal, {"e_sm_win_glow_0", "e_sm_win_glow_1", "e_sm_win_glow_2",
                                            e_sm_win_glow_hide, e_sm_drum_start});
    command("spin");
    // Every glow is stopped and the glows are hidden before the reels start, so no glow from a
    // previous spin outlasts the new one.
    EXPECT_EQ(world.entries("event "),
              (Journal{"event e_sm_win_glow_0 stop", "event e_sm_win_glow_1 stop", "event e_sm_win_glow_2 stop",
                       "event e_sm_win_glow_hide play", "event e_sm_drum_start"}));
    EXPECT_TRUE(lock().isLocked());
    // While the reels turn, each cell already shows the drawn field's symbol at its column and
    // row.
    for (int index = 0; index < 9; ++index) EXPECT_EQ(screen.cell(index).symbol, screen.field().cell(index % 3, index / 3));
    // Only the reels' stop unlocks the screen.
    sendEventByName(e_sm_drum_finish, nullptr);
    EXPECT_FALSE(lock().isLocked());
}

TEST_F(SlotMachineScreen, AWinCommitsItsTotalSettlesWinMinusBetsAndBetsTheSameAgain) {
    enter();
    bet(0, 2);
    bet(2, 1);
    money.changes.clear();
    srand15(7);
    spinTo(slotLine("w0", "w1", "r0"), slotLine("w2", "w3", "w4"), slotLine("r1", "w5", "r2"));
    // The counter ends at the new mana, as the shop shows it: the bets staked
    // again for the next spin stay on their lines.
    EXPECT_EQ(money.changes, (std::vector<std::string>{"+40", "-15"})) << "3 x 10 + 2 x 5; line 1 had no bet";
    EXPECT_EQ(mana(), 1000u + 40u - 15u);
    EXPECT_EQ(screen.bets(), (SMBets{10, 0, 5}));
    EXPECT_EQ(screen.money().pendingBets, 15);

    // The popups: "+30" on line 0 and "+10" on line 2, each over a cell of
    // its line, in the lock's space (field at 20, 10 in the lock, 100 px cells).
    const std::vector<Widget*> shownPopups = popups();
    ASSERT_EQ(shownPopups.size(), 2u);
    const int rows[] = {0, 2};
    const char* texts[] = {"+30", "+10"};
    for (size_t i = 0; i < shownPopups.size(); ++i) {
        Widget* popup = shownPopups[i];
        EXPECT_EQ(popup->getZ(), 1000);
        EXPECT_EQ(dynamic_cast<Label*>(popup->findChild("value", true))->getText(), texts[i]);
        const ofPoint at = popup->getPosition();
        // Popups sit at the field's y 10 plus 100 per row, so row 2 gives 210.
        EXPECT_FLOAT_EQ(at.y, 10.0f + 100.0f * rows[i]);
        // The x must fall on a cell: 120 gives (120 - 20) / 100 = column 1.
        const float column = (at.x - 20.0f) / 100.0f;
        EXPECT_TRUE(column == 0.0f || column == 1.0f || column == 2.0f) << at.x;
    }
}

// Leaving while the reels turn settles the drawn field: a losing spin is
// charged and a winning one paid, exactly as if the reels had stopped.
TEST_F(SlotMachineScreen, LeavingMidRollSettlesTheDrawnSpin) {
    const struct {
        SMLine rows[3];
        uint32_t mana;
    } cases[] = {
        {{slotLine("r0", "r1", "r2"), slotLine("r1", "r2", "r0"), slotLine("r2", "r0", "r1")}, 1000u - 10u},
        {{slotLine("w0", "w1", "r0"), slotLine("w2", "w3", "w4"), slotLine("r1", "w5", "r2")}, 1000u + 30u - 10u},
    };
    enter();
    for (const auto& c : cases) {
        // After the first case the screen has been left, so it is entered again and the flag is
        // kept for TearDown.
        if (!entered) {
            screen.enter();
            entered = true;
        }
        setMana(1000);
        screen.clearBets();
        bet(0, 2);
        command("spin");
        SMField field;
        for (int row = 0; row < 3; ++row) field.setLine(row, c.rows[row]);
        screen.setField(field);
        screen.leave();
        entered = false;
        EXPECT_EQ(mana(), c.mana);
        // The reels' stop after leaving must not settle the spin a second time: the losing case
        // stays at 990 and the winning one at 1020.
        sendEventByName(e_sm_drum_finish, nullptr);
        EXPECT_EQ(mana(), c.mana) << "the reels' late stop settles nothing twice";
    }
}

TEST_F(SlotMachineScreen, ALossOfAllTheManaClearsTheBetsAndGrantsFive) {
    setMana(300);
    enter();
    for (int line = 0; line < 3; ++line) bet(line, 20);
    ASSERT_EQ(screen.bets(), (SMBets{100, 100, 100}));
    money.changes.clear();
    // All 300 mana are staked and lost, so the bets are charged, then the mana is set to 5 and the
    // bets are cleared.
    spinTo(slotLine("r0", "r1", "r2"), slotLine("r1", "r2", "r0"), slotLine("r2", "r0", "r1"));
    EXPECT_EQ(mana(), 5u);
    EXPECT_EQ(screen.bets(), (SMBets{0, 0, 0}));
    EXPECT_EQ(betShown(2), "0");
    EXPECT_EQ(money.changes, (std::vector<std::string>{"-300", "s5"})) << "the bets spent, then the new count";
    EXPECT_TRUE(popups().empty());
}

TEST_F(SlotMachineScreen, TheTutorialStepsFromBettingToTheWinTable) {
    world.config().setInt("slotmachine_tut_state", 0);
    enter();
    // A stored state of 0 opens on step 1 and shows the betting hint.
    EXPECT_EQ(screen.tutorialState(), 1);
    EXPECT_TRUE(shown("tutorial_setbet"));
    bet(1, 1);
    EXPECT_EQ(screen.tutorialState(), 2);
    EXPECT_FALSE(shown("tutorial_setbet"));
    EXPECT_TRUE(shown("tutorial_spin"));
    command("bet_clear");
    // Clearing the bets goes back from the spin step to the betting step.
    EXPECT_EQ(screen.tutorialState(), 1);
    bet(1, 1);
    command("spin");
    // Spinning stores step 3 in the config, so that a restart can resume from it.
    EXPECT_EQ(screen.tutorialState(), 3);
    EXPECT_EQ(world.config().getUInt("slotmachine_tut_state"), 3u);
    EXPECT_FALSE(shown("tutorial_spin"));
    const SMLine scripted = screen.field().line(1);
    EXPECT_GT(std::count_if(scripted.begin(), scripted.end(), [](const std::string& s) { return s[0] == 'w'; }), 0)
        << "the tutorial's spin holds a winner on the betted line";
    sendEventByName(e_sm_drum_finish, nullptr);
    EXPECT_EQ(screen.tutorialState(), 4);
    EXPECT_TRUE(shown("tutorial_wintable"));
    // Any touch on the win table finishes the tutorial and stores 5.
    screen.touchDown(ofPoint(5, 5));
    EXPECT_EQ(screen.tutorialState(), 5);
    EXPECT_FALSE(shown("tutorial_wintable"));
    EXPECT_EQ(world.config().getUInt("slotmachine_tut_state"), 5u);
}

TEST_F(SlotMachineScreen, AStoredStateResumesAndMissingTutorialWidgetsSkipTheirSteps) {
    struct Case {
        uint32_t stored;
        std::vector<const char*> removed;
        int32_t expected;
        const char* showing;
    };
    // Each case gives the stored state, the tutorial widgets removed before entering, the expected
    // state and the single hint that should show.
    const Case cases[] = {
        {3, {}, 1, "tutorial_setbet"},                                       // a spin cut short bets again
        {4, {}, 5, nullptr},                                                 // the win table was seen
        {0, {"tutorial_setbet"}, 1, nullptr},                                // waits for a bet, no hint
        {0, {"tutorial_setbet", "tutorial_spin"}, 4, "tutorial_wintable"},   // straight to the table
        {0, {"tutorial_setbet", "tutorial_spin", "tutorial_wintable"}, 5, nullptr},
    };
    for (const Case& c : cases) {
        SlotMachine fresh;
        fresh.loadFromFile("slot_screen.xml");
        // Widgets are removed before enter, so the tutorial skips each step whose widget is
        // missing.
        for (const char* name : c.removed) fresh.removeChild(fresh.findChild(name, true));
        world.config().setInt("slotmachine_tut_state", int32_t(c.stored));
        fresh.enter();
        EXPECT_EQ(fresh.tutorialState(), c.expected) << c.stored << " less " << c.removed.size();
        for (const char* name : {"tutorial_setbet", "tutorial_spin", "tutorial_wintable"}) {
            if (Widget* step = fresh.findChild(name, true)) {
                // A remaining hint is visible only when it is the one the case names.
                EXPECT_EQ(step->isVisible(), c.showing && std::string(c.showing) == name) << name;
            }
        }
        fresh.leave();
    }
}

TEST_F(SlotMachineScreen, BackFirstBringsThePanelBackAndCommandsWithoutParametersDoNothing) {
    enter();
    SlotEventJournal events(world.journal, {"layout_move_left", "layout_move_right"});
    EXPECT_TRUE(command("layout_move", {"left"}));
    // A second left while the panel is already moved announces nothing new, as the two journalled
    // events show.
    EXPECT_TRUE(command("layout_move", {"left"}));
    EXPECT_TRUE(screen.panelMovedLeft());
    // The first back returns the panel and announces layout_move_right instead of leaving.
    EXPECT_TRUE(command("layout", {"back"}));
    EXPECT_FALSE(screen.panelMovedLeft());
    EXPECT_EQ(world.entries("event "), (Journal{"event layout_move_left", "event layout_move_right"}));
    EXPECT_FALSE(command("layout_move", {}));
    EXPECT_FALSE(command("layout", {}));
    EXPECT_FALSE(command("layout_move", {"up"}));
    EXPECT_FALSE(command("unknown"));
    // With the panel already back, back announces no panel event.
    command("layout", {"back"});
    EXPECT_EQ(world.entries("event ").size(), 2u) << "a second back leaves through the application";
}

TEST_F(SlotMachineScreen, AScreenWithoutCellsOrLockSettlesWithoutPopups) {
    TiXmlDocument document;
    // A screen with only the bets and one rate widget: no cells, lock, popups or tutorial widgets.
    document.Parse(
        "<SlotMachine name=\"SlotMachine\"><Widget name=\"bets\"><Widget name=\"rate_0\"/></Widget></SlotMachine>");
    SlotMachine bare;
    bare.loadFromXml("slot_screen.xml", document.RootElement());
    bare.enter();
    bare.handleCommand("bet_inc", {"0"});
    bare.handleCommand("spin", {});
    SMField field;
    field.setLine(0, slotLine("w0", "r0", "r1"));
    bare.setField(field);
    sendEventByName(e_sm_drum_finish, nullptr);
    EXPECT_EQ(mana(), 1000u + 10u - 5u);
    bare.leave();
}
