// The planet screen's appear flag: set when it has appeared, cleared when it
// enters again or leaves; and its "back" button.

#include "modes/planet/PlanetLayout.h"

#include <gtest/gtest.h>

namespace {

TEST(PlanetLayout, AppearFinishedOnlyBetweenAppearingAndLeaving) {
    PlanetLayout planet;
    EXPECT_EQ(planet.back(), nullptr);
    auto* back = new Widget("back");
    back->setOwned(true);
    auto* bar = new Widget("bar");
    bar->setOwned(true);
    bar->addChild(back);
    planet.addChild(bar);
    EXPECT_EQ(planet.back(), back);

    planet.enter();
    EXPECT_FALSE(planet.isAppearFinished());
    planet.didAppear();
    EXPECT_TRUE(planet.isAppearFinished());
    planet.enter();
    EXPECT_FALSE(planet.isAppearFinished());
    planet.didAppear();
    planet.leave();
    EXPECT_FALSE(planet.isAppearFinished());
}

} // namespace
