// The cloud button: where the badge shows, and what a press hands on.

#include "online/cloud/CloudSyncControl.h"

#include <gtest/gtest.h>

#include <string>

#include "app/ScriptWorld.h"
#include "online/cloud/CloudManager.h"
#include "ui/YImage.h"

namespace {

// Each edition's threshold is marked by its last hidden and first shown count: PellixMorv hides
// the badge at 4 opened elements and shows it at 5, PellixCastr switches between 2 and 3,
// PellixFeldwyn between 5 and 6, while PellixKavrin and an empty id show it even at 0.
TEST(CloudSyncBadge, OlderEditionsWaitForEnoughOpenedElements) {
    const struct {
        const char* gameId;
        uint32_t opened;
        bool shown;
    } cases[] = {
        {"PellixMorv", 4, false}, {"PellixMorv", 5, true},   {"PellixCastr", 2, false}, {"PellixCastr", 3, true},
        {"PellixFeldwyn", 5, false}, {"PellixFeldwyn", 6, true}, {"PellixKavrin", 0, true}, {"", 0, true},
    };
    for (const auto& c : cases) EXPECT_EQ(cloudBadgeShownFor(c.gameId, c.opened), c.shown) << c.gameId << c.opened;
}

// A played script world whose control holds one button per cloud mode and the badge image, all
// found by name.
class CloudSyncControlWorld : public ::testing::Test {
protected:
    void SetUp() override {
        world.play("first");
        // The manager has to exist before any press, since the press test reads the mode back from
        // it.
        world.app->createCloudManager();
        steam = new YButton();
        steam->setName("cloud_steam");
        table = new YButton();
        table->setName("cloud");
        badge = new YImage();
        badge->setName("badge");
        // Children the control deletes with itself, as a layout's are.
        for (Widget* child : {static_cast<Widget*>(steam), static_cast<Widget*>(table), static_cast<Widget*>(badge)}) {
            child->setOwned(true);
            control.addChild(child);
        }
    }
    // This is the count the PellixMorv threshold is checked against below, so the badge shows
    // exactly when it is above 4.
    uint32_t opened() { return world.flow().countElements(std::string(), true).opened; }

    ScriptWorld world;
    CloudSyncControl control;
    YButton* steam = nullptr;
    YButton* table = nullptr;
    YImage* badge = nullptr;
};

TEST_F(CloudSyncControlWorld, TheBadgeFollowsTheSettingAndTheEdition) {
    // Each enter sets both button delegates and works out the badge again, so the checks below
    // change the game id or the setting and enter again.
    control.enter();
    EXPECT_EQ(steam->getDelegate(), &control);
    EXPECT_EQ(table->getDelegate(), &control);
    EXPECT_TRUE(badge->isVisible()) << "this edition shows it from the start";

    world.device().texts["getGameID"] = "PellixMorv";
    control.enter();
    EXPECT_EQ(badge->isVisible(), opened() > 4) << opened();

    // With the blink setting off, even PellixKavrin, which shows the badge at zero opened
    // elements, hides it, so the setting wins over the edition.
    world.config().setBool(ConfigKey::social_net_cloud_blink, false);
    world.device().texts["getGameID"] = "PellixKavrin";
    control.enter();
    EXPECT_FALSE(badge->isVisible());
}

TEST_F(CloudSyncControlWorld, APressHandsItsModeOnAndHidesTheBadgeForGood) {
    control.enter();
    ASSERT_TRUE(badge->isVisible());
    // The steam press sets the manager's mode, hides the badge and clears the blink setting in one
    // go.
    control.buttonClicked(steam);
    EXPECT_EQ(world.app->getCloudManager()->getMode(), CloudManager::kModeSteam);
    EXPECT_FALSE(badge->isVisible());
    EXPECT_FALSE(world.config().getBool(ConfigKey::social_net_cloud_blink));
    // Entering again reads the cleared setting, so the badge stays hidden from then on.
    control.enter();
    EXPECT_FALSE(badge->isVisible()) << "never again";
    control.buttonClicked(table);
    EXPECT_EQ(world.app->getCloudManager()->getMode(), CloudManager::kModeTable);
    // Whatever the press showed is the manager's test.
    while (std::unique_ptr<DialogEntry> entry = world.app->getDialogManager().dequeue()) {}
}

}  // namespace
