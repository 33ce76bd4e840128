// Dragging, dropping, tapping and selecting elements on the landscape game
// widget over the fixture screen, with touches handed straight to the
// widget as the element images would: the lifted copy, the drop-target
// threshold, the order of a combined pair, the wobble, ghost elements and
// the search page's index.

#include <gtest/gtest.h>

#include <cmath>

#include "LandscapeWorld.h"
#include "menus/AlphabetWidget.h"
#include "menus/LayoutAlphabetView.h"
#include "widgets/ElementImage.h"

namespace {

// Combines and purchase offers recorded instead of performed.
class DragWidget : public GroupLandscapeGameWidget {
public:
    void performReaction(BaseElementImage* first, BaseElementImage* second) override {
        combined.push_back(first->getElementName() + "+" + second->getElementName());
    }
    void askBuyGhostElement(Game::ElementInfo* element) override { offered.push_back(element ? element->name : "?"); }
    std::vector<std::string> combined;
    std::vector<std::string> offered;
};

// The element events in order, with whether the parameter was an image.
class ElementEvents : public EventListener {
public:
    ElementEvents() {
        for (const char* name : {"e_user_interaction", "event_element_down", "event_element_drag", "event_element_up",
                                 "event_element_selected"})
            EventManager::instance()->addListener(name, this);
    }
    ~ElementEvents() override { EventManager::instance()->removeListener(this); }
    bool onEvent(Event* event) override {
        std::string line = event->name;
        if (event->parameter.asJson()) line += " {}";
        if (BaseElementImage* image = event->parameter.asObject<BaseElementImage>())
            line += " " + image->getElementName();
        else if (!event->parameter.asJson())
            line += " null";
        log.push_back(line);
        return false;
    }
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }
    std::vector<std::string> log;
};

std::string screenWithSearchPage() {
    std::string xml = landscapeScreen();
    const std::string plain = "<Widget name=\"search_panel\" width=\"500\" height=\"700\"/>";
    const std::string search =
        "<LayoutAlphabetView name=\"search_panel\" width=\"500\" height=\"700\">"
        "<AlphabetWidget name=\"search\" x=\"0\" y=\"100\" width=\"500\" height=\"500\"/></LayoutAlphabetView>";
    for (size_t at = xml.find(plain); at != std::string::npos; at = xml.find(plain, at + search.size()))
        xml.replace(at, plain.size(), search);
    return xml;
}

class LandscapeDrag : public testing::Test {
protected:
    LandscapeDrag() {
        registerLayoutClasses();
        widget = makeLandscape<DragWidget>(true, screenWithSearchPage());
        widget->openGroupsOnBothSides("alpha", "beta", true);
        runUntilIdle(*widget);
        // The fixture has no element pictures: the icons get their size here.
        for (int side : {0, 1})
            for (Widget* icon : pane(side)->elementImages())
                if (dynamic_cast<BaseElementImage*>(icon)) icon->setFrame(ofRectangle(0, 0, 80, 100));
    }

    BaseGroupLandscapeWidgetElements* pane(int side) { return widget->sidePanes()[side].second; }
    BaseElementImage* image(int side, const std::string& name) { return pane(side)->findElementImage(name); }
    Widget* dragImage() {
        const auto& children = widget->dragLayer().getChildren();
        return children.empty() ? nullptr : children.front();
    }
    ofRectangle inDragLayer(Widget* w) {
        const ofPoint origin = Widget::mapPointToWidget(ofPoint(), w, &widget->dragLayer());
        const ofRectangle local = w->getLocalBounds();
        return ofRectangle(origin.x, origin.y, local.width, local.height);
    }
    // Lifts the image with the touch at (0, 0) of it.
    void lift(BaseElementImage* source) {
        widget->elementTouchBegan(source, ofPoint());
        if (dragImage()) liftedAt = dragImage()->getFrame();
    }
    // Moves the lifted copy so that its top left lands on (x, y).
    ofPoint moveTo(BaseElementImage* source, float x, float y) {
        const ofPoint point(x - liftedAt.x, y - liftedAt.y, 0.0f);
        widget->elementTouchMoved(source, point);
        return point;
    }
    // Puts the copy over the candidate so that it covers the share of its
    // width from its left edge, and all of its height.
    ofPoint cover(BaseElementImage* source, BaseElementImage* candidate, float share) {
        const ofRectangle target = inDragLayer(candidate);
        return moveTo(source, target.x + target.width * share - liftedAt.width,
                      target.y - (liftedAt.height - target.height) * 0.5f);
    }
    void tap(BaseElementImage* source) {
        lift(source);
        widget->elementTouchEnded(source, ofPoint(2.0f, 1.0f));
    }

    LandscapeWorld world;
    std::unique_ptr<DragWidget> widget;
    ofRectangle liftedAt;
};

TEST_F(LandscapeDrag, ALiftMakesACentredCopyThirtyPercentLargerAndHidesTheSource) {
    ElementEvents events;
    BaseElementImage* a = image(0, "a");
    ASSERT_NE(a, nullptr);
    const ofRectangle source = inDragLayer(a);
    lift(a);
    ASSERT_NE(dragImage(), nullptr);
    const ofRectangle copy = dragImage()->getFrame();
    // The lift scale is the single-precision 1.3, so the copy moves by
    // 0.29999995 of the size, not 0.3.
    EXPECT_FLOAT_EQ(copy.width, source.width * 1.3f);
    EXPECT_FLOAT_EQ(copy.height, source.height * 1.3f);
    EXPECT_FLOAT_EQ(copy.x, source.x - source.width * 0.29999995f * 0.5f);
    EXPECT_FLOAT_EQ(copy.y, source.y - source.height * 0.29999995f * 0.5f);
    EXPECT_FALSE(a->isVisible());
    EXPECT_TRUE(widget->dragLayer().isVisible());
    EXPECT_EQ(events.take(), (std::vector<std::string>{"e_user_interaction {}", "event_element_down a"}));

    widget->elementTouchMoved(a, ofPoint());
    EXPECT_TRUE(events.take().empty()) << "no move beyond the epsilon, no drag event";
    widget->elementTouchMoved(a, ofPoint(1e-6f, 0.0f));
    EXPECT_EQ(events.take(), std::vector<std::string>{"event_element_drag a"});

    // A new touch ends the lift left over before it.
    lift(image(0, "b"));
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(widget->dragLayer().getChildren().size(), 1u);
    EXPECT_EQ(events.take(), (std::vector<std::string>{"event_element_drag null", "e_user_interaction {}",
                                                       "event_element_down b"}));
}

TEST_F(LandscapeDrag, AnOverlapAboveThirtyPercentMakesTheTargetAndOnlyWhileItLasts) {
    BaseElementImage* a = image(0, "a");
    BaseElementImage* beam = image(1, "beam");
    ASSERT_TRUE(a && beam);
    lift(a);
    struct Case {
        float share;
        bool target;
    };
    for (const Case& c : {Case{0.31f, true}, Case{0.29f, false}, Case{0.5f, true}, Case{0.05f, false}}) {
        cover(a, beam, c.share);
        EXPECT_FLOAT_EQ(beam->getTransform().getScale().x, c.target ? 1.3f : 1.0f) << c.share;
    }
    // Dropped onto an element of the other pane: the target comes first.
    const ofPoint end = cover(a, beam, 0.8f);
    widget->elementTouchEnded(a, end);
    EXPECT_EQ(widget->combined, std::vector<std::string>{"beam+a"});
    EXPECT_FLOAT_EQ(beam->getTransform().getScale().x, 1.0f);
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(dragImage(), nullptr);
    EXPECT_FALSE(widget->dragLayer().isVisible());
}

TEST_F(LandscapeDrag, ATapSelectsWithAWobbleAndASecondTapDeselects) {
    ElementEvents events;
    BaseElementImage* a = image(0, "a");
    tap(a);
    EXPECT_EQ(widget->selectedElement(), a);
    EXPECT_TRUE(a->isSelected());
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(widget->selectedSide(), 0);
    EXPECT_NE(std::find(events.log.begin(), events.log.end(), "event_element_selected a"), events.log.end());
    // 5 sin(10 pi t) degrees: a quarter swing after 50 ms.
    frames(*widget, 1, 50.0);
    EXPECT_NEAR(a->getTransform().getRotation(), 5.0f, 1e-3f);

    events.take();
    tap(a);
    EXPECT_EQ(widget->selectedElement(), nullptr);
    EXPECT_FALSE(a->isSelected());
    EXPECT_FLOAT_EQ(a->getTransform().getRotation(), 0.0f);
    EXPECT_TRUE(widget->combined.empty());
    EXPECT_NE(std::find(events.log.begin(), events.log.end(), "event_element_selected null"), events.log.end());

    tap(image(1, "beam"));
    EXPECT_EQ(widget->selectedSide(), 1);
}

TEST_F(LandscapeDrag, ATapWithASelectionCombinesSelectedFirstAndClearsIt) {
    tap(image(1, "beam"));
    tap(image(0, "b"));
    EXPECT_EQ(widget->combined, std::vector<std::string>{"beam+b"});
    EXPECT_EQ(widget->selectedElement(), nullptr);
    EXPECT_FALSE(image(1, "beam")->isSelected());
}

TEST_F(LandscapeDrag, ADropFarAwayWithoutATargetLeavesEverythingAsItWas) {
    BaseElementImage* a = image(0, "a");
    lift(a);
    const float width = liftedAt.width;
    const ofPoint end(-width, 0.0f, 0.0f);  // exactly one copy's width: no tap, and nothing there
    widget->elementTouchMoved(a, end);
    widget->elementTouchEnded(a, end);
    EXPECT_TRUE(widget->combined.empty());
    EXPECT_EQ(widget->selectedElement(), nullptr);
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(dragImage(), nullptr);
}

TEST_F(LandscapeDrag, GhostsLiftNothingAndOfferThemselvesForSale) {
    Game::ElementInfo* bRecord = world.game().visibleElements().at("b");
    bRecord->ghostTime = 1;
    BaseElementImage* b = image(0, "b");
    ElementEvents events;
    lift(b);
    EXPECT_EQ(dragImage(), nullptr);
    EXPECT_TRUE(b->isVisible());
    widget->elementTouchEnded(b, ofPoint(900.0f, 300.0f));
    EXPECT_EQ(widget->offered, std::vector<std::string>{"b"}) << "even after a long move";
    EXPECT_EQ(events.take(), std::vector<std::string>{"event_element_up null"});

    // Dropping an ordinary element onto a ghost offers the ghost.
    BaseElementImage* a = image(0, "a");
    lift(a);
    const ofPoint end = cover(a, b, 0.9f);
    widget->elementTouchEnded(a, end);
    EXPECT_EQ(widget->offered, (std::vector<std::string>{"b", "b"}));
    EXPECT_TRUE(widget->combined.empty());
}

TEST_F(LandscapeDrag, ASearchResultTappedOpensItsGroupAtOnceAndIsSelectedWhenIdle) {
    PaneControllerWidget* left = widget->paneAt(0);
    auto* page = dynamic_cast<LayoutAlphabetView*>(left->getLayout(&left->getSwitcher(), "search_panel"));
    ASSERT_NE(page, nullptr);
    AlphabetWidget* index = page->alphabet();
    ASSERT_NE(index, nullptr);
    Game::ElementInfo* gust = world.game().visibleElements().at("gust");
    index->elementSource = [gust]() { return Game::ElementRefMap{{"gust", gust}}; };
    widget->switchPage(0, "search_panel", "crossfade2");
    runUntilIdle(*widget);
    ASSERT_EQ(left->getCurrentPageName(), "search_panel");
    EXPECT_EQ(index->touchDelegate, widget.get()) << "the page hands its index to the game widget";
    index->refresh();
    ASSERT_EQ(index->getImages().size(), 1u);
    BaseElementImage* result = index->getImages().front();
    EXPECT_EQ(result->getDelegate(), index) << "the index passes its icons' touches on";
    result->setFrame(ofRectangle(40, 20, 100, 120));

    // Dragged onto the right pane's element, a result combines like any other.
    lift(result);
    const ofPoint end = cover(result, image(1, "beam"), 0.6f);
    widget->elementTouchEnded(result, end);
    EXPECT_EQ(widget->combined, std::vector<std::string>{"beam+gust"});

    tap(result);
    EXPECT_EQ(pane(0)->groupName(), "gamma");
    EXPECT_TRUE(pane(0)->isVisible());
    EXPECT_EQ(widget->selectedElement(), nullptr);
    runUntilIdle(*widget);
    EXPECT_EQ(left->getCurrentPageName(), "game");
    ASSERT_NE(widget->selectedElement(), nullptr);
    EXPECT_EQ(widget->selectedElement(), image(0, "gust"));
}

// Both panes show their index, each scrolled by its own amount (or not at
// all): a result dropped from one index onto a result of the other combines
// with it, the target first, wherever the lists stand.
TEST_F(LandscapeDrag, AResultDroppedOntoTheOtherIndexCombinesWithItHoweverFarEachIsScrolled) {
    const char* names[2] = {"gust", "dune"};
    AlphabetWidget* indexes[2] = {nullptr, nullptr};
    for (int side : {0, 1}) {
        PaneControllerWidget* controller = widget->paneAt(side);
        auto* page = dynamic_cast<LayoutAlphabetView*>(controller->getLayout(&controller->getSwitcher(), "search_panel"));
        ASSERT_NE(page, nullptr);
        indexes[side] = page->alphabet();
        ASSERT_NE(indexes[side], nullptr);
        Game::ElementInfo* record = world.game().visibleElements().at(names[side]);
        const std::string name = names[side];
        indexes[side]->elementSource = [name, record]() { return Game::ElementRefMap{{name, record}}; };
        widget->switchPage(side, "search_panel", "crossfade2");
        runUntilIdle(*widget);
        ASSERT_EQ(controller->getCurrentPageName(), "search_panel");
        indexes[side]->refresh();
        ASSERT_EQ(indexes[side]->getImages().size(), 1u);
    }
    // Where each result stands in its list's content, and how far each list
    // is scrolled: the result shows at its place minus the scroll.
    const struct {
        float leftScroll, rightScroll;
    } lists[] = {{0, 0}, {0, 200}, {150, 0}, {150, 200}};
    for (const auto& list : lists) {
        const float scrolls[2] = {list.leftScroll, list.rightScroll};
        for (int side : {0, 1}) {
            indexes[side]->getImages().front()->setFrame(ofRectangle(10, 60 + scrolls[side], 100, 120));
            indexes[side]->getContent()->setPosition(0, -scrolls[side]);
        }
        for (int from : {0, 1}) {
            widget->combined.clear();
            BaseElementImage* source = indexes[from]->getImages().front();
            BaseElementImage* onto = indexes[1 - from]->getImages().front();
            const std::string what = std::string("from side ") + std::to_string(from) + ", scrolled " +
                                     std::to_string(list.leftScroll) + " and " + std::to_string(list.rightScroll);
            lift(source);
            const ofPoint end = cover(source, onto, 0.8f);
            EXPECT_FLOAT_EQ(onto->getTransform().getScale().x, 1.3f) << what;
            widget->elementTouchEnded(source, end);
            EXPECT_EQ(widget->combined, std::vector<std::string>{onto->getElementName() + "+" + source->getElementName()})
                << what;
        }
    }
}

}  // namespace
