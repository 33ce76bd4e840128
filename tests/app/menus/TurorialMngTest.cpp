// The tutorial manager: starting and stopping by screen, the active count,
// reset and reload, and the save file (its root, its indent, unknown ids).

#include "menus/TurorialMng.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/BackgroundWriter.h"
#include "core/FileText.h"
#include "app/menus/TutorialWorld.h"

namespace {

// Records its hooks and what the active flag was when each ran.
class RecordingTutorial : public ATutorial {
public:
    // Holds a reference to the fixture's log. The fixture destructor's deleteAll runs before its
    // members are destroyed, so every tutorial is gone before the log is.
    RecordingTutorial(const std::string& screen, const std::string& id, std::vector<std::string>& log)
        : ATutorial(screen, id), m_log(log) {}
    // Records the active flag at the moment of each hook. "start active=1" shows the manager set
    // the flag before calling start, and "stop active=0" shows it cleared the flag before calling
    // stop.
    void start() override { m_log.push_back(id() + ".start active=" + std::to_string(active)); }
    void stop() override { m_log.push_back(id() + ".stop active=" + std::to_string(active)); }

private:
    std::vector<std::string>& m_log;
};

// TurorialMng is a process-wide singleton. The destructor resets and deletes every tutorial so
// that no tutorial, active flag or count carries over into the next test.
class TurorialMngTest : public testing::Test {
protected:
    ~TurorialMngTest() override {
        manager.resetAll();
        manager.deleteAll();
    }
    // The manager takes ownership through the unique_ptr. The raw pointer stays usable until
    // deleteAll in the fixture destructor.
    RecordingTutorial* add(const std::string& screen, const std::string& id) {
        auto* tutorial = new RecordingTutorial(screen, id, log);
        manager.addTutorial(std::unique_ptr<ATutorial>(tutorial));
        return tutorial;
    }
    // Flushes the background writer first, so the file read back holds the most recent save.
    std::string savedText() {
        world.world.app->getWriter().flush();
        return readFileText(world.world.path(TurorialMng::kSaveFile));
    }

    TutorialWorld world;
    TurorialMng& manager = TurorialMng::instance();
    std::vector<std::string> log;
};

TEST_F(TurorialMngTest, ScreensListIgnoresEmptyAndRepeatedNames) {
    RecordingTutorial* tutorial = add("Planet", "t");
    // addScreen skips the empty name and the repeat of "Planet", keeping first-seen order. matches
    // is an exact, case-sensitive comparison and never matches "".
    tutorial->addScreen("");
    tutorial->addScreen("Planet");
    tutorial->addScreen("Groups");
    EXPECT_EQ(tutorial->screens(), (std::vector<std::string>{"Planet", "Groups"}));
    EXPECT_TRUE(tutorial->matches("Groups"));
    EXPECT_FALSE(tutorial->matches("groups"));
    EXPECT_FALSE(tutorial->matches(""));
}

TEST_F(TurorialMngTest, StartsOncePerVisitWithTheFlagSetBeforeTheHook) {
    RecordingTutorial* tutorial = add("Planet", "t");
    // A null unique_ptr is dropped, so tutorials() still holds one entry at the end.
    manager.addTutorial(std::unique_ptr<ATutorial>());  // null is ignored
    manager.onScreen("Planet");
    manager.onScreen("Planet");
    EXPECT_EQ(manager.activeTutorialCount(), 1);
    manager.onScreen("Groups");
    // Repeated onScreen calls for the same screen trigger no hooks. Planet twice gives one start,
    // Groups twice gives one stop, and returning to Planet gives a second start.
    manager.onScreen("Groups");
    manager.onScreen("Planet");
    EXPECT_EQ(log, (std::vector<std::string>{"t.start active=1", "t.stop active=0", "t.start active=1"}));
    EXPECT_TRUE(tutorial->active);
    EXPECT_EQ(manager.tutorials().size(), 1u);
}

TEST_F(TurorialMngTest, ACompleteTutorialNeverStarts) {
    // A tutorial already marked complete is skipped on its screen: no start hook runs and the
    // active count stays 0.
    add("Planet", "done")->complete = true;
    manager.onScreen("Planet");
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(manager.activeTutorialCount(), 0);
}

TEST_F(TurorialMngTest, TheActiveCountNeverGoesBelowZeroAndResetCallsNoHook) {
    RecordingTutorial* first = add("Planet", "a");
    add("Planet", "b");
    manager.onScreen("Planet");
    EXPECT_EQ(manager.activeTutorialCount(), 2);
    // resetAll clears every active flag and sets the count to 0 without calling stop. The log
    // still holds only the two start entries.
    manager.resetAll();
    EXPECT_EQ(manager.activeTutorialCount(), 0);
    EXPECT_FALSE(first->active);
    EXPECT_EQ(log.size(), 2u) << "no stop hook";

    // Started again, then the count is reset under them: stopping them
    // keeps it at 0.
    manager.onScreen("Planet");
    manager.resetAll();
    // The flag is forced on while the count is 0. Leaving Planet then stops this tutorial, and the
    // count stays at 0 instead of going to -1.
    first->active = true;
    manager.onScreen("Groups");
    EXPECT_EQ(manager.activeTutorialCount(), 0);

    manager.onScreen("Planet");
    // Both tutorials start again (count 2). deleteAll empties the list but leaves the count at 2.
    manager.deleteAll();
    EXPECT_TRUE(manager.tutorials().empty());
    EXPECT_EQ(manager.activeTutorialCount(), 2) << "deleteAll keeps the count";
}

TEST_F(TurorialMngTest, SavesEachTutorialUnderTheRootWithATabIndent) {
    manager.save();
    // With no tutorials the root is written self-closed, under the spelling "Tutoruals", followed
    // by a newline.
    EXPECT_EQ(savedText(), "<Tutoruals />\n");

    add("Planet", "a")->complete = true;
    add("Groups", "b");
    manager.save();
    // Each tutorial is one tab-indented element, with complete written as "1" or "0", in the order
    // the tutorials were added.
    EXPECT_EQ(savedText(), "<Tutoruals>\n\t<Tutorial id=\"a\" complete=\"1\" />\n"
                           "\t<Tutorial id=\"b\" complete=\"0\" />\n</Tutoruals>\n");
}

TEST_F(TurorialMngTest, LoadsEitherRootByIdAndSkipsUnknownIds) {
    RecordingTutorial* a = add("Planet", "a");
    RecordingTutorial* b = add("Groups", "b");
    RecordingTutorial* c = add("Other", "c");
    c->complete = true;
    // Both root spellings load the same way. The element with the unknown id "zz" and the element
    // with no id are skipped, and b's complete="0" is read back as false.
    for (const char* root : {"Tutoruals", "Tutorials"}) {
        SCOPED_TRACE(root);
        a->complete = b->complete = false;
        writeFileText(world.world.path(TurorialMng::kSaveFile),
                      std::string("<") + root + "><Tutorial id=\"a\" complete=\"1\"/><Tutorial id=\"zz\" complete=\"1\"/>"
                          "<Tutorial complete=\"1\"/><Tutorial id=\"b\" complete=\"0\"/></" + root + ">");
        manager.load();
        EXPECT_TRUE(a->complete);
        EXPECT_FALSE(b->complete);
        EXPECT_TRUE(c->complete) << "a tutorial without an element keeps its state";
    }
}

// Reload is registered with the reload registry: reset, then the file.
TEST_F(TurorialMngTest, ReloadResetsThenReadsTheFile) {
    // Both tutorials start on Planet, and the file marks only b complete. reloadAll must clear a's
    // active and complete flags and the count, then read b's completion from the file.
    RecordingTutorial* a = add("Planet", "a");
    RecordingTutorial* b = add("Planet", "b");
    manager.onScreen("Planet");
    writeFileText(world.world.path(TurorialMng::kSaveFile), "<Tutoruals><Tutorial id=\"b\" complete=\"1\"/></Tutoruals>");
    IReload::reloadAll();
    EXPECT_FALSE(a->active);
    EXPECT_FALSE(a->complete);
    EXPECT_TRUE(b->complete);
    EXPECT_EQ(manager.activeTutorialCount(), 0);
}

} // namespace
