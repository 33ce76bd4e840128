// The planet tutorials over fixture screens (a planet with its toolbar's
// "back", groups with the toolbar's "planet", a planet without a toolbar):
// the direction table, the first tutorial's two ways to finish and its saved
// count, the hand-over to the hint arrow, and the third one's wait for new
// missions.

#include "modes/PlanetTutorials.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <string>
#include <vector>

#include "app/FlowWorld.h"
#include "core/BackgroundWriter.h"
#include "core/Event.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/FileText.h"
#include "media/ScreenScaler.h"
#include "menus/TurorialMng.h"
#include "modes/planet/PlanetMissionMng.h"
#include "ui/Layout.h"
#include "ui/WidgetXml.h"

namespace {

// Counts hand-overs. Every e_show_tut_02 sent while an instance lives has its sender recorded in
// order. The destructor removes the listener, so no event reaches it after its fixture is gone.
class PlanetTutorialEvents : public EventListener {
public:
    PlanetTutorialEvents() { EventManager::instance()->addListener(e_show_tut_02, this); }
    ~PlanetTutorialEvents() override { EventManager::instance()->removeListener(this); }
    bool onEvent(Event* event) override {
        senders.push_back(event->sender);
        return false;
    }
    std::vector<void*> senders;
};

TEST(PlanetTutorialDirection, CornersEdgesAndTheWidgetsOwnChoice) {
    // The scaler is a shared singleton. It is reset and given a 1024 by 768 design size before the
    // table, and reset again at the end so later tests start from a default one.
    ScreenScaler::instance() = ScreenScaler();
    ScreenScaler::instance().setDesignSize(1024, 768);
    // With no widget to measure, the direction falls back to kLeft.
    EXPECT_EQ(planetTutorialDirection(nullptr), TutorialPopup::kLeft);

    struct Case {
        float x, y;  // the centre
        int direction;
    };
    // Shares are of the screen's width and height. At (40, 40) the left gap is 40/1024, about
    // 0.04, and the top gap is 40/768, about 0.05, so the left edge wins. At (60, 10) the top gap
    // of about 0.01 is smaller than 60/1024, so the top wins.
    const Case cases[] = {
        {40, 40, TutorialPopup::kLeftUp},       // nearer the left than the top, by share
        {60, 10, TutorialPopup::kUpLeft},
        {1000, 20, TutorialPopup::kRightUp},
        {1010, 10, TutorialPopup::kUpRight},
        {10, 750, TutorialPopup::kLeftDown},
        {50, 760, TutorialPopup::kDownLeft},
        {1014, 740, TutorialPopup::kRightDown},
        {990, 760, TutorialPopup::kDownRight},
        {20, 384, TutorialPopup::kLeft},         // middle of the left edge
        {1000, 384, TutorialPopup::kRight},
        {512, 20, TutorialPopup::kUp},
        {512, 750, TutorialPopup::kDown},
        {120, 40, TutorialPopup::kUp},           // out of the corner: the nearer edge
    };
    for (const Case& c : cases) {
        Widget widget("w");
        // A 20 by 20 frame that starts 10 units before the case's point puts its centre exactly on
        // (x, y).
        widget.setFrame(ofRectangle(c.x - 10, c.y - 10, 20, 20));
        EXPECT_EQ(planetTutorialDirection(&widget), c.direction) << c.x << "," << c.y;
    }

    // The centre counts in screen units, through the parents.
    Widget parent("p");
    parent.setFrame(ofRectangle(1000, 700, 24, 68));
    auto* child = new Widget("c");
    child->setOwned(true);
    // The parent's origin (1000, 700), plus the child's offset (4, 50), plus half its size (5, 5),
    // gives (1009, 755). That is inside the bottom-right corner, though the child's own frame sits
    // near the top left.
    child->setFrame(ofRectangle(4, 50, 10, 10));  // centre (1009, 755)
    parent.addChild(child);
    EXPECT_EQ(planetTutorialDirection(child), TutorialPopup::kRightDown);

    // The widget's tutorial_direction property overrides the geometry, so the same child now gets
    // kUpLeft instead of kRightDown.
    child->set("tutorial_direction", "up_left");
    EXPECT_EQ(planetTutorialDirection(child), TutorialPopup::kUpLeft);
    ScreenScaler::instance() = ScreenScaler();
}

// Each test gets a fresh default scaler, an emptied XML cache, the fixture's layouts, no missions,
// and the three planet tutorials registered with the singleton manager. The destructor leaves
// every screen, resets the tutorials and hands them to deleteAll, then clears the same shared
// state so nothing carries into the next test.
class PlanetTutorialsTest : public testing::Test {
protected:
    PlanetTutorialsTest() {
        ScreenScaler::instance() = ScreenScaler();
        ScreenScaler::instance().setDesignSize(1024, 768);
        clearXmlDocumentCache();
        world.app->loadLayouts();
        PlanetMissionMng::instance().reset();
        manager.addTutorial(first);
        manager.addTutorial(second);
        manager.addTutorial(third);
    }
    ~PlanetTutorialsTest() override {
        manager.onScreen("none");
        manager.resetAll();
        manager.deleteAll();
        PlanetMissionMng::instance().reset();
        clearXmlDocumentCache();
        ScreenScaler::instance() = ScreenScaler();
    }

    // Switches the screen at once and only then tells the manager its name, so tutorials bound to
    // that screen find its layout current. Returns that layout.
    Layout* show(const std::string& name) {
        world.app->getChangeWidgetController().switchNow(name);
        manager.onScreen(name);
        return world.app->currentLayout();
    }
    // Advances the application's scheduler, which drives the first tutorial's wait. The third
    // tutorial's wait is driven through manager.tickAll instead.
    void timers(double ms) { world.app->getScheduler().update(ms); }
    static void showerFinished(bool quick) {
        bool flag = quick;
        // The flag travels by pointer to a local; true marks a quick show.
        sendEventByName(e_shower_finish, nullptr, EventParameter::fromObject(&flag));
    }
    std::string savedText() {
        // Flushes the background writer first, so the manager's latest save is on disk before the
        // file is read.
        world.app->getWriter().flush();
        return readFileText(world.path(TurorialMng::kSaveFile));
    }
    static TutorialArrow* onlyArrow(TutorialPopup& popup) {
        const std::vector<TutorialArrow*> arrows = popup.arrows();
        // Returns null unless there is exactly one arrow, so a non-null result also rules out a
        // duplicate arrow.
        return arrows.size() == 1 ? arrows.front() : nullptr;
    }

    FlowWorld world{4, std::string(PK_TESTS_DIR) + "/modes/fixtures/planet_tutorial"};
    TurorialMng& manager = TurorialMng::instance();
    PlanetTutorial01* first = new PlanetTutorial01();
    PlanetTutorial02* second = new PlanetTutorial02();
    PlanetTutorial03* third = new PlanetTutorial03();
    PlanetTutorialEvents handOvers;
};

TEST_F(PlanetTutorialsTest, TheFirstFinishesAfterTheWaitAndTheSecondPointsAtTheWayBack) {
    Layout* planet = show("Planet");
    ASSERT_TRUE(first->active && second->active);
    // The two updates total 1400 ms and the first tutorial is not yet done. 200 more, 1600 ms in
    // all, finish it, so its wait ends between those two totals.
    timers(1000);
    timers(400);
    EXPECT_FALSE(first->complete);
    timers(200);
    EXPECT_TRUE(first->complete);
    EXPECT_TRUE(second->complete);
    // The hand-over carries the first tutorial as its sender. The pointer is compared as
    // ATutorial* because the recorded sender is an untyped pointer.
    EXPECT_EQ(handOvers.senders, std::vector<void*>{static_cast<ATutorial*>(first)});

    Widget* back = planet->findChild("back", true);
    TutorialArrow* arrow = onlyArrow(second->hintPopup());
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->getName(), "back_popup");
    EXPECT_EQ(arrow->text(), "PLANET_HINT1");
    EXPECT_EQ(arrow->getParent(), back);

    const std::string saved = savedText();
    EXPECT_NE(saved.find("id=\"tut_planet_1\" complete=\"1\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("id=\"tut_planet_2\" complete=\"1\""), std::string::npos) << saved;

    // Leaving the planet takes the hint away; nothing finishes twice.
    show("Groups");
    EXPECT_TRUE(second->hintPopup().arrows().empty());
    timers(2000);
    // Two full shows after the first tutorial is complete neither finish it again nor send a
    // second hand-over.
    showerFinished(false);
    showerFinished(false);
    EXPECT_EQ(handOvers.senders.size(), 1u);
}

TEST_F(PlanetTutorialsTest, TheSecondFullShowFinishesTheFirstEarlyAndTheCountIsSaved) {
    show("Planet");
    showerFinished(true);   // a quick show does not count
    showerFinished(false);
    // Only the full show counted, so the count is 1 and one more full show is needed.
    EXPECT_EQ(first->elementShowedCount, 1);
    EXPECT_FALSE(first->complete);

    TiXmlElement element("Tutorial");
    first->saveState(&element);
    PlanetTutorial01 loaded;
    loaded.loadState(&element);
    EXPECT_EQ(loaded.elementShowedCount, 1);
    TiXmlElement broken("Tutorial");
    // A count that is not a number loads as 0 rather than keeping the previous 1.
    broken.SetAttribute("elementShowedCount", "many");
    loaded.loadState(&broken);
    EXPECT_EQ(loaded.elementShowedCount, 0);

    // The second full show ends the tutorial before its timer does, sends the single hand-over,
    // and saves the count of 2.
    showerFinished(false);
    EXPECT_TRUE(first->complete);
    EXPECT_EQ(handOvers.senders.size(), 1u);
    EXPECT_NE(savedText().find("elementShowedCount=\"2\""), std::string::npos);
    // The wait was cancelled with the tutorial's stop, or finds it complete.
    timers(1000);
    timers(1000);
    EXPECT_EQ(handOvers.senders.size(), 1u);

    // A reset clears completion and the count, and removes the second tutorial's hint arrow.
    manager.resetAll();
    EXPECT_FALSE(first->complete);
    EXPECT_EQ(first->elementShowedCount, 0);
    EXPECT_TRUE(second->hintPopup().arrows().empty());
}

TEST_F(PlanetTutorialsTest, AResetOnThePlanetDropsTheWaitingTimer) {
    show("Planet");
    timers(1000);
    // The reset lands at 1000 ms, before the wait ends somewhere between 1400 and 1600 ms. A
    // further 2000 ms still finish nothing, so the reset dropped the timer.
    manager.resetAll();
    timers(1000);
    timers(1000);
    EXPECT_FALSE(first->complete);
    EXPECT_TRUE(handOvers.senders.empty());
}

TEST_F(PlanetTutorialsTest, WithoutAToolbarTheSecondCompletesWithoutArrow) {
    // The second tutorial is added to the toolbar-less "Bare" screen so that it is active there.
    // The event is then sent directly, with no sender.
    manager.find("tut_planet_2")->addScreen("Bare");
    show("Bare");
    sendEventByName(e_show_tut_02, nullptr);
    EXPECT_TRUE(second->complete);
    EXPECT_TRUE(second->hintPopup().arrows().empty());
}

TEST_F(PlanetTutorialsTest, TheThirdWaitsASecondOnGroupsOnlyForNewMissions) {
    // Every mission already seen: nothing to point at, nothing completes.
    PlanetMissionMng::instance().addMission("Lava");
    // A nonzero lastShowTime marks Lava as already seen.
    PlanetMissionMng::instance().findMission("Lava")->lastShowTime = 5;
    show("Groups");
    manager.tickAll(2000);
    EXPECT_FALSE(third->complete);
    EXPECT_TRUE(third->arrowPopup().arrows().empty());

    // Steam is added while on the planet, so coming back to Groups starts a fresh wait that sees a
    // new mission.
    show("Planet");
    PlanetMissionMng::instance().addMission("Steam");
    Layout* groups = show("Groups");
    // 999 ms is short of the one-second wait; 2 more, 1001 in all, complete it.
    manager.tickAll(999);
    EXPECT_FALSE(third->complete);
    manager.tickAll(2);
    EXPECT_TRUE(third->complete);
    TutorialArrow* arrow = onlyArrow(third->arrowPopup());
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->getName(), "planet_popup");
    EXPECT_EQ(arrow->text(), "NEW_MISSION_AVAILABLE");
    EXPECT_EQ(arrow->getParent(), groups->findChild("planet", true));
    EXPECT_NE(savedText().find("id=\"tut_planet_3\" complete=\"1\""), std::string::npos);
}

TEST_F(PlanetTutorialsTest, AButtonWithItsOwnBoxGetsNoArrowAndLeavingStopsTheWait) {
    PlanetMissionMng::instance().addMission("Steam");
    show("Groups");
    manager.tickAll(500);
    // The screen changes after only 500 of the 1000 ms on Groups, and a full second on the planet
    // then finishes nothing.
    show("Planet");  // left before the second was over: the wait is dropped
    manager.tickAll(1000);
    EXPECT_FALSE(third->complete);

    Layout* groups = show("Groups");
    // With its own popup property set, the planet button still lets the wait complete after 1000
    // ms, but no arrow is added.
    groups->findChild("planet", true)->set("popup", "planet_box");
    manager.tickAll(1000);
    EXPECT_TRUE(third->complete);
    EXPECT_TRUE(third->arrowPopup().arrows().empty());
}

} // namespace
