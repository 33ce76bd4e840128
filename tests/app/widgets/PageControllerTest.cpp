// The page controller: which page its first enter shows with and without a
// start page, the events that change the page and those that change nothing,
// and what a later enter shows with and without "reset".

#include "widgets/PageController.h"

#include <gtest/gtest.h>

#include "app/ShellCreators.h"
#include "ui/FactoryKeysEnvironment.h"
#include "widgets/WidgetsWorld.h"

namespace {

const testing::Environment* const s_keys = enterFactoryKeys(FactoryKeysEnvironment::ApplicationKeys, &addShellFactoryOffers);

// Pages "", "one", "two" (with a grandchild "deep") and "three".
std::unique_ptr<PageController> pages(const std::string& attributes) {
    return widgetFromLayout<PageController>("<PageController event=\"pick\" " + attributes + R"(>
        <Widget/>
        <Widget name="one"/>
        <Widget name="two"><Widget name="deep"/></Widget>
        <Widget name="three"/>
    </PageController>)");
}

// The names of the visible children, "-" for the unnamed one.
std::string shown(PageController& controller) {
    std::string names;
    for (Widget* child : controller.getChildren())
        if (child->isVisible()) names += (names.empty() ? "" : ",") + (child->getName().empty() ? "-" : child->getName());
    return names;
}

void pick(const std::vector<std::string>& texts) {
    Event event("pick", nullptr, EventParameter::fromTexts(texts));
    EventManager::instance()->sendEvent(&event);
}

}  // namespace

TEST(PageController, TheFirstEnterShowsTheStartPageOrTheFirstNamedChild) {
    struct Case {
        const char* attributes;
        const char* start;
        const char* shown;
    };
    const Case cases[] = {
        {"", "one", "one"},
        {"reset=\"1\"", "one", "one"},
        {"start=\"three\"", "three", "three"},  // shown at once, not only after an event
        {"start=\"three\" reset=\"1\"", "three", "three"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        std::unique_ptr<PageController> controller = pages(c.attributes);
        controller->enter();
        EXPECT_EQ(controller->getStart(), c.start);
        EXPECT_EQ(controller->getCurrent(), c.start);
        EXPECT_EQ(shown(*controller), c.shown);
        controller->willDisappear();
    }
}

TEST(PageController, AnEventWithAListOfTextsPicksADirectChildAndNothingElseChangesThePage) {
    std::unique_ptr<PageController> controller = pages("");
    controller->enter();
    pick({"two", "ignored"});
    EXPECT_EQ(shown(*controller), "two");

    pick({"deep"});     // not a direct child
    pick({"two"});      // the current page
    pick({"missing"});
    pick({""});
    pick({});
    sendEventByName("pick", nullptr);
    const std::string text = "three";
    sendEventByName("pick", nullptr, EventParameter::fromText(text));  // a text, not a list
    const std::vector<std::string> otherEvent{"three"};
    sendEventByName("other", nullptr, EventParameter::fromTexts(otherEvent));
    EXPECT_EQ(shown(*controller), "two");
    EXPECT_EQ(controller->getCurrent(), "two");

    controller->willDisappear();
    pick({"three"});
    EXPECT_EQ(shown(*controller), "two") << "deaf after leaving";
}

TEST(PageController, ALaterEnterKeepsThePickedPageUnlessReset) {
    for (const char* attributes : {"", "reset=\"1\""}) {
        SCOPED_TRACE(attributes);
        std::unique_ptr<PageController> controller = pages(attributes);
        controller->enter();
        pick({"three"});
        controller->willDisappear();
        controller->enter();
        EXPECT_EQ(shown(*controller), std::string(attributes).empty() ? "three" : "one");
        controller->willDisappear();
    }
}
