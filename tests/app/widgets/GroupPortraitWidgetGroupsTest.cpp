// The portrait group widget over a one-episode fixture whose start set shows
// five groups: templates found beside the layout, pictures placed on the
// slots of the arrangement for five, the selector's anchors, clicks, and the
// cases without a game, an arrangement or enough slots.

#include "widgets/GroupPortraitWidgetGroups.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "app/FlowWorld.h"
#include "widgets/GroupImage.h"
#include "widgets/GroupImagesManager.h"

namespace {

const std::string kFixture = std::string(PK_TESTS_DIR) + "/widgets/fixtures/portrait_groups";

// Shares one flow world per test; the free-standing test at the end builds its own from the same
// fixture folder so that it can skip choosing a game.
class GroupPortraitWidgetGroupsTest : public testing::Test {
protected:
    // The flow is initialised before the game "five" is made current, and the start set of that
    // game supplies the five group names the tests expect. The largest picture size is set by
    // hand, so every cell the arrangements place is sized from 200 x 160 rather than from any
    // loaded sheet.
    GroupPortraitWidgetGroupsTest() : world(4, kFixture) {
        world.flow().init();
        world.flow().setCurrentGame("five");
        world.app->getGroupImagesManager()->largestSize = ofPoint(200, 160);
    }

    // Read as if from "portrait/screen.xml", so the file names resolve in
    // "portrait/".
    std::unique_ptr<GroupPortraitWidgetGroups> make(const char* left, const char* right = nullptr,
                                                   const char* middle = nullptr, int selector = -1) {
        // Each attribute is set only when it is given, so a null argument leaves it absent rather
        // than empty; the test of template resolution relies on this to get no left template.
        TiXmlElement element("GroupPortraitWidgetGroups");
        if (left) element.SetAttribute("left", left);
        if (right) element.SetAttribute("right", right);
        if (middle) element.SetAttribute("middle", middle);
        // A negative selector leaves the attribute out, so the widget keeps whatever selector it
        // chooses for itself.
        if (selector >= 0) element.SetAttribute("selector", selector);
        auto widget = std::make_unique<GroupPortraitWidgetGroups>();
        widget->loadFromXml("portrait/screen.xml", &element);
        widget->setFrame(ofRectangle(0, 0, 600, 400));
        return widget;
    }
    // One update with no elapsed time carries out the pending layout; the tests call this after
    // enter and after setNeedsLayout.
    static void layOut(Widget& widget) {
        double elapsed = 0.0;
        widget.update(elapsed);
    }
    // Frames are collected in the order of getGroupImages, which follows the order of the group
    // names, so position i in the result belongs to the i-th name.
    static std::vector<ofRectangle> frames(const GroupPortraitWidgetGroups& widget) {
        std::vector<ofRectangle> out;
        for (const auto& image : widget.getGroupImages()) out.push_back(image->getFrame());
        return out;
    }

    FlowWorld world;
};

TEST_F(GroupPortraitWidgetGroupsTest, TemplatesResolveAgainstTheLayoutFolder) {
    auto widget = make("groups_left.xml", "/other/right.xml", "groups_middle.xml");
    EXPECT_EQ(widget->getTemplate(0)->getXmlFile(), "portrait/groups_left.xml");
    // Only the leading slash changes the folder; the other two names are joined to the folder of
    // "portrait/screen.xml".
    EXPECT_EQ(widget->getTemplate(1)->getXmlFile(), "other/right.xml") << "a leading / is the layout root";
    EXPECT_EQ(widget->getTemplate(2)->getXmlFile(), "portrait/groups_middle.xml");
    EXPECT_EQ(make(nullptr)->getTemplate(0), nullptr);
}

TEST_F(GroupPortraitWidgetGroupsTest, FiveGroupsTakeTheSlotsOfTheirArrangement) {
    auto widget = make("groups_left.xml");
    widget->enter();
    layOut(*widget);
    EXPECT_EQ(widget->getGroupNames(),
              (std::vector<std::string>{"a_earth", "b_water", "c_air", "d_sand", "e_fire"}));
    // Cells of 200 x 160 at scale 0.5; slot "01" is slot 1, "2a" is none and
    // the second "4" loses to the first.
    const std::vector<ofRectangle> want = {{0, 0, 100, 80},   {100, 0, 100, 80}, {200, 0, 100, 80},
                                           {0, 80, 100, 80}, {100, 80, 100, 80}};
    EXPECT_EQ(frames(*widget), want);
    // The fourth name sits in the fourth slot, the first cell of the second row at (0, 80).
    EXPECT_EQ(widget->getGroupImages()[3]->getGroupName(), "d_sand");
    EXPECT_EQ(widget->getLaidOutNames(), widget->getGroupNames());
    // Three cells of 100 wide by two of 80 high give 300 x 160, just enough to hold the five
    // frames.
    EXPECT_EQ(widget->getContainer().getFrame().width, 300);
    EXPECT_EQ(widget->getContainer().getFrame().height, 160);

    widget->enter();
    layOut(*widget);
    EXPECT_EQ(frames(*widget), want) << "entering twice is entering once";
    // After a second enter the container still holds five pictures and appears once among the
    // widget's children, so nothing is added twice.
    EXPECT_EQ(widget->getContainer().getChildren().size(), 5u);
    size_t containers = 0;
    for (Widget* child : widget->getChildren()) containers += child == &widget->getContainer();
    EXPECT_EQ(containers, 1u);
    // Leaving detaches the container from the widget.
    widget->leave();
    EXPECT_EQ(widget->getContainer().getParent(), nullptr);
}

TEST_F(GroupPortraitWidgetGroupsTest, SelectorChoosesTheTemplateAndTheAnchor) {
    struct Case {
        int selector;
        uint32_t anchor;
    };
    // Selectors 0, 1 and 2 pick the left, right and middle template, the order in which make takes
    // them; each case puts the one usable template at that index. The anchor values are compared
    // as they stand.
    for (const Case& c : {Case{0, 0x221}, Case{1, 0x223}, Case{2, 0x222}}) {
        // Only the chosen template has an arrangement for five groups.
        const char* files[3] = {"groups_none.xml", "groups_none.xml", "groups_none.xml"};
        files[c.selector] = "groups_left.xml";
        auto widget = make(files[0], files[1], files[2], c.selector);
        EXPECT_EQ(widget->getSelector(), c.selector);
        widget->enter();
        layOut(*widget);
        EXPECT_EQ(widget->getGroupImages().size(), 5u) << "selector " << c.selector;
        EXPECT_EQ(widget->getContainer().getAnchor(), c.anchor) << "selector " << c.selector;
    }
    // A selector of 7 names no template, so entering and laying out places no pictures.
    auto unknown = make("groups_left.xml", nullptr, nullptr, 7);
    unknown->enter();
    layOut(*unknown);
    EXPECT_TRUE(unknown->getGroupImages().empty()) << "no template for an unknown selector";
}

TEST_F(GroupPortraitWidgetGroupsTest, NoArrangementForTheCountKeepsThePicturesBefore) {
    auto widget = make("groups_left.xml", "groups_none.xml");
    widget->enter();
    layOut(*widget);
    ASSERT_EQ(widget->getGroupImages().size(), 5u);
    GroupImage* first = widget->getGroupImages()[0].get();
    // The right template has no arrangement for five groups. Marking the layout dirty makes the
    // next update try it, and the pictures built under the left template, the same objects, stay
    // in place.
    widget->setSelector(GroupPortraitWidgetGroups::kRight);
    widget->setNeedsLayout();
    layOut(*widget);
    ASSERT_EQ(widget->getGroupImages().size(), 5u);
    EXPECT_EQ(widget->getGroupImages()[0].get(), first);
}

TEST_F(GroupPortraitWidgetGroupsTest, GroupsBeyondTheSlotsAreHidden) {
    auto widget = make("groups_short.xml");
    widget->enter();
    layOut(*widget);
    ASSERT_EQ(widget->getGroupImages().size(), 5u);
    // The short template has three slots, so only the first three of the five pictures are shown.
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(widget->getGroupImages()[i]->isVisible(), i < 3) << i;
}

TEST_F(GroupPortraitWidgetGroupsTest, ClickSendsTheGroupOnceBeforeItReturns) {
    auto widget = make("groups_left.xml");
    widget->enter();
    layOut(*widget);
    // The recorder is made after layout and listens for the one event name only, so it counts
    // nothing but the click.
    EventRecorder events{"closed_group_pressed"};
    GroupImage* image = widget->getGroupImages()[2].get();
    image->performClick();
    ASSERT_EQ(events.names.size(), 1u);
    EXPECT_EQ(events.senders[0], widget.get());
    EXPECT_EQ(events.parameters[0].asObject<GroupImage>(), image);
    // A button that is not one of the widget's pictures is handed to buttonClicked and sends no
    // event.
    YButton other;
    widget->buttonClicked(&other);
    EXPECT_EQ(events.names.size(), 1u) << "other buttons are ignored";
}

TEST(GroupPortraitWidgetGroups, NoCurrentGameShowsNoPictures) {
    FlowWorld world(4, kFixture);
    world.flow().init();
    world.app->getGroupImagesManager()->largestSize = ofPoint(200, 160);
    TiXmlElement element("GroupPortraitWidgetGroups");
    element.SetAttribute("left", "groups_none.xml");
    GroupPortraitWidgetGroups widget;
    widget.loadFromXml("portrait/screen.xml", &element);
    widget.enter();
    double elapsed = 0.0;
    widget.update(elapsed);
    EXPECT_TRUE(widget.getGroupNames().empty());
    EXPECT_TRUE(widget.getGroupImages().empty());
}

} // namespace
