/*
 * Checks how WidgetXmlSymbolResolver turns a word of the form "$source.key" into a string: the
 * device's query table, sources registered by name, the settings store under "config", and widget
 * properties found by climbing from a bound widget. Words without a leading "$" come back
 * unchanged, and anything unknown or unreachable resolves to an empty string. The last test hands
 * the resolver to ConditionParser, which asks it for each "$" word inside a condition.
 */
#include "ui/WidgetXmlSymbolResolver.h"

#include "core/Config.h"
#include "core/ScriptableDevice.h"
#include "core/SymbolSources.h"
#include "ui/TreeServices.h"
#include "ui/Widget.h"
#include "utils/ConditionParser.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The word given to resolve and the exact string the test expects back.
struct Case {
    const char* word;
    const char* value;
};

TEST(WidgetXmlSymbolResolver, AnswersEachSourceAndEmptyForWhatItDoesNotKnow) {
    // The installed device lives for this test's scope; its query table answers getStore with
    // "steam" and getGameType with "PAID".
    ScriptableDevice::Install device;
    // A query name that itself contains a dot, so "$device.odd.name" shows the key is everything
    // after the first dot.
    device->addTestQuery("odd.name", [](Device&) { return std::string("dotted"); });
    // Sources the program registers by name; a "property" source never
    // shadows the widget's own properties.
    registerSymbolSource("tally", [](const std::string& key) { return key == "count" ? "3" : "tally " + key; });
    registerSymbolSource("property", [](const std::string&) { return std::string("registered"); });
    // Built without a widget, so every "$property" word has nothing to climb and resolves empty.
    WidgetXmlSymbolResolver resolver;
    const Case cases[] = {
        // Words without "$" are their own value.
        {"", ""},
        {"paid", "paid"},
        {"device.getStore", "device.getStore"},
        {" $device.getStore", " $device.getStore"},
        // The device's query table, case-sensitive; the key is all after the first ".".
        {"$device.getStore", "steam"},
        {"$device.getGameType", "PAID"},
        {"$device.getstore", ""},
        {"$device.noSuchQuery", ""},
        {"$device.odd.name", "dotted"},
        {"$device", ""},
        {"$device.", ""},
        // A registered source gets the whole key.
        {"$tally.count", "3"},
        {"$tally.a.b", "tally a.b"},
        {"$tally", "tally "},
        {"$Tally.count", ""},
        // No widget.
        {"$property.title", ""},
        // Nobody registered the shell's sources here.
        {"$offers.doWeHaveOffers", ""},
        // Unknown sources, including the case-changed known ones.
        {"$Device.getStore", ""},
        {"$DEVICE.getStore", ""},
        {"$shop.getStore", ""},
        {"$.getStore", ""},
        {"$", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(resolver.resolve(c.word), c.value) << c.word;
    // Registering nullptr removes each source again, so no later test sees "tally" or "property".
    registerSymbolSource("tally", nullptr);
    registerSymbolSource("property", nullptr);
    EXPECT_EQ(resolver.resolve("$tally.count"), "") << "removed";
}

TEST(WidgetXmlSymbolResolver, AnswersEmptyWhileTheServicesAreMissing) {
    WidgetXmlSymbolResolver resolver;
    // Neither device nor services.
    EXPECT_EQ(resolver.resolve("$device.getStore"), "");
    EXPECT_EQ(resolver.resolve("$config.language"), "");
    // Services whose settings store is not made yet.
    TreeServices services;
    // The services exist, but makeConfig has not been called, so config words still resolve empty.
    EXPECT_EQ(resolver.resolve("$config.language"), "");
}

TEST(WidgetXmlSymbolResolver, ConfigSymbolsReadTheSettingsStore) {
    ScriptableDevice::Install device;
    TreeServices services("/game");
    services.dataFolder = "/save";
    // The shipped file is an in-memory file of the scriptable device; each line is a key, a space,
    // then the rest of the line as the value, e.g. "shipped value".
    device->files["/game/data/config.txt"] = "shipped_key shipped value\n";
    // makeConfig builds the settings store; a key set in it reads back with its case kept, and
    // config_update_time answers 3600 without being set here.
    services.makeConfig().setString("player_key", "Mixed Case");

    WidgetXmlSymbolResolver resolver;
    const Case cases[] = {
        {"$config.config_update_time", "3600"},
        {"$config.shipped_key", "shipped value"},
        {"$config.player_key", "Mixed Case"},
        {"$config.no_such_key", ""},
        {"$config.", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(resolver.resolve(c.word), c.value) << c.word;
}

TEST(WidgetXmlSymbolResolver, PropertiesComeFromTheWidgetOrItsNearestAncestorHoldingTheKey) {
    Widget root("root");
    root.add("sound", "root_sound");
    root.add("theme", "dark");
    Widget* panel = new Widget("panel");
    panel->setOwned(true);
    root.addChild(panel);
    panel->add("sound", "panel_sound");
    panel->add("empty", "");
    Widget* button = new Widget("button");
    button->setOwned(true);
    panel->addChild(button);

    struct PropertyCase {
        Widget* bound;
        const char* word;
        const char* value;
    };
    // A resolver is built per case, bound to that case's widget; lookup starts at the bound widget
    // and stops at the nearest one holding the key.
    const PropertyCase cases[] = {
        {button, "$property.sound", "panel_sound"},
        {button, "$property.theme", "dark"},
        {panel, "$property.sound", "panel_sound"},
        {&root, "$property.sound", "root_sound"},
        // An empty value held nearer still wins.
        {button, "$property.empty", ""},
        {&root, "$property.empty", ""},
        {button, "$property.missing", ""},
        {button, "$property.", ""},
    };
    for (const PropertyCase& c : cases) {
        WidgetXmlSymbolResolver resolver(c.bound);
        EXPECT_EQ(resolver.resolve(c.word), c.value) << c.bound->getName() << " " << c.word;
    }
    // The root now holds a value too, yet the button still gets panel's empty one, because the
    // nearer holder wins even when empty.
    root.add("empty", "root_value");
    EXPECT_EQ(WidgetXmlSymbolResolver(button).resolve("$property.empty"), "");
}

TEST(WidgetXmlSymbolResolver, DrivesConditionsOverTheDevice) {
    ScriptableDevice::Install device;
    device->flags["hasRemoteNotifications"] = false;
    WidgetXmlSymbolResolver resolver;
    ConditionParser parser(&resolver);
    // getGameType answers "PAID", yet "== paid" holds, so comparisons ignore case; two unknown
    // words both resolve empty and compare equal.
    const std::pair<const char*, bool> cases[] = {
        {"$device.getGameType == paid", true},
        {"$device.getGameType == f2p | $device.getGameType == blitz", false},
        {"$device.getStore @ steam * $device.hasInApp == false", true},
        {"$device.remoteNotificationState == none", true},
        {"$device.noSuchQuery == $property.anything", true},
        {"$unknown.x == $unknown.x", true},
    };
    for (const auto& c : cases) {
        // The parser is reused, so text and position are set back before each evaluate to start at
        // the beginning of the new condition.
        parser.text = c.first;
        parser.position = 0;
        EXPECT_EQ(parser.evaluate(), c.second) << c.first;
    }
}

} // namespace
