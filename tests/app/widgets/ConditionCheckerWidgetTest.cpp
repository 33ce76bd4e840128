// The condition checker over the scripted edition's first game: what it
// reads from a layout fixture and the properties its children see when they
// enter.

#include "widgets/ConditionCheckerWidget.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/ScriptWorld.h"
#include "ui/WidgetXmlSymbolResolver.h"
#include "app/widgets/WidgetWorlds.h"

TEST(ConditionCheckerWidget, WritesEveryResultBeforeItsChildrenEnter) {
    ScriptWorld world;
    world.play("first");  // Fire, Water and Steam open; Stone and Glass closed
    std::unique_ptr<ConditionCheckerWidget> checker =
        loadWidget<ConditionCheckerWidget>("ConditionCheckerWidget", "checker.xml");
    ASSERT_NE(checker, nullptr);
    // Unknown class, no class, no name: skipped.
    EXPECT_EQ(checker->getChecks().size(), 6u);

    checker->enter();
    EXPECT_EQ(checker->getValue("basics", "-"), "1");
    EXPECT_FALSE(checker->has("land")) << "false without value_false removes it";
    EXPECT_EQ(checker->getValue("land_flag", "-"), "0");
    EXPECT_EQ(checker->getValue("land_str", "-"), "0/2");
    EXPECT_EQ(checker->getValue("progress", "-"), "1/3");
    EXPECT_EQ(checker->getValue("progress_str", "-"), "1/3");
    EXPECT_EQ(checker->getValue("twice", "-"), "second") << "the later record wins";

    EXPECT_TRUE(checker->findChild("has_basics", false)->isVisible());
    EXPECT_FALSE(checker->findChild("has_land", false)->isVisible());
    EXPECT_TRUE(checker->findChild("land_zero", false)->isVisible());
    WidgetXmlSymbolResolver resolver(checker->findChild("has_land", false));
    EXPECT_EQ(resolver.resolve("$property.land"), "");

    // Every enter computes them again.
    world.game("first").openElement("Stone", 0, false);
    world.game("first").openElement("Glass", 0, false);
    checker->leave();
    checker->enter();
    EXPECT_EQ(checker->getValue("land", "-"), "1");
    EXPECT_EQ(checker->getValue("land_flag", "-"), "1");
    EXPECT_TRUE(checker->findChild("has_land", false)->isVisible());
    EXPECT_FALSE(checker->findChild("land_zero", false)->isVisible());
}
