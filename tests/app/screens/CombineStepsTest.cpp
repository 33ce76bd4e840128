/*
 * Tests the free functions of combine:: on the first episode's world with main_game_1 in play. The
 * tests cover the repetition rule in mayReact and the once-only refusal box, and the JSON message
 * from performAndPost, read back by Python's json module. They also cover the failure and
 * achievement texts, the ghost price steps, the shake offset, and the light, source and slot
 * checks that ask command handlers for boxes. The repetition good starts absent from the
 * catalogue; addRepetitionsGood loads it on first need, and it then stays for the rest of that
 * test.
 */
#include "screens/CombineSteps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/FirstEpisode.h"
#include "game/LogicEpisode.h"
#include "app/ScriptWorld.h"
#include "app/QueuedBoxes.h"
#include "utils/ShellOutput.h"
#include "core/FactoryRegistry.h"
#include "shop/Commodity.h"
#include "shop/CommodityInConfig.h"
#include "shop/CommodityManager.h"
#include "core/FileText.h"

namespace {

// The shop has no class for the repetition good yet; a counted good in the
// settings stands in for it.
im::FactoryObject* createRepetitionsGood() {
    // A good counted in the two settings keys. FactoryRegistry calls this when a catalogue line
    // names "disable_repetitions".
    return new CommodityInConfig("test_disable_repetitions", "test_disable_repetitions_buy");
}

// The first episode's world, with the repetition good in the catalogue.
class CombineSteps : public ::testing::Test {
protected:
    // main_game_1 is played first so that game() and its episode exist in every test.
    CombineSteps() : world(firstEpisodeFixture()) {
        world.play("main_game_1");
    }
    // Goods cannot be removed, so a test adds the good once it no longer
    // needs it absent.
    Commodity* addRepetitionsGood() {
        // Registration must come before the load so that the catalogue line can build the good.
        // The return is the catalogue lookup, which is null if the load built nothing.
        FactoryRegistry::registerClass("disable_repetitions", &createRepetitionsGood);
        writeFileText(world.path("more.xml"), "<Commodities><Commodity name=\"disable_repetitions\"/></Commodities>");
        world.app->getCommodityManager()->load(world.path("more.xml"));
        return repetitions();
    }
    Game& game() { return world.game("main_game_1"); }
    Commodity* repetitions() { return world.app->getCommodityManager()->findCommodity("disable_repetitions"); }

    // Python's json reads the text and prints the expression of `doc`.
    std::string python(const std::string& text, const std::string& expression) {
        writeFileText(world.path("message.json"), text);
        // The script prints repr of a tuple, so the expected strings are Python reprs, with True,
        // single quotes and list brackets.
        writeFileText(world.path("read.py"), "import json\ndoc = json.load(open('message.json'))\nprint(repr((" +
                                                 expression + ")))\n");
        // The script runs inside the world folder so that its relative open finds message.json.
        // Stderr is merged so a Python error shows up in the failed comparison.
        std::string out = shellOutput("cd '" + world.folder + "' && python3 read.py 2>&1");
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }

    ScriptWorld world;
    // Records each event_statusbar_item_flash with its text.
    EventRecorder flashes{event_statusbar_item_flash};
};

// Fire + Water is done first, so every case tests a repeat. Each case gives the episode type, the
// held count of the good, whether the repeat is allowed and how many flashes occur. The first case
// runs while the good is still absent. In a "main" game, 3 held refuses the repeat with one flash,
// while "puzzle" and "zevudura" allow it yet still flash once. With 0 held the repeat is allowed
// with no flash.
TEST_F(CombineSteps, RepetitionRuleByGoodAndGameType) {
    const ReactionSource pair{"Fire", "Water"};
    world.react({"Fire", "Water"});
    ASSERT_TRUE(game().isReactionDone(LogicReactionInfo(pair)));
    const struct {
        const char* type;
        uint32_t good;  // held count; 99 = absent from the catalogue
        bool allowed;
        size_t flashes;
    } cases[] = {{"main", 99, true, 0}, {"main", 3, false, 1}, {"puzzle", 3, true, 1},
                 {"zevudura", 3, true, 1}, {"main", 0, true, 0}};
    ASSERT_NE(game().episode(), nullptr);
    for (const auto& c : cases) {
        flashes.clear();
        game().episode()->gameType = c.type;
        if (c.good != 99) {
            // The good is added at most once, on the first case that needs it.
            Commodity* good = repetitions() ? repetitions() : addRepetitionsGood();
            ASSERT_NE(good, nullptr);
            // Spending everything and then adding sets the held count exactly to c.good.
            good->spend(good->count());
            good->add(c.good, false);
        }
        const bool allowed = combine::mayReact(game(), pair);
        EXPECT_EQ(allowed, c.allowed) << c.type << " " << c.good;
        EXPECT_EQ(flashes.names.size(), c.flashes) << c.type << " " << c.good;
        if (c.flashes) {
            EXPECT_EQ(flashes.texts[0], "disable_repetitions");
        }
        // lookupResult is empty exactly when the repeat was refused.
        EXPECT_EQ(combine::lookupResult(game(), pair, allowed).empty(), !allowed);
    }
    // A pair never done is allowed and flashes nothing.
    flashes.clear();
    game().episode()->gameType = "main";
    EXPECT_TRUE(combine::mayReact(game(), ReactionSource{"Fire", "Stone"}));
    EXPECT_TRUE(flashes.names.empty());
}

// With one repetition good held, repeating Fire + Water is refused. The explaining box is queued
// only on the first refusal, and a settings flag records that it was shown.
TEST_F(CombineSteps, TheFirstRefusedRepeatIsToldOnceAndNeverAgain) {
    const ReactionSource pair{"Fire", "Water"};
    world.react({"Fire", "Water"});
    Commodity* good = repetitions() ? repetitions() : addRepetitionsGood();
    ASSERT_NE(good, nullptr);
    good->add(1, false);
    auto told = [&] {
        size_t boxes = 0;
        for (const QueuedBox& queued : queuedBoxes(*world.app))
            if (queued.box->textKey() == "NO_REPEATS_REFUSED") ++boxes;
        return boxes;
    };
    EXPECT_FALSE(combine::mayReact(game(), pair));
    EXPECT_EQ(told(), 1u);
    EXPECT_FALSE(combine::mayReact(game(), pair));
    EXPECT_EQ(told(), 1u) << "said once";
    EXPECT_TRUE(world.config().getBool(combine::kRepeatRefusalTold)) << "remembered past a restart";
    // An allowed pair tells nothing.
    while (answerOldestBox(*world.app, YMessageBox::kMiddle)) {
    }
    // With no good held and the flag cleared, the repeat is allowed, and an allowed pair queues no
    // box.
    good->spend(good->count());
    world.config().setBool(combine::kRepeatRefusalTold, false);
    EXPECT_TRUE(combine::mayReact(game(), pair));
    EXPECT_EQ(told(), 0u);
}

TEST_F(CombineSteps, MessageReadsBackWithMarksTakenBeforeTheReaction) {
    const ReactionSource pair{"Water", "Fire"};
    const ReactionResult result = game().findReactionResult(pair);
    ASSERT_FALSE(result.empty());
    // parameterChanges is evaluated as an argument before performAndPost runs the reaction, so the
    // property marks are those taken before the reaction. The returned text is the same one queued
    // under REACTION_ELEMENTS.
    const std::string text = combine::performAndPost(
        game(), "main_game_1", {"Water", ofRectangle(40, 112.5f, 96, 96)}, {"Fire", ofRectangle(1, 2, 3, 4.25f)},
        pair, result, combine::parameterChanges(game(), pair));
    EXPECT_EQ(world.app->messageQueue.popMessage("REACTION_ELEMENTS"), text);
    // Checks the order of the top-level keys as well as their names.
    EXPECT_EQ(python(text, "list(doc.keys())"), "['game', 'elements', 'results', 'properties', 'sources', 'cost']");
    EXPECT_EQ(python(text, "doc['game'], [(e['name'], e['rect']) for e in doc['elements']]"),
              "('main_game_1', [('Water', '40.0000000,112.5000000,96.0000000,96.0000000'), "
              "('Fire', '1.0000000,2.0000000,3.0000000,4.2500000')])");
    EXPECT_EQ(python(text, "[(r['name'], r['new']) for r in doc['results']]"), "[('Steam', True)]");
    EXPECT_EQ(python(text, "[(p['name'], p['value']) for p in doc['properties']], doc['sources'], doc['cost']"),
              "([('heat', '1')], ['Fire', 'Water'], 0)");
    EXPECT_TRUE(game().isElementOpened("Steam"));
}

TEST_F(CombineSteps, TextsOfTheFailureAndTheAchievementCheck) {
    EXPECT_EQ(combine::reactionFailedText("Fire", "Water"),
              "{\"aspect\":\"portrait\",\"element1\":\"Fire\",\"element2\":\"Water\"}");
    // A quote and a backslash in the names must be escaped, and Python reads back the original
    // characters.
    const std::string odd = combine::reactionFailedText("a\"b", "c\\d");
    EXPECT_EQ(python(odd, "doc['element1'], doc['element2']"), "('a\"b', 'c\\\\d')");
    // The results follow the pair, listed as Rain, Steam though given as Steam, Rain. Every name
    // ends with a comma, and the line ends with a newline. With no result, only the pair is
    // written.
    EXPECT_EQ(combine::achievementText("Fire", "Water", ReactionResult{"Steam", "Rain"}), "Fire,Water,Rain,Steam,\n");
    EXPECT_EQ(combine::achievementText("Fire", "Water", ReactionResult{}), "Fire,Water,\n");
}

// With a base of 30: 0 to 1 bought gives 30, 2 to 3 gives 60, 4 to 5 gives 90, and 6 or more gives
// 150, as shown for 6 and 10.
TEST_F(CombineSteps, GhostPriceSteps) {
    const uint32_t expected[] = {30, 30, 60, 60, 90, 90, 150, 150};
    const uint32_t bought[] = {0, 1, 2, 3, 4, 5, 6, 10};
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(combine::ghostPrice(30, bought[i]), expected[i]) << bought[i];
}

// The offset peaks at 3 a quarter of the way (25 ms) into a 100 ms swing, and it is the same at
// 125 ms, one swing later. A phase of a quarter turn at time 0 gives -3.
TEST_F(CombineSteps, ShakeSwingsThreeUnitsFiveTimesInHalfASecond) {
    EXPECT_NEAR(combine::shakeOffset(0, 0), 0.0f, 1e-5);
    EXPECT_NEAR(combine::shakeOffset(25, 0), 3.0f, 1e-5);  // a quarter of the first 100 ms swing
    EXPECT_NEAR(combine::shakeOffset(125, 0), 3.0f, 1e-5);
    EXPECT_NEAR(combine::shakeOffset(0, 1.5707964f), -3.0f, 1e-5);
}

}  // namespace

namespace {

// Registers itself under a handler name for its lifetime and notes each command as "handler:name
// first-param".
class NotedBoxes : public CommandHandler {
public:
    explicit NotedBoxes(const std::string& handler) : m_handler(handler) { getCommandHandlers()[handler] = this; }
    ~NotedBoxes() override { unregisterCommandHandler(getCommandHandlers(), m_handler, this); }
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override {
        lines.push_back(m_handler + ":" + name + (params.empty() ? "" : " " + params[0]));
        return true;
    }
    std::vector<std::string> lines;

private:
    std::string m_handler;
};

// A game whose three checks answer as the test says.
class CheckedGame : public Game {
public:
    bool hasEnoughLightForReaction() override { return light; }
    bool hasEnoughSourceElements(const ReactionSource&) override { return sources; }
    bool canPerformReaction(const ReactionSource&, const ReactionResult&, int limit) override {
        askedLimit = limit;
        return slots;
    }
    bool light = true, sources = true, slots = true;
    int askedLimit = 0;
};

// Exactly the first failing check asks for one box: the light box goes to the application's
// handler "", the source and slot boxes go to "cur_layout", and passing all checks asks for none.
// Lines are joined application first, then screen.
TEST_F(CombineSteps, EachRefusalAsksItsHandlerForItsBox) {
    const struct {
        bool light, sources, slots;
        const char* box;  // nullptr: all checks pass
    } cases[] = {{false, true, true, ":msg_box no_enough_light"},
                 {true, false, true, "cur_layout:msg_box no_enough_ele"},
                 {true, true, false, "cur_layout:msg_box no_free_slot"},
                 {true, true, true, nullptr}};
    for (const auto& c : cases) {
        // Created inside the loop so that each case starts with fresh handler registrations,
        // removed when the iteration ends.
        NotedBoxes screen("cur_layout");
        NotedBoxes application("");
        CheckedGame checked;
        checked.light = c.light;
        checked.sources = c.sources;
        checked.slots = c.slots;
        const ReactionSource pair{"Fire", "Water"};
        // The && skips the source and slot check when light fails, so only the light box is asked
        // for.
        const bool passed = combine::checkLight(checked) &&
                            combine::checkSourcesAndSlots(checked, pair, ReactionResult{"Steam"});
        EXPECT_EQ(passed, c.box == nullptr);
        std::vector<std::string> lines = application.lines;
        lines.insert(lines.end(), screen.lines.begin(), screen.lines.end());
        EXPECT_EQ(lines, c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{});
        // When light and sources pass, the slot check is asked with a limit of 10.
        if (c.light && c.sources) { EXPECT_EQ(checked.askedLimit, 10); }
    }
}

}  // namespace
