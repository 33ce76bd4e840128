// Every element of every episode in the shipped games list has a picture:
// the shipped element description, loaded by the element images manager
// through the image cache, gives it a record whose atlas loads, whose cell
// lies inside that atlas and is not blank (FreeImage decodes the atlas
// again for its pixels). Quest elements carry their extra picture, and
// every display state an icon draws has its frame.

#include "media/ElementImagesManager2.h"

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
#include "ui/LayoutEnvironment.h"

namespace {

// Share of a cell's pixels that must show something.
constexpr double kLeastVisibleShare = 0.05;

}  // namespace

TEST(ShippedElementPictures, EveryElementOfEveryEpisodeHasAPictureThatShows) {
    ScopedRecordingBackend backend;
    LayoutEnvironment environment(PK_DATA_DIR, "1024x768");
    ElementImagesManager2 manager;
    manager.load("elements/elements.xml", &environment.images());

    GameList games;
    games.load(std::string(PK_DATA_DIR) + "/data/pellix_morv.xml");
    ASSERT_FALSE(games.getPackagesInOrder().empty());

    std::map<std::string, std::unique_ptr<ofImage>> atlases;  // decoded once per file
    std::set<std::string> checked;
    for (const std::string& package : games.getPackagesInOrder()) {
        const LogicEpisode* episode = games.findPackage(package);
        ASSERT_NE(episode, nullptr) << package;
        EXPECT_FALSE(episode->elements.elements.empty()) << package;
        for (const auto& entry : episode->elements.elements) {
            const std::string& name = entry.first;
            SCOPED_TRACE(package + ": " + name);
            if (entry.second.quest) {
                EXPECT_NE(manager.findImage(name).image, nullptr) << "quest mark";
            }
            if (!checked.insert(name).second) continue;

            const ElementImageRect picture = manager.imageFor(name);
            ASSERT_NE(picture.image, nullptr) << "no record, or its atlas does not load";
            const std::string file = picture.image->getFileName();
            std::unique_ptr<ofImage>& atlas = atlases[file];
            if (!atlas) {
                atlas = std::make_unique<ofImage>();
                ASSERT_EQ(atlas->decode(file), ofImage::kLoaded) << file;
            }
            const ofRectangle& cell = picture.rect;
            ASSERT_GT(cell.width, 0.0f);
            ASSERT_GT(cell.height, 0.0f);
            ASSERT_GE(cell.x, 0.0f);
            ASSERT_GE(cell.y, 0.0f);
            ASSERT_LE(cell.x + cell.width, atlas->getPixelWidth());
            ASSERT_LE(cell.y + cell.height, atlas->getPixelHeight());

            int visible = 0;
            const int bytes = atlas->getBitsPerPixel() / 8;
            for (int y = static_cast<int>(cell.y); y < static_cast<int>(cell.y + cell.height); ++y) {
                for (int x = static_cast<int>(cell.x); x < static_cast<int>(cell.x + cell.width); ++x) {
                    const uint8_t* pixel =
                        atlas->getPixels() + (static_cast<size_t>(y) * atlas->getPixelWidth() + x) * bytes;
                    // An opaque atlas shows everything; with alpha, what is not clear.
                    if (bytes < 4 || pixel[3] > 0) ++visible;
                }
            }
            EXPECT_GE(visible, kLeastVisibleShare * cell.width * cell.height) << "a blank cell";
        }
    }
    EXPECT_GT(checked.size(), 100u);

    // The frames every icon draws, and the states the game shows.
    for (int32_t state : {kStateSolid, kStateNoPair, kStateFinal, kStateGhost, kStateShadow, kStateOverflow,
                          kStateSelectBorder}) {
        const ElementImageRect frame = manager.imageForState(state);
        EXPECT_NE(frame.image, nullptr) << state;
        EXPECT_GT(frame.rect.width, 0.0f) << state;
    }
}
