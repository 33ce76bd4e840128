// The screen registry over a fixture "layouts.xml": which class each entry
// makes, the first of two equal names, the reference counts with get at
// count 0, a second acquire that is the same object and reads nothing, and
// purges after which a new screen reads its file again; the files that
// register nothing. Also the screen's own frame rules.

#include "ui/LayoutManager.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <fstream>
#include <typeinfo>

#include "core/FactoryRegistry.h"
#include "ui/Layout.h"
#include "ui/LayoutEnvironment.h"
#include "ui/WidgetXml.h"
#include "ui/YButton.h"

namespace {

// The root holds the fixtures; layouts are read from its "aspect/1024x768/" folder.
const std::string kRoot = std::string(PK_TESTS_DIR) + "/ui/fixtures/screens";

class TestScreen : public Layout {};
// Entered during static initialisation, so "TestScreen" is a factory key before any test runs and
// entries of that class make a TestScreen.
const FactoryRegistration s_testScreenKey("TestScreen", &createFactoryObject<TestScreen>);

class LayoutManagerTest : public testing::Test {
protected:
    void SetUp() override { registry.loadLayouts("layouts.xml"); }

    // The environment is declared before the registry, so the registry and its screens are
    // destroyed while the device and the document cache still exist.
    LayoutEnvironment environment{kRoot};
    LayoutManager registry;
};

TEST_F(LayoutManagerTest, EachEntryMakesItsClassOrAPlainScreenShowingItsFile) {
    struct Case {
        const char* name;
        const std::type_info& type;
        const char* file;
    };
    // "Unknown" names no factory key and "Widgety" names a widget key. Both fall back to a plain
    // Layout, and "Dup" keeps its first entry's file.
    const Case cases[] = {
        {"A", typeid(Layout), "screen_a.xml"},
        {"Widgety", typeid(Layout), "screen_a.xml"},  // a widget key is no screen
        {"Unknown", typeid(Layout), "screen_a.xml"},
        {"Typed", typeid(TestScreen), "screen_a.xml"},
        {"Dup", typeid(Layout), "wide.xml"},  // the first entry of the name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Layout* screen = registry.acquireLayout(c.name);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(typeid(*screen), c.type);
        EXPECT_EQ(screen->getRegistryName(), c.name);
        EXPECT_EQ(screen->getName(), c.name);
        EXPECT_EQ(screen->getXmlFile(), c.file);
        // Pending until the screen is entered.
        EXPECT_FALSE(screen->isXmlLoaded());
        screen->enter();
        EXPECT_TRUE(screen->isXmlLoaded());
        // Only screen_a.xml has a child named "hit", so its presence shows which file was loaded.
        EXPECT_EQ(screen->findChild("hit", false) != nullptr, std::string(c.file) == "screen_a.xml");
        EXPECT_EQ(screen->getName(), c.name) << "the file's root names no screen";
        screen->leave();
    }
    // Orientation comes from the fixture registry file; portrait_layouts.xml below gives the
    // opposite result.
    EXPECT_TRUE(registry.isLandscape());
    EXPECT_EQ(registry.acquireLayout(""), nullptr) << "an entry without name is not registered";
    EXPECT_EQ(registry.acquireLayout("Nobody"), nullptr);
}

TEST_F(LayoutManagerTest, CountsHoldersAndKeepsTheScreenUntilAPurge) {
    Layout* first = registry.acquireLayout("A");
    ASSERT_NE(first, nullptr);
    first->enter();
    // The first enter reads the file exactly once.
    EXPECT_EQ(environment.reads("screen_a.xml"), 1);
    // Hiding the child marks this instance, so its return can be told from a freshly built screen.
    first->findChild("hit", false)->setVisible(false);

    // A second acquire returns the same pointer and raises the count to 2.
    EXPECT_EQ(registry.acquireLayout("A"), first);
    EXPECT_EQ(registry.count("A"), 2);
    registry.releaseLayout("A");
    EXPECT_EQ(registry.getLayout("A"), first);
    registry.releaseLayout("A");
    EXPECT_EQ(registry.getLayout("A"), nullptr) << "live at count 0, but not handed out";
    registry.releaseLayout("A");
    EXPECT_EQ(registry.count("A"), 0) << "never below 0";

    // Back with its state and without reading its file.
    EXPECT_EQ(registry.acquireLayout("A"), first);
    // Entering again reads nothing, since the screen keeps its loaded children and the hidden
    // state persists.
    first->enter();
    EXPECT_FALSE(first->findChild("hit", false)->isVisible());
    EXPECT_EQ(environment.reads("screen_a.xml"), 1);

    registry.releaseLayout("A");
    registry.purgeUnused();
    // The count is -1 once the screen is deleted, compared with 0 while it lives unheld.
    EXPECT_EQ(registry.count("A"), -1);
    // The document cache is cleared so that the new screen must read the file itself, which makes
    // the read count rise to 2.
    clearXmlDocumentCache();
    Layout* second = registry.acquireLayout("A");
    ASSERT_NE(second, nullptr);
    second->enter();
    EXPECT_EQ(environment.reads("screen_a.xml"), 2) << "a new screen reads its file again";
    EXPECT_TRUE(second->findChild("hit", false)->isVisible());
}

TEST_F(LayoutManagerTest, PurgesDeleteOnlyWhatTheyShould) {
    Layout* held = registry.acquireLayout("A");
    // Each WidgetHandle turns false when its widget is deleted, which is how the purges are
    // observed.
    WidgetHandle<Layout> heldHandle(held);
    WidgetHandle<Layout> unheld(registry.acquireLayout("BackOnly"));
    registry.releaseLayout("BackOnly");
    WidgetHandle<Layout> other(registry.acquireLayout("NoBack"));

    // By name: only that screen, and only while nobody holds it.
    WidgetHandle<Layout> alsoUnheld(registry.acquireLayout("Typed"));
    registry.releaseLayout("Typed");
    // A held screen survives a purge by its own name, and an unknown name changes nothing.
    registry.purgeUnused("A");
    registry.purgeUnused("Nobody");
    EXPECT_TRUE(heldHandle);
    registry.purgeUnused("AlsoA");
    EXPECT_TRUE(heldHandle) << "an alias names the held screen";
    registry.purgeUnused("Typed");
    EXPECT_FALSE(alsoUnheld);
    EXPECT_TRUE(unheld) << "another screen at count 0 stays";
    EXPECT_EQ(registry.count("Typed"), -1);

    // The unnamed purge deletes the unheld screens, here BackOnly, while NoBack, still held at
    // count 1, survives.
    registry.purgeUnused();
    EXPECT_TRUE(heldHandle);
    EXPECT_FALSE(unheld);
    EXPECT_TRUE(other);

    // Every screen but the one given is deleted, and the kept one is still handed out under its
    // name.
    registry.purgeAllExcept(held);
    EXPECT_TRUE(heldHandle);
    EXPECT_FALSE(other) << "held or not";
    EXPECT_EQ(registry.getLayout("A"), held);
}

TEST_F(LayoutManagerTest, ASecondNameGivesTheVeryScreen) {
    Layout* screen = registry.acquireLayout("A");
    EXPECT_EQ(registry.acquireLayout("AlsoA"), screen);
    // The alias shares the held screen's count, so the count is 2 through either name.
    EXPECT_EQ(registry.count("A"), 2);
    registry.releaseLayout("AlsoA");
    EXPECT_EQ(registry.getLayout("AlsoA"), screen);
    EXPECT_EQ(registry.count("AlsoA"), 1);
    EXPECT_EQ(registry.resolve("AlsoA"), "A");
    EXPECT_EQ(registry.resolve("B"), "B");
    EXPECT_EQ(registry.aliasesOf("A"), std::vector<std::string>{"AlsoA"});
    // Neither an alias of an alias nor an alias naming itself is registered.
    for (const char* refused : {"AlsoAlsoA", "Self"}) EXPECT_FALSE(registry.isRegistered(refused)) << refused;
    EXPECT_NE(dynamic_cast<TestScreen*>(registry.acquireLayout("Typed")), nullptr);
}

TEST(LayoutManager, FilesThatRegisterNothing) {
    LayoutEnvironment environment(kRoot);
    // Covers a missing file, a file that does not parse and a file without a root. In each case
    // nothing is registered, and releasing an unknown name is tolerated.
    for (const char* file : {"no_such_layouts.xml", "broken_layouts.xml", "no_root_layouts.xml"}) {
        SCOPED_TRACE(file);
        LayoutManager registry;
        registry.loadLayouts(file);
        EXPECT_FALSE(registry.isRegistered("A"));
        EXPECT_EQ(registry.acquireLayout("A"), nullptr);
        EXPECT_EQ(registry.getLayout("A"), nullptr);
        registry.releaseLayout("A");
    }
    LayoutManager portrait;
    portrait.loadLayouts("portrait_layouts.xml");
    EXPECT_FALSE(portrait.isLandscape());
    EXPECT_NE(portrait.acquireLayout("P"), nullptr);
}

TEST(LayoutManager, AFileNestedAHundredThousandLevelsDeepIsRefusedBeforeItIsParsed) {
    const std::filesystem::path root = std::filesystem::path(testing::TempDir()) / "layout_manager_deep";
    std::filesystem::create_directories(root / "aspect/1024x768");
    std::string text = "<Layouts><Layout name='A' xml='a.xml'/>";
    for (int i = 0; i < 100000; ++i) text += "<n>";
    for (int i = 0; i < 100000; ++i) text += "</n>";
    // Written into the aspect folder, since loadLayouts reads from there. The file is well formed,
    // so only its nesting depth can keep "A" out.
    std::ofstream(root / "aspect/1024x768/deep_layouts.xml") << text << "</Layouts>";
    LayoutEnvironment environment(root.string());
    LayoutManager registry;
    registry.loadLayouts("deep_layouts.xml");
    EXPECT_FALSE(registry.isRegistered("A"));
    // Removing the folder keeps reruns from reading a file left behind.
    std::filesystem::remove_all(root);
}

TEST_F(LayoutManagerTest, ScreensTakeTheDesignSizeUnlessTheirFileSetsOne) {
    struct Case {
        const char* name;
        float width;
    };
    // wide.xml sets a width of 500; the other screens, including one whose file is missing, take
    // the 1024 by 768 design size.
    for (const Case& c : {Case{"Dup", 500.0f}, Case{"A", 1024.0f}, Case{"Missing", 1024.0f}}) {
        SCOPED_TRACE(c.name);
        Layout* screen = registry.acquireLayout(c.name);
        ASSERT_NE(screen, nullptr);
        screen->enter();
        EXPECT_EQ(screen->getFrame(), ofRectangle(0.0f, 0.0f, c.width, 768.0f));
    }
    EXPECT_FALSE(registry.getLayout("Missing")->isXmlLoaded()) << "an empty screen of design size";
}

// Every screen the shipped "layouts.xml" registers loads its file and has a
// button for the back key; names come from the file itself.
TEST(LayoutManager, TheShippedScreensLoadAndHaveABackButton) {
    LayoutEnvironment environment(PK_DATA_DIR);
    TiXmlDocument document;
    // The document is read directly so that the test enumerates the names the shipped file lists,
    // without relying on the registry to report them.
    ASSERT_TRUE(document.LoadFile(environment.services.aspectPath("layouts.xml")));
    LayoutManager registry;
    registry.loadLayouts("layouts.xml");
    int screens = 0;
    for (const TiXmlElement* entry = document.RootElement()->FirstChildElement("Layout"); entry;
         entry = entry->NextSiblingElement("Layout")) {
        const std::string name = entry->Attribute("name");
        SCOPED_TRACE(name);
        Layout* screen = registry.acquireLayout(name);
        ASSERT_NE(screen, nullptr);
        screen->enter();
        EXPECT_TRUE(screen->isXmlLoaded());
        // The play screens' "back" is a toolbar button, a class of the menus
        // that this floor does not make; the teaser is left by clicking
        // through it.
        if (name != "Teaser" && name.rfind("Groups", 0) != 0) {
            EXPECT_TRUE(screen->findChild("back", true) || screen->findChild("back_main", true));
        }
        screen->leave();
        ++screens;
    }
    EXPECT_TRUE(registry.isRegistered("MainMenu"));
    // At least one screen must have been checked, so an empty file cannot pass.
    EXPECT_GE(screens, 1);
}

}  // namespace
