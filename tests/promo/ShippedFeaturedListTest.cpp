// The shipped featured-banner list, read as the game reads it at a first
// start: it offers the third game of the series, whose picture is in the
// 1024x768 image set and whose id names that game, so a click shows the
// game's page of the showcase.

#include "promo/FeaturedManager.h"

#include "core/LocalFilesDevice.h"
#include "core/TestServices.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::string kShippedData = PK_DATA_DIR;

}  // namespace

TEST(ShippedFeaturedList, OffersTheThirdGameOfTheSeriesWithAShippedPicture) {
    char pattern[] = "/tmp/shipped_featured_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    installDevice(std::unique_ptr<Device>(new LocalFilesDevice));
    {
        TestServices services(kShippedData, folder);
        FeaturedManager manager;
        manager.setCachePath(folder + "/feature.xml");
        manager.loadShippedBanners(kShippedData + "/featured/feature.xml");
        manager.setImagePathResolver(
            [](const std::string& name) { return kShippedData + "/resolution/1024x768/" + name; });
        ASSERT_EQ(manager.order().size(), 1u);

        const FeaturedBanner shown = manager.nextBanner();
        // The detail screen maps any id holding this word to "uni_game3".
        EXPECT_NE(shown.id.find("pellixcastr"), std::string::npos) << shown.id;
        EXPECT_EQ(shown.url.rfind("https://", 0), 0u) << shown.url;
        EXPECT_TRUE(fs::is_regular_file(shown.image)) << shown.image;
        // One banner rests a day after a click, and nothing else is offered.
        manager.registerClick();
        EXPECT_TRUE(manager.nextBanner().id.empty());
    }
    installDevice(nullptr);
    fs::remove_all(folder);
}
