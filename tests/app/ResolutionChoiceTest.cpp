// The start-up choice of layout and image folders over fixture folder trees:
// folder names read as sizes, the nearest aspect and its tie rule, the image
// folder that covers the window within the aspect tolerance, the two fatal
// lines when nothing fits, and the fallback sets and picture scales that are
// applied when their files are there and skipped without a word otherwise.

#include "app/ResolutionChoice.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ScriptableDevice.h"
#include "kit/CapturedStdout.h"
#include "media/ImageManager.h"
#include "media/ScreenScaler.h"
#include "media/PictureDevice.h"

namespace {

// Each fixture is a folder under this root, and its subfolders are the candidate layout or image
// folders.
const std::string kFixtures = std::string(PK_TESTS_DIR) + "/app/fixtures/resolution_choice";
// The exact fatal lines: the tests count how often each appears in captured stdout.
const char kNoAspect[] = "OF_FATAL_ERROR: Cannot find proper aspect for current resolution; build fail";
const char kNoImages[] = "OF_FATAL_ERROR: Cannot find proper images for current resolution; build fail";

// The desktop device is installed for the lifetime of each test, before any fixture folder is
// listed, and removed afterwards.
class ResolutionChoiceTest : public testing::Test {
protected:
    ResolutionChoiceTest() { installDevice(std::make_unique<PictureDevice>()); }
    ~ResolutionChoiceTest() override { installDevice(nullptr); }

    // Gives the names of a fixture's subfolders; a fixture that does not exist gives an empty
    // list, as ListsOnlyTheSubfoldersOfAFolder checks.
    static std::vector<std::string> folders(const std::string& fixture) { return listSubfolders(kFixtures + "/" + fixture); }
};

// Counts non-overlapping matches, because each search resumes after the end of the last match:
// "aa" in "aaaa" counts 2.
int occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// An image cache over the fixture root with the folder as its set 0.
std::unique_ptr<ImageManager> imagesIn(const std::string& folder) {
    // The resolver maps every relative image path into the images fixture, and the named folder
    // becomes set 0 at scale 1.
    auto images = std::make_unique<ImageManager>(
        [](const std::string& relative) { return kFixtures + "/images/" + relative; });
    images->setResolutionSet(0, {folder, 1.0f});
    return images;
}

}  // namespace

// A folder name is read only as digits, a lowercase x, then digits, with both numbers non-zero and
// within 32 bits. 4294967295 is the largest value accepted, and 4294967296 is rejected. Anything
// after the height is ignored.
TEST(ResolutionChoice, ReadsAFolderNameAsASizeOnlyWhenBothNumbersAreThere) {
    struct Case {
        const char* name;
        bool read;
        uint32_t width, height;
    };
    const Case cases[] = {
        {"1024x768", true, 1024, 768},
        {"2048x1536b", true, 2048, 1536},  // what follows the height is not read
        {"4294967295x1", true, 4294967295u, 1},
        {"12ax", false, 0, 0},
        {"0x768", false, 0, 0},
        {"1024x0", false, 0, 0},
        {"x768", false, 0, 0},
        {"1024x", false, 0, 0},
        {"1024X768", false, 0, 0},
        {"1024x-768", false, 0, 0},
        {"1024x 768", false, 0, 0},
        {" 1024x768", false, 0, 0},
        {"4294967296x1", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        // Both outputs start at 7 so that any write on a rejected name would show.
        uint32_t width = 7;
        uint32_t height = 7;
        EXPECT_EQ(readFolderSize(c.name, width, height), c.read) << c.name;
        if (c.read) {
            EXPECT_EQ(width, c.width) << c.name;
            EXPECT_EQ(height, c.height) << c.name;
        } else {
            EXPECT_EQ(width, 7u) << c.name << " leaves the outputs alone";
        }
    }
}

TEST_F(ResolutionChoiceTest, ListsOnlyTheSubfoldersOfAFolder) {
    // The comparison is exact, so the listing must come back in this name order.
    EXPECT_EQ(folders("aspect_tie"), (std::vector<std::string>{"1000x1000", "1000x4000", "3000x1000", "3000x4000"}));
    const std::vector<std::string> wide = folders("aspect_wide");
    EXPECT_EQ(std::count(wide.begin(), wide.end(), "1600x900"), 0) << "a plain file";
    EXPECT_EQ(std::count(wide.begin(), wide.end(), "1366x768"), 1);
    EXPECT_TRUE(folders("no_such_folder").empty());
}

// The tie notes give folder aspect divided by window aspect. For the 2000x1000 window (aspect 2),
// 3000x1000 gives 3/2 = 1.5 and 1000x1000 gives 1/2 = 0.5, so the two lie equally far from 1. A
// restriction removes candidates before the nearest is taken. With restriction 1 and the tall
// window, 3000x1000 is the only folder left.
TEST_F(ResolutionChoiceTest, TakesTheAspectFolderNearestTheWindow) {
    struct Case {
        const char* fixture;
        uint32_t windowWidth, windowHeight;
        int32_t restriction;
        const char* chosen;
        uint32_t width, height;
    };
    const Case cases[] = {
        {"aspect_wide", 1366, 768, 0, "1366x768", 1366, 768},
        {"aspect_wide", 1024, 768, 0, "1024x768", 1024, 768},
        {"aspect_wide", 800, 600, 0, "1024x768", 1024, 768},
        {"aspect_wide", 1920, 1080, 0, "1366x768", 1366, 768},
        // The plain file "1600x900" would fit exactly; it is no folder.
        {"aspect_wide", 1600, 900, 0, "1366x768", 1366, 768},
        // Ratios 0.5 and 1.5 lie equally far: a wide window takes the wider.
        {"aspect_tie", 2000, 1000, 0, "3000x1000", 3000, 1000},
        // Ratios 0.5 and 1.5 again: a tall window takes the narrower.
        {"aspect_tie", 500, 1000, 0, "1000x4000", 1000, 4000},
        // A square window counts as wide: ratios 0.75 and 1.25.
        {"aspect_square_tie", 768, 768, 0, "5000x4000", 5000, 4000},
        // Leaving out folders at most as wide as high, or those wider than high.
        {"aspect_tie", 500, 1000, 1, "3000x1000", 3000, 1000},
        {"aspect_tie", 2000, 1000, 2, "1000x1000", 1000, 1000},
        {"aspect_square_tie", 768, 768, 1, "5000x4000", 5000, 4000},
        {"aspect_square_tie", 768, 768, 2, "3000x4000", 3000, 4000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fixture << " " << c.windowWidth << "x" << c.windowHeight << " restriction "
                                        << c.restriction);
        std::string log;
        SizedFolder chosen;
        // The choice runs inside the capture, so the test can check below that a successful choice
        // prints nothing.
        log = capturedStdout([&] { chosen = chooseAspectFolder(folders(c.fixture), c.windowWidth, c.windowHeight, c.restriction); });
        EXPECT_EQ(chosen.name, c.chosen);
        EXPECT_EQ(chosen.width, c.width);
        EXPECT_EQ(chosen.height, c.height);
        EXPECT_EQ(log, "");
    }
}

// Here the design is 1024x768. A 1280x960 window is not covered by 1024x768, so the larger
// 2048x1536 is taken; 1025x768 misses by one pixel and also goes to 2048x1536. When no folder
// covers the window, as with 3000x2250, the largest folder is taken. In these cases the content
// scale equals the smaller of width/1024 and height/768, so 1026x768 gives 1.0 and 1022x768 gives
// 1022/1024.
TEST_F(ResolutionChoiceTest, TakesTheSmallestImageFolderThatCoversTheWindowElseTheLargest) {
    struct Case {
        const char* fixture;
        uint32_t windowWidth, windowHeight;
        const char* chosen;
        float contentScale;
    };
    const Case cases[] = {
        {"resolution_two", 1280, 960, "2048x1536", 2.0f},
        {"resolution_two", 3000, 2250, "2048x1536", 2.0f},
        {"resolution_two", 1024, 768, "1024x768", 1.0f},
        {"resolution_two", 1025, 768, "2048x1536", 2.0f},
        {"resolution_two", 800, 600, "1024x768", 1.0f},
        {"resolution_one", 3000, 2250, "1024x768", 1.0f},
        {"resolution_one", 320, 240, "1024x768", 1.0f},
        // Within 0.002 of the design aspect: 1022 and 1026 wide (2/1024 off);
        // 1021 and 1027 wide (3/1024 off) and 770 high are never taken.
        {"resolution_near", 1, 1, "1022x768", 1022.0f / 1024.0f},
        {"resolution_near", 1023, 768, "1026x768", 1.0f},
        {"resolution_near", 3000, 2250, "1026x768", 1.0f},
        // Of two folders with one area the first listed stays.
        {"resolution_same_area", 3000, 2250, "2048x1536", 2.0f},
        {"resolution_same_area", 1366, 768, "2048x1536", 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fixture << " " << c.windowWidth << "x" << c.windowHeight);
        const SizedFolder chosen = chooseResolutionFolder(folders(c.fixture), 1024, 768, c.windowWidth, c.windowHeight);
        EXPECT_EQ(chosen.name, c.chosen);
        // The chosen folder's size sets the content scale.
        ScreenScaler scaler;
        // A fresh scaler for each case, so no scale carries over from an earlier folder.
        scaler.setDesignSize(1024, 768);
        scaler.setContentScale(chosen.width, chosen.height);
        EXPECT_FLOAT_EQ(scaler.contentScale, c.contentScale);
    }
}

// Each failing call prints exactly one fatal line. The three calls use a fixture with no usable
// folder, a fixture that does not exist, and a zero window height, and together they must give
// three lines and three matches.
TEST_F(ResolutionChoiceTest, WithNothingFittingLogsTheFatalLineAndChoosesNothing) {
    std::string log = capturedStdout([&] {
        EXPECT_EQ(chooseAspectFolder(folders("aspect_none"), 1366, 768, 0).name, "");
        EXPECT_EQ(chooseAspectFolder(folders("no_such_folder"), 1366, 768, 0).name, "");
        EXPECT_EQ(chooseAspectFolder(folders("aspect_tie"), 1366, 0, 0).name, "");
    });
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3) << log;
    EXPECT_EQ(occurrences(log, kNoAspect), 3) << log;

    log = capturedStdout([&] {
        // A design of another aspect finds no image folder.
        EXPECT_EQ(chooseResolutionFolder(folders("resolution_two"), 1366, 768, 1366, 768).name, "");
        EXPECT_EQ(chooseResolutionFolder(folders("aspect_none"), 1024, 768, 1366, 768).name, "");
        // A zero design size finds no image folder either.
        EXPECT_EQ(chooseResolutionFolder(folders("resolution_two"), 0, 0, 1366, 768).name, "");
    });
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3) << log;
    EXPECT_EQ(occurrences(log, kNoImages), 3) << log;
}

// Only Resolution children of a Fallback root are read, in document order, and other tags are
// skipped. A missing value gives an empty folder name. A missing, zero or negative upscale reads
// as 1.
TEST(ResolutionChoice, ReadsTheFallbackSetsInOrder) {
    const std::vector<ResolutionSet> sets = readFallbackSets(
        R"(<Fallback><Resolution value="1024x768" upscale="2"/><Other value="x"/><Resolution value="512x384"/>)"
        R"(<Resolution upscale="0.5"/><Resolution value="a" upscale="0"/><Resolution value="b" upscale="-1"/></Fallback>)");
    ASSERT_EQ(sets.size(), 5u);
    const ResolutionSet expected[] = {{"1024x768", 2.0f}, {"512x384", 1.0f}, {"", 0.5f}, {"a", 1.0f}, {"b", 1.0f}};
    for (size_t i = 0; i < sets.size(); ++i) {
        EXPECT_EQ(sets[i].folder, expected[i].folder) << i;
        EXPECT_FLOAT_EQ(sets[i].scale, expected[i].scale) << i;
    }
    // Empty text, an unclosed root, a root of another name, an empty root and text that is not XML
    // all give no sets.
    for (const char* text : {"", "<Fallback>", "<Sets><Resolution value=\"1024x768\"/></Sets>", "<Fallback/>",
                             "not xml"}) {
        EXPECT_TRUE(readFallbackSets(text).empty()) << text;
    }
}

// The fixture's 2048x1536 folder lists three fallback sets. They are returned and registered after
// set 0, in the order listed, with set 1 keeping its upscale of 2.
TEST_F(ResolutionChoiceTest, RegistersTheChosenFoldersFallbackSetsOrSkipsThemSilently) {
    auto images = imagesIn("2048x1536");
    std::vector<ResolutionSet> sets;
    std::string log = capturedStdout([&] { sets = registerFallbackSets(*images); });
    EXPECT_EQ(log, "");
    ASSERT_EQ(sets.size(), 3u);
    ASSERT_EQ(images->resolutionSetCount(), 4);
    EXPECT_EQ(images->resolutionSet(0).folder, "2048x1536");
    EXPECT_EQ(images->resolutionSet(1).folder, "1024x768");
    EXPECT_FLOAT_EQ(images->resolutionSet(1).scale, 2.0f);
    EXPECT_EQ(images->resolutionSet(2).folder, "512x384");
    EXPECT_FLOAT_EQ(images->resolutionSet(2).scale, 1.0f);
    EXPECT_EQ(images->resolutionSet(3).folder, "256x192");
    EXPECT_FLOAT_EQ(images->resolutionSet(3).scale, 1.0f);

    // A folder with no fallback list adds no sets, prints nothing and leaves set 0 as the only
    // set.
    auto plain = imagesIn("1024x768");
    log = capturedStdout([&] { sets = registerFallbackSets(*plain); });
    EXPECT_EQ(log, "");
    EXPECT_TRUE(sets.empty());
    EXPECT_EQ(plain->resolutionSetCount(), 1);
}

// Each line is a device name, then whitespace, then a file. The name may itself hold spaces ("Big
// PC"), and surrounding blanks, tabs and a trailing carriage return are trimmed. The first
// matching line wins, so "PC" gives pc.txt rather than other.txt. Matching is case-sensitive, a
// line without a separator names no device, and an empty device or an empty list finds nothing.
TEST(ResolutionChoice, FindsTheFirstScaleFileNamedForTheDevice) {
    const std::string list = "Tablet tablet.txt\nnospace\n  PC\tpc.txt  \r\nPC other.txt\nBig PC  big.txt\n";
    struct Case {
        const char* device;
        const char* file;
    };
    const Case cases[] = {{"PC", "pc.txt"}, {"Tablet", "tablet.txt"}, {"Big PC", "big.txt"},
                          {"nospace", ""},  {"pc", ""},               {"", ""}};
    for (const Case& c : cases) EXPECT_EQ(findShrinkFile(list, c.device), c.file) << c.device;
    EXPECT_EQ(findShrinkFile("", "PC"), "");
}

TEST(ResolutionChoice, ReadsThePictureScalesOfAScaleFile) {
    // Each line is a picture name and a number after the last whitespace, and the name may contain
    // spaces. Lines whose number does not parse ("many") are skipped, as are lines with no number
    // and blank lines. Text right after the number is ignored, so "1.5x" reads as 1.5, and both
    // line-ending styles are accepted.
    const auto scales = readShrinkScales("a.png 2\r\nb.png\t0.5\nc.png many\nlonely\n\n d e.png   4 \nf.png 1.5x\n");
    const std::vector<std::pair<std::string, float>> expected = {
        {"a.png", 2.0f}, {"b.png", 0.5f}, {"d e.png", 4.0f}, {"f.png", 1.5f}};
    EXPECT_EQ(scales, expected);
}

TEST_F(ResolutionChoiceTest, AppliesTheScaleFileNamedForTheDeviceOrSkipsItSilently) {
    auto images = imagesIn("2048x1536");
    std::vector<std::pair<std::string, float>> scales;
    // The device PC selects the fixture folder's scale file. The pairs it applies come back in
    // file order, with their paths as expected below.
    std::string log = capturedStdout([&] { scales = applyShrinkList(*images, "PC"); });
    EXPECT_EQ(log, "");
    const std::vector<std::pair<std::string, float>> expected = {
        {"interface/big.png", 2.0f}, {"menus/bg.png", 0.5f}, {"elements/with space.png", 4.0f}};
    EXPECT_EQ(scales, expected);

    // A device no line names, and an image folder without the list.
    auto plain = imagesIn("1024x768");
    // An unnamed device and a folder without the list both give nothing and print nothing.
    log = capturedStdout([&] {
        EXPECT_TRUE(applyShrinkList(*images, "Console").empty());
        EXPECT_TRUE(applyShrinkList(*plain, "PC").empty());
    });
    EXPECT_EQ(log, "");
}
