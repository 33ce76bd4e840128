/*
 * Tests PlanetLogic against a fake PlanetWorld. Each test builds a fresh world and constructs the
 * logic on it, which reads the planet description and the save. The test then drives refreshes,
 * resets, marking, choosing and polar positions, and checks the element records and the files the
 * world saw written or deleted. The helpers list names in the order logic.elements() yields them,
 * and the expected lists take that order to be by name. Pictures and PolarScene attach PlanetImage
 * widgets to elements, and ticksFor searches for a tick count that steers the seeded random
 * choices.
 */
#include "modes/planet/PlanetLogic.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "modes/planet/PlanetControl.h"
#include "modes/planet/PlanetElement.h"
#include "modes/planet/PlanetFiles.h"
#include "modes/planet/PlanetImage.h"
#include "modes/planet/PlanetWorld.h"
#include "ui/Widget.h"
#include "utils/Random15.h"

namespace {

// Every element name, in the order logic.elements() yields its entries, keyed by name.
std::vector<std::string> namesOf(const PlanetLogic& logic) {
    std::vector<std::string> names;
    for (const auto& entry : logic.elements()) names.push_back(entry.first);
    return names;
}

// Names of the elements whose flag the predicate reads as set.
template <class Predicate>
std::vector<std::string> namesWhere(const PlanetLogic& logic, Predicate predicate) {
    std::vector<std::string> names;
    for (const auto& entry : logic.elements())
        if (predicate(*entry.second)) names.push_back(entry.first);
    return names;
}

// Opened elements, in the same order as namesOf, so the results compare directly against sorted
// lists.
std::vector<std::string> openedOf(const PlanetLogic& logic) {
    return namesWhere(logic, [](const PlanetElement& e) { return e.opened; });
}

// Runs a shell command and returns all it printed on standard output. If popen fails the result is
// empty, and the caller's comparison then fails.
std::string runCommand(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
        // The exit status is dropped here; callers that need it chain "&& echo ok" into the
        // command.
        pclose(pipe);
    }
    return out;
}

TEST(PlanetLogic, OnlyLowerCaseElementNamesOfTheMainPackageMakeElements) {
    PlanetWorld world;
    // Constructing the logic reads the planet description under the world's image root; the list
    // below is what it kept.
    PlanetLogic logic(&world);
    // "Steam" and "Energy" are capitalised, "treasure" is the quest's, the
    // map and the clouds are no elements; the second "mud" adds nothing.
    EXPECT_EQ(namesOf(logic), (std::vector<std::string>{"air", "ash", "asphalt", "earth", "fire", "glacier", "glass",
                                                        "ice", "lava", "mud", "sand", "steam", "stone", "swamp",
                                                        "tar", "water"}));
    // The lower-cased "energy" is not found either, so lookups do not fold case toward the
    // capitalised name.
    EXPECT_EQ(logic.findElement("energy"), nullptr);
    EXPECT_EQ(logic.findElement("Steam"), nullptr);
    ASSERT_NE(logic.findElement("mud"), nullptr);
    // The duplicate "mud" still leaves one record, and its name equals the lookup key.
    EXPECT_EQ(logic.findElement("mud")->name, "mud");
}

TEST(PlanetLogic, StartElementsOfTheMainGameAreOpenedShownNowAndBase) {
    PlanetWorld world;
    PlanetLogic logic(&world);
    EXPECT_EQ(namesWhere(logic, [](const PlanetElement& e) { return e.base; }),
              (std::vector<std::string>{"air", "earth", "fire", "water"}));
    for (const char* name : {"air", "earth", "fire", "water"}) {
        const PlanetElement& element = *logic.findElement(name);
        EXPECT_TRUE(element.opened) << name;
        // Start elements are stamped with the world clock at construction, stored as int32.
        EXPECT_EQ(element.showed, static_cast<int32_t>(PlanetWorld::kNow)) << name;
    }
    // main_game_2's start elements are opened in a game that is locked.
    EXPECT_FALSE(logic.findElement("ice")->base);
    EXPECT_FALSE(logic.findElement("ice")->opened);
    // Only start elements are opened here, so nothing is pending, and the opened count leaves base
    // elements out even though they are opened.
    EXPECT_EQ(logic.findNextElementToShow(), nullptr);
    EXPECT_EQ(logic.countOpenedElements(), 0);
}

TEST(PlanetLogic, WithoutAReadablePlanetFileThePlanetIsEmptyAndNothingIsWritten) {
    // An empty string stands for no file at all; the other two are a truncated tag and a
    // well-formed file that still yields no element.
    for (const char* planet : {"", "<Layer name=\"fire\"", "<Planet><Layer name=\"fire\"/></Planet>"}) {
        PlanetWorld world;
        const std::string path = world.imageRoot + "/planet/planet.xml";
        if (*planet)
            world.file(path) = planet;
        else
            world.device->files.erase(path);
        PlanetLogic logic(&world);
        EXPECT_TRUE(logic.elements().empty()) << planet;
        // Even with steam opened and a refresh asked to save, an empty planet must produce no
        // write.
        world.open("main_game_1", {"steam"});
        logic.refreshOpenedElements(true);
        logic.save();
        EXPECT_EQ(logic.findNextElementToShow(), nullptr);
        EXPECT_EQ(logic.countElementsToShow(), 0);
        EXPECT_TRUE(world.writes.empty()) << planet;
    }
}

// The refresh counts the unlocked games of the main package up to the
// current one; the quest never counts.
TEST(PlanetLogic, RefreshCollectsTheUnlockedMainGamesUpToTheCurrentOne) {
    PlanetWorld world;
    PlanetLogic logic(&world);
    // world.open gives a game the elements it has opened, here in the main package and in the
    // quest.
    world.open("main_game_1", {"steam", "stone"});
    world.open("main_game_2", {"glacier"});
    world.open("quest_1", {"treasure"});
    const std::vector<std::string> firstOnly{"air", "earth", "fire", "steam", "stone", "water"};
    const std::vector<std::string> both{"air", "earth", "fire", "glacier", "ice", "steam", "stone", "water"};

    // With false the records change but nothing is written, as the check at the end confirms.
    logic.refreshOpenedElements(false);
    EXPECT_EQ(openedOf(logic), firstOnly) << "main_game_2 is locked";
    // Unlocked but after the current game, main_game_2 still stays out of the walk.
    world.game("main_game_2").unlock();
    logic.refreshOpenedElements(false);
    EXPECT_EQ(openedOf(logic), firstOnly) << "main_game_1 is current";
    world.current = "main_game_2";
    logic.refreshOpenedElements(false);
    // Now both games count, adding glacier and ice, the start element of main_game_2.
    EXPECT_EQ(openedOf(logic), both);
    world.current = "quest_1";
    // quest_1 is outside the package, so no main game ends the walk and every unlocked one counts;
    // "treasure" is never an element.
    logic.refreshOpenedElements(false);
    EXPECT_EQ(openedOf(logic), both) << "a current game outside the package stops nowhere";
    EXPECT_TRUE(world.writes.empty()) << "nothing saved without saveIfChanged";
    // Only a refresh with true writes the save, and exactly once.
    logic.refreshOpenedElements(true);
    EXPECT_EQ(world.writesOf(world.savePath()), 1u);
}

TEST(PlanetLogic, ARefreshWithNoOpenedPlanetElementWritesNothing) {
    PlanetWorld world;
    // This fixture's planet holds just steam and stone, with no start elements, so nothing is
    // opened at construction.
    world.imageRoot = world.fixtures + "/resolution_nostart";
    PlanetLogic logic(&world);
    ASSERT_EQ(namesOf(logic), (std::vector<std::string>{"steam", "stone"}));
    logic.refreshOpenedElements(true);
    EXPECT_TRUE(world.writes.empty());
    // Once one element is opened, the same refresh writes the save.
    world.open("main_game_1", {"stone"});
    logic.refreshOpenedElements(true);
    EXPECT_EQ(world.writesOf(world.savePath()), 1u);
}

// The save in its stored form: no declaration, tab indent, the elements in
// name order; xmllint and Python's parser read it.
TEST(PlanetLogic, SavesTheShownTimesInTheStoredForm) {
    PlanetWorld world;
    world.imageRoot = world.fixtures + "/resolution_nostart";
    PlanetLogic logic(&world);
    // The values cover a negative number and a large positive one, both printed as plain decimals.
    logic.findElement("steam")->showed = -5;
    logic.findElement("stone")->showed = 1700000123;
    logic.save();
    const std::string text = world.file(world.savePath());
    EXPECT_EQ(text,
              "<Planet>\n"
              "\t<Elements>\n"
              "\t\t<Element id=\"steam\">\n"
              "\t\t\t<showed>-5</showed>\n"
              "\t\t</Element>\n"
              "\t\t<Element id=\"stone\">\n"
              "\t\t\t<showed>1700000123</showed>\n"
              "\t\t</Element>\n"
              "\t</Elements>\n"
              "</Planet>\n");

    // The text goes to a temporary file so that two outside parsers can read it; xmllint and
    // python3 must be on the PATH.
    const std::string path = std::filesystem::temp_directory_path() / "pk_planet_save_test.xml";
    std::ofstream(path) << text;
    // "ok" is printed only when xmllint exits with success, and 2>&1 puts its errors into the
    // compared output.
    EXPECT_EQ(runCommand("xmllint --noout '" + path + "' 2>&1 && echo ok"), "ok\n");
    EXPECT_EQ(runCommand("python3 -c \"import sys, xml.etree.ElementTree as T; r = T.parse(sys.argv[1]).getroot(); "
                         "print(r.tag, [(e.get('id'), e.find('showed').text) for e in r.find('Elements')])\" '" +
                         path + "'"),
              "Planet [('steam', '-5'), ('stone', '1700000123')]\n");
    std::filesystem::remove(path);
}

TEST(PlanetLogic, ReadsTheSaveUnderAnyRootAndIgnoresWhatItDoesNotKnow) {
    PlanetWorld world;
    // It has a declaration and an unknown root, and both are accepted.
    world.file(world.savePath()) =
        "<?xml version=\"1.0\"?>\n<Whatever>\n<Elements>\n"
        "<Element id=\"steam\"><showed>1650000000</showed></Element>\n"
        "<Element id=\"stone\"><showed>soon</showed></Element>\n"
        "<Element id=\"fire\"/>\n"
        "<Element id=\"unknown\"><showed>5</showed></Element>\n"
        "<Element id=\"Mud\"><showed>6</showed></Element>\n"
        "</Elements>\n</Whatever>\n";
    PlanetLogic logic(&world);
    EXPECT_EQ(logic.findElement("steam")->showed, 1650000000);
    // A value that is not a number leaves showed at 0, as does a missing value below.
    EXPECT_EQ(logic.findElement("stone")->showed, 0) << "not a number";
    EXPECT_EQ(logic.findElement("fire")->showed, 0) << "no \"showed\"";
    EXPECT_EQ(logic.findElement("mud")->showed, 0) << "ids are matched exactly";
    // An element with no entry keeps the clock stamp from construction.
    EXPECT_EQ(logic.findElement("water")->showed, static_cast<int32_t>(PlanetWorld::kNow)) << "no entry";
    // Reading the save never writes it back.
    EXPECT_TRUE(world.writes.empty());
}

// Set aside once and replaced by the start values, so that the next start
// neither reads nor logs the damage again.
TEST(PlanetLogic, AGarbledSaveLeavesTheStartValuesAndIsKeptBesideOnce) {
    // A truncated document, control bytes, and an empty file each count as garbled.
    for (const char* garbled : {"<Planet><Elements><Element id=\"steam\"><showed>16", "\x01\x02 not xml", ""}) {
        PlanetWorld world;
        world.file(world.savePath()) = garbled;
        PlanetLogic logic(&world);
        EXPECT_EQ(logic.findElement("fire")->showed, static_cast<int32_t>(PlanetWorld::kNow)) << garbled;
        // Non-start elements keep 0 because nothing readable was loaded for them.
        EXPECT_EQ(logic.findElement("steam")->showed, 0) << garbled;
        // The garbled text is copied beside the save under the ".broken" suffix.
        EXPECT_EQ(world.file(world.savePath() + ".broken"), garbled);
        const std::string replaced = world.file(world.savePath());
        std::vector<std::pair<std::string, int32_t>> shown;
        // The save now holds a readable document, the start values written in its place.
        EXPECT_TRUE(readPlanetSave(replaced, shown)) << garbled;

        // A marker in the copy shows whether a second start touches it; it must not, since the
        // save reads cleanly now.
        world.file(world.savePath() + ".broken") = "kept";
        // The clock moves on so that a value read back can be told from a fresh stamp.
        world.clock = PlanetWorld::kNow + 60;
        PlanetLogic next(&world);
        EXPECT_EQ(world.file(world.savePath() + ".broken"), "kept") << garbled;
        EXPECT_EQ(next.findElement("fire")->showed, static_cast<int32_t>(PlanetWorld::kNow)) << "read back";
    }
}

TEST(PlanetLogic, TheShownTimeKeepsItsLow32Bits) {
    PlanetWorld world;
    // 2^32 + 7 keeps only its low 32 bits, 7.
    world.clock = (int64_t{1} << 32) + 7;
    PlanetLogic logic(&world);
    EXPECT_EQ(logic.findElement("fire")->showed, 7);
    // The low word 0x80000001 has its top bit set, so as int32 it reads INT32_MIN + 1.
    world.clock = 0x80000001LL;
    world.open("main_game_1", {"steam"});
    logic.refreshOpenedElements(false);
    // markAllShown stamps steam, which is opened and not yet shown, with that clock.
    logic.markAllShown();
    EXPECT_EQ(logic.findElement("steam")->showed, INT32_MIN + 1);
}

// A reset takes opened, chosen and showed from the game's non-base
// elements, also from one another game holds too, until the next refresh.
TEST(PlanetLogic, AGameResetForgetsItsNonBaseElementsUnlessTheQuestScreensAreShown) {
    const struct {
        const char* screen;
        bool forgets;
    } cases[] = {{"", true}, {"Groups", true}, {"TreeQuests", false}, {"QuestsMenu", false}};
    for (const auto& c : cases) {
        PlanetWorld world;
        world.screen = c.screen;
        world.current = "main_game_2";
        // With main_game_2 current and unlocked, the refresh walks both games and opens ice too.
        world.game("main_game_2").unlock();
        PlanetLogic logic(&world);
        world.open("main_game_1", {"steam", "stone"});
        logic.refreshOpenedElements(false);
        for (const char* name : {"steam", "stone", "ice"}) {
            // The records are set by hand so the test can see which fields the reset clears.
            logic.findElement(name)->showed = 99;
            logic.findElement(name)->chosen = true;
        }
        // steam and ice belong to main_game_2 as well, so its reset reaches them; stone does not.
        logic.onGameReset(&world.game("main_game_2"));
        const PlanetElement& steam = *logic.findElement("steam");
        EXPECT_EQ(steam.opened, !c.forgets) << c.screen;
        EXPECT_EQ(steam.chosen, !c.forgets) << c.screen;
        EXPECT_EQ(steam.showed, c.forgets ? 0 : 99) << c.screen;
        EXPECT_EQ(logic.findElement("ice")->opened, !c.forgets) << c.screen;
        EXPECT_TRUE(logic.findElement("stone")->opened) << "not an element of main_game_2";
        // One save write when the reset forgets, and none when the screen keeps the records.
        EXPECT_EQ(world.writesOf(world.savePath()), c.forgets ? 1u : 0u) << c.screen;
        EXPECT_TRUE(world.deleted.empty()) << "only main_game_1 forgets the tutorials";
        // The next refresh reopens steam because main_game_1, still unlocked, has it opened.
        logic.refreshOpenedElements(false);
        EXPECT_TRUE(logic.findElement("steam")->opened) << "main_game_1 still holds it";
    }
}

TEST(PlanetLogic, ResettingTheFirstMainEpisodeForgetsTheIntroAndTheTutorialsOnAnyScreen) {
    for (const char* screen : {"Groups", "TreeQuests"}) {
        PlanetWorld world;
        world.screen = screen;
        world.settings.setBool(ConfigKey::showed_intro, true);
        world.file("/save/tutorials_save.xml") = "<Tutorials/>";
        PlanetLogic logic(&world);
        // A null game leaves the intro flag and the tutorials untouched.
        logic.onGameReset(nullptr);
        EXPECT_TRUE(world.settings.getBool(ConfigKey::showed_intro));
        logic.onGameReset(&world.game("main_game_1"));
        EXPECT_FALSE(world.settings.getBool(ConfigKey::showed_intro)) << screen;
        // The tutorials file is deleted through the world, and it is gone from the device's files.
        EXPECT_EQ(world.deleted, (std::vector<std::string>{"/save/tutorials_save.xml"})) << screen;
        EXPECT_EQ(world.device->files.count("/save/tutorials_save.xml"), 0u) << screen;
        // Base elements stay opened with their start stamp after the first episode's reset.
        for (const char* base : {"air", "earth", "fire", "water"}) {
            EXPECT_TRUE(logic.findElement(base)->opened) << base;
            EXPECT_EQ(logic.findElement(base)->showed, static_cast<int32_t>(PlanetWorld::kNow)) << base;
        }
    }
}

// Alphabetical in both modes, not the most recently opened.
TEST(PlanetLogic, TheNextElementToShowIsTheFirstByNameInEitherMode) {
    PlanetWorld world;
    PlanetLogic logic(&world);
    // They are opened in reverse name order, so the pick shows that order of opening plays no
    // part.
    world.open("main_game_1", {"tar", "stone", "glass"});
    logic.refreshOpenedElements(false);
    ASSERT_NE(logic.findNextElementToShow(), nullptr);
    EXPECT_EQ(logic.findNextElementToShow()->name, "glass");
    EXPECT_EQ(logic.countElementsToShow(), 3);
    // All three are non-base and unshown, so both counts agree.
    EXPECT_EQ(logic.countOpenedElements(), 3);

    // In choose mode the pick comes from the chosen flags, not from the opened ones.
    logic.chooseMode = true;
    EXPECT_EQ(logic.findNextElementToShow(), nullptr) << "nothing chosen";
    logic.findElement("swamp")->chosen = true;
    logic.findElement("mud")->chosen = true;
    logic.findElement("ash")->chosen = true;
    logic.findElement("ash")->showed = 5;
    // ash is chosen but has a nonzero shown time, so it is skipped; mud precedes swamp by name,
    // and neither is opened.
    EXPECT_EQ(logic.findNextElementToShow()->name, "mud") << "chosen and not shown, opened or not";
    logic.chooseMode = false;
    EXPECT_EQ(logic.findNextElementToShow()->name, "glass");
}

TEST(PlanetLogic, MarkingHidingAndClearingChangeOnlyTheRecords) {
    PlanetWorld world;
    PlanetLogic logic(&world);
    world.open("main_game_1", {"stone", "sand"});
    logic.refreshOpenedElements(false);
    PlanetImage stoneImage("stone");
    PlanetImage fireImage("fire");
    logic.findElement("stone")->image = &stoneImage;
    logic.findElement("fire")->image = &fireImage;
    world.clock = PlanetWorld::kNow + 60;

    // Stamps every opened element whose showed is 0; fire's nonzero start stamp stays, and
    // unopened glass is untouched.
    logic.markAllShown();
    EXPECT_EQ(logic.findElement("stone")->showed, static_cast<int32_t>(PlanetWorld::kNow + 60));
    EXPECT_EQ(logic.findElement("fire")->showed, static_cast<int32_t>(PlanetWorld::kNow)) << "shown already";
    EXPECT_EQ(logic.findElement("glass")->showed, 0) << "not opened";
    EXPECT_EQ(logic.findNextElementToShow(), nullptr);

    // hideNewElements zeroes the shown time of non-base opened elements and hides their pictures.
    logic.hideNewElements();
    EXPECT_EQ(logic.findElement("stone")->showed, 0);
    EXPECT_FALSE(stoneImage.isVisible());
    EXPECT_TRUE(fireImage.isVisible()) << "base elements stay";
    EXPECT_EQ(logic.findElement("fire")->showed, static_cast<int32_t>(PlanetWorld::kNow));
    // stone and sand are pending again after the hide.
    EXPECT_EQ(logic.countElementsToShow(), 2);

    logic.findElement("glass")->chosen = true;
    logic.findElement("glass")->showed = 3;
    logic.findElement("fire")->chosen = true;
    // clearChosen clears every chosen flag and zeroes the shown time of each element that was
    // chosen, fire included.
    logic.clearChosen();
    EXPECT_TRUE(namesWhere(logic, [](const PlanetElement& e) { return e.chosen; }).empty());
    EXPECT_EQ(logic.findElement("glass")->showed, 0);
    EXPECT_EQ(logic.findElement("fire")->showed, 0);
    // None of these calls writes the save.
    EXPECT_TRUE(world.writes.empty());
}

// The planet's pictures, as the planet widget would give them: `count`
// elements in name order get a picture each at x = 100 x index.
class Pictures {
public:
    Pictures(PlanetLogic& logic, std::initializer_list<const char*> names) {
        float x = 0.0f;
        for (const char* name : names) {
            auto image = std::make_unique<PlanetImage>(name);
            // Each picture is a 10 by 10 square at y 0, x stepping by 100.
            image->setFrame(ofRectangle(x, 0.0f, 10.0f, 10.0f));
            // The element keeps a handle to the picture, which reads null once the picture is
            // destroyed (see PicturesThatAreGoneArePassedOver).
            logic.findElement(name)->image = image.get();
            images.push_back(std::move(image));
            x += 100.0f;
        }
    }
    // Owns the pictures, so they live exactly as long as this object.
    std::vector<std::unique_ptr<PlanetImage>> images;
};

std::vector<std::string> chosenOf(const PlanetLogic& logic) {
    return namesWhere(logic, [](const PlanetElement& e) { return e.chosen; });
}

// The quota is 10 - k or 2 - k with k from a first draw r in [-1, 1) after
// seeding with the tick count: a tick whose first draw gives k and whose
// next `picks` draws all say "pick" (at least 5 in [0, 10)).
uint32_t ticksFor(int k, int picks) {
    // Seeds are tried from 1 upward with no bound, so the search only ends when a seed fits.
    for (uint32_t seed = 1;; ++seed) {
        srand15(seed);
        // The first draw, divided by 32768, is mapped into [-1, 1).
        const double r = -1.0 + 2.0 * rand15() / 32768.0;
        // Truncating -2r picks k: r = -0.7 gives 1.4 and k 1, r = 0.2 gives -0.4 and k 0, r = 0.7
        // gives -1.4 and k -1. Draws at or below -0.99 are skipped, which keeps -2r below 1.98.
        if (r <= -0.99 || static_cast<int>(-2.0 * r) != k) continue;
        bool all = true;
        // A draw in the upper half, at or above 16384, counts as "pick".
        for (int i = 0; i < picks && all; ++i) all = rand15() >= 16384;
        if (all) return seed;
    }
}

TEST(PlanetLogic, ChoosingNearAnAnglePicksOneToThreeWithinTenDegreesUnwrapped) {
    const struct {
        int k;
        std::vector<std::string> chosen;
    } cases[] = {{1, {"air"}}, {0, {"air", "ash"}}, {-1, {"air", "ash", "asphalt"}}};
    for (const auto& c : cases) {
        PlanetWorld world;
        PlanetLogic logic(&world);
        // With 3 picks the quota is 2 - k, giving 1, 2 and 3 for the three cases.
        world.ticks = ticksFor(c.k, 3);
        // Everything else is moved to 200 degrees, far outside the window.
        for (auto& entry : logic.elements()) entry.second->angle = 200.0f;
        // In the window of 365 = 5 degrees, by name: one chosen already (it
        // counts and is kept), two free, then "earth" and "fire", which are
        // never picked, and one more that the quota never reaches.
        for (const char* name : {"air", "ash", "asphalt", "earth", "fire", "glacier"})
            logic.findElement(name)->angle = 14.0f;
        logic.findElement("air")->chosen = true;
        // air is already chosen and counts against the quota, so with k 1 it fills it alone.
        logic.findElement("air")->showed = 77;
        logic.findElement("ash")->showed = 9;
        // The checks fit a target taken as 5 with differences not wrapping at 360: 14 is 9 from 5,
        // while 355 is 355 from 0.
        logic.chooseNearAngle(365.0f);
        EXPECT_EQ(chosenOf(logic), c.chosen) << "k " << c.k;
        EXPECT_EQ(logic.findElement("air")->showed, 77);
        // A newly chosen element has its shown time zeroed; air, chosen before, keeps 77.
        EXPECT_EQ(logic.findElement("ash")->showed, c.k == 1 ? 9 : 0);
    }
    // Near 0 the elements just below 360 are out of the window, and one with
    // a negative distance is never picked.
    PlanetWorld world;
    PlanetLogic logic(&world);
    for (auto& entry : logic.elements()) entry.second->angle = 355.0f;
    logic.findElement("stone")->angle = 10.0f;
    // A negative distance rules stone out, though it sits at the same angle as sand.
    logic.findElement("stone")->distance = -1.0f;
    logic.findElement("sand")->angle = 10.0f;
    world.ticks = ticksFor(-1, 3);
    logic.chooseNearAngle(0.0f);
    // The quota is 3 here, but sand is the only element it can take.
    EXPECT_EQ(chosenOf(logic), (std::vector<std::string>{"sand"}));
}

TEST(PlanetLogic, ChoosingAlongTheWidthPicksNineToElevenOnePerSlotSkippingTheBasics) {
    // Every non-base element, in name order.
    const std::vector<std::string> eligible{"air",  "ash", "asphalt", "glacier", "glass", "ice", "lava",
                                            "mud",  "sand", "steam",  "stone",   "swamp", "tar"};
    for (int k : {1, 0, -1}) {
        PlanetWorld world;
        PlanetLogic logic(&world);
        world.ticks = ticksFor(k, 12);
        // With 12 picks the quota is 10 - k: 9, 10 or 11.
        const unsigned quota = static_cast<unsigned>(10 - k);
        // Integer slot width: 133, 120 or 109 for quotas 9, 10 and 11.
        const unsigned slot = 1200 / quota;
        // The i-th eligible picture stands in the i-th slot; "earth" and
        // "fire" come by name between the third and the fourth and stand in
        // the fourth slot, where they would be taken first.
        std::vector<std::unique_ptr<PlanetImage>> images;
        auto place = [&](const std::string& name, unsigned slotIndex) {
            images.push_back(std::make_unique<PlanetImage>(name));
            // Each picture starts 1 pixel into its slot and is 8 wide, so it lies wholly inside
            // it.
            images.back()->setFrame(ofRectangle(static_cast<float>(slotIndex * slot + 1), 0.0f, 8.0f, 8.0f));
            logic.findElement(name)->image = images.back().get();
        };
        for (unsigned i = 0; i < eligible.size(); ++i) place(eligible[i], i);
        place("earth", 3);
        place("fire", 3);
        logic.chooseAlongWidth(1200);
        // The first quota eligible names are chosen, and the base elements in slot 3 are skipped.
        EXPECT_EQ(chosenOf(logic), std::vector<std::string>(eligible.begin(), eligible.begin() + quota)) << "k " << k;
    }
    // A picture outside the slot the sweep has reached is passed over.
    PlanetWorld world;
    PlanetLogic logic(&world);
    world.ticks = ticksFor(0, 12);
    Pictures pictures(logic, {"ash", "glass"});  // x 0 and 100; slots of 10
    // Ten slots of 10 cover x 0 to 99, so glass at 100 is never reached.
    logic.chooseAlongWidth(100);
    EXPECT_EQ(chosenOf(logic), (std::vector<std::string>{"ash"}));
}

// Pictures whose screen was deleted are passed over, not read.
TEST(PlanetLogic, PicturesThatAreGoneArePassedOver) {
    PlanetWorld world;
    PlanetLogic logic(&world);
    {
        // The pictures are destroyed at the end of this block, before any call reads them.
        Pictures pictures(logic, {"ash", "glass", "sand"});
        for (auto& image : pictures.images) image->setFrame(ofRectangle(0.0f, 0.0f, 10.0f, 10.0f));
    }
    // Many ticks are tried so that several random outcomes all meet the gone pictures.
    for (uint32_t tick = 1; tick < 30; ++tick) {
        world.ticks = tick;
        logic.chooseAlongWidth(100);
    }
    EXPECT_TRUE(chosenOf(logic).empty());
    EXPECT_EQ(logic.findElement("ash")->image.get(), nullptr);
    world.open("main_game_1", {"ash"});
    logic.refreshOpenedElements(false);
    logic.hideNewElements();
    // With no picture left, the hide still zeroes the shown time.
    EXPECT_EQ(logic.findElement("ash")->showed, 0);
}

// A planet of 200 x 200 under a screen; its pictures of 20 x 20 (centres as
// given) on a root that may be scaled, turned and moved.
struct PolarScene {
    PolarScene() {
        screen.setFrame(ofRectangle(0.0f, 0.0f, 1024.0f, 768.0f));
        // The planet is centred on the 1024 by 768 screen at (512, 384).
        planet = new Widget("Planet");
        planet->setOwned(true);
        planet->setFrame(ofRectangle(412.0f, 284.0f, 200.0f, 200.0f));
        screen.addChild(planet);
        // The control takes the planet widget as the space positions are measured in.
        control.setPlanet(planet);
    }
    PlanetImage* place(PlanetLogic& logic, const char* name, float cx, float cy) {
        auto* image = new PlanetImage(name);
        image->setOwned(true);
        // The frame is offset by half its size so that (cx, cy) is the picture's centre.
        image->setFrame(ofRectangle(cx - 10.0f, cy - 10.0f, 20.0f, 20.0f));
        planet->addChild(image);
        logic.findElement(name)->image = image;
        return image;
    }
    Widget screen;
    Widget* planet = nullptr;
    PlanetControl control;
};

TEST(PlanetLogic, PolarPositionsRunClockwiseFromStraightUpWithNoDistanceBeyondHalfTheRadius) {
    PlanetWorld world;
    PlanetLogic logic(&world);
    PolarScene scene;
    // Distances are the offset from the planet's centre times that scale: steam, 50 above, gives
    // 100, and ash at (30, -30) gives 42.43 x 2 = 84.85.
    scene.control.scaler().maxScale = 2.0f;  // s = 2; R = |(100, 100)| x 2 = 282.8
    const struct {
        const char* name;
        float x, y;
        float angle, distance;
    } cases[] = {
        {"steam", 100.0f, 50.0f, 0.0f, 100.0f},      // above the centre
        {"stone", 150.0f, 100.0f, 90.0f, 100.0f},    // right
        {"sand", 100.0f, 150.0f, 180.0f, 100.0f},    // below
        {"glass", 50.0f, 100.0f, 270.0f, 100.0f},    // left
        {"ash", 130.0f, 70.0f, 45.0f, 84.85f},       // up and right
        {"mud", 100.0f, 170.0f, 180.0f, 140.0f},     // |v| = 140 <= R / 2
        {"tar", 100.0f, 171.0f, 180.0f, 0.0f},       // |v| = 142 > R / 2
    };
    for (const auto& c : cases) scene.place(logic, c.name, c.x, c.y);
    // The planet turned and scaled on screen changes nothing: positions are
    // taken in the planet's own space.
    scene.planet->getTransform().setRotation(33.0f);
    scene.planet->setScale(0.75f);
    logic.findElement("swamp")->angle = 12.0f;  // no picture: left as it is
    logic.computeElementPolarPositions(scene.control);
    for (const auto& c : cases) {
        EXPECT_NEAR(logic.findElement(c.name)->angle, c.angle, 0.01f) << c.name;
        EXPECT_NEAR(logic.findElement(c.name)->distance, c.distance, 0.01f) << c.name;
    }
    EXPECT_EQ(logic.findElement("swamp")->angle, 12.0f);
}

TEST(PlanetElement, SavesItsIdAndShownTime) {
    PlanetElement element("steam");
    // INT32_MIN written as an expression, so the save must print the full negative range.
    element.showed = -2147483647 - 1;
    TiXmlElement entry("Element");
    element.save(&entry);
    EXPECT_STREQ(entry.Attribute("id"), "steam");
    ASSERT_NE(entry.FirstChildElement("showed"), nullptr);
    EXPECT_STREQ(entry.FirstChildElement("showed")->GetText(), "-2147483648");
}

TEST(PlanetImage, ReadsItsColourShowsHidesAndClones) {
    const struct {
        const char* text;  // null: no property
        int32_t color;
    } cases[] = {{nullptr, -1}, {"-1", -1}, {"16777215", 16777215}, {"-16776961", -16776961}, {"", -1}, {"red", -1}};
    for (const auto& c : cases) {
        PlanetImage image("fire");
        if (c.text) image.set(PlanetImage::kColorProperty, c.text);
        EXPECT_EQ(image.color(), c.color) << (c.text ? c.text : "(none)");
    }

    PlanetImage image("fire");
    TiXmlElement layer("Image");
    layer.SetAttribute("image", "/planet/images/fire.png");
    layer.SetAttribute("width", "64");
    layer.SetAttribute("height", "48");
    // The layer gives the image path and size; the first argument is left empty.
    image.loadFromXml(std::string(), &layer);
    ASSERT_FALSE(image.getImagePath().empty());
    // The calls below go through the PlanetGraphics base, which is what clone is called on as
    // well.
    PlanetGraphics& graphics = image;
    graphics.hide();
    EXPECT_FALSE(image.isVisible());
    graphics.show();
    EXPECT_TRUE(image.isVisible());

    image.setFrame(ofRectangle(5.0f, 6.0f, 64.0f, 48.0f));
    std::unique_ptr<PlanetGraphics> copy = graphics.clone("fire_copy");
    auto* clone = dynamic_cast<PlanetImage*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, &image);
    EXPECT_EQ(clone->getName(), "fire_copy");
    EXPECT_EQ(clone->getImagePath(), image.getImagePath());
    EXPECT_EQ(clone->getFrame(), image.getFrame());
    // The clone shares the path and frame but has no texture of its own.
    EXPECT_EQ(clone->getTexture(), nullptr);
    clone->hide();
    // Hiding the clone leaves the original visible, so the two share no visibility state.
    EXPECT_TRUE(image.isVisible()) << "a separate picture";
}

} // namespace
