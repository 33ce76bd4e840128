// The slot machine's shipped content: its rules name elements of the
// episodes that have pictures, its achievements have icons, every sound it
// asks for by name is in the sound table and decodes, its winnings panel
// hides what it slides over and says when nothing has been won, and its
// "+win" badge rises from its cell inside the screen, clear of an
// achievement shown meanwhile.

#include "modes/slot/SMRules.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/GameList.h"
#include "game/LogicEpisode.h"
#include "kit/CapturedStdout.h"
#include "kit/ofImage.h"
#include "media/ElementImagesManager2.h"
#include "media/ImageManager.h"
#include "media/ScalingImage.h"
#include "modes/slot/SlotMachine.h"
#include "shop/CommodityManager.h"
#include "ui/Label.h"
#include "ui/YImage.h"
#include "utils/AffineTransform.h"
#include "app/modes/slot/SlotWorld.h"
#include "utils/StringUtils.h"
#include "utils/XmlHelpers.h"
#include "utils/XmlNamed.h"

// The shipped rules must load without printing anything and name real, pictured episode elements.
TEST(ShippedSlotMachine, TheRulesNameEightWinningAndThreeRubbishElementsOfTheEpisodesWithPictures) {
    SlotWorld world(PK_DATA_DIR);
    SMRules rules = SMRules::defaults();
    EXPECT_EQ(capturedStdout([&] { rules = SMRules::loadShipped(); }), "") << "taken without a word";
    // Differing from the defaults' wild symbol proves that the shipped file was read and not
    // silently replaced by the defaults.
    ASSERT_NE(rules.wild(), SMRules::defaults().wild()) << "the shipped file, not the defaults";
    EXPECT_EQ(rules.winning().size(), 8u);
    // Counted as a set, so a duplicated rubbish name does not help reach the three.
    EXPECT_GE(std::set<std::string>(rules.rubbish().begin(), rules.rubbish().end()).size(), 3u);
    EXPECT_EQ(rules.outcomes().weights().size(), 11u);

    // Collects every element name from all episode packages in the game list, so that each rule
    // symbol can be looked up.
    GameList games;
    games.load(std::string(PK_DATA_DIR) + "/data/pellix_morv.xml");
    std::set<std::string> elements;
    for (const std::string& package : games.getPackagesInOrder())
        if (const LogicEpisode* episode = games.findPackage(package))
            for (const auto& entry : episode->elements.elements) elements.insert(entry.first);
    // More than 100 names shows that the packages loaded, so the lookups below are meaningful.
    ASSERT_GT(elements.size(), 100u);

    // The image manager is created and given the 1024x768 set at scale 1 before the element
    // pictures load against it.
    world.app->createImageManager();
    world.app->getImageManager()->setResolutionSet(0, {"1024x768", 1.0f});
    ElementImagesManager2& pictures = *world.app->getElementImagesManager();
    pictures.load("elements/elements.xml", world.app->getImageManager());
    // The list pointer tells which list a symbol came from: isWinning must agree with it, which
    // fails for a symbol listed both as winning and as rubbish.
    for (const std::vector<std::string>* list : {&rules.winning(), &rules.rubbish()}) {
        for (const std::string& symbol : *list) {
            EXPECT_EQ(elements.count(symbol), 1u) << symbol << " is no element of the episodes";
            EXPECT_NE(pictures.imageFor(symbol).image, nullptr) << symbol << " has no picture";
            EXPECT_EQ(rules.isWinning(symbol), list == &rules.winning()) << symbol << " is in both lists";
        }
    }
}

// Each of the four slot achievement ids must have an entry whose image file exists under the
// 1024x768 resolution folder.
TEST(ShippedSlotMachine, TheFourAchievementsHaveTheirIcons) {
    SlotWorld world(PK_DATA_DIR);
    TiXmlDocument document;
    ASSERT_TRUE(xmlLoadFile(&document, std::string(PK_DATA_DIR) + "/data/achievements.xml"));
    std::set<std::string> found;
    for (const TiXmlElement* entry = document.RootElement()->FirstChildElement("Achievement"); entry;
         entry = entry->NextSiblingElement("Achievement")) {
        const std::string id = xmlGetString(entry, "openfeintid", "");
        // Only the four slot machine ids are checked; other achievements are skipped.
        if (id != "701342" && id != "701352" && id != "701362" && id != "701372") continue;
        found.insert(id);
        const std::string icon = xmlGetString(entry, "image", "");
        // The image path is appended with no separator, so it resolves only when the attribute
        // starts with one.
        EXPECT_TRUE(std::filesystem::is_regular_file(std::string(PK_DATA_DIR) + "/resolution/1024x768" + icon))
            << id << ": " << icon;
    }
    // Kept as a set, so a repeated entry counts once and all four distinct ids must be present.
    EXPECT_EQ(found.size(), 4u);
}

// Every sound and voice the slot machine asks for by name must play and decode from the world's
// table.
TEST(ShippedSlotMachine, EverySoundItPlaysByNameIsInTheTableAndDecodes) {
    SlotWorld world;
    for (const char* name : {"sm_drum_roll", "sm_drum_stop", "sm_money", "button_castrslot_clear_01", "sm_win"})
        EXPECT_NE(world.sounds().playSound(name), 0) << name;
    for (const char* name : {"slot_machine_win", "slot_machine_loss"})
        EXPECT_NE(world.sounds().playVoice(name), 0) << name;
    // Five sounds and two voices make the seven play entries, one per call.
    EXPECT_EQ(world.entries("play ").size(), 7u);
    // The message is built only when the check fails, which is exactly when front() has an entry
    // to read.
    EXPECT_TRUE(world.entries("unloadable ").empty()) << world.entries("unloadable ").front();
}

// Finds the layout registered by name and class, then checks that its file has every named child
// the screen looks up.
TEST(ShippedSlotMachine, TheScreenHasItsNineCellsThreeReelsALockAndADrum) {
    SlotWorld world(PK_DATA_DIR);
    const std::string aspect = std::string(PK_DATA_DIR) + "/aspect/1024x768/";
    TiXmlDocument screens;
    ASSERT_TRUE(xmlLoadFile(&screens, aspect + "layouts.xml"));
    std::string file;
    // When several entries match, the last one read sets the file.
    for (const TiXmlElement* entry = screens.RootElement()->FirstChildElement("Layout"); entry;
         entry = entry->NextSiblingElement("Layout"))
        if (xmlGetString(entry, "name", "") == "SlotMachine" && xmlGetString(entry, "class", "") == "SlotMachine")
            file = xmlGetString(entry, "xml", "");
    ASSERT_FALSE(file.empty()) << "registered with its class";

    TiXmlDocument screen;
    ASSERT_TRUE(xmlLoadFile(&screen, aspect + file));
    const TiXmlElement* root = screen.RootElement();
    const TiXmlElement* field = namedDescendant(root, "field");
    ASSERT_NE(field, nullptr);
    // Cells are named "column_row", three by three.
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            EXPECT_NE(namedDescendant(field, std::to_string(column) + "_" + std::to_string(row)), nullptr)
                << column << "_" << row;
    // Each line's glow lies over its row of cells, the field's frame aside.
    for (int row = 0; row < 3; ++row) {
        const TiXmlElement* glow = namedDescendant(root, "glow_" + std::to_string(row));
        const TiXmlElement* first = namedDescendant(field, "0_" + std::to_string(row));
        const TiXmlElement* last = namedDescendant(field, "2_" + std::to_string(row));
        ASSERT_TRUE(glow && first && last) << row;
        // The glow is placed in screen space while the cells sit inside the field, so the field's
        // offset is added; a field at x 20 with cells at 0 and 200, each 100 wide, needs a glow at
        // 20 that is 300 wide.
        const int left = xmlGetInt(field, "x", 0) + xmlGetInt(first, "x", 0);
        const int right = xmlGetInt(field, "x", 0) + xmlGetInt(last, "x", 0) + xmlGetInt(last, "width", 0);
        EXPECT_EQ(xmlGetInt(glow, "x", 0), left) << "glow_" << row;
        EXPECT_EQ(xmlGetInt(glow, "x", 0) + xmlGetInt(glow, "width", 0), right) << "glow_" << row;
        // The glow's top must meet the top of its first cell; its height is not checked.
        EXPECT_EQ(xmlGetInt(glow, "y", 0), xmlGetInt(field, "y", 0) + xmlGetInt(first, "y", 0)) << "glow_" << row;
    }
    const TiXmlElement* lock = namedDescendant(root, "lock");
    ASSERT_NE(lock, nullptr);
    // Value() is the element's tag, so the lock must be declared as a LockWidget element, not just
    // named "lock".
    EXPECT_STREQ(lock->Value(), "LockWidget");
    const TiXmlElement* drum = namedDescendant(root, "drum");
    ASSERT_NE(drum, nullptr);
    EXPECT_STREQ(drum->Value(), "DrumWidget");
    for (const char* reel : {"left", "middle", "right"}) EXPECT_NE(namedDescendant(drum, reel), nullptr) << reel;
    for (const char* name : {"bets", "rate_0", "rate_1", "rate_2", "lever", "money", "log", "tutorial_arrow",
                             "tutorial_setbet", "tutorial_spin", "tutorial_wintable"})
        EXPECT_NE(namedDescendant(root, name), nullptr) << name;

    TiXmlDocument popup;
    // The score-up popup's own layout must have the value label the screen writes "+N" into.
    ASSERT_TRUE(xmlLoadFile(&popup, aspect + "slot_machine/score_up.xml"));
    EXPECT_NE(namedDescendant(popup.RootElement(), "value"), nullptr);
    // Its picture is found where the game looks: a path without a leading
    // "/" is read from the layout's own folder.
    const TiXmlElement* picture = namedDescendant(popup.RootElement(), "bkg");
    ASSERT_NE(picture, nullptr);
    // Resolved against the layout's path, so a relative picture name is looked up beside
    // slot_machine.xml.
    const std::string image = resolveRelativePath("slot_machine/score_up.xml", xmlGetString(picture, "image", ""));
    EXPECT_TRUE(std::filesystem::exists(std::string(PK_DATA_DIR) + "/resolution/1024x768/" + image)) << image;
}

// The winnings panel slides in over the bets, the mana counter and the lever:
// its picture hides them everywhere but in the rounding of its corners, and
// while no line has won, the panel says so instead of opening as an empty
// frame.
TEST(ShippedSlotMachine, TheWinningsPanelHidesWhatItCoversAndSaysWhenNothingWasWon) {
    // Corners this far into the picture from both edges may be rounded off.
    constexpr int kCorner = 20;
    // Checks the panel's picture for transparency, then its empty-log note, its resting place and
    // what is drawn over it.
    SlotWorld world(PK_DATA_DIR);
    const std::string aspect = std::string(PK_DATA_DIR) + "/aspect/1024x768/";
    TiXmlDocument layout;
    ASSERT_TRUE(xmlLoadFile(&layout, aspect + "slot_machine.xml"));
    const TiXmlElement* panel = namedDescendant(layout.RootElement(), "log_panel");
    ASSERT_NE(panel, nullptr);
    const TiXmlElement* ground = panel->FirstChildElement("Image");
    ASSERT_NE(ground, nullptr) << "the panel's picture lies first, under the rest";
    // The panel defaults to -1, so a missing attribute on both sides cannot pass as 0 equals 0.
    EXPECT_EQ(xmlGetInt(ground, "width", 0), xmlGetInt(panel, "width", -1)) << "the picture covers the panel";
    EXPECT_EQ(xmlGetInt(ground, "height", 0), xmlGetInt(panel, "height", -1)) << "the picture covers the panel";
    const std::string file = std::string(PK_DATA_DIR) + "/resolution/1024x768/" +
                             resolveRelativePath("slot_machine.xml", xmlGetString(ground, "image", ""));
    ofImage picture;
    // Decoded from the file itself so that the alpha channel can be read pixel by pixel.
    ASSERT_EQ(picture.decode(file), ofImage::kLoaded) << file;
    const int bytes = picture.getBitsPerPixel() / 8;
    const int width = static_cast<int>(picture.getPixelWidth());
    const int height = static_cast<int>(picture.getPixelHeight());
    int seeThrough = 0;
    // The scan reads alpha as the fourth byte of each pixel, so it runs only for four bytes per
    // pixel; at width 300, pixel (5, 2) has its alpha at (2 x 300 + 5) x 4 + 3 = 2423.
    for (int y = 0; y < height && bytes == 4; ++y)
        for (int x = 0; x < width; ++x) {
            // A pixel counts as a corner only when both x and y lie within kCorner of an edge; a
            // pixel at x 10 and y 100 of a 300 by 200 picture is on an edge but not in a corner,
            // so it must be opaque.
            const bool corner = (x < kCorner || x >= width - kCorner) && (y < kCorner || y >= height - kCorner);
            if (!corner && picture.getPixels()[(static_cast<size_t>(y) * width + x) * 4 + 3] != 255) ++seeThrough;
        }
    EXPECT_EQ(seeThrough, 0) << file << " lets what lies under the panel show through";

    // The commodities load before the screen is built, so the screen can find its money.
    world.app->getCommodityManager()->load(std::string(PK_DATA_DIR) + "/shop/commodities.xml");
    SlotMachine screen;
    screen.loadFromFile("slot_machine.xml");
    ASSERT_TRUE(screen.isXmlLoaded());
    const TiXmlElement* list = namedDescendant(panel, "log");
    ASSERT_NE(list, nullptr);
    // The log element's "empty" attribute names the note, which is searched for anywhere in the
    // screen.
    auto* note = dynamic_cast<Label*>(screen.findChild(xmlGetString(list, "empty", ""), true));
    ASSERT_NE(note, nullptr) << "the list names a text beside it for an empty log";
    EXPECT_NE(note->getText(), "");
    screen.enter();
    EXPECT_TRUE(note->isVisible()) << "nothing won yet";
    // A single record in the shared log is enough to hide the note, so the screen reacts to log
    // changes as they happen.
    SMLog::instance().add({"Greed", "Demon", "Greed", 15, 150});
    EXPECT_FALSE(note->isVisible()) << "the first win is listed instead";

    // Moved in, the panel rests inside the screen, and whatever else lies
    // where it rests (the tutorial texts too, which show in turn) is drawn
    // before it, so under it.
    Widget* moving = screen.findChild("log_panel", true);
    ASSERT_NE(moving, nullptr);
    // Maps the top-left and bottom-right corners of the local bounds through the world transform
    // and returns the rectangle they span on screen.
    auto place = [&] {
        const ofRectangle bounds = moving->getLocalBounds();
        const AffineTransform m = moving->getWorldTransform();
        const ofPoint from = transformPoint(ofPoint(bounds.x, bounds.y, 0), m);
        const ofPoint to = transformPoint(ofPoint(bounds.x + bounds.width, bounds.y + bounds.height, 0), m);
        return ofRectangle(from.x, from.y, to.x - from.x, to.y - from.y);
    };
    // Forty updates of 16 ms each give the slide 640 ms to come to rest before its place is
    // measured.
    ASSERT_TRUE(screen.handleCommand("layout_move", {"left"}));
    for (int frame = 0; frame < 40; ++frame) {
        double elapsed = 16.0;
        screen.update(elapsed);
    }
    const ofRectangle rest = place();
    EXPECT_GE(rest.x, 0.0f);
    EXPECT_LE(rest.x + rest.width, 1024.0f) << "the panel comes in whole";
    std::vector<Widget*> order;
    // Pre-order walk from the screen; widgets after the panel in this order are taken to be drawn
    // after it, so over it.
    std::function<void(Widget*)> walk = [&](Widget* widget) {
        order.push_back(widget);
        for (Widget* child : widget->getChildren()) walk(child);
    };
    walk(&screen);
    const size_t panelAt = std::find(order.begin(), order.end(), moving) - order.begin();
    for (size_t i = panelAt + 1; i < order.size(); ++i) {
        Widget* widget = order[i];
        bool inside = false;
        // The panel's own descendants are drawn with it, so they are skipped by climbing the
        // parent chain.
        for (Widget* up = widget; up && !inside; up = up->getParent()) inside = up == moving;
        // Only labels and images are checked, as the widgets that draw something visible.
        if (inside || !(dynamic_cast<Label*>(widget) || dynamic_cast<YImage*>(widget))) continue;
        const ofRectangle bounds = widget->getLocalBounds();
        const AffineTransform m = widget->getWorldTransform();
        const ofPoint from = transformPoint(ofPoint(bounds.x, bounds.y, 0), m);
        const ofPoint to = transformPoint(ofPoint(bounds.x + bounds.width, bounds.y + bounds.height, 0), m);
        // A strict comparison, so a widget that merely touches the panel's edge does not count as
        // overlapping.
        const bool overlaps = from.x < rest.x + rest.width && to.x > rest.x && from.y < rest.y + rest.height &&
                              to.y > rest.y;
        EXPECT_FALSE(overlaps) << widget->getPath() << " is drawn over the winnings panel";
    }
    // Moving right again for another 640 ms must take the panel wholly past the right edge.
    ASSERT_TRUE(screen.handleCommand("layout_move", {"right"}));
    for (int frame = 0; frame < 40; ++frame) {
        double elapsed = 16.0;
        screen.update(elapsed);
    }
    EXPECT_GE(place().x, 1024.0f) << "and goes out again";
    screen.leave();
}

// The "+win" badge over a winning line rises from the cell it is put on and
// stays inside the screen all the way, clear of the place where the
// achievement a win may earn shows meanwhile: a rise that started anywhere
// but at the cell took it to the screen's top edge, which cut it, and one
// that rose too far went under the achievement.
TEST(ShippedSlotMachine, TheWinBadgeRisesFromItsCellInsideTheScreenClearOfTheAchievement) {
    // How far above its cell's top the popup may rise, in screen pixels.
    constexpr float kRise = 60.0f;
    SlotWorld world(PK_DATA_DIR);
    world.app->getCommodityManager()->load(std::string(PK_DATA_DIR) + "/shop/commodities.xml");
    SlotMachine screen;
    screen.loadFromFile("slot_machine.xml");
    ASSERT_TRUE(screen.isXmlLoaded());
    screen.enter();
    Widget* lock = screen.findChild("lock", true);
    ASSERT_NE(lock, nullptr);
    // The notification's popup, at the screen's place for it.
    TiXmlDocument notification;
    ASSERT_TRUE(
        xmlLoadFile(&notification, std::string(PK_DATA_DIR) + "/aspect/1024x768/notification/notification.xml"));
    std::vector<std::string> corner;
    // The screen's "notification_place" property gives the achievement popup's corner as "x,y".
    splitString(corner, screen.findProperty("notification_place"), ",", true);
    ASSERT_EQ(corner.size(), 2u) << "the screen names a place for the notifications";
    // The achievement's rectangle takes that corner and the width and height of the notification
    // layout's root.
    const ofRectangle achievement(std::stof(corner[0]), std::stof(corner[1]),
                                  xmlGetFloat(notification.RootElement(), "width", 0.0f),
                                  xmlGetFloat(notification.RootElement(), "height", 0.0f));
    const auto onScreen = [](Widget& widget) {
        const ofRectangle bounds = widget.getLocalBounds();
        const AffineTransform m = widget.getWorldTransform();
        const ofPoint from = transformPoint(ofPoint(bounds.x, bounds.y, 0), m);
        const ofPoint to = transformPoint(ofPoint(bounds.x + bounds.width, bounds.y + bounds.height, 0), m);
        return ofRectangle(from.x, from.y, to.x - from.x, to.y - from.y);
    };
    for (int line = 0; line < 3; ++line) {
        SCOPED_TRACE("line " + std::to_string(line));
        // The children are listed before the call, so the child that appears afterwards is taken
        // as the popup; when several appear, the last one wins.
        const std::vector<Widget*> before = lock->getChildren();
        screen.showScoreUp(10, line);
        Widget* popup = nullptr;
        for (Widget* child : lock->getChildren())
            if (std::find(before.begin(), before.end(), child) == before.end()) popup = child;
        ASSERT_NE(popup, nullptr) << "no popup was put up";
        auto* value = dynamic_cast<Label*>(popup->findChild("value", true));
        Widget* badge = popup->findChild("bkg", true);
        ASSERT_TRUE(value && badge);
        EXPECT_EQ(value->getText(), "+10");
        // The cell in column 0 of the line, whose top is where the rise starts.
        Widget* cell = screen.findChild("0_" + std::to_string(line), true);
        ASSERT_NE(cell, nullptr);
        const float cellTop = onScreen(*cell).y;
        // Up to the moment it has faded out and goes.
        for (int frame = 0; frame < 70; ++frame) {
            const ofRectangle at = onScreen(*popup);
            // With the cell's top at 310, the popup must stand between 249.5 and 310.5 in every
            // frame; the half pixel allows for rounding.
            EXPECT_TRUE(at.y <= cellTop + 0.5f && at.y >= cellTop - kRise - 0.5f)
                << "frame " << frame << ": the popup stands at y " << at.y << ", its cell's top is at " << cellTop;
            const ofRectangle shown = onScreen(*badge);
            EXPECT_TRUE(shown.y >= 0.0f && shown.y + shown.height <= 768.0f && shown.x >= 0.0f &&
                        shown.x + shown.width <= 1024.0f)
                << "frame " << frame << ": the badge spans " << shown.x << "," << shown.y << " " << shown.width
                << "x" << shown.height << ", beyond the screen";
            // A strict overlap test between the badge and the achievement rectangle, so edges that
            // only touch are allowed.
            EXPECT_FALSE(shown.x < achievement.x + achievement.width && achievement.x < shown.x + shown.width &&
                         shown.y < achievement.y + achievement.height && achievement.y < shown.y + shown.height)
                << "frame " << frame << ": the badge at " << shown.x << "," << shown.y << " goes under the achievement";
            // Each pass advances the screen by 16 ms, and 70 passes cover the rise and the fade.
            double elapsed = 16.0;
            screen.update(elapsed);
        }
    }
    screen.leave();
}
