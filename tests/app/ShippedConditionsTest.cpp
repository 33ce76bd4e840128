// Every condition the shipped episodes name is built by the program's whole
// key table, the screens' tutorial conditions beside the model's own: a
// condition whose class nobody offers would be dropped without a word.

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <string>

#include "app/GameWorld.h"
#include "game/GameList.h"
#include "game/LogicEpisode.h"

namespace {

TEST(ShippedConditions, EveryConditionOfTheShippedEpisodesIsBuilt) {
    GameWorld world(4, std::string(PK_DATA_DIR) + "/data/pellix_morv.xml");
    ASSERT_FALSE(world.list.getPackages().empty());
    size_t tutorials = 0;
    for (const std::string& name : world.list.getPackages()) {
        LogicEpisode* episode = world.list.findPackage(name);
        TiXmlDocument document;
        ASSERT_TRUE(document.LoadFile(episode->filePath.c_str())) << episode->filePath;
        size_t written = 0;
        const TiXmlElement* actions = document.RootElement()->FirstChildElement("Actions");
        for (const TiXmlElement* condition = actions ? actions->FirstChildElement("Condition") : nullptr; condition;
             condition = condition->NextSiblingElement("Condition")) {
            ++written;
            const char* key = condition->Attribute("class");
            tutorials += key && std::string(key) == "tutorial_create_lava" ? 1 : 0;
        }
        EXPECT_EQ(episode->actions.size(), written) << name;
    }
    EXPECT_EQ(tutorials, 1u) << "the first main episode carries the first-game tutorial";
}

}  // namespace
