// Reading widgets from layout files: every attribute of an element, included
// files and their folders, conditional children, broken and looping files,
// the document cache, and the helpers of the reader (factory keys, anchor
// names, widget paths). The layouts are fixtures under tests/ui/fixtures.

#include "ui/FactoryKeysEnvironment.h"
#include "ui/WidgetXml.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/FactoryRegistry.h"
#include "kit/CapturedStdout.h"
#include "ui/LayoutEnvironment.h"
#include "ui/Widget.h"
#include "ui/YImage.h"
#include "ui/YImageScale9.h"

namespace {

// A namespace-scope constant, so the keys are entered during static initialisation, before any
// test loads a layout that makes widgets by element name.
const testing::Environment* const s_keys = enterFactoryKeys();

const std::string kFixtures = std::string(PK_TESTS_DIR) + "/ui/fixtures";

// Names in the order getChildren returns them, which the tests read as z order.
std::vector<std::string> childNames(const Widget& widget) {
    std::vector<std::string> names;
    for (const Widget* child : widget.getChildren()) names.push_back(child->getName());
    return names;
}

// Searches the whole subtree; throws instead of returning null, so a fixture widget that is absent
// fails the test with its name rather than through a null reference.
Widget& child(Widget& root, const std::string& name) {
    Widget* found = root.findChild(name, true);
    if (!found) throw std::runtime_error("no widget " + name);
    return *found;
}

// Each test gets a fresh environment over the fixtures folder; its reads() counter tells how often
// a file was really read, which the include and cache tests count on.
class WidgetXmlTest : public testing::Test {
protected:
    LayoutEnvironment environment{kFixtures};
};

TEST_F(WidgetXmlTest, ReadsTheRootAndMakesOwnedChildrenInZOrder) {
    Widget root;
    root.loadFromFile("attributes.xml");
    ASSERT_TRUE(root.isXmlLoaded());
    EXPECT_EQ(root.getName(), "screen");
    EXPECT_EQ(root.getFrame(), ofRectangle(0, 0, 1024, 768));
    EXPECT_EQ(root.getValue("title", ""), "MAIN_MENU");

    // Unknown tags and the "Properties" element make nothing; "scaled" (z -3)
    // and "framed" (z 7) come first, the rest keep document order at z 100.
    const std::vector<std::string> names = childNames(root);
    // Unknown tags and the "Properties" element add no child, so only the widget elements count
    // toward the 32.
    ASSERT_EQ(names.size(), 32u);
    EXPECT_EQ(names[0], "scaled");
    EXPECT_EQ(names[1], "framed");
    EXPECT_EQ(names[2], "plain");
    EXPECT_EQ(names.back(), "with_properties");
    for (const Widget* c : root.getChildren()) {
        EXPECT_TRUE(c->isOwned()) << c->getName();
        EXPECT_EQ(c->getParent(), &root);
    }
    // 100 is the z a child gets when its element names none.
    EXPECT_EQ(child(root, "plain").getZ(), 100);
    EXPECT_EQ(child(root, "framed").getZ(), 7);
    EXPECT_EQ(child(root, "scaled").getZ(), -3);
    EXPECT_EQ(child(root, "with_properties").getValue("sfx_dlg_appear", ""), "dlg_appear");
    EXPECT_FALSE(child(root, "plain").has("title"));
}

TEST_F(WidgetXmlTest, ReadsGeometryAndTheTransform) {
    Widget root;
    root.loadFromFile("attributes.xml");
    // A pivot with z -1 is automatic and sits at the frame's centre, e.g. framed is 30x40, giving
    // (15, 20); z 0 marks a pivot set in the layout, which needs both coordinates.
    struct Case {
        const char* name;
        ofRectangle frame;
        float scale;
        ofPoint pivot;  // z -1: automatic
        float rotation;
    };
    const Case cases[] = {
        {"plain", ofRectangle(0, 0, 0, 0), 1, ofPoint(0, 0, -1), 0},
        {"framed", ofRectangle(10, 20.5f, 30, 40), 1, ofPoint(15, 20, -1), 0},
        {"scaled", ofRectangle(0, 0, 0, 0), 2, ofPoint(0, 0, -1), 0},
        {"pivot", ofRectangle(0, 0, 40, 20), 1, ofPoint(5, 6, 0), 0},
        // One coordinate alone keeps the automatic pivot.
        {"pivot_x_only", ofRectangle(0, 0, 40, 20), 1, ofPoint(20, 10, -1), 0},
        {"pivot_y_only", ofRectangle(0, 0, 40, 20), 1, ofPoint(20, 10, -1), 0},
        {"turned_back", ofRectangle(0, 0, 0, 0), 1, ofPoint(0, 0, -1), 270},
        {"turned_twice", ofRectangle(0, 0, 0, 0), 1, ofPoint(0, 0, -1), 5},
        {"turned_full", ofRectangle(0, 0, 0, 0), 1, ofPoint(0, 0, -1), 0},
        // An unknown anchor name places nothing: x and y stay.
        {"anchor_unknown", ofRectangle(3, 4, 0, 0), 1, ofPoint(0, 0, -1), 0},
    };
    // Laying out first shows that anchors did not move these frames: each frame still equals its
    // initial frame.
    root.layoutChildren();
    for (const Case& c : cases) {
        Widget& w = child(root, c.name);
        EXPECT_EQ(w.getFrame(), c.frame) << c.name;
        EXPECT_EQ(w.getInitialFrame(), c.frame) << c.name;
        EXPECT_EQ(w.getTransform().getScale(), ofPoint(c.scale, c.scale, 0)) << c.name;
        EXPECT_EQ(w.getInitialScale(), ofPoint(c.scale, c.scale, 0)) << c.name;
        EXPECT_EQ(w.getTransform().getAnchor(), c.pivot) << c.name;
        EXPECT_FLOAT_EQ(w.getTransform().getRotation(), c.rotation) << c.name;
    }
}

TEST_F(WidgetXmlTest, ReadsFlagsColoursAnchorsAndConditions) {
    Widget root;
    root.loadFromFile("attributes.xml");
    struct Case {
        const char* name;
        bool visible, intermediate, replaceable, additive, horizontal;
        uint32_t color;
        uint32_t anchor;
    };
    // 0x200 is the anchor that an empty or unrecognised name gives; see NamesTheAnchorWords for
    // the other codes.
    const Case cases[] = {
        {"plain", true, false, false, false, true, 0xFFFFFFFF, 0x200},
        {"hidden", false, false, false, false, true, 0xFFFFFFFF, 0x200},
        {"shown", true, false, false, false, true, 0xFFFFFFFF, 0x200},
        {"debug", false, false, false, false, true, 0xFFFFFFFF, 0x200},
        {"flags", true, true, true, true, true, 0xFFFFFFFF, 0x200},
        {"not_flags", true, false, false, false, true, 0xFFFFFFFF, 0x200},
        {"argb", true, false, false, false, true, 0x80FF0000, 0x200},
        {"argb_bare", true, false, false, false, true, 0xFF00FF00, 0x200},
        {"argb_broken", true, false, false, false, true, 0xFFFFFFFF, 0x200},
        {"anchor_c", true, false, false, false, true, 0xFFFFFFFF, 0x222},
        {"anchor_es", true, false, false, false, true, 0xFFFFFFFF, 0x123},
        {"anchor_unknown", true, false, false, false, true, 0xFFFFFFFF, 0x200},
        {"anchor_lower_case", true, false, false, false, true, 0xFFFFFFFF, 0x200},
        {"vertical", true, false, false, false, false, 0xFFFFFFFF, 0x200},
        {"horizontal", true, false, false, false, true, 0xFFFFFFFF, 0x200},
    };
    for (const Case& c : cases) {
        Widget& w = child(root, c.name);
        EXPECT_EQ(w.isVisible(), c.visible) << c.name;
        EXPECT_EQ(w.isIntermediate(), c.intermediate) << c.name;
        EXPECT_EQ(w.isReplaceable(), c.replaceable) << c.name;
        EXPECT_EQ(w.isAdditiveBlending(), c.additive) << c.name;
        EXPECT_EQ(w.isAlignHorizontal(), c.horizontal) << c.name;
        EXPECT_EQ(w.getColor(), c.color) << c.name;
        EXPECT_EQ(w.getAnchor(), c.anchor) << c.name;
    }
    // Empty pieces go, blanks stay.
    EXPECT_EQ(child(root, "preloads").getPreloadNames(), (std::vector<std::string>{"Shop", " Options "}));
    // "show_if" is only kept while reading; entering evaluates it.
    Widget& conditional = child(root, "conditional");
    // Kept as text: "$config.no_such_key" resolves empty, so the comparison with 1 is false once
    // evaluated.
    EXPECT_EQ(conditional.getShowIf(), "$config.no_such_key == 1");
    EXPECT_TRUE(conditional.isVisible());
    // Entering evaluates show_if and hides the widget; before that it keeps its default
    // visibility.
    conditional.enter();
    EXPECT_FALSE(conditional.isVisible());
}

TEST_F(WidgetXmlTest, ReadsTheClipModes) {
    Widget root;
    root.loadFromFile("attributes.xml");
    struct Case {
        const char* name;
        int mode;
        ofRectangle rect;
    };
    // A clip rectangle without a clip mode is dropped and the mode stays kClipNone; clip_widget
    // reads as kClipBounds.
    const Case cases[] = {
        {"plain", Widget::kClipNone, ofRectangle()},
        {"clip_off", Widget::kClipOff, ofRectangle()},
        {"clip_bounds", Widget::kClipBounds, ofRectangle()},
        {"clip_screen", Widget::kClipScreen, ofRectangle()},
        {"clip_rect", Widget::kClipRect, ofRectangle(1, 2.5f, 30, 40)},
        {"clip_rect_alone", Widget::kClipNone, ofRectangle()},
        {"clip_widget", Widget::kClipBounds, ofRectangle()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(child(root, c.name).getClipMode(), c.mode) << c.name;
        EXPECT_EQ(child(root, c.name).getClipRect(), c.rect) << c.name;
    }
}

TEST_F(WidgetXmlTest, IncludedFilesLoadFirstFromTheFolderTheirPathNames) {
    Widget root;
    root.loadFromFile("sub/inner.xml");
    ASSERT_TRUE(root.isXmlLoaded());
    struct Case {
        const char* name;
        float width, height;
        uint32_t color;
        const char* property;  // the value of "from"
    };
    const Case cases[] = {
        // "/top.xml": the layout folder's root; this element's height wins,
        // and the file's properties go because the element repeats none.
        {"from_root", 11, 5, 0xFF102030, ""},
        // "sibling.xml": beside the including file.
        {"from_sub", 22, 0, 0xFFFFFFFF, ""},
        // "../top.xml": one folder up.
        {"from_parent", 11, 12, 0xFF102030, "parent"},
    };
    // Children appear in document order, each built from its included file and then overridden by
    // the including element.
    EXPECT_EQ(childNames(root), (std::vector<std::string>{"from_root", "from_sub", "from_parent"}));
    for (const Case& c : cases) {
        Widget& w = child(root, c.name);
        EXPECT_EQ(w.getFrame(), ofRectangle(0, 0, c.width, c.height)) << c.name;
        EXPECT_EQ(w.getColor(), c.color) << c.name;
        EXPECT_EQ(w.getValue("from", ""), c.property) << c.name;
    }
    EXPECT_EQ(childNames(child(root, "from_root")), (std::vector<std::string>{"top_child"}));
    // Included twice, read once.
    EXPECT_EQ(environment.reads("top.xml"), 1);
    EXPECT_EQ(environment.reads("sub/top.xml"), 0);
    EXPECT_EQ(environment.reads("sibling.xml"), 0);
}

TEST_F(WidgetXmlTest, ConditionalChildrenAreMadeOnlyWhenTheirConditionHolds) {
    Widget root;
    // Loading runs inside capturedStdout so the log lines written while reading can be searched.
    const std::string log = capturedStdout([&] { root.loadFromFile("conditions.xml"); });
    EXPECT_EQ(childNames(root), (std::vector<std::string>{"early", "always", "unconditional", "late"}));
    Widget& always = child(root, "always");
    EXPECT_NE(dynamic_cast<YImage*>(&always), nullptr);
    EXPECT_EQ(always.getZ(), 100);
    // A typo is logged with the parent's path and makes nothing.
    EXPECT_NE(log.find("create_if of widget root. does not parse, taken as false: (($property.mode == on"),
              std::string::npos)
        << log;
}

TEST_F(WidgetXmlTest, BrokenMissingAndLoopingFilesAreLoggedAndLeaveTheWidgetAlone) {
    struct Case {
        const char* file;
        std::vector<const char*> logged;
    };
    const Case cases[] = {
        {"missing.xml", {"file: missing.xml is empty or there is no such file"}},
        {"empty.xml", {"file: empty.xml is empty or there is no such file"}},
        {"broken.xml", {"broken.xml\" is not well-formed", "file: broken.xml is empty or there is no such file"}},
    };
    // Each case starts from a widget with its own name and frame, so the test can see that a
    // failed load overwrites none of them.
    for (const Case& c : cases) {
        Widget widget("kept");
        widget.setFrame(ofRectangle(1, 2, 3, 4));
        const std::string log = capturedStdout([&] { widget.loadFromFile(c.file); });
        EXPECT_FALSE(widget.isXmlLoaded()) << c.file;
        EXPECT_EQ(widget.getName(), "kept") << c.file;
        EXPECT_EQ(widget.getFrame(), ofRectangle(1, 2, 3, 4)) << c.file;
        EXPECT_TRUE(widget.getChildren().empty()) << c.file;
        for (const char* line : c.logged) EXPECT_NE(log.find(line), std::string::npos) << c.file << "\n" << log;
        // Remembered as empty: not read again.
        capturedStdout([&] { widget.loadFromFile(c.file); });
        EXPECT_EQ(environment.reads(c.file), 1) << c.file;
    }

    // A file that includes itself, directly or through another, is read
    // once on each path and the rest of it still loads.
    Widget root;
    // loop.xml includes itself directly and through ping.xml; each loop is logged, and the
    // elements around it still load with their own widths.
    const std::string log = capturedStdout([&] { root.loadFromFile("loop.xml"); });
    EXPECT_TRUE(root.isXmlLoaded());
    EXPECT_EQ(root.getFrame().width, 1);
    EXPECT_EQ(child(root, "ping").getFrame().width, 2);
    EXPECT_EQ(child(root, "pong").getFrame().width, 3);
    EXPECT_EQ(child(root, "ping_again").getFrame().width, 0);
    EXPECT_NE(log.find("file: loop.xml includes itself"), std::string::npos) << log;
    EXPECT_NE(log.find("file: ping.xml includes itself"), std::string::npos) << log;
}

TEST_F(WidgetXmlTest, DocumentsAreParsedOncePerProcessUntilTheCacheIsCleared) {
    Widget first;
    Widget second;
    first.loadFromFile("attributes.xml");
    second.loadFromFile("attributes.xml");
    EXPECT_EQ(environment.reads("attributes.xml"), 1);
    EXPECT_EQ(childNames(first), childNames(second));
    // Clearing the cache makes the next load read the file again, taking reads from 1 to 2.
    clearXmlDocumentCache();
    Widget third;
    third.loadFromFile("attributes.xml");
    EXPECT_EQ(environment.reads("attributes.xml"), 2);

    // An empty path loads nothing and leaves the flag alone; a file set for
    // the next enter loads there once.
    Widget screen;
    screen.loadFromFile("");
    EXPECT_FALSE(screen.isXmlLoaded());
    // setXmlFile returns true and defers the read to enter; the second enter reads nothing, as
    // reads stays at 1.
    EXPECT_TRUE(screen.setXmlFile("sub/sibling.xml"));
    screen.enter();
    EXPECT_TRUE(screen.isXmlLoaded());
    EXPECT_EQ(screen.getName(), "sibling");
    screen.enter();
    EXPECT_EQ(environment.reads("sub/sibling.xml"), 1);
}

// A factory object that is not a Widget, registered to show that createWidgetByName answers null
// for such a key.
class NotAWidget : public im::FactoryObject {};

TEST(WidgetXmlHelpers, CreatesWidgetsByFactoryKeyWithoutRegardToCase) {
    FactoryRegistry::registerClass("NotAWidgetForLayouts", &createFactoryObject<NotAWidget>);
    struct Case {
        const char* key;
        bool widget, image, scale9;
    };
    const Case cases[] = {
        {"Widget", true, false, false},      {"clipwidget", true, false, false},
        {"IMAGE", true, true, false},        {"ImageScale9", true, true, true},
        {"NoSuchKey", false, false, false},  {"NotAWidgetForLayouts", false, false, false},
        {"", false, false, false},
    };
    for (const Case& c : cases) {
        // createWidgetByName matches keys without regard to case and returns null for unknown,
        // empty or non-widget keys; the unique_ptr frees what it makes.
        std::unique_ptr<Widget> w(createWidgetByName(c.key));
        EXPECT_EQ(w != nullptr, c.widget) << c.key;
        EXPECT_EQ(dynamic_cast<YImage*>(w.get()) != nullptr, c.image) << c.key;
        EXPECT_EQ(dynamic_cast<YImageScale9*>(w.get()) != nullptr, c.scale9) << c.key;
    }
}

TEST(WidgetXmlHelpers, NamesTheAnchorWords) {
    // The low digit is horizontal (1 left, 2 centre, 3 right) and the middle digit vertical (1
    // top, 2 centre, 3 bottom), 0 meaning unset; e.g. "NE" gives 0x213. The top digit is 2 for
    // plain names and 1 with the "s" ending; matching is exact and case-sensitive.
    const std::pair<const char*, uint32_t> cases[] = {
        {"NW", 0x211}, {"N", 0x212},   {"NE", 0x213},  {"W", 0x221},   {"C", 0x222},   {"E", 0x223},
        {"SW", 0x231}, {"S", 0x232},   {"SE", 0x233},  {"CH", 0x202},  {"CV", 0x220},  {"NWs", 0x111},
        {"Ns", 0x112}, {"NEs", 0x113}, {"Ws", 0x121},  {"Cs", 0x122},  {"Es", 0x123},  {"SWs", 0x131},
        {"Ss", 0x132}, {"SEs", 0x133}, {"CHs", 0x102}, {"CVs", 0x120}, {"", 0x200},    {"nw", 0x200},
        {"NWS", 0x200}, {" C", 0x200}, {"Center", 0x200},
    };
    for (const auto& c : cases) EXPECT_EQ(alignmentFromName(c.first), c.second) << c.first;
}

TEST(WidgetXmlHelpers, SplitsPathsIntoTrimmedNames) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"a/b", {"a", "b"}},
        {" root / * /\tN ", {"root", "*", "N"}},
        {"//a//", {"a"}},
        {"a b/c", {"a b", "c"}},
        {"", {}},
        {" / ", {}},
    };
    // Splits on "/", trims spaces and tabs from each piece and drops empty pieces; spaces inside a
    // name stay.
    for (const auto& c : cases) EXPECT_EQ(splitPath(c.first), c.second) << c.first;
}

TEST_F(WidgetXmlTest, FindsWidgetsByPath) {
    Widget root;
    root.loadFromFile("paths.xml");
    Widget& a = child(root, "a");
    Widget& b = child(root, "b");
    Widget* deepTarget = b.findChild("target", false);
    Widget* otherTarget = child(root, "c").findChild("target", false);
    ASSERT_NE(deepTarget, nullptr);
    struct Case {
        const char* path;
        Widget* start;
        Widget* expected;
    };
    // "root" goes to the top ancestor from any start; "*" followed by a name searches the whole
    // tree and returns the first match, wherever the search starts. ".." from the root stays at
    // the root; an empty path, an unknown name or a null start give null.
    const Case cases[] = {
        // The first widget of the name anywhere below the root.
        {"root/*/target", &b, deepTarget},
        {"root/*/target", otherTarget, deepTarget},
        {"root/c/target", &b, otherTarget},
        // A sibling.
        {"../sib", &b, child(root, "a").findChild("sib", false)},
        // A search ends after one name; a root stays at "..".
        {"root/*/a/target", &b, nullptr},
        {"../..", &root, &root},
        {"root", deepTarget, &root},
        {"*", &a, &a},
        {"nobody", &root, nullptr},
        {"", &root, nullptr},
        {"a", nullptr, nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(resolveWidgetPath(splitPath(c.path), c.start), c.expected) << c.path;
}

}  // namespace
