/*
 * Tests pkTutorial through the TurorialMng singleton. SetUp makes the tutorial's screen current,
 * adds one pkTutorial and keeps a typed pointer to it. Each test then signals screens with
 * onScreen, advances time with tickAll, and reads the visible arrows' keys. The tutorial arms only
 * after a citizen + criminal reaction in main_game_1, and points at a police_points widget at the
 * end of a status bar chain. Its saved state goes through the application's background writer, so
 * tests flush before reading the file, and TearDown deletes all tutorials because the manager
 * outlives each test.
 */
#include "app/pkTutorial.h"

#include "app/Application.h"
#include "core/BackgroundWriter.h"
#include "app/ScriptWorld.h"
#include "core/FileText.h"
#include "menus/TurorialMng.h"
#include "app/ShellCreators.h"
#include "ui/FactoryKeysEnvironment.h"
#include "ui/Layout.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The shipped play screen is "Groups", so the shipped game never starts this
// tutorial; it is shown here on a fixture screen of its own name.

namespace {

// Initialised at static start-up, so the startup factory keys and shell offers are entered before
// any test runs.
const testing::Environment* const s_keys = enterFactoryKeys(FactoryKeysEnvironment::StartupKeys, &addShellFactoryOffers);

const std::string kWorld = std::string(PK_TESTS_DIR) + "/app/fixtures/achievements";

class PoliceTutorial : public ::testing::Test {
protected:
    void SetUp() override {
        // The screen is registered and switched to before the tutorial is added; the assertion
        // checks there is a current layout for the counter chain to hang on.
        world.registerScreens({pkTutorial::kScreen});
        world.app->getChangeWidgetController().switchNow(pkTutorial::kScreen);
        ASSERT_NE(world.app->currentLayout(), nullptr);
        TurorialMng::instance().addTutorial(std::make_unique<pkTutorial>());
        // The static_cast relies on find returning the pkTutorial just added under kId.
        tutorial = static_cast<pkTutorial*>(TurorialMng::instance().find(pkTutorial::kId));
    }
    void TearDown() override { TurorialMng::instance().deleteAll(); }

    void reactWithTheCriminal() {
        // Loads a save holding one citizen + criminal reaction, which is the condition that arms
        // the tutorial.
        world.flow().getGame("main_game_1")
            ->loadSave("<Save><AllReactions><Reaction count=\"1\"><Source><Element name=\"citizen\"/>"
                       "<Element name=\"criminal\"/></Source><Result><Element name=\"harbour_north\"/></Result>"
                       "</Reaction></AllReactions></Save>");
    }
    // The status bar's chain down to the counter, on the current screen.
    void addPolicePoints() {
        // Each name becomes the child of the one before, and the first is attached to the current
        // layout. Only the last, police_points, gets the arrow file and a frame.
        chain.clear();
        for (const char* name : {"status_bar", "main", "points", "police_points"}) chain.push_back(std::make_unique<Widget>(name));
        chain[3]->set("tutorial_file", "tutorial/arrow_down.xml");
        chain[3]->setFrame(ofRectangle(100, 10, 40, 20));
        world.app->currentLayout()->addChild(chain[0].get());
        for (size_t i = 1; i < chain.size(); ++i) chain[i - 1]->addChild(chain[i].get());
    }
    // Advances every registered tutorial by ms milliseconds in one step.
    void tick(double ms) { TurorialMng::instance().tickAll(ms); }
    std::vector<std::string> arrowKeys() const {
        std::vector<std::string> keys;
        // Only visible arrows count, and each contributes its text, which is the arrow's key.
        for (const TutorialArrow* arrow : tutorial->popup().arrows())
            if (arrow->isVisible()) keys.push_back(arrow->text());
        return keys;
    }
    std::string savedTutorials() const {
        std::string text;
        readSavedDocument(world.path(TurorialMng::kSaveFile), text);
        return text;
    }

    ScriptWorld world{kWorld};
    pkTutorial* tutorial = nullptr;
    std::vector<std::unique_ptr<Widget>> chain;  // destroyed before the screen
};

// Without the criminal reaction, the tutorial is active on its screen but shows nothing after 5 s
// and stays incomplete. Leaving for another screen deactivates it.
TEST_F(PoliceTutorial, WithoutACriminalReactionNothingIsArmedAndItStaysIncomplete) {
    addPolicePoints();
    TurorialMng::instance().onScreen(pkTutorial::kScreen);
    EXPECT_TRUE(tutorial->active);
    tick(5000);
    EXPECT_TRUE(arrowKeys().empty());
    EXPECT_FALSE(tutorial->complete);

    TurorialMng::instance().onScreen("Other");
    EXPECT_FALSE(tutorial->active);
}

// 1 at 500 ms, 2 a second later, gone a second after; complete and saved at
// the first popup.
TEST_F(PoliceTutorial, PointsAtThePolicePointsTwiceThenClears) {
    reactWithTheCriminal();
    addPolicePoints();
    TurorialMng::instance().onScreen(pkTutorial::kScreen);
    // 499 ms is just short of the first 500 ms wait, and one more millisecond brings the first
    // arrow.
    tick(499);
    EXPECT_TRUE(arrowKeys().empty());
    tick(1);
    EXPECT_EQ(arrowKeys(), std::vector<std::string>{"TUT_POLICE_KAVRIN_POINTS_1"});
    EXPECT_TRUE(tutorial->complete);
    world.app->getWriter().flush();
    // The saved document records the complete flag under the id "tut_kavrin".
    EXPECT_NE(savedTutorials().find("id=\"tut_kavrin\" complete=\"1\""), std::string::npos) << savedTutorials();
    const TutorialArrow* arrow = tutorial->popup().arrows().front();
    EXPECT_EQ(arrow->getXmlFile(), "tutorial/arrow_down.xml");
    // The arrow takes the counter's tutorial_file but is parented to the current layout, not to
    // the counter.
    EXPECT_EQ(arrow->getParent(), world.app->currentLayout());

    // 999 ms later the first arrow is still the only one; the next millisecond completes the 1000
    // ms step and swaps in the second key.
    tick(999);
    EXPECT_EQ(arrowKeys().size(), 1u);
    tick(1);
    EXPECT_EQ(arrowKeys(), std::vector<std::string>{"TUT_POLICE_KAVRIN_POINTS_2"});
    tick(1000);
    EXPECT_TRUE(arrowKeys().empty());
    tick(5000);
    EXPECT_TRUE(arrowKeys().empty());

    // Complete: the screen again starts nothing.
    TurorialMng::instance().onScreen("Other");
    TurorialMng::instance().onScreen(pkTutorial::kScreen);
    EXPECT_FALSE(tutorial->active);
}

// No counter chain is added. A single 3000 ms tick, longer than the whole wait, is counted in
// full: the tutorial is complete with no arrow shown, step back at 0 and delayMs at 1000.
TEST_F(PoliceTutorial, WithoutTheCounterItIsStillCompleteAndALateTickCountsWhole) {
    reactWithTheCriminal();
    TurorialMng::instance().onScreen(pkTutorial::kScreen);
    tick(3000);  // one late tick covers the whole wait
    EXPECT_TRUE(tutorial->complete);
    EXPECT_TRUE(arrowKeys().empty());
    EXPECT_EQ(tutorial->step, 0);
    EXPECT_DOUBLE_EQ(tutorial->delayMs, 1000.0);
    tick(1000);  // the second attempt finds nothing either
    EXPECT_TRUE(arrowKeys().empty());
}

// The complete flags survive a restart; a broken save is kept aside.
TEST_F(PoliceTutorial, StatesAreSavedAndLoadedByIdAndABrokenSaveIsKeptAside) {
    // Set, save and flush, then clear and load. The flag returning to true shows it was read back
    // from the file by id.
    tutorial->complete = true;
    TurorialMng::instance().save();
    world.app->getWriter().flush();
    tutorial->complete = false;
    TurorialMng::instance().load();
    EXPECT_TRUE(tutorial->complete);

    // A truncated document: load leaves the flag false and moves the text, unchanged, to kSaveFile
    // + ".broken".
    writeFileText(world.path(TurorialMng::kSaveFile), "<Tutorials><Tutorial id=");
    tutorial->complete = false;
    TurorialMng::instance().load();
    EXPECT_FALSE(tutorial->complete);
    EXPECT_EQ(readFileText(world.path(std::string(TurorialMng::kSaveFile) + ".broken")), "<Tutorials><Tutorial id=");
}

} // namespace
