// The element icon of layout files, read from layout texts over the shipped
// element pictures: its attributes, elements taken from the message queue on
// each enter, the caption switched off, frames fixed by name, and its
// factory key.

#include "widgets/ElementWidget.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>

#include "core/FactoryRegistry.h"
#include "kit/ScopedRecordingBackend.h"
#include "app/widgets/ShippedElements.h"

namespace {

// Widgets are built from layout text the way a layout file would build them: the root tag is the
// factory key, and the element is then read as if it came from test.xml.
class ElementWidgetTest : public testing::Test {
protected:
    // The widget of a one-element layout text, made by its factory key.
    std::unique_ptr<ElementWidget> fromXml(const std::string& xml) {
        TiXmlDocument document;
        document.Parse(xml.c_str());
        // A text that fails to parse has no root. The factory is then asked for an empty key, and
        // the failed expectation names the text.
        EXPECT_NE(document.RootElement(), nullptr) << xml;
        std::unique_ptr<ElementWidget> widget(
            FactoryRegistry::create<ElementWidget>(document.RootElement() ? document.RootElement()->Value() : ""));
        if (widget) widget->loadFromXml("test.xml", document.RootElement());
        return widget;
    }

    // The recording backend is declared first, so it exists before the shipped element pictures
    // and is destroyed after them.
    ScopedRecordingBackend backend;
    ShippedElements elements;
};

}  // namespace

TEST_F(ElementWidgetTest, IsMadeByItsFactoryKeyAndReadsItsAttributes) {
    struct Case {
        const char* xml;
        const char* element;
        bool showName;
        const char* queueKey;
        int32_t state;
    };
    // With no attributes the widget has no element, shows its name, reads no queue and is solid.
    // The lowercase tag still finds the factory. show_name turns the name off only for "0", while
    // "2" keeps it on. Frame names are case sensitive, so "Ghost" and "" both give 0.
    const Case cases[] = {
        {R"(<ElementWidget/>)", "", true, "", kStateSolid},
        {R"(<ElementWidget element="fire" show_name="0" queue_key="SHOW" frame="final"/>)", "fire", false, "SHOW",
         kStateFinal},
        {R"(<elementwidget element="water" show_name="2" frame="solid"/>)", "water", true, "", kStateSolid},
        {R"(<ElementWidget frame="noPair"/>)", "", true, "", kStateNoPair},
        {R"(<ElementWidget frame="ghost"/>)", "", true, "", kStateGhost},
        {R"(<ElementWidget frame="transparency"/>)", "", true, "", kStateTransparency},
        {R"(<ElementWidget frame="Ghost"/>)", "", true, "", 0},
        {R"(<ElementWidget frame=""/>)", "", true, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        std::unique_ptr<ElementWidget> widget = fromXml(c.xml);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->getElementName(), c.element);
        EXPECT_EQ(widget->getShowName(), c.showName);
        EXPECT_EQ(widget->getQueueKey(), c.queueKey);
        EXPECT_EQ(widget->getDisplayState(), c.state);
        // Named in the file, not refreshed yet: no picture until entered.
        EXPECT_EQ(widget->getPictureLayer().image, nullptr);
    }
}

TEST_F(ElementWidgetTest, TakesTheNextQueuedElementOnEveryEnterAndKeepsTheLast) {
    std::unique_ptr<ElementWidget> widget = fromXml(R"(<ElementWidget element="fire" queue_key="SHOW_ELEMENT"/>)");
    // The queue holds water, an empty message and money under SHOW_ELEMENT. The enters show water,
    // then water again because the empty message is taken but changes nothing, then money, then
    // money again once the queue is empty.
    SimpleMessageQueue& queue = elements.environment.application.messageQueue;
    queue.addMessage("SHOW_ELEMENT", "water");
    queue.addMessage("SHOW_ELEMENT", "");
    queue.addMessage("SHOW_ELEMENT", "money");

    const char* const shown[] = {"water", "water", "money", "money"};
    for (const char* name : shown) {
        widget->enter();
        EXPECT_EQ(widget->getElementName(), name);
        // The picture rectangle and the caption follow the current name, taken from the shipped
        // manager and localization.
        EXPECT_EQ(widget->getPictureLayer().rect, elements.manager().imageFor(name).rect);
        EXPECT_EQ(widget->getCaptionText(), elements.localization->getText(name));
        widget->leave();
    }
    EXPECT_FALSE(queue.hasMessage("SHOW_ELEMENT"));

    // Without a key the queue is left alone.
    queue.addMessage("OTHER", "water");
    std::unique_ptr<ElementWidget> plain = fromXml(R"(<ElementWidget element="fire"/>)");
    plain->enter();
    EXPECT_EQ(plain->getElementName(), "fire");
    EXPECT_TRUE(queue.hasMessage("OTHER"));
}

TEST_F(ElementWidgetTest, ShowsNoCaptionWhenTheNameIsOff) {
    std::unique_ptr<ElementWidget> hidden = fromXml(R"(<ElementWidget element="fire" show_name="0"/>)");
    std::unique_ptr<ElementWidget> shown = fromXml(R"(<ElementWidget element="fire"/>)");
    hidden->enter();
    shown->enter();
    // show_name 0 leaves the caption without runs but still loads the picture.
    EXPECT_TRUE(hidden->getCaptionRuns().empty());
    EXPECT_FALSE(shown->getCaptionRuns().empty());
    EXPECT_NE(hidden->getPictureLayer().image, nullptr);
    for (ElementWidget* widget : {hidden.get(), shown.get()}) {
        backend->clearCommands();
        widget->draw();
        // Glyphs arrive as triangle commands, so any triangles mean a caption was drawn; the quad
        // count is the same with the name on or off.
        int glyphBatches = 0;
        int quads = 0;
        for (const GraphicsCommand& command : backend->commands()) {
            glyphBatches += command.kind == GraphicsCommandKind::Triangles;
            quads += command.kind == GraphicsCommandKind::Quad;
        }
        EXPECT_EQ(quads, 4) << widget->getShowName();  // shadow, frame, picture, overflow
        EXPECT_EQ(glyphBatches > 0, widget->getShowName());
    }
}

TEST_F(ElementWidgetTest, AFrameNamedInTheFileHoldsOnlyWithoutARecord) {
    std::unique_ptr<ElementWidget> widget = fromXml(R"(<ElementWidget element="fire" frame="ghost"/>)");
    widget->enter();
    // After enter, the ghost frame from the file is shown, using the manager's picture for the
    // ghost state.
    EXPECT_EQ(widget->getDisplayState(), kStateGhost);
    EXPECT_EQ(widget->getStateLayer().image, elements.manager().imageForState(kStateGhost).image);

    Game::ElementInfo fire;
    fire.name = "fire";
    // Giving the widget an element record overrides the file's frame: a record with only its name
    // set yields solid.
    widget->setElementInfo(&fire);
    EXPECT_EQ(widget->getDisplayState(), kStateSolid);
    EXPECT_EQ(widget->getStateLayer().image, elements.manager().imageForState(kStateSolid).image);

    // A name that is no state gives state 0, which has no frame: nothing is drawn.
    std::unique_ptr<ElementWidget> unknown = fromXml(R"(<ElementWidget element="fire" frame="golden"/>)");
    unknown->enter();
    EXPECT_EQ(unknown->getDisplayState(), 0);
    EXPECT_EQ(unknown->getStateLayer().image, nullptr);
    // Only commands from this one draw are inspected, because earlier widgets drew to the same
    // backend.
    backend->clearCommands();
    unknown->draw();
    for (const GraphicsCommand& command : backend->commands()) {
        EXPECT_NE(command.kind, GraphicsCommandKind::Quad);
        EXPECT_NE(command.kind, GraphicsCommandKind::Triangles);
    }
}

TEST(ElementState, IsParsedFromItsExactName) {
    struct Case {
        const char* name;
        int32_t state;
    };
    const Case cases[] = {{"solid", 2},  {"noPair", 3}, {"final", 4},       {"ghost", 5}, {"transparency", 7},
                          {"nopair", 0}, {"Solid", 0},  {"dublicate", 0},   {"", 0},      {"shadow", 0}};
    // parseElementState matches whole names with exact case: "nopair" and "Solid" give 0, and so
    // do unknown names and the empty string.
    for (const Case& c : cases) EXPECT_EQ(parseElementState(c.name), c.state) << c.name;
}

TEST(ElementWidget, ANamedWidgetShowsItsElementAtOnce) {
    ScopedRecordingBackend backend;
    ShippedElements elements;
    // Unlike the layout path, the constructor that takes a name loads the picture at once, names
    // the widget after the element and sets a 96 by 120 frame at the origin.
    ElementWidget widget("water");
    EXPECT_EQ(widget.getElementName(), "water");
    EXPECT_EQ(widget.getName(), "water");
    EXPECT_EQ(widget.getPictureLayer().rect, elements.manager().imageFor("water").rect);
    EXPECT_EQ(widget.getFrame(), ofRectangle(0, 0, 96, 120));
}
