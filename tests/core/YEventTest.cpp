/*
 * Covers events whose parameter is a parsed JSON document owned by the event. Empty text gives an
 * empty object, and broken text gives a document with an invalid root rather than a null one.
 * readList appends one event per Event child with a non-empty id, named after the id and carrying
 * the given sender; for a null element it leaves the list alone. sendReactionFailedEvent delivers
 * its JSON to listeners and returns whether one consumed it.
 */
#include "core/YEvent.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include "core/EventManager.h"

namespace {

TEST(YEvent, OwnsTheParsedDocumentAsItsParameter) {
    int sender = 0;
    YEvent event("e_named", &sender, "{\"cmd\":\"play\",\"force\":true}");
    EXPECT_EQ("e_named", event.name);
    EXPECT_EQ(&sender, event.sender);
    // The parameter's JSON pointer is the event's own document, not a separate copy.
    ASSERT_EQ(event.document(), event.parameter.asJson());
    JsonDocument* doc = event.parameter.asJson();
    EXPECT_EQ("play", doc->child("cmd").asString());
    EXPECT_TRUE(doc->child("force").asBool());

    YEvent empty("e_empty", nullptr, "");
    ASSERT_NE(nullptr, empty.document());
    EXPECT_EQ(JSON_OBJECT, empty.document()->root().type());
    EXPECT_TRUE(empty.document()->isEmpty());

    YEvent broken("e_broken", nullptr, "{\"a\":");
    ASSERT_NE(nullptr, broken.document());
    EXPECT_FALSE(broken.document()->root().isValid());
}

TEST(YEvent, ReadListTakesEventChildrenWithAnId) {
    TiXmlDocument xml;
    xml.Parse(
        "<Widget>"
        "<Event id=\"a\">{\"n\":1}</Event>"
        "<Event id=\"\">{\"n\":2}</Event>"
        "<Other id=\"x\">{}</Other>"
        "<Event>{\"n\":3}</Event>"
        "<Event id=\"b\"/>"
        "</Widget>");
    ASSERT_FALSE(xml.Error());
    int sender = 0;
    std::vector<std::unique_ptr<YEvent>> list;
    list.push_back(std::make_unique<YEvent>("kept", nullptr, ""));
    // Of the five children, the empty id, the Other element and the id-less Event are skipped; the
    // event already in the list stays ahead of the new ones.
    YEvent::readList(xml.RootElement(), list, &sender);
    ASSERT_EQ(3u, list.size());
    EXPECT_EQ("kept", list[0]->name);
    EXPECT_EQ("a", list[1]->name);
    EXPECT_EQ(1, list[1]->document()->child("n").asInt());
    EXPECT_EQ(&sender, list[1]->sender);
    EXPECT_EQ("b", list[2]->name);
    // An Event element with no text yields an empty document.
    EXPECT_TRUE(list[2]->document()->isEmpty());

    YEvent::readList(nullptr, list, &sender);
    EXPECT_EQ(3u, list.size());
}

TEST(YEvent, ReactionFailedEventCarriesItsText) {
    struct Listener : EventListener {
        ~Listener() override { EventManager::instance()->removeListener(this); }
        bool onEvent(Event* event) override {
            auto* y = dynamic_cast<YEvent*>(event);
            if (y) element1 = y->document()->child("element1").asString();
            sender = event->sender;
            return consume;
        }
        std::string element1;
        void* sender = nullptr;
        bool consume = true;
    } listener;
    EventManager::instance()->addListener(event_element_reaction_failed, &listener);
    int screen = 0;
    EXPECT_TRUE(sendReactionFailedEvent(
        &screen, "{\"aspect\":\"portrait\",\"element1\":\"fire\",\"element2\":\"water\"}"));
    EXPECT_EQ("fire", listener.element1);
    EXPECT_EQ(&screen, listener.sender);
    listener.consume = false;
    // With consume false the send returns false, and element1 reads "" from the "{}" document.
    EXPECT_FALSE(sendReactionFailedEvent(&screen, "{}"));
    EXPECT_EQ("", listener.element1);
}

}  // namespace
