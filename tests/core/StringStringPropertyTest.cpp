/*
 * Checks the string-to-string property table's XML round trip and its lookups. save writes one
 * Properties element with a Property per entry, sorted by key and with text escaped. load clears
 * the table, then merges every direct Properties child in document order, with later keys
 * overriding earlier ones and keyless entries skipped. Plain values fall back to a given default;
 * colours parse as hex with an optional 0x prefix and fall back to 0xFFFF0000.
 */
#include "core/StringStringProperty.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

namespace {

std::string print(const TiXmlNode& node)
{
    TiXmlPrinter printer;
    // Stream printing puts the XML on one line without indentation, so it can be compared as a
    // plain string.
    printer.SetStreamPrinting();
    node.Accept(&printer);
    return printer.Str();
}

TEST(StringStringProperty, SavesOnePropertyPerEntryInKeyOrder)
{
    StringStringProperty table;
    table.add("b", "2");
    // "x<y" checks that the value is escaped as x&lt;y on save and restored on load.
    table.add("a", "x<y");
    table.add("empty", "");
    TiXmlElement element("Widget");
    EXPECT_TRUE(table.save(&element));
    EXPECT_EQ(print(element), "<Widget><Properties><Property key=\"a\">x&lt;y</Property>"
                              "<Property key=\"b\">2</Property><Property key=\"empty\" /></Properties></Widget>");

    StringStringProperty reloaded;
    EXPECT_TRUE(reloaded.load(&element));
    EXPECT_EQ(reloaded.properties(), table.properties());
}

TEST(StringStringProperty, LoadMergesEveryPropertiesChildAndSkipsKeylessEntries)
{
    TiXmlDocument document;
    document.Parse("<W>"
                   "<Properties><Property key='a'>1</Property><Property>no key</Property>"
                   "<Property key=''>empty key</Property><Property key='b'/></Properties>"
                   "<Other><Property key='z'>nested elsewhere</Property></Other>"
                   "<Properties><Property key='a'>3</Property><Property key='c'>4</Property></Properties>"
                   "</W>");
    ASSERT_FALSE(document.Error());

    StringStringProperty table;
    table.add("stale", "gone after load");
    EXPECT_TRUE(table.load(document.RootElement()));
    // The second Properties block's "a" overrides the first, keyless and empty-key entries are
    // skipped, the Property under Other is ignored, and "stale" is gone because load clears first.
    EXPECT_EQ(table.properties(), (PropertyContainer::Map{{"a", "3"}, {"b", ""}, {"c", "4"}}));

    TiXmlElement bare("W");
    // Without a Properties child, load returns false but still clears the table; a null element
    // below behaves the same.
    EXPECT_FALSE(table.load(&bare));
    EXPECT_TRUE(table.properties().empty());
    table.add("x", "1");
    EXPECT_FALSE(table.load(nullptr));
    EXPECT_TRUE(table.properties().empty());
}

TEST(StringStringProperty, ReadsValuesAndColoursWithDefaults)
{
    StringStringProperty table;
    table.add("name", "Fire");
    table.add("color", "80ff0000");
    table.add("prefixed", "0x11223344");
    table.add("bad", "blue");

    EXPECT_EQ(table.getValue("name", "d"), "Fire");
    EXPECT_EQ(table.getValue("missing", "d"), "d");
    EXPECT_FALSE(table.has("missing"));
    EXPECT_EQ(table.getColorValue("color"), 0x80FF0000u);
    EXPECT_EQ(table.getColorValue("prefixed"), 0x11223344u);
    // "blue" is not hex, so it gets the same 0xFFFF0000 as a missing key; has stays false
    // afterwards, so reading a default adds no entry.
    EXPECT_EQ(table.getColorValue("bad"), 0xFFFF0000u);
    EXPECT_EQ(table.getColorValue("missing"), 0xFFFF0000u);
    EXPECT_FALSE(table.has("missing"));
}

} // namespace
