// The status bar counters over the flow controller's small edition (and an
// episode without elements): counts, the shared colour flash stepped frame by
// frame, the progress percentage and the light-power meter's labels, button
// state and flash animations.

#include "screens/StatusBarCounters.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdio>
#include <memory>
#include <string>

#include "animation/AnimationController.h"
#include "app/FlowWorld.h"
#include "ui/OwnedChild.h"
#include "ui/Label.h"
#include "ui/ProgressBarWidget.h"
#include "ui/YButton.h"

namespace {

// coloured() writes this colour as the eight hex digits "ff00ff00", which is also the prefix the
// flash test compares against.
constexpr uint32_t kLabelColor = 0xFF00FF00u;

// A counter with its "value" label one level down and the alias "%s/%s",
// which is its own text while no localisation exists.
template <class Counter>
std::unique_ptr<Counter> makeCounter() {
    auto counter = std::make_unique<Counter>();
    TiXmlElement element("Counter");
    element.SetAttribute("alias", "%s/%s");
    counter->loadFromXml("", &element);
    // The value label sits under "box", one level below the counter, and getValueLabel finds it
    // there.
    Widget* box = addOwnedChild<Widget>(*counter, "box");
    addOwnedChild<Label>(*box, "value")->setColor(kLabelColor);
    return counter;
}

// Builds the expected label text: the opened count in a colour tag, then "/" and the total. For
// example, (0xFF00FF00, 3, 10) gives "{{color=ff00ff00}}3{{/color}}/10".
std::string coloured(uint32_t color, int value, uint32_t maximum) {
    char text[96];
    std::snprintf(text, sizeof text, "{{color=%08x}}%d{{/color}}/%u", color, value, maximum);
    return text;
}

class StatusBarCounters : public testing::Test {
protected:
    StatusBarCounters() { world.flow().init(); }
    // Calls update in steps of stepMs until totalMs is covered: 700 ms at 20 ms is 35 calls. Each
    // call gets a fresh variable, so whatever update does to it does not change the next step.
    void frames(Widget& widget, double totalMs, double stepMs = 20.0) {
        for (double done = 0.0; done < totalMs; done += stepMs) {
            double elapsed = stepMs;
            widget.update(elapsed);
        }
    }
    // Sends the status-bar update event with no payload; the counters react by starting their
    // colour flash.
    void updateStatusbar() { sendEventByName(event_update_statusbar, nullptr); }

    FlowWorld world;
};

TEST_F(StatusBarCounters, ElementsCounterShowsOpenedOfTotalAndFlashesRedBackToItsColour) {
    world.flow().setCurrentGame("alpha");
    auto counter = makeCounter<StatusBarElements>();
    counter->enter();
    const ElementCount count = world.flow().countElements("alpha", true);
    ASSERT_GT(count.total, 0u);
    Label* label = counter->getValueLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isNoFormat());
    EXPECT_EQ(label->getText(), coloured(kLabelColor, static_cast<int>(count.opened), count.total));

    // The event turns the count red at once, before any frame has run.
    updateStatusbar();
    EXPECT_EQ(label->getText(), coloured(0xFFFF0000u, static_cast<int>(count.opened), count.total));
    frames(*counter, 700.0);
    // After 700 ms of frames the flash has moved the colour away from pure red.
    EXPECT_NE(label->getText(), coloured(0xFFFF0000u, static_cast<int>(count.opened), count.total));

    // The second event restarts the flash: red on the first frame after it.
    updateStatusbar();
    frames(*counter, 1.0, 1.0);
    // One millisecond after the second event the colour has barely left red, so the flash started
    // again rather than carrying on from its 700 ms point.
    EXPECT_NE(label->getText().find("{{color=fffe"), std::string::npos) << label->getText();
    // 1500 ms more ends the flash: the label is back to its own colour, and the flash state held
    // by the class is idle.
    frames(*counter, 1500.0);
    EXPECT_EQ(label->getText(), coloured(kLabelColor, static_cast<int>(count.opened), count.total));
    EXPECT_FALSE(BaseStatusBarElements::sharedFlash().active);
}

// A quest is no part of the main chain: its bar counts its own elements, as
// its tile in the play menu does, not the main game's.
TEST_F(StatusBarCounters, ElementsCounterOfAGameOutsideTheMainChainCountsThatGame) {
    world.flow().setCurrentGame("quest");
    Game* quest = world.flow().getGame("quest");
    ASSERT_NE(quest, nullptr);
    auto counter = makeCounter<StatusBarElements>();
    counter->enter();
    const ElementCount chain = world.flow().countElements("quest", true);
    const uint32_t own = static_cast<uint32_t>(quest->visibleElements().size());
    // Guard: if the quest's own count equaled the chain count, the test could not tell which one
    // the counter shows.
    ASSERT_NE(own, chain.total) << "the fixture tells the two counts apart";
    EXPECT_EQ(counter->getValueLabel()->getText(),
              coloured(kLabelColor, static_cast<int>(quest->openedElements().size()), own));
}

TEST_F(StatusBarCounters, TwoCountersOfOneClassRunTheFlashTwiceAsFast) {
    world.flow().setCurrentGame("alpha");
    auto first = makeCounter<StatusBarElements>();
    auto second = makeCounter<StatusBarElements>();
    first->enter();
    second->enter();
    updateStatusbar();
    // Both counters advance the one flash held by their class, so each round of two 20 ms updates
    // moves it 40 ms.
    for (int i = 0; i < 38; ++i) {  // 760 ms of frames, 1520 ms of flash
        double elapsed = 20.0;
        first->update(elapsed);
        elapsed = 20.0;
        second->update(elapsed);
    }
    EXPECT_FALSE(BaseStatusBarElements::sharedFlash().active);
    // The first 17 characters are the colour tag, now back to the label's own colour.
    EXPECT_EQ(first->getValueLabel()->getText().substr(0, 17), "{{color=ff00ff00}");
    // The groups counters have their own flash, which did not start.
    EXPECT_FALSE(BaseStatusBarGroups::sharedFlash().active);
}

TEST_F(StatusBarCounters, GroupsCounterCountsAGroupSharedByTwoGamesOnce) {
    world.flow().createGame("beta");
    world.flow().setCurrentGame("beta");
    ASSERT_EQ(world.flow().getCurrentGameName(), "beta");
    auto counter = makeCounter<StatusBarGroups>();
    counter->enter();
    // Opened up to beta: "basics" (alpha) and "land" (beta). Over the whole
    // chain: basics, weather (in alpha and in beta), cellar, land, cold.
    EXPECT_EQ(counter->getValue(), 2);
    EXPECT_EQ(counter->getMaximum(), 5u);
}

// Without a value label, the event and 100 ms of frames must not fail, and the value stays 0.
TEST_F(StatusBarCounters, ACounterWithoutAValueLabelNeitherFailsNorFlashesIt) {
    world.flow().setCurrentGame("alpha");
    StatusBarElements counter;
    counter.enter();
    updateStatusbar();
    frames(counter, 100.0);
    EXPECT_EQ(counter.getValueLabel(), nullptr);
    EXPECT_EQ(counter.getValue(), 0);
}

// No XML alias was loaded here, so the text is empty even though alpha has elements.
TEST_F(StatusBarCounters, AnEmptyAliasGivesAnEmptyText) {
    world.flow().setCurrentGame("alpha");
    StatusBarElements counter;
    addOwnedChild<Label>(counter, "value");
    counter.enter();
    EXPECT_EQ(counter.getValueLabel()->getText(), "");
}

TEST_F(StatusBarCounters, ProgressShowsTheTruncatedPercentageOnEachOpenedElement) {
    world.flow().setCurrentGame("alpha");
    StatusBarProgress progress;
    TiXmlElement element("Progress");
    // The alias "%s%%" formats as the number followed by one "%".
    element.SetAttribute("alias", "%s%%");
    progress.loadFromXml("", &element);
    Label* label = addOwnedChild<Label>(progress, "value");
    progress.enter();
    Game::Count count;
    world.flow().getGame("alpha")->countElements(count, false, false, false);
    ASSERT_GT(count.second, 0u);
    // Integer division truncates: 7 opened of 9 gives 700 / 9 = 77, shown as "77%".
    EXPECT_EQ(label->getText(), std::to_string(count.first * 100 / count.second) + "%");
    // Stale text, so the check below proves that the element-opened event rewrote the label.
    label->setText(false, "stale");
    sendEventByName(event_element_opened, nullptr);
    EXPECT_NE(label->getText(), "stale");
}

TEST(StatusBarProgressEmpty, AGameWithoutElementsShowsZeroPercent) {
    // A fixture episode without elements; the percentage must come out as 0 instead of dividing by
    // a zero total.
    FlowWorld world(4, std::string(PK_TESTS_DIR) + "/app/screens/fixtures/empty_game");
    world.flow().init();
    world.flow().setCurrentGame("empty");
    ASSERT_NE(world.flow().getCurrentGame(), nullptr);
    StatusBarProgress progress;
    TiXmlElement element("Progress");
    element.SetAttribute("alias", "%s%%");
    progress.loadFromXml("", &element);
    Label* label = addOwnedChild<Label>(progress, "value");
    progress.enter();
    EXPECT_EQ(label->getText(), "0%");
}

// A meter with every child it uses.
class Pentagram : public StatusBarCounters {
protected:
    Pentagram() {
        // A maximum of 100 with a step of 10 gives ten steps, so the state label reads "n/10".
        world.config().setInt("lightpower_max_power", 100);
        world.config().setInt("lightpower_inc_by_advanced_new", 10);
        world.config().setInt("initgame_params_light_type", 1);
        progress = addOwnedChild<ProgressBarWidget>(meter, "pentagram_progress");
        state = addOwnedChild<Label>(meter, "pentagram_stat");
        more = addOwnedChild<Label>(meter, "pentagram_more");
        Widget* box = addOwnedChild<Widget>(meter, "box");
        button = addOwnedChild<YButton>(*box, "pentagram_btn");
        infinity = addOwnedChild<Label>(*box, "label_infinity");
        flashOn = addOwnedChild<AnimationController>(*box, "flash_on");
        flashOff = addOwnedChild<AnimationController>(*box, "flash_off");
        // enter runs after every child is added, so the meter finds each child by name.
        meter.enter();
    }

    StatusBarPentagram meter;
    ProgressBarWidget* progress;
    Label* state;
    Label* more;
    YButton* button;
    Label* infinity;
    AnimationController* flashOn;
    AnimationController* flashOff;
};

TEST_F(Pentagram, ReactionsLeftRoundUpOnlyAboveNinetyFivePercentOfAStep) {
    const struct {
        double percent;
        const char* text;
    } cases[] = {{35.0, "3/10"}, {39.6, "4/10"}, {39.4, "3/10"}, {0.0, "0/10"}, {100.0, "10/10"}};
    for (const auto& c : cases) {
        meter.showPower(c.percent);
        EXPECT_EQ(state->getText(), c.text) << c.percent;
        // The progress bar holds the fraction: 35 percent is 0.35.
        EXPECT_NEAR(progress->ProgressBar::getValue(), c.percent * 0.01, 1e-9) << c.percent;
    }
}

TEST_F(Pentagram, AStepOfZeroLeavesTheStateLabelEmpty) {
    // A step of zero would mean dividing by zero; the state label is left empty instead.
    world.config().setInt("lightpower_inc_by_advanced_new", 0);
    meter.showPower(35.0);
    EXPECT_EQ(state->getText(), "");
}

TEST_F(Pentagram, FlashOnPlaysAtFivePercentAndFlashOffTakesOverAtSix) {
    // At 5 percent flash_on plays; at 6 flash_off replaces it and the "more" label shows; at 100
    // that label is hidden.
    meter.refreshLightState(5.0);
    EXPECT_TRUE(flashOn->isPlaying());
    EXPECT_FALSE(flashOff->isPlaying());
    meter.refreshLightState(6.0);
    EXPECT_FALSE(flashOn->isPlaying());
    EXPECT_TRUE(flashOff->isPlaying());
    EXPECT_TRUE(more->isVisible());
    meter.refreshLightState(100.0);
    EXPECT_FALSE(more->isVisible());
}

TEST_F(Pentagram, LightTypeThreeShowsInfinityAndHidesBothLabels) {
    // With light type 1 from the fixture, the button state is "1" and the infinity label is
    // hidden.
    meter.refreshLightState(50.0);
    EXPECT_EQ(button->getState(), "1");
    EXPECT_FALSE(infinity->isVisible());
    world.config().setInt("initgame_params_light_type", 3);
    meter.refreshLightState(50.0);
    // The checks for type 3 follow one 16 ms update after the refresh.
    double elapsed = 16.0;
    meter.update(elapsed);
    EXPECT_EQ(button->getState(), "3");
    EXPECT_TRUE(infinity->isVisible());
    EXPECT_FALSE(more->isVisible());
    EXPECT_FALSE(state->isVisible());
}

}  // namespace
