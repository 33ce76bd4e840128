// Every group that an element of an episode in the shipped games list names
// has a tile: the shipped group description, loaded by the group images
// manager through the image cache, gives it a sheet that loads, a tile of the
// cell size inside that sheet that is not blank (FreeImage decodes the sheet
// again for its pixels), and a colour of its own.

#include "widgets/GroupImagesManager.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "game/GameList.h"
#include "game/LogicEpisode.h"
#include "kit/ScopedRecordingBackend.h"
#include "kit/ofImage.h"
#include "media/ScalingImage.h"
#include "app/ApplicationEnvironment.h"

namespace {

// Share of a tile's pixels that must show something.
constexpr double kLeastVisibleShare = 0.5;

}  // namespace

TEST(ShippedGroupTiles, EveryGroupOfEveryEpisodeHasATileThatShowsAndAColour) {
    ScopedRecordingBackend backend;
    ApplicationEnvironment environment(PK_DATA_DIR, "1024x768");
    GroupImagesManager manager;
    loadGroupImages(manager, &environment.images());
    ASSERT_GT(manager.largestSize.x, 0.0f);
    ASSERT_GT(manager.largestSize.y, 0.0f);

    GameList games;
    games.load(std::string(PK_DATA_DIR) + "/data/pellix_morv.xml");
    ASSERT_FALSE(games.getPackagesInOrder().empty());

    std::map<std::string, std::unique_ptr<ofImage>> sheets;  // decoded once per file
    std::set<std::string> checked;
    for (const std::string& package : games.getPackagesInOrder()) {
        const LogicEpisode* episode = games.findPackage(package);
        ASSERT_NE(episode, nullptr) << package;
        EXPECT_FALSE(episode->elements.groups.empty()) << package;
        for (const auto& group : episode->elements.groups) {
            const std::string& name = group.first;
            if (!checked.insert(name).second) continue;
            SCOPED_TRACE(package + ": " + name);

            const GroupImageRecord tile = manager.getRecord(name);
            ASSERT_NE(tile.image, nullptr) << "no tile, or its sheet does not load";
            EXPECT_NE(manager.getColor(name), GroupImagesManager::kNoColor) << "no colour";
            const ofRectangle& cell = tile.rect;
            EXPECT_EQ(cell.width, manager.largestSize.x);
            EXPECT_EQ(cell.height, manager.largestSize.y);

            const std::string file = tile.image->getFileName();
            std::unique_ptr<ofImage>& sheet = sheets[file];
            if (!sheet) {
                sheet = std::make_unique<ofImage>();
                ASSERT_EQ(sheet->decode(file), ofImage::kLoaded) << file;
            }
            ASSERT_GE(cell.x, 0.0f);
            ASSERT_GE(cell.y, 0.0f);
            ASSERT_LE(cell.x + cell.width, sheet->getPixelWidth());
            ASSERT_LE(cell.y + cell.height, sheet->getPixelHeight());

            int visible = 0;
            const int bytes = sheet->getBitsPerPixel() / 8;
            for (int y = static_cast<int>(cell.y); y < static_cast<int>(cell.y + cell.height); ++y) {
                for (int x = static_cast<int>(cell.x); x < static_cast<int>(cell.x + cell.width); ++x) {
                    const uint8_t* pixel =
                        sheet->getPixels() + (static_cast<size_t>(y) * sheet->getPixelWidth() + x) * bytes;
                    if (bytes < 4 || pixel[3] > 0) ++visible;
                }
            }
            EXPECT_GE(visible, kLeastVisibleShare * cell.width * cell.height) << "a blank tile";
        }
    }
    EXPECT_GT(checked.size(), 5u);
}
