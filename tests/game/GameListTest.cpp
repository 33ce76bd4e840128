/*
 * Tests how GameList turns a games list XML into named episodes with their flags, and links them
 * into chains through "next" attributes. A fixture writes the list and episode files into the
 * in-memory files of a scriptable device and loads the list; each test then checks the packages,
 * the chains and what collectPackages returns. Conditions in the list are answered by the
 * installed device and by registered symbol sources. A second fixture loads the shipped list
 * through a local-files device for several game types.
 */
#include "game/GameList.h"

#include "core/SymbolSources.h"

#include "core/ScriptableDevice.h"
#include "core/SymbolSources.h"
#include "game/FirstEpisode.h"
#include "game/LogicEpisode.h"
#include "core/LocalFilesDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// Package file attributes resolve under this path's directory, so 'episodes/a.xml' becomes
// "data/episodes/a.xml".
const char* const kListPath = "data/games.xml";

// Wraps package elements in the <Game> root; a list with any other root loads as empty.
std::string gameList(const std::string& packages) { return "<?xml version=\"1.0\"?>\n<Game>" + packages + "</Game>"; }

// A games list over in-memory files; each package gets an episode file whose
// save name tells which file was read.
class GameListTest : public testing::Test {
protected:
    // The version and save name are the episode fields the tests read back to show which file a
    // package loaded.
    void addEpisode(const std::string& path, const std::string& saveName) {
        device->files[path] = "<Episode version=\"3\"><Save>" + saveName + "</Save></Episode>";
    }

    // Rewrites the list file on every call, so a second load in one test replaces what the first
    // one read.
    void load(const std::string& packages) {
        device->files[kListPath] = gameList(packages);
        list.load(kListPath);
    }

    // Tests set files, numbers and flags on this device, and the list reads its files and answers
    // its conditions through it.
    ScriptableDevice::Install device;
    GameList list;
};

TEST_F(GameListTest, CreatesAnEpisodePerPackageWithTheListsFlags) {
    addEpisode("data/episodes/a.xml", "a_save");
    addEpisode("shared/b.xml", "b_save");
    // Package a takes its flags from the list, and b shows that a differently cased reset value
    // and canopened='0' clear them; c names a file that does not exist.
    load("<Package name='a' file='episodes/a.xml' next='b' reset='next' inherit_progress='old_a' main='1'/>"
         "<Package name='b' file='/shared/b.xml' reset='Next' canopened='0'/>"
         "<Package name='c' file='episodes/missing.xml'/>");

    EXPECT_EQ(list.getPackages(), (std::set<std::string>{"a", "b", "c"}));
    EXPECT_EQ(list.getPath(), kListPath);
    // Taken from the first Package element.
    EXPECT_EQ(list.getFirstPackageName(), "a");

    LogicEpisode* a = list.findPackage("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name, "a");
    EXPECT_EQ(a->filePath, "data/episodes/a.xml");
    EXPECT_EQ(a->saveName, "a_save");
    EXPECT_EQ(a->version, 3);
    EXPECT_TRUE(a->resetWithNext);
    EXPECT_EQ(a->inheritProgress, "old_a");
    EXPECT_TRUE(a->canBeOpened);

    // A leading "/" is taken from the resource root; "reset" is compared exactly.
    LogicEpisode* b = list.findPackage("b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->filePath, "shared/b.xml");
    EXPECT_EQ(b->saveName, "b_save");
    EXPECT_FALSE(b->resetWithNext);
    EXPECT_FALSE(b->canBeOpened);

    // An episode file that cannot be read still gives a package.
    LogicEpisode* c = list.findPackage("c");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->saveName, "");
    EXPECT_EQ(c->gameType, "");

    // Package names are case-sensitive, and getNext gives "" both for a package with no next and
    // for an unknown name.
    EXPECT_EQ(list.findPackage("A"), nullptr);
    EXPECT_EQ(list.getNext("a"), "b");
    EXPECT_EQ(list.getNext("b"), "");
    EXPECT_EQ(list.getNext("nobody"), "");
}

TEST_F(GameListTest, UnlockedAndCanOpenedFollowTheirAttributesAndConditions) {
    struct Case {
        const char* attributes;
        bool unlocked;
        bool canBeOpened;
    };
    // Going by these rows, unlocked holds when the attribute reads as the number 1, with leading
    // blanks and trailing text tolerated, or when unlocked_if holds; the fourth row relies on this
    // device's store matching steam. canBeOpened stays true unless canopened holds a number other
    // than 1, so 'never' keeps it open.
    const Case cases[] = {
        {"", false, true},
        {"unlocked='1'", true, true},
        {"unlocked='2'", false, true},
        {"unlocked='0' unlocked_if='$device.getStore == steam'", true, true},
        {"unlocked='1' unlocked_if='$device.getStore == nowhere'", true, true},
        {"unlocked_if='$device.getStore == nowhere'", false, true},
        {"unlocked='yes'", false, true},
        {"unlocked=' 1'", true, true},
        {"unlocked='1st'", true, true},
        {"canopened='0'", false, false},
        {"canopened='2'", false, false},
        {"canopened='never'", false, true},
        {"canopened='1'", false, true},
    };
    std::string packages;
    // Each row becomes package p0, p1 and so on; they all share 'p.xml', which is never written,
    // so none of them depends on its episode file.
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        packages += "<Package name='p" + std::to_string(i) + "' file='p.xml' " + cases[i].attributes + "/>";
    }
    load(packages);
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        LogicEpisode* episode = list.findPackage("p" + std::to_string(i));
        ASSERT_NE(episode, nullptr) << cases[i].attributes;
        EXPECT_EQ(episode->unlocked, cases[i].unlocked) << cases[i].attributes;
        EXPECT_EQ(episode->canBeOpened, cases[i].canBeOpened) << cases[i].attributes;
    }
}

TEST_F(GameListTest, PackagesThatAreNotCreatedLeaveNoTrace) {
    addEpisode("data/first.xml", "first");
    addEpisode("data/second.xml", "second");
    // A package is dropped when it has no file, has no name, fails its create_if (this device's
    // game type is not f2p), or repeats a name already taken.
    load("<Package name='nofile' next='w'/>"
         "<Package file='x.xml' next='v'/>"
         "<Package name='gone' file='gone.xml' next='z' create_if='$device.getGameType == f2p'/>"
         "<Package name='dup' file='first.xml' next='x'/>"
         "<Package name='dup' file='second.xml' next='y'/>"
         "<Package name='v' file='v.xml'/>"
         "<Package name='w' file='w.xml'/>"
         "<Package name='x' file='x.xml'/>"
         "<Package name='y' file='y.xml'/>"
         "<Package name='z' file='z.xml'/>");

    EXPECT_EQ(list.getPackages(), (std::set<std::string>{"dup", "v", "w", "x", "y", "z"}));
    // Dropped packages keep none of their next links.
    EXPECT_EQ(list.getNext("nofile"), "");
    EXPECT_EQ(list.getNext("gone"), "");
    // The first of two packages with one name stays, with its file and link.
    EXPECT_EQ(list.findPackage("dup")->saveName, "first");
    EXPECT_EQ(list.getNext("dup"), "x");
    // Packages that were not created claim no next, so v, w and z head chains
    // of their own; the discarded duplicate still claims y, which therefore
    // lies in no chain.
    EXPECT_EQ(list.getChains(), (std::vector<GameList::Chain>{{"dup", "x"}, {"v"}, {"w"}, {"z"}}));
    // y is a created package, yet it lies in no chain, so asking for it yields nothing.
    EXPECT_TRUE(list.collectPackages("y", true).empty());
    // The first element had a name, passed its (missing) condition and so
    // names the default game although it made no package.
    EXPECT_EQ(list.getFirstPackageName(), "nofile");
}

TEST_F(GameListTest, FirstPackageNameComesOnlyFromTheFirstElement) {
    struct Case {
        const char* packages;
        const char* first;
    };
    // Only Package elements count, so the Other element is skipped; if the first one is not
    // created, because its condition fails or it has no name, no later package takes over. This
    // device's game type matches paid and not free.
    const Case cases[] = {
        {"<Package name='a' file='a.xml' create_if='$device.getGameType == free'/><Package name='b' file='b.xml'/>",
         ""},
        {"<Package name='a' file='a.xml' create_if='$device.getGameType == paid'/><Package name='b' file='b.xml'/>",
         "a"},
        {"<Package file='a.xml'/><Package name='b' file='b.xml'/>", ""},
        {"<Other name='o'/><Package name='b' file='b.xml'/>", "b"},
        {"", ""},
    };
    for (const Case& c : cases) {
        // Reloading the same list object relies on load starting from an empty list.
        load(c.packages);
        EXPECT_EQ(list.getFirstPackageName(), c.first) << c.packages;
    }
}

TEST_F(GameListTest, NextLinksFormChains) {
    load("<Package name='C' file='c.xml'/>"
         "<Package name='B' file='b.xml' next='C'/>"
         "<Package name='A' file='a.xml' next='B'/>"
         "<Package name='D' file='d.xml' next='notCreated'/>"
         "<Package name='E' file='e.xml' next='G'/>"
         "<Package name='F' file='f.xml' next='G'/>"
         "<Package name='G' file='g.xml'/>"
         "<Package name='H' file='h.xml' next='I'/>"
         "<Package name='I' file='i.xml' next='H'/>"
         "<Package name='S' file='s.xml' next='S'/>");

    // A closed loop starts at its package that comes first in the list.
    EXPECT_EQ(list.getChains(),
              (std::vector<GameList::Chain>{{"A", "B", "C"}, {"D"}, {"E", "G"}, {"F", "G"}, {"H", "I"}, {"S"}}));

    // Without whole, collectPackages returns the chain from its head up to and including the name,
    // and with whole it returns the entire chain; an unknown or empty name gives an empty result.
    const struct {
        const char* name;
        bool whole;
        Names expected;
    } cases[] = {
        {"A", false, {"A"}},
        {"B", false, {"A", "B"}},
        {"B", true, {"A", "B", "C"}},
        {"C", false, {"A", "B", "C"}},
        {"D", true, {"D"}},
        // A package in two chains answers from the first.
        {"G", false, {"E", "G"}},
        {"G", true, {"E", "G"}},
        {"I", false, {"H", "I"}},
        {"S", false, {"S"}},
        {"notCreated", true, {}},
        {"", true, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(list.collectPackages(c.name, c.whole), c.expected) << c.name << " " << c.whole;
    }
}

TEST_F(GameListTest, ALoopBehindTheHeadEndsTheChainAtTheRepeatedName) {
    // J heads the chain; following M back to K would repeat a name, so the chain stops after M.
    load("<Package name='J' file='j.xml' next='K'/>"
         "<Package name='K' file='k.xml' next='L'/>"
         "<Package name='L' file='l.xml' next='M'/>"
         "<Package name='M' file='m.xml' next='K'/>");
    EXPECT_EQ(list.getChains(), (std::vector<GameList::Chain>{{"J", "K", "L", "M"}}));
    EXPECT_EQ(list.collectPackages("L", false), (Names{"J", "K", "L"}));
    EXPECT_EQ(list.collectPackages("M", true), (Names{"J", "K", "L", "M"}));
}

TEST_F(GameListTest, AMainChainThatClosesOnItselfStartsAtItsFirstListedPackageAndSaysSo) {
    // With no head, the loop starts at whichever of its packages is listed first, and load reports
    // it on stdout. The first package name then collects the whole loop.
    const struct {
        const char* packages;
        Names chain;
    } cases[] = {
        {"<Package name='m1' file='1.xml' next='m2'/><Package name='m2' file='2.xml' next='m3'/>"
         "<Package name='m3' file='3.xml' next='m1'/>",
         {"m1", "m2", "m3"}},
        {"<Package name='m2' file='2.xml' next='m3'/><Package name='m3' file='3.xml' next='m1'/>"
         "<Package name='m1' file='1.xml' next='m2'/>",
         {"m2", "m3", "m1"}},
    };
    for (const auto& c : cases) {
        // Capturing starts before load, because the loop message is printed while the list is
        // read.
        testing::internal::CaptureStdout();
        load(c.packages);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("closed loop"), std::string::npos) << log;
        EXPECT_EQ(list.getChains(), std::vector<GameList::Chain>{c.chain});
        EXPECT_EQ(list.collectPackages(list.getFirstPackageName(), true), c.chain);
    }
}

TEST_F(GameListTest, LoadingAgainStartsFromAnEmptyList) {
    load("<Package name='a' file='a.xml' next='b'/><Package name='b' file='b.xml'/>");
    ASSERT_EQ(list.getChains().size(), 1u);

    // An empty file, an unclosed element and a wrong root must each leave the list empty, not
    // still holding the a and b loaded before.
    const char* const broken[] = {
        "",
        "<Game><Package name='a' file='a.xml'>",
        "<Games><Package name='a' file='a.xml'/></Games>",
    };
    for (const char* text : broken) {
        // Each broken text replaces a freshly loaded, populated list.
        load("<Package name='a' file='a.xml' next='b'/><Package name='b' file='b.xml'/>");
        device->files[kListPath] = text;
        list.load(kListPath);
        EXPECT_TRUE(list.getPackages().empty()) << text;
        EXPECT_TRUE(list.getChains().empty()) << text;
        EXPECT_EQ(list.getFirstPackageName(), "") << text;
        EXPECT_EQ(list.getNext("a"), "") << text;
        EXPECT_EQ(list.findPackage("a"), nullptr) << text;
    }

    load("<Package name='a' file='a.xml' next='b'/><Package name='b' file='b.xml'/>");
    // A list file that cannot be read also empties the list, yet its path is still recorded.
    list.load("data/missing.xml");
    EXPECT_TRUE(list.getPackages().empty());
    EXPECT_EQ(list.getPath(), "data/missing.xml");

    load("<Package name='z' file='z.xml'/>");
    EXPECT_EQ(list.getPackages(), (std::set<std::string>{"z"}));
    list.clear();
    EXPECT_TRUE(list.getPackages().empty());
    EXPECT_TRUE(list.getChains().empty());
}

TEST_F(GameListTest, ConditionsAreAskedOfTheInstalledDevice) {
    // Going by the expected results, '|' accepts either comparison and '*' needs both. By default
    // paidOnly is created, freeOnly is not, and bonus is created but locked.
    const std::string packages =
        "<Package name='paidOnly' file='p.xml' create_if='$device.getGameType == paid'/>"
        "<Package name='freeOnly' file='f.xml' create_if='$device.getGameType == f2p | $device.getGameType == free'/>"
        "<Package name='bonus' file='b.xml' unlocked_if='$device.getGameType != paid * $device.hasInApp == true'/>"
        "<Package name='always' file='a.xml' create_if='$offers.doWeHaveOffers == false'/>";
    // The shell answers the offers' words; here nobody has any.
    registerSymbolSource("offers", [](const std::string& key) {
        // Only doWeHaveOffers gets an answer; any other offers key reads as an empty string.
        return key == "doWeHaveOffers" ? std::string("false") : std::string();
    });
    load(packages);
    EXPECT_EQ(list.getPackages(), (std::set<std::string>{"always", "bonus", "paidOnly"}));
    EXPECT_FALSE(list.findPackage("bonus")->unlocked);

    // After these two settings the expected results show paidOnly dropped, freeOnly created and
    // bonus unlocked, so the game type no longer matches paid and hasInApp reads true.
    device->numbers["getGameType"] = 16;
    device->flags["isInAppEnabled"] = true;
    load(packages);
    EXPECT_EQ(list.getPackages(), (std::set<std::string>{"always", "bonus", "freeOnly"}));
    EXPECT_TRUE(list.findPackage("bonus")->unlocked);
    // Registering an empty source unhooks the lambda, so later tests do not get its offers answer.
    registerSymbolSource("offers", SymbolSource());
}

// The list as the game first shipped it (four chained main episodes, a quest
// and a puzzle gated on the build variant), read through the desktop device.
class FirstWorldGameListTest : public testing::Test {
protected:
    void load(int gameType) {
        // Each call installs a new local-files device, handing over ownership, with the given game
        // type, then reads the shipped list through it.
        auto device = std::make_unique<LocalFilesDevice>();
        device->numbers["getGameType"] = gameType;
        installDevice(std::move(device));
        list.load(firstWorldGamesList());
    }
    // Uninstalls the device, so later tests do not read through it.
    void TearDown() override { installDevice(nullptr); }

    GameList list;
};

TEST_F(FirstWorldGameListTest, PaidBuildHasEveryPackageInItsChain) {
    load(4);
    struct Package {
        const char* name;
        const char* gameType;
        const char* next;
        bool unlocked;
    };
    const Package packages[] = {
        {"main_game_1", "main", "main_game_2", true},
        {"main_game_2", "main", "main_game_3", false},
        {"main_game_3", "main", "main_game_4", false},
        {"main_game_4", "main", "", false},
        {"puzzle_apothecary", "puzzle", "", false},
        // Its "unlocked_if" holds on the paid build.
        {"quest_lighthouse", "quest", "", true},
    };
    std::set<std::string> names;
    std::set<std::string> saveNames;
    for (const Package& p : packages) {
        names.insert(p.name);
        const LogicEpisode* episode = list.findPackage(p.name);
        ASSERT_NE(episode, nullptr) << p.name;
        EXPECT_EQ(episode->gameType, p.gameType) << p.name;
        EXPECT_EQ(list.getNext(p.name), p.next) << p.name;
        EXPECT_EQ(episode->unlocked, p.unlocked) << p.name;
        EXPECT_TRUE(episode->canBeOpened) << p.name;
        EXPECT_FALSE(episode->resetWithNext) << p.name;
        EXPECT_EQ(episode->inheritProgress, "") << p.name;
        // The episode file and its tables were found and read.
        EXPECT_FALSE(episode->elements.elements.empty()) << p.name;
        EXPECT_FALSE(episode->startElements.empty()) << p.name;
        // Each package must have a save name of its own; a repeat fails this insert.
        EXPECT_TRUE(saveNames.insert(episode->saveName).second) << p.name << " shares its save file";
    }
    EXPECT_EQ(list.getPackages(), names);
    EXPECT_EQ(list.getFirstPackageName(), "main_game_1");
    EXPECT_EQ(list.getChains(), (std::vector<GameList::Chain>{{"main_game_1", "main_game_2", "main_game_3", "main_game_4"},
                                                              {"puzzle_apothecary"},
                                                              {"quest_lighthouse"}}));
    EXPECT_EQ(list.collectPackages("main_game_3", false), (Names{"main_game_1", "main_game_2", "main_game_3"}));
}

TEST_F(FirstWorldGameListTest, OtherVariantsLoseThePuzzleAndKeepTheQuestLocked) {
    // In every one of these game types the puzzle is not created and the quest stays locked, while
    // main_game_1 is unlocked.
    for (int gameType : {0, 1, 2, 16, 32, 48}) {
        load(gameType);
        EXPECT_EQ(list.getPackages(), (std::set<std::string>{"main_game_1", "main_game_2", "main_game_3",
                                                             "main_game_4", "quest_lighthouse"}))
            << gameType;
        ASSERT_NE(list.findPackage("quest_lighthouse"), nullptr);
        EXPECT_FALSE(list.findPackage("quest_lighthouse")->unlocked) << gameType;
        EXPECT_TRUE(list.findPackage("main_game_1")->unlocked) << gameType;
    }
}

} // namespace
