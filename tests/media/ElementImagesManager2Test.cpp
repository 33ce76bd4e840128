// The element images manager over a fixture image set ("set"): cells cut
// from atlases that are acquired once, extra pictures, state pictures and
// colours with and without a "Layout", every picture released once when the
// manager goes, and the display state and caption rules.

#include "media/ElementImagesManager2.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kit/ScopedRecordingBackend.h"
#include "media/ImageManager.h"
#include "media/Localization.h"
#include "media/ScalingImage.h"
#include "media/PictureDevice.h"

namespace {

const std::string kRoot = std::string(PK_TESTS_DIR) + "/media/fixtures/elements";
const std::string kUiFixtures = std::string(PK_TESTS_DIR) + "/ui/fixtures";

// Installs a device with the real file access for its lifetime.
class InstalledDevice {
public:
    InstalledDevice() { installDevice(std::make_unique<PictureDevice>()); }
    ~InstalledDevice() { installDevice(nullptr); }
};

class ElementImagesManager2Test : public testing::Test {
protected:
    ElementImagesManager2Test() { images.setResolutionSet(0, {"set", 1.0f}); }

    // References the cache holds on a picture of the image folder.
    int references(const std::string& path) {
        auto status = images.entryStatus(ImageManager::cacheKey(images.imagePath(path, 0)));
        return status ? status->references : -1;
    }
    std::unique_ptr<ElementImagesManager2> loaded(const std::string& description) {
        auto manager = std::make_unique<ElementImagesManager2>();
        manager->load(description, &images);
        return manager;
    }

    ScopedRecordingBackend backend;
    InstalledDevice device;
    // The image sets of the fixture root, joined as the program joins its
    // resource paths.
    ImageManager images{[](const std::string& relative) { return kRoot + "/" + relative; }};
};

}  // namespace

TEST_F(ElementImagesManager2Test, CutsCellsFromAtlasesAcquiredOnceAndReleasesEachOnce) {
    auto manager = loaded("elements/full.xml");
    EXPECT_TRUE(manager->isLoaded());

    // fire is listed in both atlases: the first path in byte order wins.
    const ElementImageRect fire = manager->imageFor("fire");
    const ElementImageRect water = manager->imageFor("water");
    const ElementImageRect earth = manager->imageFor("earth");
    ASSERT_NE(fire.image, nullptr);
    EXPECT_EQ(fire.image, water.image);
    EXPECT_NE(fire.image, earth.image);
    EXPECT_EQ(fire.image->getPixelWidth(), 32);
    EXPECT_EQ(fire.rect, ofRectangle(0, 0, 16, 16));
    EXPECT_EQ(water.rect, ofRectangle(16, 0, 16, 16));
    EXPECT_EQ(earth.rect, ofRectangle(0, 0, 16, 16));

    // Extra pictures: (0, 0, its size); none for an element without one.
    const ElementImageRect mark = manager->findImage("water");
    ASSERT_NE(mark.image, nullptr);
    EXPECT_EQ(mark.rect, ofRectangle(0, 0, 8, 8));
    EXPECT_EQ(manager->findImage("fire").image, nullptr);

    // A cell whose atlas does not load keeps a record without picture.
    EXPECT_EQ(manager->elementPictures().count("lost"), 1u);
    EXPECT_EQ(manager->imageFor("lost").image, nullptr);
    EXPECT_EQ(manager->imageFor("lost").rect, ofRectangle(48, 32, 16, 16));
    EXPECT_EQ(manager->findImage("lost").image, nullptr);

    // Each atlas once, whatever its number of cells; each state picture once
    // per state that names it.
    EXPECT_EQ(references("elements/atlas1.png"), 1);
    EXPECT_EQ(references("elements/atlas2.png"), 1);
    EXPECT_EQ(references("elements/mark.png"), 1);
    EXPECT_EQ(references("elements/frame.png"), 2);  // Solid and NoPair
    EXPECT_EQ(references("elements/frame2.png"), 1);

    // Loading again changes nothing.
    manager->load("elements/full.xml", &images);
    EXPECT_EQ(references("elements/atlas1.png"), 1);

    manager.reset();
    for (const char* path : {"elements/atlas1.png", "elements/atlas2.png", "elements/mark.png", "elements/frame.png",
                             "elements/frame2.png"}) {
        EXPECT_EQ(references(path), 0) << path;
    }
}

TEST_F(ElementImagesManager2Test, RegistersTheStatesTheLayoutNamesWithTheirColours) {
    auto manager = loaded("elements/full.xml");
    struct Case {
        int32_t state;
        bool record;
        bool image;
        uint32_t color;
        ofRectangle rect;
    };
    const Case cases[] = {
        {kStateSolid, true, true, 0xFF112233u, ofRectangle(0, 0, 24, 30)},   // no colour: the Layout's
        {kStateNoPair, true, true, 0xFF112233u, ofRectangle(0, 0, 24, 30)},  // not hexadecimal: the Layout's
        {kStateGhost, true, true, 0xFF00FF00u, ofRectangle(0, 0, 20, 40)},
        {kStateShadow, true, false, 0x80000000u, ofRectangle()},             // picture does not load
        {kStateTransparency, true, false, 0xFF445566u, ofRectangle()},       // no picture named
        {kStateFinal, false, false, 0xFF000000u, ofRectangle()},
        {kStateOverflow, false, false, 0xFF000000u, ofRectangle()},
        {0, false, false, 0xFF000000u, ofRectangle()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        EXPECT_EQ(manager->stateImages().count(c.state), c.record ? 1u : 0u);
        EXPECT_EQ(manager->imageForState(c.state).image != nullptr, c.image);
        EXPECT_EQ(manager->imageForState(c.state).rect, c.rect);
        EXPECT_EQ(manager->colorFor(c.state), c.color);
    }
    // The largest width and height of all, from different pictures.
    EXPECT_FLOAT_EQ(manager->largestStateImage.x, 24.0f);
    EXPECT_FLOAT_EQ(manager->largestStateImage.y, 40.0f);
}

TEST_F(ElementImagesManager2Test, ALayoutWithOnlySolidRegistersStateTwoAlone) {
    auto manager = loaded("elements/solid_only.xml");
    ASSERT_EQ(manager->stateImages().size(), 1u);
    EXPECT_NE(manager->imageForState(kStateSolid).image, nullptr);
    // A Layout without a colour gives opaque black to its states.
    EXPECT_EQ(manager->colorFor(kStateSolid), 0xFF000000u);
    EXPECT_EQ(manager->colorFor(kStateNoPair), 0xFF000000u);
    EXPECT_EQ(manager->imageForState(kStateNoPair).image, nullptr);
    EXPECT_EQ(manager->imageForState(kStateNoPair).rect, ofRectangle());
}

TEST_F(ElementImagesManager2Test, WithoutLayoutOrDescriptionRegistersEveryDefaultState) {
    const char* const descriptions[] = {"elements/no_layout.xml", "elements/none.xml", "elements/broken.xml"};
    for (const char* description : descriptions) {
        SCOPED_TRACE(description);
        auto manager = loaded(description);
        EXPECT_TRUE(manager->isLoaded());
        EXPECT_EQ(manager->elementPictures().size(), std::string(description) == "elements/no_layout.xml" ? 1u : 0u);
        ASSERT_EQ(manager->stateImages().size(), 10u);
        for (int32_t state = kStateSolid; state <= kStateOverflow; ++state) {
            EXPECT_EQ(manager->colorFor(state), 0xFF000000u) << state;
            // The default pictures are not in this set.
            EXPECT_EQ(manager->imageForState(state).image, nullptr) << state;
        }
        EXPECT_EQ(manager->stateImages().at(kStateSolid).path, "elements/border_solid.png");
        EXPECT_EQ(manager->stateImages().at(kStateNoPair).path, "elements/border_dotted.png");
        EXPECT_EQ(manager->stateImages().at(kStateFinal).path, "elements/border_gray.png");
        EXPECT_EQ(manager->stateImages().at(kStateDublicate).path, "elements/border_gray.png");
        EXPECT_EQ(manager->stateImages().at(kStateGhost).path, "elements/border_orange.png");
        EXPECT_EQ(manager->stateImages().at(kStateTransparency).path, "");
        EXPECT_EQ(manager->stateImages().at(kStateShadow).path, "elements/border_shadow.png");
        EXPECT_EQ(manager->stateImages().at(kStateSelectBorder).path, "elements/border_select.png");
        EXPECT_EQ(manager->stateImages().at(kStateSubstrate).path, "elements/substrate.png");
        EXPECT_EQ(manager->stateImages().at(kStateOverflow).path, "elements/border_overflow.png");
    }
}

// Regions of a sheet stand for the state and extra pictures they name: one
// texture for the cells, frames and marks, acquired once, and the pictures
// of their own never read.
TEST_F(ElementImagesManager2Test, DrawsTheRegionsASheetNamesInPlaceOfTheirPictures) {
    auto manager = loaded("elements/sheet.xml");
    const ElementImageRect water = manager->imageFor("water");
    ASSERT_NE(water.image, nullptr);
    EXPECT_EQ(water.rect, ofRectangle(11, 11, 8, 8));  // margin 1 + cell 1 x (8 + spacing 2)
    const ElementImageRect mark = manager->findImage("water");
    EXPECT_EQ(mark.image, water.image);
    EXPECT_EQ(mark.rect, ofRectangle(20, 3, 6, 5));
    for (int32_t state : {kStateSolid, kStateFinal}) {
        EXPECT_EQ(manager->imageForState(state).image, water.image) << state;
        EXPECT_EQ(manager->imageForState(state).rect, ofRectangle(2, 1, 12, 14)) << state;
    }
    // A region of a sheet that does not load draws nothing, as a missing picture would.
    EXPECT_EQ(manager->imageForState(kStateGhost).image, nullptr);
    EXPECT_EQ(manager->imageForState(kStateGhost).rect, ofRectangle());
    EXPECT_FLOAT_EQ(manager->largestStateImage.x, 12.0f);
    EXPECT_FLOAT_EQ(manager->largestStateImage.y, 14.0f);

    EXPECT_EQ(references("elements/atlas1.png"), 1);
    for (const char* own : {"elements/frame.png", "elements/mark.png", "elements/frame2.png"})
        EXPECT_EQ(references(own), -1) << own;
    EXPECT_EQ(ElementImagesManager2::picturePaths("elements/sheet.xml", &images),
              (std::vector<std::string>{"elements/atlas1.png", "elements/gone.png"}));
    manager.reset();
    EXPECT_EQ(references("elements/atlas1.png"), 0);
}

TEST_F(ElementImagesManager2Test, AnUnknownElementHasAnEmptyRecord) {
    auto manager = loaded("elements/full.xml");
    for (const ElementImageRect& record : {manager->imageFor("unknown"), manager->findImage("unknown")}) {
        EXPECT_EQ(record.image, nullptr);
        EXPECT_EQ(record.rect, ofRectangle());
    }
    ElementImagesManager2 empty;
    EXPECT_EQ(empty.imageFor("fire").image, nullptr);
    EXPECT_EQ(empty.colorFor(kStateSolid), 0xFF000000u);
}

TEST(ElementDisplayState, GhostBeatsFinalAndFinalBeatsNonPairOnlyWhileMarked) {
    struct Case {
        int64_t ghostTime;
        bool final, hasPair, finalMark, nonPairMark;
        int32_t state;
    };
    const Case cases[] = {
        {0, false, true, true, true, kStateSolid},
        {1, true, false, true, true, kStateGhost},
        {int64_t{1} << 40, false, true, false, false, kStateGhost},
        {-5, false, true, true, true, kStateSolid},
        {0, true, false, true, true, kStateFinal},
        {0, true, false, false, true, kStateNoPair},
        {0, true, false, true, false, kStateFinal},
        {0, true, false, false, false, kStateSolid},
        {0, false, false, true, false, kStateSolid},
        {0, false, false, false, true, kStateNoPair},
        {0, true, true, false, true, kStateSolid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ghostTime << " final " << c.final << " pair " << c.hasPair << " marks "
                                        << c.finalMark << c.nonPairMark);
        EXPECT_EQ(elementDisplayState(c.ghostTime, c.final, c.hasPair, c.finalMark, c.nonPairMark), c.state);
    }
}

TEST(ElementDisplayName, ShowsTheNameLockedOrNothingByState) {
    InstalledDevice device;
    // Without localisation every text is its key.
    Localization::setInstance(nullptr);
    EXPECT_EQ(elementDisplayName("no_such_text", kStateSolid), "no_such_text");

    Localization texts(kUiFixtures + "/localization", "EN");
    texts.getLanguages();
    std::set<std::string> characters;
    texts.setLanguage("EN", characters);
    Localization::setInstance(&texts);
    const std::string hello = texts.getText("HELLO");
    ASSERT_EQ(hello, "Hello");
    struct Case {
        int32_t state;
        const char* shown;
    };
    const Case cases[] = {
        {kStateSolid, "Hello"}, {kStateNoPair, "Hello"},  {kStateFinal, "Hello"},    {kStateDublicate, "Hello"},
        {kStateTransparency, "Hello"}, {kStateSubstrate, "Hello"}, {kStateGhost, "LOCKED"}, {kStateShadow, ""},
        {kStateSelectBorder, ""}, {kStateOverflow, ""}, {0, ""},  {12, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(elementDisplayName("HELLO", c.state), c.shown) << c.state;
    // A name the tables lack is shown as it is.
    EXPECT_EQ(elementDisplayName("no_such_text", kStateSolid), "no_such_text");
    Localization::setInstance(nullptr);
}

// What a loader thread decodes ahead is exactly what the load then acquires,
// each picture once: atlases in path order with the extra pictures of their
// cells, then state pictures, missing files included.
TEST_F(ElementImagesManager2Test, ListsThePicturesItsLoadAcquiresWithoutTouchingTheCache) {
    struct Case {
        const char* description;
        std::vector<std::string> pictures;
    };
    const std::vector<std::string> defaults = {
        "elements/border_solid.png",  "elements/border_dotted.png", "elements/border_gray.png",
        "elements/border_orange.png", "elements/border_shadow.png", "elements/border_overflow.png",
        "elements/border_select.png", "elements/substrate.png"};
    const Case cases[] = {
        {"elements/full.xml",
         {"elements/atlas1.png", "elements/mark.png", "elements/atlas2.png", "elements/missing.png",
          "elements/missing_mark.png", "elements/frame.png", "elements/frame2.png", "elements/no_such_frame.png"}},
        {"elements/solid_only.xml", {"elements/atlas1.png", "elements/frame.png"}},
        {"elements/none.xml", defaults},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        ImageManager fresh{[](const std::string& relative) { return kRoot + "/" + relative; }};
        fresh.setResolutionSet(0, {"set", 1.0f});
        EXPECT_EQ(ElementImagesManager2::picturePaths(c.description, &fresh), c.pictures);
        EXPECT_EQ(fresh.entryCount(), 0u) << "listing reads no picture";

        {
            ElementImagesManager2 manager;
            manager.load(c.description, &fresh);
            EXPECT_EQ(fresh.entryCount(), c.pictures.size());
            for (const std::string& picture : c.pictures)
                EXPECT_TRUE(fresh.entryStatus(ImageManager::cacheKey(fresh.imagePath(picture, 0)))) << picture;
        }
    }
}
