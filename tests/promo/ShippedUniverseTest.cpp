// The shipped showcase of the series, in every shipped language: all five
// games load and are on, their link buttons reach web addresses through the
// link table, every picture they name is in the 1024x768 image set, and
// every description key has a text in that language.

#include "promo/UniverseManager.h"

#include "core/LocalFilesDevice.h"
#include "core/TestServices.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kData = PK_DATA_DIR;

std::set<std::string> stringNames(const std::string& path) {
    std::set<std::string> names;
    TiXmlDocument document;
    if (!document.LoadFile(path.c_str())) return names;
    for (const TiXmlElement* entry = document.RootElement()->FirstChildElement("String"); entry;
         entry = entry->NextSiblingElement("String"))
        if (const char* name = entry->Attribute("name")) names.insert(name);
    return names;
}

std::vector<const UniversePicture*> picturesOf(const UniverseGame& game) {
    std::vector<const UniversePicture*> pictures{&game.banner, &game.logo, &game.logo2, &game.icon};
    for (const UniverseButton& button : game.buttons) {
        pictures.push_back(&button.image);
        pictures.push_back(&button.image2);
    }
    for (const UniversePicture& shot : game.screenshots) pictures.push_back(&shot);
    return pictures;
}

class ShippedUniverse : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/shipped_universe_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        installDevice(std::unique_ptr<Device>(new LocalFilesDevice));
        services = std::make_unique<TestServices>(kData, folder);
        const std::string language = GetParam();
        manager.setLocalizedPathResolver(
            [language](const std::string& relative) { return kData + "/localization/" + language + "/" + relative; });
    }
    void TearDown() override {
        services.reset();
        installDevice(nullptr);
        fs::remove_all(folder);
    }

    std::string folder;
    std::unique_ptr<TestServices> services;
    UniverseManager manager;
};

TEST_P(ShippedUniverse, EveryGameLoadsWithItsLinksPicturesAndTexts) {
    const std::string language = GetParam();
    manager.load();
    // Five ids means the file's last line ends with a line break: without
    // one the fifth game would be off.
    ASSERT_EQ(manager.ids(), (std::vector<std::string>{"uni_game1", "uni_game2", "uni_game3", "uni_game4",
                                                       "uni_game5"}));
    const std::set<std::string> texts = stringNames(kData + "/localization/" + language + "/universe.xml");
    ASSERT_FALSE(texts.empty());
    std::set<std::string> gameIds;
    for (const std::string& id : manager.ids()) {
        SCOPED_TRACE(language + " " + id);
        const UniverseGame game = manager.getGame(id);
        EXPECT_TRUE(game.enabled);
        EXPECT_EQ(game.id.rfind("pellix", 0), 0u) << game.id;
        gameIds.insert(game.id);
        ASSERT_FALSE(game.buttons.empty());
        // The store leads, so it fills the tile's first link button.
        EXPECT_EQ(game.buttons[0].type, 2);
        for (const UniverseButton& button : game.buttons) {
            SCOPED_TRACE(button.id);
            if (button.type == 1) continue;
            EXPECT_EQ(button.link.rfind("https://", 0), 0u) << "no entry in data/links.plist: " << button.link;
        }
        for (const UniversePicture* picture : picturesOf(game)) {
            EXPECT_FALSE(picture->remote);
            EXPECT_TRUE(fs::is_regular_file(kData + "/resolution/1024x768/" + picture->text)) << picture->text;
        }
        EXPECT_EQ(game.screenshots.size(), 2u);
        for (const std::string* key : {&game.desc1, &game.desc2, &game.desc3, &game.desc4})
            EXPECT_EQ(texts.count(*key), 1u) << *key;
    }
    EXPECT_EQ(gameIds.size(), 5u) << "each game has an id of its own";

    // The second game's film is left out of its order line.
    std::vector<std::string> second;
    for (const UniverseButton& button : manager.getGame("uni_game2").buttons) second.push_back(button.id);
    EXPECT_EQ(second, (std::vector<std::string>{"uni_game2_store", "uni_game2_site", "uni_game2_desktop"}));
}

INSTANTIATE_TEST_SUITE_P(Languages, ShippedUniverse, testing::Values("EN", "RU"));

}  // namespace
