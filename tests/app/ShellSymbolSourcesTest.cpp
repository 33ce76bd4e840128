// The "$" words only the shell answers, as the conditions of layouts and of
// the games list ask them once an application has been made.

#include "app/ShellSymbolSources.h"

#include <gtest/gtest.h>

#include <string>

#include "app/Application.h"
#include "core/ScriptableDevice.h"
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

}  // namespace
