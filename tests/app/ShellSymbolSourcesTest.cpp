// The "$" words only the shell answers, as the conditions of layouts and of
// the games list ask them once an application has been made.

#include "app/ShellSymbolSources.h"

#include <gtest/gtest.h>

#include <string>

#include "app/Application.h"
#include "core/ScriptableDevice.h"
#include "media/Localization.h"
#include "media/PictureDevice.h"
#include "ui/WidgetXmlSymbolResolver.h"
#include "utils/ConditionParser.h"

namespace {

TEST(ShellSymbolSources, OffersSayWhetherATimedOfferRuns) {
    ScriptableDevice::Install device;
    Application application;
    WidgetXmlSymbolResolver resolver;
    const std::pair<const char*, const char*> words[] = {
        // No catalogue of timed offers is read, so none runs.
        {"$offers.doWeHaveOffers", "false"},
        {"$offers.other", ""},
        {"$offers", ""},
        {"$Offers.doWeHaveOffers", ""},
    };
    for (const auto& w : words) EXPECT_EQ(resolver.resolve(w.first), w.second) << w.first;

    ConditionParser parser(&resolver);
    const std::pair<const char*, bool> conditions[] = {
        {"$offers.doWeHaveOffers == true", false},
        {"$offers.doWeHaveOffers == false", true},
    };
    for (const auto& c : conditions) {
        parser.text = c.first;
        parser.position = 0;
        EXPECT_EQ(parser.evaluate(), c.second) << c.first;
    }
}

// Over the shipped data: a result screen's share button stays hidden until
// the box it opens ships; "read more" shows, as the texts carry article links.
TEST(ShellSymbolSources, ButtonTargetsAreAskedOfTheShippedLayoutsAndTexts) {
    installDevice(std::make_unique<PictureDevice>());
    {
        Application application;
        setApplication(&application);
        application.setResourceFolder(PK_DATA_DIR);
        application.setAspect("1024x768");
        application.initConfig();
        application.collectGlyphs();
        ASSERT_NE(application.getLocalization(), nullptr);
        WidgetXmlSymbolResolver resolver;
        const std::pair<const char*, const char*> words[] = {
            {"$layout.reaction_result.xml", "true"},
            {"$layout.main_menu.xml", "true"},
            {"$layout.message_box/message_box_share_reaction.xml", "true"},
            {"$layout.message_box/no_such_box.xml", "false"},
            {"$layout.no_such_screen.xml", "false"},
            {"$layout", ""},
            {"$links.any", "true"},
            {"$links.other", ""},
        };
        for (const auto& w : words) EXPECT_EQ(resolver.resolve(w.first), w.second) << w.first;
        setApplication(nullptr);
    }
    installDevice(nullptr);
}

}  // namespace
