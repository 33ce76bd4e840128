/*
 * Tests for the light power rules: reading, clamping and storing the light, the percent shown,
 * what reactions spend, how the regeneration period is worked out from the tuning and the
 * progress, how the scheduler refills the light, and how the displayed value moves toward its
 * target. Each test builds its own FlowWorld, and the free functions under test read and write
 * that world's config. Regeneration only happens on a scheduler tick, at 5000 ms here, and the
 * display only moves on flow.update.
 */
#include "game/LightPower.h"

#include "FlowWorld.h"
#include "game/LogicEpisode.h"

namespace {

const int kLimited = 16;
// Passed to FlowWorld to choose the build; kPaid gives the fixed, never spent light that the first
// test checks.
const int kPaid = 4;
const int64_t kNow = FlowWorld::kNow;

// Reads the raw config value, so what is stored can be checked even where getLightPower reports
// something else.
uint32_t storedLight(FlowWorld& world)
{
    return world.config().getUInt(ConfigKey::initgame_params_light_power);
}

int64_t lightTimer(FlowWorld& world)
{
    // The timer is stored unsigned and widened here, so a base is read back unchanged only if it
    // fits in 32 bits.
    return world.config().getUInt("light_timer");
}

// Sets the light without the side effects of setLightPower.
void store(FlowWorld& world, uint32_t light, int64_t timeBase)
{
    world.config().setUInt(ConfigKey::initgame_params_light_power, light);
    // The cast keeps only the low 32 bits, so every time base given here must be a non-negative
    // value below 2^32.
    world.config().setUInt("light_timer", static_cast<uint32_t>(timeBase));
}

// Unlocks the three games and opens every element in them, which moves the progress used by
// loadDivineGlowConfig to its far end.
void openWholeChain(GameFlow& flow)
{
    for (const char* name : {"alpha", "beta", "gamma"}) {
        Game* game = flow.getGame(name);
        game->unlock();
        for (const auto& entry : game->elements())
            game->openElement(entry.first, 0, false);
    }
}

} // namespace

// In the paid build the light is fixed at 100 with type 3, and neither setLightPower nor reactions
// nor ticks change the stored value or send events.
TEST(LightPower, PaidBuildIsAlwaysFullAndNeverSpends)
{
    FlowWorld world(kPaid);
    GameFlow& flow = world.flow();
    flow.init();
    flow.setCurrentGame("alpha");
    EventRecorder events{pentagram_power_changed};

    EXPECT_EQ(getLightPower(), 100u);
    EXPECT_EQ(getLightType(), 3u);
    EXPECT_EQ(getLightPowerPercent(), 100);
    // Has no visible effect here, since the next checks still find the stored default and no
    // events.
    setLightPower(10);
    flow.performReaction(ReactionSource{"Fire", "Water"}, ReactionResult{"Steam"});
    for (int tick = 0; tick < 3; ++tick)
        world.services->scheduler.update(5000);
    EXPECT_TRUE(flow.getCurrentGame()->isElementOpened("Steam")) << "the reaction still happens";
    EXPECT_FALSE(world.config().hasKey("light_timer"));
    EXPECT_EQ(storedLight(world), 80u) << "the default stays untouched";
    EXPECT_TRUE(events.names.empty());
}

// setLightPower clamps to 100 and sends a change only when the value differs. It starts the timer
// when the light first drops from the maximum and leaves a running timer alone.
TEST(LightPower, SetLightPowerClampsAndKeepsTheTimeBase)
{
    FlowWorld world(kLimited);
    EventRecorder events{pentagram_power_changed};

    setLightPower(150);
    EXPECT_EQ(storedLight(world), 100u);
    // At full light no time base is kept, so the timer stays 0.
    EXPECT_EQ(lightTimer(world), 0);
    EXPECT_EQ(events.names.size(), 1u);
    // The change event is sent with no sender.
    EXPECT_EQ(events.senders[0], nullptr);

    setLightPower(100); // unchanged: nothing at all
    EXPECT_EQ(events.names.size(), 1u);

    setLightPower(60); // spending from the maximum starts the clock
    EXPECT_EQ(lightTimer(world), kNow);
    world.services->now = kNow + 50;
    // kNow + 50 is ignored because a clock is already running, so the base stays at kNow.
    setLightPower(50); // the running clock is kept
    EXPECT_EQ(lightTimer(world), kNow);
    EXPECT_EQ(events.names.size(), 3u);
    // Each change carries the new power as a number.
    std::vector<double> powers;
    // A parameter that is not a number would show up as -1 and fail the comparison.
    for (const EventParameter& parameter : events.parameters) powers.push_back(parameter.asNumber().value_or(-1));
    EXPECT_EQ(powers, (std::vector<double>{100, 60, 50}));

    // An emptied light is announced before the change itself.
    EventRecorder emptied{event_light_power_emptied, pentagram_power_changed};
    setLightPower(0);
    EXPECT_EQ(emptied.names, (std::vector<std::string>{event_light_power_emptied, pentagram_power_changed}));
    setLightPower(5);
    // Going from 0 to 5 sends no emptied event; dropping to 0 again sends a second one.
    EXPECT_EQ(emptied.count(event_light_power_emptied), 1u);
    setLightPower(0);
    EXPECT_EQ(emptied.count(event_light_power_emptied), 2u);
}

// The percent is taken from the low byte of the light and of the maximum. For example, 300/400
// becomes 44/144, which gives 30 after truncation. A maximum of 256 has a low byte of 0 and gives
// 0. 1/3 truncates to 33.
TEST(LightPower, PercentTakesTheLowBytes)
{
    FlowWorld world(kLimited);
    struct Case {
        uint32_t light;
        uint32_t maximum;
        int percent;
    };
    const Case cases[] = {{80, 100, 80}, {1, 3, 33}, {2, 3, 66}, {300, 400, 30}, {5, 256, 0}};
    for (const Case& c : cases) {
        world.config().setUInt(ConfigKey::initgame_params_light_power, c.light);
        world.config().setUInt(ConfigKey::lightpower_max_power, c.maximum);
        EXPECT_EQ(getLightPowerPercent(), c.percent) << c.light << "/" << c.maximum;
    }
}

// Each result is charged a cost: 10 for a newly opened element and lightpower_inc_by_regular_old
// for one already known. The cost is taken from the light and clamped at 0, and a cost of 0 sends
// no change event.
TEST(LightPower, ReactionsSpendTheCostsOfTheirResults)
{
    FlowWorld world(kLimited);
    GameFlow& flow = world.flow();
    flow.init();
    flow.setCurrentGame("alpha");
    world.config().setUInt(ConfigKey::lightpower_inc_by_regular_old, 3);
    setLightPower(100);
    EventRecorder events{pentagram_power_changed};

    flow.performReaction(ReactionSource{"Fire", "Water"}, ReactionResult{"Steam"}); // new: 10
    EXPECT_EQ(getLightPower(), 90u);
    flow.performReaction(ReactionSource{"Water", "Water"}, ReactionResult{"Shared", "Steam"}); // new + old
    // 90 minus 10 for the new Shared and 3 for the known Steam leaves 77.
    EXPECT_EQ(getLightPower(), 77u);
    EXPECT_EQ(events.names.size(), 2u);

    world.config().setUInt(ConfigKey::lightpower_inc_by_regular_old, 0);
    flow.performReaction(ReactionSource{"Fire", "Fire"}, ReactionResult{"Steam", "Steam"}); // known: free
    EXPECT_EQ(getLightPower(), 77u);
    EXPECT_EQ(events.names.size(), 2u) << "a cost of 0 sends nothing";

    setLightPower(4);
    flow.performReaction(ReactionSource{"Steam", "Water"}, ReactionResult{"Wine"});
    // Wine costs 10 against a light of 4, and the result stops at 0 instead of wrapping.
    EXPECT_EQ(getLightPower(), 0u) << "a cost above the light leaves 0";

    // Other light types take the advanced costs; type 3 costs nothing.
    world.config().setUInt(ConfigKey::initgame_params_light_type, 2);
    EXPECT_EQ(flow.elementLightCost("Frost"), 5u);
    EXPECT_EQ(flow.elementLightCost("Steam"), 0u);
    EXPECT_EQ(flow.elementLightCost(""), 0u);
    world.config().setUInt(ConfigKey::initgame_params_light_type, 1);
    world.config().setUInt(ConfigKey::lightpower_inc_by_regular_new, 200);
    // Two new results at 200 each sum to 400, and 400 − 256 = 144.
    EXPECT_EQ(flow.reactionLightCost(ReactionResult{"Frost", "Dust"}), 144u) << "the sum wraps at 256";
}

// A game marked allowWasteLightLeft (here "quest") spends light, the puzzle game does not, and
// light type 3 makes reactions in the main game free.
TEST(LightPower, GamesThatDoNotSpendLightKeepIt)
{
    FlowWorld world(kLimited);
    GameFlow& flow = world.flow();
    flow.init();
    setLightPower(100);

    flow.setCurrentGame("puzzle");
    flow.performReaction(ReactionSource{"P1", "P2"}, ReactionResult{"P3"});
    EXPECT_EQ(getLightPower(), 100u);
    flow.setCurrentGame("quest"); // allowWasteLightLeft
    flow.performReaction(ReactionSource{"Q1", "Q2"}, ReactionResult{"Q3"});
    EXPECT_EQ(getLightPower(), 90u);

    world.config().setUInt(ConfigKey::initgame_params_light_type, 3);
    flow.setCurrentGame("alpha");
    flow.performReaction(ReactionSource{"Fire", "Water"}, ReactionResult{"Steam"});
    EXPECT_EQ(getLightPower(), 90u);
    // Repeating a reaction whose result is already open reports false.
    EXPECT_FALSE(flow.performReaction(ReactionSource{"Fire", "Water"}, ReactionResult{"Steam"}));
}

// With no light left, a reaction's result is not opened. It is kept as a ghost with a nonzero
// ghostTime and puts the game in ghost mode. A later reaction made with light leaves ghost mode.
TEST(LightPower, AnEmptyLightTurnsResultsIntoGhosts)
{
    FlowWorld world(kLimited);
    GameFlow& flow = world.flow();
    flow.init();
    flow.setCurrentGame("alpha");
    setLightPower(0);
    flow.performReaction(ReactionSource{"Fire", "Water"}, ReactionResult{"Steam"});
    Game* alpha = flow.getCurrentGame();
    EXPECT_TRUE(alpha->isGhostMode());
    EXPECT_NE(alpha->findElement("Steam")->ghostTime, 0);
    EXPECT_FALSE(alpha->isElementOpened("Steam"));

    setLightPower(100);
    flow.performReaction(ReactionSource{"Steam", "Fire"}, ReactionResult{"Shared"});
    EXPECT_FALSE(alpha->isGhostMode());
}

// loadDivineGlowConfig returns the regeneration period in seconds, or -1 when it cannot be worked
// out. The result depends on the JSON in divine_glow_config, the current light and how much of the
// main chain is open.
TEST(LightPower, PeriodFollowsTheTuningAndTheProgress)
{
    FlowWorld world(kLimited);
    GameFlow& flow = world.flow();
    setLightPower(0);
    // Before init there are no games, so there is no chain to measure progress against.
    EXPECT_EQ(loadDivineGlowConfig(), -1) << "no games: no main chain to weigh";
    flow.init();
    // The shipped tuning is kept so each case can go back to it and the later checks start from
    // it.
    const std::string defaults = world.config().getString(ConfigKey::divine_glow_config);

    // The main chain holds 5 elements besides the start ones, none opened.
    struct Case {
        const char* tuning; // null: the shipped default
        uint32_t light;
        int64_t period;
    };
    const Case cases[] = {
        {nullptr, 0, 72},
        {nullptr, 39, 72},
        {nullptr, 40, 360}, // four steps and up
        {R"({"reload_time_after_updatable":0})", 40, 360},
        {R"({"reload_time_after_updatable":1200})", 100, 120},
        {R"({"reload_time":1500.9})", 0, 10},         // a real is truncated
        {R"({"reload_time":"1500"})", 0, 0},          // another type counts as 0
        {R"({})", 0, 573},                            // missing members take 86000, 150, 40
        {R"({"reload_speed_start":0})", 0, -1},       // nothing to divide by
        {"not json", 0, 573},
    };
    for (const Case& c : cases) {
        world.config().setString(ConfigKey::divine_glow_config, c.tuning ? c.tuning : defaults);
        world.config().setUInt(ConfigKey::initgame_params_light_power, c.light);
        EXPECT_EQ(loadDivineGlowConfig(), c.period) << (c.tuning ? c.tuning : "default") << " at " << c.light;
    }

    world.config().setString(ConfigKey::divine_glow_config, defaults);
    world.config().setUInt(ConfigKey::initgame_params_light_power, 0);
    openWholeChain(flow);
    // The same default tuning with the whole chain opened gives 270 instead of 72 at light 0.
    EXPECT_EQ(loadDivineGlowConfig(), 270) << "everything opened: the slow end of the scale";
    world.config().setString(ConfigKey::divine_glow_config, R"({"reload_speed_end":0})");
    // A zero end speed makes the fully opened case undefined, just as a zero start speed does for
    // the unopened case.
    EXPECT_EQ(loadDivineGlowConfig(), -1);

    world.config().setString(ConfigKey::divine_glow_config, defaults);
    world.config().setUInt(ConfigKey::lightpower_inc_by_regular_new, 0);
    EXPECT_EQ(loadDivineGlowConfig(), -1) << "a step of 0";
    // With no period there is no next step, and 0 is reported.
    EXPECT_EQ(secondsToNextLightStep(), 0);
}

// One tick adds as many whole periods as have passed since the time base. It uses 72 s per point
// below 40 and 360 s per point from 40 up, then moves the base forward by exactly the time it
// used.
TEST(LightPower, RegenerationCrossesTheThresholdAtBothRates)
{
    FlowWorld world(kLimited);
    GameFlow& flow = world.flow();
    flow.init();
    EventRecorder events{pentagram_power_changed};
    // 72 s a point below 40, 360 s above: 72 + 2 * 360 + 100 seconds ago.
    store(world, 39, kNow - 892);
    // This is −100, and the light is still at 39 before the tick.
    EXPECT_EQ(secondsToNextLightStep(), 72 - 892 + 720);
    world.services->scheduler.update(5000);
    // 39 + 1 at the 72 s rate, then 2 more at 360 s each, makes 42, using 792 of the 892 seconds.
    EXPECT_EQ(getLightPower(), 42u);
    EXPECT_EQ(lightTimer(world), kNow - 100) << "the time base moves by whole periods";
    // Three points gained send two change events, so there is not one event per point.
    EXPECT_EQ(events.names.size(), 2u);

    // Not yet a whole period: nothing changes.
    store(world, 29, kNow - 71);
    world.services->scheduler.update(5000);
    EXPECT_EQ(getLightPower(), 29u);
    // 72 − 71 leaves 1 second to the next point.
    EXPECT_EQ(secondsToNextLightStep(), 1);
    // A time base in the future waits.
    store(world, 20, kNow + 1000);
    world.services->scheduler.update(5000);
    // A base later than now counts as no time passed.
    EXPECT_EQ(getLightPower(), 20u);
}

// A new install starts at the default 80, and the first 5000 ms tick fills it to 100. Reaching
// full light clears the time base back to 0.
TEST(LightPower, AFreshInstallIsRefilledByTheFirstTick)
{
    FlowWorld world(kLimited);
    GameFlow& flow = world.flow();
    flow.init();
    EXPECT_EQ(getLightPower(), 80u);
    EXPECT_DOUBLE_EQ(flow.getDisplayCurrent(), 80.0);
    // 4999 ms is short of one tick, so nothing changes until the last millisecond arrives.
    world.services->scheduler.update(4999);
    EXPECT_EQ(getLightPower(), 80u);
    world.services->scheduler.update(1);
    EXPECT_EQ(getLightPower(), 100u);
    EXPECT_EQ(lightTimer(world), 0);
}

// At full light each tick sends one change event, and because the value never moves, the display
// stays at 100 without animating.
TEST(LightPower, FullLightAnnouncesItselfEveryTickAndTheDisplayStays)
{
    FlowWorld world(kLimited);
    GameFlow& flow = world.flow();
    setLightPower(100);
    flow.init();
    EventRecorder events{pentagram_power_changed};
    for (int tick = 1; tick <= 3; ++tick) {
        world.services->scheduler.update(5000);
        flow.update(16);
        EXPECT_EQ(events.names.size(), static_cast<size_t>(tick));
        EXPECT_DOUBLE_EQ(flow.getDisplayCurrent(), 100.0);
        EXPECT_FALSE(flow.isDisplayAnimating());
    }
    EXPECT_EQ(lightTimer(world), 0);
}

// When the period cannot be worked out, a time base 100000 s old still adds nothing.
TEST(LightPower, NoPeriodMeansNoRegeneration)
{
    FlowWorld world(kLimited);
    GameFlow& flow = world.flow();
    flow.init();
    struct Case {
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {ConfigKey::lightpower_inc_by_regular_new, "0"},
        {ConfigKey::divine_glow_config, R"({"reload_speed_start":0})"},
    };
    for (const Case& c : cases) {
        const std::string old = world.config().getString(c.key);
        world.config().setString(c.key, c.value);
        store(world, 10, kNow - 100000);
        world.services->scheduler.update(5000);
        EXPECT_EQ(getLightPower(), 10u) << c.key;
        // The old value is put back so the next case changes only its own key.
        world.config().setString(c.key, old);
    }
}

// setLightPower sets a new display target and the display moves toward it on flow.update. It never
// goes past the target and stops animating once it arrives.
TEST(LightPower, DisplayMovesAThirdOfItsSpanPerSecondAndStops)
{
    FlowWorld world(kLimited);
    GameFlow& flow = world.flow();
    setLightPower(100);
    flow.init();
    EXPECT_DOUBLE_EQ(flow.getDisplayCurrent(), 100.0);
    setLightPower(50);
    EXPECT_TRUE(flow.isDisplayAnimating());
    EXPECT_DOUBLE_EQ(flow.getDisplayFrom(), 100.0);
    EXPECT_DOUBLE_EQ(flow.getDisplayTarget(), 50.0);

    // Here each second covers 17.5 of the 50-point span, and the third step stops at 50 instead of
    // 47.5.
    const double expected[] = {82.5, 65.0, 50.0};
    for (double value : expected) {
        flow.update(1000);
        EXPECT_NEAR(flow.getDisplayCurrent(), value, 1e-9);
    }
    EXPECT_FALSE(flow.isDisplayAnimating());

    // A new target while moving: the display starts from the old target.
    setLightPower(70);
    flow.update(500);
    // The display starts from 50, and after half a second it has moved 3.5 toward 70, which is 7
    // per second over a span of 20.
    EXPECT_NEAR(flow.getDisplayCurrent(), 53.5, 1e-9);
    flow.update(100000);
    // An update far longer than needed lands exactly on the target.
    EXPECT_DOUBLE_EQ(flow.getDisplayCurrent(), 70.0);
    EXPECT_FALSE(flow.isDisplayAnimating());
}
