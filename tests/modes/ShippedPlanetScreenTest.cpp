// The shipped planet screen and its neighbours, read as data: the children
// the planet screen and its mission panel look for, the events its
// animations raise (which close the intro and drive the cinema), its boxes,
// the play screen's planet button, the reaction results' way through the
// planet, and every text these files name in every shipped language.

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "kit/ofImage.h"
#include "menus/TutorialPopup.h"
#include "modes/PlanetMissionWidget.h"
#include "utils/XmlNamed.h"

namespace {

// Root of the 1024x768 aspect layouts; every file name given to ShippedTree is appended to it, so
// names must be relative, which is why the mission box constants are passed without their first
// character.
const std::string kAspect = std::string(PK_DATA_DIR) + "/aspect/1024x768/";

// Loads one shipped XML file and flattens it in a single recursive walk into lookup collections:
// the names of named elements, each name's tag, their slash-joined paths, every text key, every
// EfxSendEvent as event name plus body, and every EfxSendCmd as one command line. The tests query
// these collections instead of walking the document again.
struct ShippedTree {
    explicit ShippedTree(const std::string& file) {
        // A failed load leaves loaded false and every collection empty, so each test asserts
        // loaded before reading anything.
        loaded = document.LoadFile(kAspect + file);
        if (loaded) walk(document.RootElement(), "");
    }
    void walk(const TiXmlElement* element, const std::string& path) {
        const char* name = element->Attribute("name");
        // A path segment is the name attribute, or the tag when the element is unnamed, so a named
        // "ui" holding an unnamed Widget holding a named "cinema" records "/ui/Widget/cinema".
        const std::string here = path + "/" + (name ? name : element->ValueStr());
        // Only named elements are recorded in names, classes and paths; unnamed ones still lend
        // their tag to the paths of their descendants.
        if (name) {
            names.insert(name);
            // classes is keyed by name alone, so when a name repeats, the element visited last
            // wins; since names is a set, count() there can only be 0 or 1, and the tests' checks
            // for 1 test presence, not uniqueness.
            classes[name] = element->ValueStr();
            paths.push_back(here);
        }
        if (const char* text = element->Attribute("text")) texts.insert(text);
        if (element->ValueStr() == "EfxSendEvent") {
            const char* json = element->GetText();
            // Name and body are joined with no separator: event "e_planet_back" with body
            // {"cmd":"play"} is stored as e_planet_back{"cmd":"play"}, which is the exact string
            // the tests look up.
            events.insert(std::string(element->Attribute("event")) + (json ? json : ""));
        }
        if (element->ValueStr() == "EfxSendCmd") {
            // A command line is cmd, then the optional param attribute, then each Param child's
            // value in document order, all joined by single spaces; cmd "layout", param "Planet"
            // and a Param "crossfade" give "layout Planet crossfade".
            std::string line = element->Attribute("cmd");
            if (const char* param = element->Attribute("param")) line += std::string(" ") + param;
            for (const TiXmlElement* p = element->FirstChildElement("Param"); p; p = p->NextSiblingElement("Param"))
                line += std::string(" ") + p->Attribute("value");
            commands.push_back(line);
        }
        // Depth first, with children in document order, so paths and commands keep the order of
        // the file.
        for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
            walk(child, here);
    }
    // True when any recorded path ends with the suffix. Because every suffix passed here starts
    // with a slash, a match always begins at a segment boundary; only the last segment needs to be
    // a named element, because paths holds named elements only.
    bool hasPath(const std::string& suffix) const {
        for (const std::string& path : paths)
            if (path.size() >= suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0)
                return true;
        return false;
    }

    TiXmlDocument document;
    bool loaded = false;
    std::set<std::string> names;
    std::map<std::string, std::string> classes;
    // One entry per named element in walk order; unlike names, repeats are kept.
    std::vector<std::string> paths;
    std::set<std::string> texts;
    std::set<std::string> events;
    std::vector<std::string> commands;
};

// Every text key of the language's tables.
std::set<std::string> languageKeys(const std::string& language) {
    // Collects the name of every top-level String element across all .xml files in the language's
    // localization directory. Files that fail to load or have no root are skipped, so a broken
    // table shows up only as missing keys; a missing directory makes directory_iterator throw and
    // fails the test.
    std::set<std::string> keys;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(PK_DATA_DIR) + "/localization/" + language)) {
        if (entry.path().extension() != ".xml") continue;
        TiXmlDocument document;
        if (!document.LoadFile(entry.path().string()) || !document.RootElement()) continue;
        for (const TiXmlElement* s = document.RootElement()->FirstChildElement("String"); s;
             s = s->NextSiblingElement("String"))
            if (const char* name = s->Attribute("name")) keys.insert(name);
    }
    return keys;
}

TEST(ShippedPlanetScreen, TheLayoutNamesEveryChildTheScreenLooksFor) {
    TiXmlDocument layouts;
    ASSERT_TRUE(layouts.LoadFile(kAspect + "layouts.xml"));
    // Scans the Layout rows for the first one named Planet; its class must be PlanetLayout, and
    // its xml attribute names the screen file loaded next.
    const TiXmlElement* row = layouts.RootElement()->FirstChildElement("Layout");
    while (row && std::string(row->Attribute("name")) != "Planet") row = row->NextSiblingElement("Layout");
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->Attribute("class"), "PlanetLayout");

    ShippedTree planet(row->Attribute("xml"));
    ASSERT_TRUE(planet.loaded);
    // Every child the screen looks for by name must be present somewhere in the tree, at any
    // depth.
    for (const char* name : {"ui", "rot_left", "rot_right", "Planet", "planet_ani", "fog", "parallax_far",
                             "parallax_near", "planet_show_intro", "cinema", "pause", "play", "icon", "slot_0",
                             "slot_1", "slot_2"})
        EXPECT_EQ(planet.names.count(name), 1u) << name;
    // classes is keyed by name, so these checks pin the tag of the elements named Planet, missions
    // and shown.
    EXPECT_EQ(planet.classes["Planet"], "PlanetWidget");
    EXPECT_EQ(planet.classes["missions"], "PlanetMissionWidget");
    // The suffix pins the concrete names between ui and icon; the message gives the pattern the
    // screen uses to reach it.
    EXPECT_TRUE(planet.hasPath("/ui/toolbar/buttons/cinema/icon")) << "reached as root/*/toolbar/*/cinema";
    EXPECT_TRUE(planet.hasPath("/ui/cinema/shown/element"));
    EXPECT_EQ(planet.classes["shown"], "PlanetCinemaElement");
    // Each of the three slots must hold an element, ani and timer directly, e.g.
    // "/missions/slot_1/timer".
    for (const char* slot : {"slot_0", "slot_1", "slot_2"})
        for (const char* part : {"element", "ani", "timer"})
            EXPECT_TRUE(planet.hasPath(std::string("/missions/") + slot + "/" + part)) << slot << " " << part;

    // Properties are read into a key-to-text map, with an empty body read as an empty string; the
    // screen must be set to the "city" planet mode.
    const TiXmlElement* properties = planet.document.RootElement()->FirstChildElement("Properties");
    ASSERT_NE(properties, nullptr);
    std::map<std::string, std::string> values;
    for (const TiXmlElement* p = properties->FirstChildElement("Property"); p; p = p->NextSiblingElement("Property"))
        values[p->Attribute("key")] = p->GetText() ? p->GetText() : "";
    EXPECT_EQ(values["planet_mode"], "city");

    // The animations' events must match exactly, including the JSON body, since events are stored
    // as name and body joined.
    for (const char* event :
         {"e_stop_show_intro", "e_stop_twist_planet", "e_appear_anim_finish", "e_planet_back{\"cmd\":\"play\"}"})
        EXPECT_EQ(planet.events.count(event), 1u) << event;
    // One cinema event per control command, e.g. e_show_planet_cinema{"cmd":"pause"}.
    for (const char* command : {"start", "pause", "play", "next", "finish"})
        EXPECT_EQ(planet.events.count(std::string("e_show_planet_cinema{\"cmd\":\"") + command + "\"}"), 1u)
            << command;
}

TEST(ShippedPlanetScreen, TheMissionBoxesHaveTheirParts) {
    // The description box and the congratulation box must both have the same seven named parts,
    // with the element card drawn by an ElementWidget.
    for (const char* file : {PlanetMissionWidget::kDescriptionBox, PlanetMissionWidget::kCongratulationBox}) {
        ShippedTree box(std::string(file).substr(1));
        ASSERT_TRUE(box.loaded) << file;
        for (const char* name : {"title", "element", "box", "small", "big", "message", "middle"})
            EXPECT_EQ(box.names.count(name), 1u) << file << " " << name;
        EXPECT_EQ(box.classes["element"], "ElementWidget");
    }
}

TEST(ShippedPlanetScreen, ThePlayScreenOpensThePlanetAndTheResultsGoThroughIt) {
    ShippedTree groups("groups_landscape.xml");
    ASSERT_TRUE(groups.loaded);
    EXPECT_TRUE(groups.hasPath("/toolbar/planet/mission_badge"));
    EXPECT_EQ(groups.classes["mission_badge"], "PlanetNewMissionBadge");
    const TiXmlElement* click = nullptr;
    // Looks for a Button named planet directly under a top-level Widget; the outer loop stops at
    // the first Widget that yields a Click, but within that Widget a later matching Button
    // overrides an earlier one.
    for (const TiXmlElement* button = groups.document.RootElement()->FirstChildElement("Widget"); button && !click;
         button = button->NextSiblingElement("Widget"))
        for (const TiXmlElement* b = button->FirstChildElement("Button"); b; b = b->NextSiblingElement("Button"))
            if (std::string(b->Attribute("name")) == "planet") click = b->FirstChildElement("Click");
    ASSERT_NE(click, nullptr);
    // Clicking opens the Planet layout with a crossfade; the crossfade is the value of the Click's
    // first Param child.
    EXPECT_STREQ(click->Attribute("cmd"), "layout");
    EXPECT_STREQ(click->Attribute("param"), "Planet");
    EXPECT_STREQ(click->FirstChildElement("Param")->Attribute("value"), "crossfade");

    for (const char* file : {"reaction_result_landscape.xml", "reaction_result.xml"}) {
        ShippedTree result(file);
        ASSERT_TRUE(result.loaded) << file;
        // Both orientations must send exactly these two commands, in this order, and nothing more,
        // so the results always pass through the planet before returning to the game layout.
        EXPECT_EQ(result.commands, (std::vector<std::string>{"add_message firstShowPlanet 1", "game_layout"})) << file;
    }
}

TEST(ShippedPlanetScreen, EveryTextExistsInEveryLanguage) {
    // Keys the code formats directly; the text attributes of the listed layout files are added to
    // them below.
    std::set<std::string> needed = {"MISSION_ELEMENT_DESC", "MISSION_ELEMENT_NAME", "MISSION_ELEMENT_CONGRATULATION",
                                    "NEW_MISSION_AVAILABLE", "MESSAGEBOX_CONTINUE", "FORMAT_TIME_SECONDS",
                                    "FORMAT_TIME_MINUTES_SECONDS", "FORMAT_TIME_HOURS_MINUTES", "FORMAT_TIME_DAYS_HOURS"};
    for (const char* file : {"planet.xml", "message_box/message_box_mission.xml",
                             "message_box/message_box_mission_congratulation.xml", "groups_landscape.xml"}) {
        ShippedTree tree(file);
        needed.insert(tree.texts.begin(), tree.texts.end());
    }
    // Every needed key must appear in both the EN and the RU tables.
    for (const char* language : {"EN", "RU"}) {
        const std::set<std::string> keys = languageKeys(language);
        for (const std::string& key : needed) EXPECT_EQ(keys.count(key), 1u) << language << " " << key;
    }
}

// A rectangle read from x, y, width and height attributes; any missing attribute stays 0.
struct Box {
    float x = 0, y = 0, width = 0, height = 0;
};

// QueryFloatAttribute leaves its target untouched when the attribute is missing or not a number,
// so the zero defaults survive.
Box boxOf(const TiXmlElement* element) {
    Box box;
    element->QueryFloatAttribute("x", &box.x);
    element->QueryFloatAttribute("y", &box.y);
    element->QueryFloatAttribute("width", &box.width);
    element->QueryFloatAttribute("height", &box.height);
    return box;
}

std::string nameOf(const TiXmlElement* element) {
    // Name used in failure messages: the name attribute, or the tag when there is none.
    const char* name = element->Attribute("name");
    return name ? name : element->ValueStr();
}

// The element card's own size: the solid frame's region of the element sheet.
Box cardSize() {
    TiXmlDocument sheet;
    Box card;
    // A failed load returns a zero box, which the ASSERT_GT checks in the calling test reject.
    if (!sheet.LoadFile(std::string(PK_DATA_DIR) + "/resolution/1024x768/elements/elements.xml")) return card;
    std::string frame;
    // An explicit stack visits every element of the sheet, but not in document order, so if
    // several Solid elements carry an image, the last one popped names the frame.
    std::vector<const TiXmlElement*> open;
    for (const TiXmlElement* top = sheet.FirstChildElement(); top; top = top->NextSiblingElement()) open.push_back(top);
    std::vector<const TiXmlElement*> regions;
    while (!open.empty()) {
        const TiXmlElement* element = open.back();
        open.pop_back();
        if (!element) continue;
        if (element->ValueStr() == "Solid" && element->Attribute("image")) frame = element->Attribute("image");
        if (element->ValueStr() == "Region") regions.push_back(element);
        for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
            open.push_back(child);
    }
    // The card is the Region whose name equals the frame's image; if several match, the last in
    // visiting order wins, and if none does the zero box is returned.
    for (const TiXmlElement* region : regions)
        if (region->Attribute("name") && frame == region->Attribute("name")) card = boxOf(region);
    return card;
}

// An element card is drawn at its own shape, scaled to cover its box: on the
// planet screen and its boxes it stays inside its parent and clear of the
// siblings below it (the mission slot, the replay panel, the box's text).
void expectCardsInside(const TiXmlElement* parent, const Box& card, const std::string& file) {
    // Only the parent's width and height are used: child boxes are taken as relative to the
    // parent's top-left corner.
    const Box outer = boxOf(parent);
    for (const TiXmlElement* child = parent->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (child->ValueStr() == "ElementWidget") {
            const Box box = boxOf(child);
            // The card is scaled to cover its box, so the larger ratio wins and the drawn shape
            // may spill past the box; with a 100x120 card in an 80x80 box, k = max(0.8, 0.667) =
            // 0.8 and the card is drawn 80x96, 16 below the box.
            const float k = std::max(box.width / card.width, box.height / card.height);
            const Box drawn{box.x, box.y, card.width * k, card.height * k};
            const std::string where = file + " " + nameOf(parent) + "/" + nameOf(child);
            // Only the right and bottom edges are checked against the parent; the drawn card
            // starts at the box's own x and y.
            EXPECT_LE(drawn.x + drawn.width, outer.width) << where;
            EXPECT_LE(drawn.y + drawn.height, outer.height) << where;
            for (const TiXmlElement* other = parent->FirstChildElement(); other; other = other->NextSiblingElement()) {
                const Box below = boxOf(other);
                // A sibling counts only if its top is strictly below the card's top and it has
                // positive width; the card itself, siblings level with it or above it, and
                // zero-width ones are ignored.
                if (other == child || below.y <= box.y || below.width <= 0) continue;
                // A sibling is hit when the spans overlap horizontally and the card's drawn bottom
                // passes the sibling's top; the sibling's own bottom is not considered.
                const bool overlaps = drawn.x < below.x + below.width && below.x < drawn.x + drawn.width &&
                                      drawn.y + drawn.height > below.y;
                EXPECT_FALSE(overlaps) << where << " covers " << nameOf(other);
            }
        }
        // Recurses into every child, ElementWidgets included, so cards nested deeper are checked
        // against their own holders.
        expectCardsInside(child, card, file);
    }
}

TEST(ShippedPlanetScreen, ElementCardsStayInsideWhatHoldsThem) {
    const Box card = cardSize();
    ASSERT_GT(card.width, 0.0f);
    ASSERT_GT(card.height, 0.0f);
    for (const char* file : {"planet.xml", "message_box/message_box_mission.xml",
                             "message_box/message_box_mission_congratulation.xml"}) {
        ShippedTree tree(file);
        ASSERT_TRUE(tree.loaded) << file;
        expectCardsInside(tree.document.RootElement(), card, file);
    }
}

// Strict comparisons: boxes that only share an edge do not overlap.
bool overlap(const Box& a, const Box& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// A new mission's slot gets a tutorial arrow whose text says so: the slots,
// the panel's heading, the arrows and their texts stand over the map as the
// screen first shows it, and no element picture of the map may lie under
// them, hidden by the panel or written over by the text, in any window
// (every window shows the design area's map the same way at first). Only
// what lies inside the design area can cover anything: the map is clipped
// to it.
TEST(ShippedPlanetScreen, NoMapPictureLiesUnderTheMissionPanelOrItsArrows) {
    ShippedTree screen("planet.xml");
    ASSERT_TRUE(screen.loaded);
    const TiXmlElement* root = screen.document.RootElement();
    const TiXmlElement* map = namedDescendant(root, "Planet");
    const TiXmlElement* missions = namedDescendant(root, "missions");
    ASSERT_TRUE(map && missions);
    const Box panel = boxOf(missions);
    const char* letter = missions->Attribute("direction");
    // A missing or empty direction attribute falls back to 'L'; only its first character is used.
    const int direction = PlanetMissionWidget::directionCode(letter && *letter ? letter[0] : 'L');

    std::vector<std::pair<std::string, Box>> covers;
    // Slots are numbered from slot_0 upward, and the first missing number ends the loop.
    for (int n = 0;; ++n) {
        const TiXmlElement* slot = namedDescendant(missions, "slot_" + std::to_string(n));
        if (!slot) break;
        Box button = boxOf(slot);
        // Slot boxes are relative to the panel, so they are shifted by the panel's position.
        button.x += panel.x;
        button.y += panel.y;
        covers.push_back({"slot_" + std::to_string(n), button});
        for (const TiXmlElement* part = slot->FirstChildElement(); part; part = part->NextSiblingElement()) {
            // A part lying wholly inside its slot's box is already covered by the slot; only parts
            // that stick out, such as a heading above the slot, are added, shifted into the same
            // frame.
            Box inner = boxOf(part);
            if (inner.x >= 0 && inner.y >= 0 && inner.x + inner.width <= button.width &&
                inner.y + inner.height <= button.height)
                continue;  // drawn on the plate
            inner.x += button.x;
            inner.y += button.y;
            covers.push_back({"slot_" + std::to_string(n) + "'s " + nameOf(part), inner});
        }

        TutorialPopup popup;
        popup.loadTemplates({});
        // The popup supplies the arrow's layout file for the panel's direction, which is loaded
        // like any other shipped tree.
        ShippedTree arrow(popup.templateForDirection(direction));
        ASSERT_TRUE(arrow.loaded) << popup.templateForDirection(direction);
        // Sway is 3 unless the arrow's root has an amp attribute.
        float sway = 3.0f;
        arrow.document.RootElement()->QueryFloatAttribute("amp", &sway);
        // The arrow's tip is the slot's centre plus the popup's displacement for this direction
        // and slot size.
        const ofPoint tip = ofPoint(button.x + button.width / 2, button.y + button.height / 2) +
                            TutorialPopup::displacement(direction, button.width, button.height);
        for (const TiXmlElement* part = arrow.document.RootElement()->FirstChildElement(); part;
             part = part->NextSiblingElement()) {
            // Each arrow part is placed relative to the tip and grown by the sway on every side,
            // so its whole swing is covered: a 100x40 part at 0,0 with a sway of 3 and a tip at
            // 200,300 covers 197,297 to 303,343.
            Box box = boxOf(part);
            box.x += tip.x - sway;
            box.y += tip.y - sway;
            box.width += 2 * sway;
            box.height += 2 * sway;
            covers.push_back({"slot_" + std::to_string(n) + "'s arrow " + nameOf(part), box});
        }
    }
    // At least nine covers: three slots, each with an arrow and its text.
    ASSERT_GE(covers.size(), 9u) << "three slots, each with an arrow and its text";
    for (auto& cover : covers) {
        // Each cover is clipped to the 1024x768 design area, since the map is clipped to it; a
        // negative extent after clipping becomes zero.
        const float right = std::min(cover.second.x + cover.second.width, 1024.0f);
        const float bottom = std::min(cover.second.y + cover.second.height, 768.0f);
        cover.second.x = std::max(cover.second.x, 0.0f);
        cover.second.y = std::max(cover.second.y, 0.0f);
        cover.second.width = std::max(right - cover.second.x, 0.0f);
        cover.second.height = std::max(bottom - cover.second.y, 0.0f);
    }

    TiXmlDocument layers;
    ASSERT_TRUE(layers.LoadFile(std::string(PK_DATA_DIR) + "/resolution/1024x768/planet/planet.xml"));
    size_t pictures = 0;
    for (const TiXmlElement* layer = layers.FirstChildElement("Layer"); layer;
         layer = layer->NextSiblingElement("Layer")) {
        const char* path = layer->Attribute("path");
        // Only layers whose path starts with "elements/" count as element pictures; rfind with
        // position 0 is a prefix test.
        if (!path || std::string(path).rfind("elements/", 0) != 0) continue;
        ++pictures;
        Box picture = boxOf(layer);
        // Layer positions are relative to the map widget, so they are shifted by its box.
        picture.x += boxOf(map).x;
        picture.y += boxOf(map).y;
        for (const auto& cover : covers)
            EXPECT_FALSE(overlap(picture, cover.second))
                << layer->Attribute("name") << " at " << picture.x << "," << picture.y << " lies under "
                << cover.first;
    }
    // More than six pictures must have been checked, so a layer file that came out nearly empty
    // cannot pass this test by default.
    EXPECT_GT(pictures, 6u) << "the start ring and the finds";
}

// A slot is a plate the map never shows through, and the first one, which
// holds a mission whenever any shows, carries the panel's heading: a player
// sees what the cards are before pressing one.
TEST(ShippedPlanetScreen, MissionSlotsAreOpaquePlatesUnderAHeading) {
    ShippedTree screen("planet.xml");
    ASSERT_TRUE(screen.loaded);
    const TiXmlElement* missions = namedDescendant(screen.document.RootElement(), "missions");
    ASSERT_NE(missions, nullptr);
    std::set<std::string> plates;
    for (int n = 0;; ++n) {
        const TiXmlElement* slot = namedDescendant(missions, "slot_" + std::to_string(n));
        if (!slot) break;
        // Every slot must name its image, and all slots must share the same image.
        ASSERT_NE(slot->Attribute("image"), nullptr) << n;
        plates.insert(slot->Attribute("image"));
    }
    ASSERT_EQ(plates.size(), 1u);
    ofImage plate;
    ASSERT_EQ(plate.decode(std::string(PK_DATA_DIR) + "/resolution/1024x768/" + *plates.begin()), ofImage::kLoaded);
    // Only 32-bit images are checked for see-through pixels: there every pixel takes 4 bytes, and
    // byte 3 is alpha.
    if (plate.getBitsPerPixel() == 32) {
        // Inside its rounded border (corner radius 14 and the 2-pixel margin).
        const int w = plate.getPixelWidth(), h = plate.getPixelHeight();
        int seeThrough = 0;
        // Two overlapping bands, one inset 16 from the sides and 6 from top and bottom, the other
        // the reverse, cover the plate apart from its corners; pixels in both bands are counted
        // twice, which is harmless since the total must be 0.
        for (int y = 6; y < h - 6; ++y)
            for (int x = 16; x < w - 16; ++x) seeThrough += plate.getPixels()[(size_t(y) * w + x) * 4 + 3] != 255;
        for (int y = 16; y < h - 16; ++y)
            for (int x = 6; x < w - 6; ++x) seeThrough += plate.getPixels()[(size_t(y) * w + x) * 4 + 3] != 255;
        EXPECT_EQ(seeThrough, 0) << *plates.begin();
    }

    const TiXmlElement* first = namedDescendant(missions, "slot_0");
    ASSERT_NE(first, nullptr);
    std::vector<std::string> headings;
    // A heading is a Text child of slot_0 with a text key whose box ends at or above the slot's
    // top (y + height <= 0); there must be exactly one, PLANET_MISSIONS_TITLE, whose key the
    // language test also checks because texts collects it.
    for (const TiXmlElement* part = first->FirstChildElement("Text"); part; part = part->NextSiblingElement("Text"))
        if (part->Attribute("text") && boxOf(part).y + boxOf(part).height <= 0) headings.push_back(part->Attribute("text"));
    EXPECT_EQ(headings, std::vector<std::string>{"PLANET_MISSIONS_TITLE"}) << "a heading above the first slot";
}

} // namespace
