// The promotion panel's timer and gate: the phase lengths drawn from the
// settings (seeded), the conditions under which it shows, the events of each
// change, a click that hides it, and the container shown by element count.

#include "widgets/PellixUniverseWidget.h"

#include <gtest/gtest.h>

#include "core/Config.h"
#include "app/FlowWorld.h"
#include "game/Game.h"
#include "utils/Random15.h"
#include "widgets/PromoButtonSelector.h"
#include "widgets/WidgetsWorld.h"

namespace {

// A panel with the selector "universe" nested inside "slide". Its single button "a" is therefore
// the only button it can pick.
const char kPanel[] = R"(<PellixUniverseWidget>
    <Widget name="slide"><PromoButtonSelector name="universe"><Button name="a"/></PromoButtonSelector></Widget>
</PellixUniverseWidget>)";

class PellixUniverseWidgetTest : public testing::Test {
protected:
    PellixUniverseWidgetTest() {
        // The fixed seed makes the random phase lengths repeat from run to run.
        srand15(7);
        // Every gate starts open: self-promotion on, no element count needed, notifications on.
        // The hidden phase lasts 2 to 4 seconds and the shown phase exactly 1 second.
        config().setString("social_net_show_self_promo", "1");
        config().setUInt("social_net_universe_show_with", 0);
        config().setBool("options_notifications", true);
        config().setString("promo_universe_timeout", "2 4");
        config().setString("promo_universe_showtime", "1 1");
    }
    Config& config() { return world.config(); }
    void frames(Widget& widget, int count, double ms) {
        for (int i = 0; i < count; ++i) widget.update(ms);
    }

    FlowWorld world{4, PK_DATA_DIR};
    // Records the four panel events in the order they are sent, together with their senders.
    HeardEvents heard{{"help_hide", "universe_show", "help_show", "universe_hide"}};
};

}  // namespace

TEST_F(PellixUniverseWidgetTest, PhaseLengthsComeFromTheSettingsOrTheirFallbacks) {
    for (int i = 0; i < 200; ++i) {
        const double delay = PellixUniverseWidget::randomDelay();
        // The "2 4" setting gives hidden times in seconds turned into milliseconds, from 2000 up
        // to but not including 4000.
        EXPECT_GE(delay, 2000.0);
        EXPECT_LT(delay, 4000.0);
        EXPECT_EQ(PellixUniverseWidget::randomShowTime(), 1000.0);
    }
    // Without settings at all: 60 to 120 s hidden, 10 s shown.
    Application* application = getApplication();
    // With no application published there are no settings to read, so the fallbacks apply. The
    // application is restored at the end so the fixture's teardown still finds it.
    setApplication(nullptr);
    srand15(1);
    for (int i = 0; i < 200; ++i) {
        const double delay = PellixUniverseWidget::randomDelay();
        EXPECT_GE(delay, 60000.0);
        EXPECT_LT(delay, 120000.0);
        EXPECT_EQ(PellixUniverseWidget::randomShowTime(), 10000.0);
    }
    setApplication(application);
}

TEST_F(PellixUniverseWidgetTest, CyclesHiddenShownHiddenWithItsEventsAndAClickHides) {
    std::unique_ptr<PellixUniverseWidget> panel = widgetFromLayout<PellixUniverseWidget>(kPanel);
    panel->enter();
    auto* selector = static_cast<PromoButtonSelector*>(panel->findChild("universe", true));
    // The selector reports clicks to the panel, which is how the click later in this test hides
    // the panel.
    EXPECT_EQ(selector->getOuterDelegate(), panel.get());
    const double wait = panel->getHiddenTime();
    ASSERT_GE(wait, 2000.0);

    // The number of 100 ms frames is wait / 100 rounded down. For a wait of 2750 ms that is 27
    // frames, or 2700 ms, and the next frame reaches 2800.
    frames(*panel, static_cast<int>(wait / 100), 100);  // just short of the wait
    EXPECT_FALSE(panel->isShownPhase());
    EXPECT_TRUE(heard.log.empty());
    frames(*panel, 1, 100);
    EXPECT_TRUE(panel->isShownPhase());
    EXPECT_EQ(selector->getCurrent()->getName(), "a");
    // Showing sends help_hide before universe_show, and universe_show comes from the panel itself.
    EXPECT_EQ(heard.log, (std::vector<std::string>{"help_hide[play]", "universe_show[play]"}));
    EXPECT_EQ(heard.senders[1], panel.get());

    // Ten frames of 100 ms use up the 1000 ms shown phase. Hiding sends help_show and then
    // universe_hide.
    frames(*panel, 10, 100);  // the 1 s showing
    EXPECT_FALSE(panel->isShownPhase());
    EXPECT_EQ(heard.log.size(), 4u);
    EXPECT_EQ(heard.log[2], "help_show[play]");
    EXPECT_EQ(heard.log[3], "universe_hide[play]");

    // Up to 41 frames, or 4100 ms, is enough to pass any newly drawn hidden time, which is under
    // 4000 ms.
    for (int i = 0; i < 41 && !panel->isShownPhase(); ++i) frames(*panel, 1, 100);
    ASSERT_TRUE(panel->isShownPhase());
    // A click while shown hides the panel at once, sends universe_hide and restarts the elapsed
    // time from 0.
    selector->buttonClicked(selector->getCurrent());
    EXPECT_FALSE(panel->isShownPhase());
    EXPECT_EQ(heard.log.back(), "universe_hide[play]");
    EXPECT_EQ(panel->getElapsed(), 0.0);
}

TEST_F(PellixUniverseWidgetTest, ShowsOnlyWhenAllowedAndTriesAgainEveryFrame) {
    struct Case {
        const char* key;
        const char* value;
    };
    // "1x", the empty string and "0.0" all count as off, unlike "0.5" further down. The end time
    // for "a" lies far ahead, which rests the panel's only button.
    const Case refusals[] = {
        {"social_net_show_self_promo", "0"},    {"social_net_show_self_promo", "1x"},
        {"social_net_show_self_promo", ""},     {"social_net_show_self_promo", "0.0"},
        {"social_net_universe_show_with", "1"},  // nothing is opened yet
        {"options_notifications", "0"},
        {"promo_universe_end_time_a", "4000000000"},  // the only button rests
    };
    for (const Case& c : refusals) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        const std::string before = config().getString(c.key);
        config().setString(c.key, c.value);
        std::unique_ptr<PellixUniverseWidget> panel = widgetFromLayout<PellixUniverseWidget>(kPanel);
        panel->enter();
        heard.log.clear();
        // Sixty 100 ms frames, or 6000 ms, run past any hidden time, yet a closed gate still
        // blocks both the showing and every event.
        frames(*panel, 60, 100);
        EXPECT_FALSE(panel->isShownPhase());
        EXPECT_TRUE(heard.log.empty());
        config().setString(c.key, before);
        // Once the setting is restored, a single 16 ms frame shows the panel. The gate is checked
        // on every frame after the wait, and the timer does not start over.
        frames(*panel, 1, 16);
        EXPECT_TRUE(panel->isShownPhase()) << "the next frame after the gate opens";
    }
    config().setString("social_net_show_self_promo", "0.5");
    std::unique_ptr<PellixUniverseWidget> half = widgetFromLayout<PellixUniverseWidget>(kPanel);
    half->enter();
    frames(*half, 60, 100);
    EXPECT_TRUE(half->isShownPhase()) << "any non-zero number";
}

TEST(PellixUniverseController, ShowsOnceEnoughElementsAreOpened) {
    FlowWorld world;
    world.flow().init();
    world.flow().getGame("alpha")->performReaction(ReactionSource{"Fire", "Water"});
    const uint32_t opened = world.flow().countOpenedElements();
    ASSERT_GT(opened, 0u);
    // The needed count is tried one below, equal to and one above the opened count. The controller
    // is visible only when the opened count is at least the count needed.
    for (uint32_t needed : {opened - 1, opened, opened + 1}) {
        world.config().setUInt("social_net_universe_show_with", needed);
        std::unique_ptr<PellixUniverseController> controller =
            widgetFromLayout<PellixUniverseController>("<PellixUniverseController/>");
        controller->enter();
        EXPECT_EQ(controller->isVisible(), opened >= needed) << needed;
    }
}
