// The group pictures over a fixture image set ("set"): tiles cut from sheets
// in design units at content scales 1 and 2, the first entry of a repeated
// name, colours that parse whole or not at all, each sheet held once and
// released once, and what an empty or broken description leaves.

#include "widgets/GroupImagesManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/ScopedRecordingBackend.h"
#include "media/ImageManager.h"
#include "media/ScalingImage.h"
#include "media/ScreenScaler.h"
#include "app/ApplicationEnvironment.h"

namespace {

const std::string kRoot = std::string(PK_TESTS_DIR) + "/widgets/fixtures/groups";

class GroupImagesManagerTest : public testing::Test {
protected:
    // References the cache holds on a picture of the image folder; -1 when
    // it has no entry at all.
    int references(const std::string& path) {
        auto status = environment.images().entryStatus(ImageManager::cacheKey(environment.images().imagePath(path, 0)));
        return status ? status->references : -1;
    }
    std::unique_ptr<GroupImagesManager> loaded(const std::string& description) {
        auto manager = std::make_unique<GroupImagesManager>();
        manager->load(environment.images().imagePath(description, 0), &environment.images());
        return manager;
    }

    ScopedRecordingBackend backend;
    ApplicationEnvironment environment{kRoot, "set"};
};

}  // namespace

TEST_F(GroupImagesManagerTest, CutsTilesInDesignUnitsAtEachContentScale) {
    struct Case {
        float contentScale;
        ofRectangle water, earth, air, lost;
        float largest;
    };
    const Case cases[] = {
        {1.0f, {256, 128, 128, 128}, {0, 0, 128, 128}, {128, 0, 128, 128}, {128, 128, 128, 128}, 128},
        {2.0f, {128, 64, 64, 64}, {0, 0, 64, 64}, {64, 0, 64, 64}, {64, 64, 64, 64}, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contentScale);
        ScreenScaler::instance().contentScale = c.contentScale;
        auto manager = loaded("groups/groups.xml");
        EXPECT_TRUE(manager->isLoaded());
        EXPECT_EQ(manager->groups().size(), 4u);
        EXPECT_EQ(manager->getRecord("Water").rect, c.water);
        EXPECT_EQ(manager->getRecord("Earth").rect, c.earth);
        EXPECT_EQ(manager->getRecord("Air").rect, c.air);
        EXPECT_EQ(manager->getRecord("Lost").rect, c.lost);
        EXPECT_FLOAT_EQ(manager->largestSize.x, c.largest);
        EXPECT_FLOAT_EQ(manager->largestSize.y, c.largest);
    }
}

TEST_F(GroupImagesManagerTest, ARepeatedNameKeepsTheEntryOfTheFirstSheetInPathOrder) {
    auto manager = loaded("groups/groups.xml");
    const GroupImageRecord water = manager->getRecord("Water");
    const GroupImageRecord earth = manager->getRecord("Earth");
    const GroupImageRecord air = manager->getRecord("Air");
    ASSERT_NE(water.image, nullptr);
    ASSERT_NE(air.image, nullptr);
    // Water shares sheet_a (512 wide) with Earth, not sheet_b (256 wide) with Air.
    EXPECT_EQ(water.image, earth.image);
    EXPECT_NE(water.image, air.image);
    EXPECT_EQ(water.image->getPixelWidth(), 512);
    EXPECT_EQ(air.image->getPixelWidth(), 256);
    EXPECT_EQ(water.rect, ofRectangle(256, 128, 128, 128));
}

TEST_F(GroupImagesManagerTest, KeepsAColourOnlyWhenAllOfItIsHexadecimal) {
    auto manager = loaded("groups/groups.xml");
    struct Case {
        const char* name;
        uint32_t color;
    };
    const Case cases[] = {
        {"Water", 0xFF3366AAu},  // alpha ff, red 33, green 66, blue aa
        {"Lost", 0x80102030u},
        {"Earth", GroupImagesManager::kNoColor},  // "ff33zz"
        {"Air", GroupImagesManager::kNoColor},    // none given
        {"Nobody", GroupImagesManager::kNoColor},
        {"", GroupImagesManager::kNoColor},
    };
    for (const Case& c : cases) EXPECT_EQ(manager->getColor(c.name), c.color) << c.name;
    EXPECT_EQ(GroupImagesManager::kNoColor, static_cast<uint32_t>(-1));
}

TEST_F(GroupImagesManagerTest, HoldsEachSheetOnceAndReleasesItOnceWhenItGoes) {
    auto manager = loaded("groups/groups.xml");
    EXPECT_EQ(references("groups/sheet_a.png"), 1);
    EXPECT_EQ(references("groups/sheet_b.png"), 1);

    // A sheet the cache cannot give leaves its tiles without picture and is
    // not kept, so asking again tries again.
    EXPECT_EQ(manager->getRecord("Lost").image, nullptr);
    EXPECT_EQ(manager->getImage("groups/missing.png"), nullptr);

    // Asking for a held sheet hands out the same picture without a new reference.
    EXPECT_EQ(manager->getImage("groups/sheet_a.png"), manager->getRecord("Water").image);
    EXPECT_EQ(references("groups/sheet_a.png"), 1);

    // Loading again reads nothing and acquires nothing.
    loadGroupImages(*manager, &environment.images());
    EXPECT_EQ(references("groups/sheet_a.png"), 1);

    manager.reset();
    EXPECT_EQ(references("groups/sheet_a.png"), 0);
    EXPECT_EQ(references("groups/sheet_b.png"), 0);
}

TEST_F(GroupImagesManagerTest, AnEmptyPathNeverReachesTheCache) {
    GroupImagesManager manager;
    manager.load(environment.images().imagePath("groups/no_size.xml", 0), &environment.images());
    const size_t entries = environment.images().entryCount();
    EXPECT_EQ(manager.getImage(""), nullptr);
    EXPECT_EQ(environment.images().entryCount(), entries);
}

TEST_F(GroupImagesManagerTest, AnUnreadableDescriptionLeavesItEmptyAndLoaded) {
    for (const char* description : {"groups/no_size.xml", "groups/broken.xml", "groups/none.xml"}) {
        SCOPED_TRACE(description);
        auto manager = loaded(description);
        EXPECT_TRUE(manager->isLoaded());
        EXPECT_TRUE(manager->groups().empty());
        EXPECT_EQ(manager->getRecord("Water").image, nullptr);
        EXPECT_EQ(manager->getRecord("Water").rect, ofRectangle());
        EXPECT_EQ(manager->getColor("Water"), GroupImagesManager::kNoColor);
        EXPECT_EQ(manager->largestSize, ofPoint());
        EXPECT_EQ(references("groups/sheet_a.png"), -1) << "nothing acquired";
    }
}

TEST_F(GroupImagesManagerTest, TheLoadingStepReadsTheImageFoldersDescriptionOnce) {
    GroupImagesManager manager;
    loadGroupImages(manager, &environment.images());
    EXPECT_TRUE(manager.isLoaded());
    EXPECT_EQ(manager.groups().size(), 4u);
    EXPECT_EQ(references("groups/sheet_a.png"), 1);

    // Without an image cache nothing can be read, and the step does not fail.
    GroupImagesManager alone;
    loadGroupImages(alone, nullptr);
    EXPECT_TRUE(alone.isLoaded());
    EXPECT_TRUE(alone.groups().empty());
    EXPECT_EQ(alone.getImage("groups/sheet_a.png"), nullptr);
}

// What a loader thread decodes ahead is exactly what the load then acquires:
// every sheet in path order, the missing one too, and nothing for a
// description that cannot be read.
TEST_F(GroupImagesManagerTest, ListsTheSheetsItsLoadAcquiresWithoutTouchingTheCache) {
    struct Case {
        const char* description;
        std::vector<std::string> sheets;
    };
    const Case cases[] = {
        {"groups/groups.xml", {"groups/missing.png", "groups/sheet_a.png", "groups/sheet_b.png"}},
        {"groups/broken.xml", {}},
        {"groups/none.xml", {}},
    };
    // Unreadable ones first, so that the cache is still empty for each.
    for (auto c = std::rbegin(cases); c != std::rend(cases); ++c) {
        SCOPED_TRACE(c->description);
        ImageManager& images = environment.images();
        const std::string description = images.imagePath(c->description, 0);
        EXPECT_EQ(GroupImagesManager::picturePaths(description), c->sheets);
        EXPECT_EQ(images.entryCount(), 0u) << "listing reads no picture";

        GroupImagesManager manager;
        manager.load(description, &images);
        EXPECT_EQ(images.entryCount(), c->sheets.size());
        for (const std::string& sheet : c->sheets)
            EXPECT_TRUE(images.entryStatus(ImageManager::cacheKey(images.imagePath(sheet, 0)))) << sheet;
    }
}
