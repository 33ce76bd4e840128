// The planet screen over the planet widget fixture (see PlanetScene.h): its
// three ways in (new elements, idle, the first visit's intro), the way back
// on a tap, the back stack it keeps from "planetGoTo", the cinema and its
// toolbar button, the lock while the shower is busy, and leaving.

#include "modes/planet/PlanetLayout.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <string>
#include <vector>

#include "core/Command.h"
#include "core/ConfigKeys.h"
#include "core/Event.h"
#include "core/EventListener.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "modes/planet/ElementShower.h"
#include "modes/planet/PlanetImage.h"
#include "modes/planet/PlanetInput.h"
#include "modes/planet/PlanetScene.h"
#include "ui/YButton.h"
#include "ui/YImage.h"
#include "utils/json/JsonDocument.h"

namespace {

// The names of the screen's events, in the order they came.
class ScreenEvents : public EventListener {
public:
    // Subscribes this one listener to five screen events; the destructor removes it from all of
    // them with a single call, so no test leaves a dangling listener in the shared event manager.
    ScreenEvents() {
        for (const char* name : {e_planet_init, e_planet_show, e_planet_show_intro, e_planet_back, e_cinema_hide})
            EventManager::instance()->addListener(name, this);
    }
    ~ScreenEvents() override { EventManager::instance()->removeListener(this); }
    // Records only the event's name, in arrival order, which lets tests compare whole sequences
    // such as the single e_planet_init on entering with something new.
    bool onEvent(Event* event) override {
        names.push_back(event->name);
        return false;
    }
    // Counts exact name matches, used where an event may repeat, such as e_cinema_hide going from
    // 1 to 2.
    size_t count(const std::string& name) const { return static_cast<size_t>(std::count(names.begin(), names.end(), name)); }
    std::vector<std::string> names;
};

// The application's commands, as far as the screen runs them.
class AppCommands : public CommandHandler {
public:
    // Installs itself under the empty name in the command handler map, so commands the screen runs
    // land here; the destructor unregisters the same entry.
    AppCommands() { getCommandHandlers()[""] = this; }
    ~AppCommands() override { unregisterCommandHandler(getCommandHandlers(), "", this); }
    // Joins the name and parameters with single spaces, so "layout" with "back" and "crossfade"
    // becomes "layout back crossfade", the exact line the tap test expects.
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override {
        std::string line = name;
        for (const std::string& param : params) line += " " + param;
        run.push_back(line);
        return true;
    }
    std::vector<std::string> run;
};

// Names the widget, marks it owned and hands back the same pointer, so it can be created and added
// to a parent in one expression.
Widget* owned(Widget* widget, const std::string& name) {
    widget->setName(name);
    widget->setOwned(true);
    return widget;
}

class PlanetScreen : public ::testing::Test {
protected:
    // Builds the screen's tree: the planet read from the scene, an intro holder with its duration
    // and angle offset, the cinema with pause and play buttons, and a toolbar whose cinema button
    // holds a coloured icon.
    PlanetScreen() {
        screen.setRegistryName("Planet");
        planet = new PlanetWidget();
        planet->setOwned(true);
        PlanetScene::read(*planet);
        screen.addChild(planet);

        intro = owned(new Widget(), "planet_show_intro");
        // These two values come back in the intro test: the zoom finishes within its 2 s, and
        // introAngleOffset reads 12.
        intro->set("duration_will_appear_intro", "2");
        intro->set("d_alfa_showed_element", "12");
        screen.addChild(intro);

        Widget* cinema = owned(new Widget(), "cinema");
        cinema->addChild(owned(new YButton(), "pause"));
        cinema->addChild(owned(new YButton(), "play"));
        screen.addChild(cinema);

        Widget* toolbar = owned(new Widget(), "toolbar");
        Widget* row = owned(new Widget(), "row");
        cinemaButton = static_cast<YButton*>(owned(new YButton(), "cinema"));
        icon = owned(new YImage(), "icon");
        // Alpha 0xC8 is 200; dimmed to 0.4 it becomes 80, or 0x50, which the cinema button test
        // checks.
        icon->setColor(0xC8102030u);
        cinemaButton->addChild(icon);
        row->addChild(cinemaButton);
        toolbar->addChild(row);
        screen.addChild(toolbar);

        // Every element starts as already shown, so entering shows nothing new unless a test calls
        // openNew.
        for (const auto& entry : scene.logic().elements()) entry.second->showed = 1;
    }
    // Leaves before removing the children, so a test that never called leave still runs the
    // screen's leaving steps.
    ~PlanetScreen() override {
        screen.leave();
        screen.removeAllChildren();
    }

    // This setting decides on entering whether the intro runs or the planet is simply shown.
    void introSeen(bool seen) { scene.world.settings.setBool(ConfigKey::showed_intro, seen); }
    // Opens the element in the first game, so that it waits to be shown.
    void openNew(const char* name) {
        // Opening may mark the element; resetting showed to 0 afterwards is what makes it wait for
        // the one-by-one show.
        scene.world.open("main_game_1", {name});
        scene.element(name).showed = 0;
    }
    void frames(int count, double ms = 20.0) {
        for (int i = 0; i < count; ++i) {
            // A fresh copy each frame, so whatever update does to its argument never carries into
            // the next frame.
            double step = ms;
            screen.update(step);
        }
    }
    float rotation() { return planet->getTransform().getRotation(); }
    ofPoint planetCentre() { return screen.control().mover().planetCentre(); }
    static void send(const char* name) { sendEventByName(name, nullptr); }
    // Sends {"cmd": command} with the cinema event; the command is pasted in unescaped, so only
    // plain words are passed.
    static void cinema(const std::string& command) {
        JsonDocument document("{\"cmd\":\"" + command + "\"}");
        sendEventByName(e_show_planet_cinema, nullptr, EventParameter::fromJson(document));
    }
    SimpleMessageQueue& messages() { return scene.environment.services.messageQueue; }
    Widget* cinemaChild(const char* name) { return screen.findChild("cinema", true)->findChild(name, true); }

    // Members are built in this order and destroyed in reverse, so the screen is destroyed before
    // the listener and the scene.
    PlanetScene scene;
    ScreenEvents events;
    PlanetLayout screen;
    PlanetWidget* planet = nullptr;
    Widget* intro = nullptr;
    YButton* cinemaButton = nullptr;
    Widget* icon = nullptr;
};

TEST_F(PlanetScreen, AppearFinishedOnlyBetweenAppearingAndLeaving) {
    introSeen(true);
    // No back target exists before the screen has ever been entered.
    EXPECT_EQ(screen.back(), nullptr);
    screen.enter();
    EXPECT_FALSE(screen.isAppearFinished());
    screen.didAppear();
    EXPECT_TRUE(screen.isAppearFinished());
    screen.leave();
    EXPECT_FALSE(screen.isAppearFinished());
}

// Three tick counts give three entries; each must yield an angle in [0, 360) and at least two must
// differ.
TEST_F(PlanetScreen, NothingNewWithTheIntroSeenOnlyShowsThePlanetAtARandomAngle) {
    introSeen(true);
    std::vector<float> angles;
    for (uint32_t ticks : {1u, 777u, 90001u}) {
        scene.world.ticks = ticks;
        screen.enter();
        angles.push_back(rotation());
        EXPECT_GE(rotation(), 0.0f);
        EXPECT_LT(rotation(), 360.0f);
        screen.leave();
    }
    EXPECT_EQ(events.names, (std::vector<std::string>{e_planet_show, e_planet_show, e_planet_show}));
    // Allows two equal angles, but not all three.
    EXPECT_TRUE(angles[0] != angles[1] || angles[1] != angles[2]) << "the angle follows the tick count";
    EXPECT_FALSE(scene.logic().chooseMode);
    EXPECT_FLOAT_EQ(screen.control().scaler().level(), 0.0f);
}

// Entering marks the waiting element as shown at once, before the show has drawn it; one frame
// later the screen is locked.
TEST_F(PlanetScreen, NewElementsStartTheOneByOneShowZoomedOut) {
    introSeen(true);
    openNew("steam");
    screen.enter();
    EXPECT_EQ(events.names, (std::vector<std::string>{e_planet_init}));
    EXPECT_EQ(screen.shower().mode, ElementShower::kOneByOne);
    EXPECT_TRUE(screen.shower().isBusy());
    EXPECT_NE(scene.element("steam").showed, 0);
    frames(1);
    EXPECT_TRUE(screen.isLocked()) << "the screen waits for the show";
}

// A first visit that brings new elements (straight from a reaction's
// result) shows them and runs no intro: nothing turns, nothing is picked,
// and the new element stays on the planet once shown.
TEST_F(PlanetScreen, AFirstVisitWithNewElementsShowsThemWithoutTheIntro) {
    introSeen(false);
    openNew("steam");
    screen.enter();
    EXPECT_EQ(events.names, (std::vector<std::string>{e_planet_init}));
    EXPECT_FALSE(scene.logic().chooseMode);
    // Runs at most 500 frames of 50 ms, 25 s in all, until the shower is idle.
    for (int i = 0; i < 500 && screen.shower().isBusy(); ++i) frames(1, 50.0);
    EXPECT_FALSE(screen.shower().isBusy());
    // The show's camera has turned the element to the top; nothing turns on.
    frames(10, 50.0);
    const float shown = rotation();
    frames(20, 100.0);
    EXPECT_FLOAT_EQ(rotation(), shown) << "no intro spin";
    PlanetImage* picture = scene.element("steam").image.get();
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->isVisible());
    // Compares the drawn colour with the element's own, so no dimming from the show remains.
    EXPECT_EQ(picture->getColor(), static_cast<uint32_t>(picture->color())) << "shown in its own colour";
    // Stopping an intro that never ran does not record it as seen.
    send(e_stop_show_intro);
    EXPECT_FALSE(scene.world.settings.getBool(ConfigKey::showed_intro)) << "the intro is still to be seen";
}

TEST_F(PlanetScreen, FirstVisitSpinsAndPicksUntilTheLayoutStopsTheIntroOnce) {
    introSeen(false);
    screen.enter();
    EXPECT_EQ(events.names, (std::vector<std::string>{e_planet_show_intro}));
    EXPECT_TRUE(scene.logic().chooseMode);
    EXPECT_EQ(screen.shower().mode, ElementShower::kQuick);
    // 12 is the intro widget's d_alfa_showed_element.
    EXPECT_FLOAT_EQ(screen.introAngleOffset(), 12.0f);
    EXPECT_FLOAT_EQ(screen.control().scaler().target(), 1.0f) << "intro_scale 1.6 clamps to 1";

    const float start = rotation();
    frames(1, 1000.0);
    EXPECT_NEAR(normalizeDegrees(rotation() - start), 45.0f, 0.01f) << "45 degrees a second";
    // After 1 s and then 2 s, 3 s have passed, more than the intro's duration of 2.
    frames(1, 2000.0);
    EXPECT_FLOAT_EQ(screen.control().scaler().level(), 1.0f) << "the intro's zoom lasts its duration";

    send(e_stop_show_intro);
    EXPECT_TRUE(screen.showedIntro());
    EXPECT_TRUE(scene.world.settings.getBool(ConfigKey::showed_intro));
    EXPECT_TRUE(screen.control().rotate().isActive()) << "the closing spin";
    frames(5);
    const float progress = screen.control().rotate().progress();
    ASSERT_GT(progress, 0.0f);
    // The progress is read before this stop and compared after it, so a restarted spin would show
    // up as a change.
    send(e_stop_show_intro);
    EXPECT_FLOAT_EQ(screen.control().rotate().progress(), progress) << "a second stop starts no spin";

    const float after = rotation();
    send(e_stop_twist_planet);
    EXPECT_FALSE(scene.logic().chooseMode);
    for (const auto& entry : scene.logic().elements()) EXPECT_FALSE(entry.second->chosen) << entry.first;
    frames(1, 1000.0);
    // Passes for a turn of more than 1 and less than 89 degrees in the second.
    EXPECT_LT(std::fabs(normalizeDegrees(rotation() - after) - 45.0f), 44.0f) << "only the spin turns it now";
}

TEST_F(PlanetScreen, CityModePicksAcrossTheWidthAndNeverTurns) {
    introSeen(false);
    // "city" selects control mode 1, in which rotation is ignored.
    screen.set("planet_mode", "city");
    screen.enter();
    EXPECT_EQ(screen.control().mode(), 1);
    frames(10, 100.0);
    EXPECT_FLOAT_EQ(rotation(), 0.0f);
}

TEST_F(PlanetScreen, ATapOnceInViewLeavesOneTransitionMessageAndGoesBack) {
    introSeen(true);
    AppCommands commands;
    // Two stale transition messages go in; after the tap exactly one, "Planet", must remain.
    messages().addMessage(PlanetLayout::kTransitionFromPlanet, "old");
    messages().addMessage(PlanetLayout::kTransitionFromPlanet, "older");
    screen.enter();
    frames(1);
    const ofPoint centre = planetCentre();
    // Pressed while the screen was still coming in: the press was meant for
    // the screen before, so neither it nor its release is a tap.
    ASSERT_TRUE(screen.touchDown(centre));
    screen.didAppear();
    // A release 2 units from the press is under the 3-unit tap limit, so only the appearing state
    // keeps this from being a tap.
    screen.touchUp(ofPoint(centre.x + 2.0f, centre.y));
    EXPECT_EQ(events.count(e_planet_back), 0u);
    EXPECT_TRUE(commands.run.empty());

    ASSERT_TRUE(screen.touchDown(centre));
    screen.touchUp(ofPoint(centre.x + 2.0f, centre.y));
    EXPECT_EQ(events.count(e_planet_back), 1u);
    EXPECT_EQ(commands.run, (std::vector<std::string>{"layout back crossfade"}));
    EXPECT_EQ(messages().popMessage(PlanetLayout::kTransitionFromPlanet), "Planet");
    EXPECT_FALSE(messages().hasMessage(PlanetLayout::kTransitionFromPlanet));
}

TEST_F(PlanetScreen, ADragMovesThePlanetAndAReleaseOnAButtonIsNoTap) {
    introSeen(true);
    AppCommands commands;
    // A zone factor of 0.1 leaves only a small disc about the centre, so a press 100 units away
    // falls outside it.
    screen.set("touch_zone_x", "0.1");
    screen.enter();
    screen.didAppear();
    frames(1);
    const ofPoint centre = planetCentre();
    EXPECT_FALSE(screen.touchDown(ofPoint(centre.x + 100.0f, centre.y))) << "outside the touch zone";
    ASSERT_TRUE(screen.touchDown(centre));
    screen.touchMoved(ofPoint(centre.x + 30.0f, centre.y + 10.0f));
    EXPECT_NEAR(planetCentre().x, centre.x + 30.0f, 0.01f);
    EXPECT_NEAR(planetCentre().y, centre.y + 10.0f, 0.01f);
    // A 30-unit move is far beyond the tap limit, so this release runs no command.
    screen.touchUp(ofPoint(centre.x + 30.0f, centre.y + 10.0f));
    EXPECT_TRUE(commands.run.empty());

    // The pause button, now over the whole screen, takes a press where the
    // drag began: its release never leaves the planet.
    screen.findChild("cinema", true)->setFrame(ofRectangle(0.0f, 0.0f, 1024.0f, 768.0f));
    Widget* pause = cinemaChild("pause");
    pause->setFrame(ofRectangle(0.0f, 0.0f, 1024.0f, 768.0f));
    pause->setVisible(true);
    ASSERT_TRUE(screen.touchDown(centre));
    screen.touchUp(centre);
    EXPECT_EQ(events.count(e_planet_back), 0u);
    EXPECT_TRUE(commands.run.empty());
}

TEST_F(PlanetScreen, TheWheelZoomsUnlessTheShowLocksTheScreen) {
    introSeen(true);
    screen.enter();
    frames(1);
    // 500 wheel units give a level of 0.5, the same rate as 64 giving 0.064.
    EXPECT_FALSE(screen.mouseWheel(ofPoint(0.0f, 500.0f))) << "the wheel is never reported as taken";
    EXPECT_FLOAT_EQ(screen.control().scaler().level(), 0.5f);

    screen.leave();
    openNew("steam");
    screen.enter();
    frames(1);
    ASSERT_TRUE(screen.isLocked());
    // The target is read while the show holds the lock; a wheel turn must leave it as it is.
    const float level = screen.control().scaler().target();
    screen.mouseWheel(ofPoint(0.0f, 500.0f));
    EXPECT_FLOAT_EQ(screen.control().scaler().target(), level);
}

TEST_F(PlanetScreen, PlanetGoToIsPushedUnlessItTopsTheBackStack) {
    introSeen(true);
    struct Case {
        std::vector<std::string> stack;
        std::string message;
        std::vector<std::string> expected;
    };
    // Cases: an empty stack gets the layout pushed; a layout already on top is not pushed again;
    // one lower down is; invalid text or no message leaves the stack alone.
    const std::vector<Case> cases = {
        {{}, "{\"layout\":\"Groups\",\"anim\":\"crossfade\"}", {"Groups"}},
        {{"MainMenu", "Groups"}, "{\"layout\":\"Groups\"}", {"MainMenu", "Groups"}},
        {{"Groups", "MainMenu"}, "{\"layout\":\"Groups\"}", {"Groups", "MainMenu", "Groups"}},
        {{"MainMenu"}, "not json", {"MainMenu"}},
        {{"MainMenu"}, "", {"MainMenu"}},
    };
    std::deque<std::string>& stack = scene.environment.services.switcher.backStack;
    for (const Case& c : cases) {
        stack.assign(c.stack.begin(), c.stack.end());
        messages().clearMessages(PlanetLayout::kPlanetGoTo);
        if (!c.message.empty()) messages().addMessage(PlanetLayout::kPlanetGoTo, c.message);
        screen.enter();
        EXPECT_EQ(std::vector<std::string>(stack.begin(), stack.end()), c.expected) << c.message;
        // The message is consumed in every case, including one that cannot be parsed.
        EXPECT_FALSE(messages().hasMessage(PlanetLayout::kPlanetGoTo));
        screen.leave();
    }
}

TEST_F(PlanetScreen, CinemaStartsPausesPlaysAndFinishes) {
    introSeen(true);
    scene.world.open("main_game_1", {"steam", "mud"});
    // Entering and leaving once marks the newly opened elements as shown, so the second entry
    // starts with an idle shower.
    screen.enter();
    screen.leave();
    screen.enter();
    ASSERT_FALSE(screen.shower().isBusy());

    cinema("start");
    EXPECT_EQ(screen.getValue(PlanetLayout::kCinemaStarted, ""), "1");
    EXPECT_EQ(screen.shower().mode, ElementShower::kCinema);
    EXPECT_TRUE(screen.shower().isBusy());
    EXPECT_TRUE(cinemaChild("pause")->isVisible());
    EXPECT_FALSE(cinemaChild("play")->isVisible());

    cinema("pause");
    EXPECT_TRUE(screen.shower().paused);
    EXPECT_FALSE(cinemaChild("pause")->isVisible());
    EXPECT_TRUE(cinemaChild("play")->isVisible());

    // Played while an element still shows: the controls go, the show goes on.
    cinema("play");
    EXPECT_FALSE(screen.shower().paused);
    EXPECT_EQ(events.count(e_cinema_hide), 1u);

    bool quick = false;
    // The event carries a pointer to a false flag, so the finish is not a quick one.
    sendEventByName(e_shower_finish, nullptr, EventParameter::fromObject(&quick));
    EXPECT_EQ(events.count(e_cinema_hide), 2u) << "a show ending while the cinema runs hides its controls";

    cinema("finish");
    EXPECT_EQ(screen.getValue(PlanetLayout::kCinemaStarted, ""), "0");
    EXPECT_FALSE(screen.shower().isBusy());
    // After finish, a further show ending no longer hides the controls.
    sendEventByName(e_shower_finish, nullptr, EventParameter::fromObject(&quick));
    EXPECT_EQ(events.count(e_cinema_hide), 2u);
    // Rewind is sent after finishing, and nothing is checked afterwards.
    cinema("rewind");
}

TEST_F(PlanetScreen, TheCinemaButtonIsDimmedAndDisabledWithNoOpenedElement) {
    introSeen(true);
    screen.enter();
    EXPECT_FALSE(cinemaButton->isEnabled());
    EXPECT_EQ(icon->getColor(), 0x50102030u) << "0xC8 alpha times 0.4";
    // The original colour is kept as a signed integer string, so it can be restored once an
    // element opens.
    EXPECT_EQ(icon->getValue("color", ""), std::to_string(static_cast<int32_t>(0xC8102030u)));
    screen.leave();

    scene.world.open("main_game_1", {"steam"});
    screen.enter();
    EXPECT_TRUE(cinemaButton->isEnabled());
    EXPECT_EQ(icon->getColor(), 0xC8102030u) << "the icon's own colour, kept in its property";
}

TEST_F(PlanetScreen, LeavingMarksTheWaitingElementsShownAndRestoresThePictures) {
    introSeen(true);
    openNew("steam");
    screen.enter();
    PlanetImage* steam = scene.element("steam").image.get();
    ASSERT_NE(steam, nullptr);
    frames(2);
    // Disappearing clears every effect and gives each opened picture back its colour and
    // visibility.
    screen.willDisappear();
    EXPECT_EQ(screen.shower().effectCount(), 0u);
    EXPECT_EQ(steam->getColor(), static_cast<uint32_t>(steam->color()));
    EXPECT_TRUE(steam->isVisible());
    EXPECT_FALSE(scene.element("lava").image->isVisible()) << "not opened";

    // Opened on the planet but never shown: leaving counts it as seen.
    scene.element("mud").opened = true;
    scene.element("mud").showed = 0;
    screen.leave();
    EXPECT_NE(scene.element("mud").showed, 0);
    // Leaving both marks mud as shown and saves at least once.
    EXPECT_GT(scene.world.writesOf(scene.world.savePath()), 0u);
    screen.enter();
    EXPECT_EQ(events.names.back(), e_planet_show) << "nothing waits any more";
}

} // namespace
