/*
 * Checks that an EventParameter answers only the accessor that matches its kind and gives null or
 * an empty optional for every other one. Objects come back only as the exact pointer type they
 * were stored with, apart from const. A null object pointer makes a None parameter. A YEvent
 * builds its JSON parameter from its own text, and copies of it still point at that document.
 */
#include "core/Event.h"

#include <gtest/gtest.h>

#include "core/YEvent.h"
#include "utils/json/JsonDocument.h"

namespace {

using Kind = EventParameter::Kind;

// The virtual destructor makes Base polymorphic, so Derived and Base are distinct, related types
// for the exact-type checks below.
struct Base {
    virtual ~Base() = default;
};
struct Derived : Base {};

TEST(EventParameter, EachKindAnswersOnlyItsOwnQuestion) {
    JsonDocument document("{\"val\":0.5}");
    std::vector<std::string> texts{"play"};
    std::string text = "hint2";
    Derived object;

    struct Case {
        EventParameter parameter;
        Kind kind;
    } cases[] = {
        {EventParameter(), Kind::None},
        {EventParameter::fromJson(document), Kind::Json},
        {EventParameter::fromTexts(texts), Kind::TextList},
        {EventParameter::fromText(text), Kind::Text},
        {EventParameter::fromNumber(-3.5), Kind::Number},
        {EventParameter::fromObject(&object), Kind::Object},
    };
    for (const Case& c : cases) {
        const EventParameter& p = c.parameter;
        SCOPED_TRACE(static_cast<int>(c.kind));
        EXPECT_EQ(p.kind(), c.kind);
        EXPECT_EQ(p.asJson(), c.kind == Kind::Json ? &document : nullptr);
        EXPECT_EQ(p.asTexts(), c.kind == Kind::TextList ? &texts : nullptr);
        EXPECT_EQ(p.asText(), c.kind == Kind::Text ? &text : nullptr);
        EXPECT_EQ(p.asNumber().has_value(), c.kind == Kind::Number);
        EXPECT_EQ(p.asObject<Derived>(), c.kind == Kind::Object ? &object : nullptr);
        // A std::string request fails for every kind, even the Text case that holds a std::string,
        // because asObject answers only for the Object kind.
        EXPECT_EQ(p.asObject<std::string>(), nullptr);
    }
    EXPECT_EQ(EventParameter::fromNumber(-3.5).asNumber().value(), -3.5);
}

TEST(EventParameter, ObjectsAreHandedOutOnlyAsTheirOwnType) {
    Derived derived;
    const Derived& constant = derived;
    EventParameter sent = EventParameter::fromObject(&derived);
    EXPECT_EQ(sent.asObject<Derived>(), &derived);
    EXPECT_EQ(sent.asObject<const Derived>(), &derived);
    EXPECT_EQ(sent.asObject<Base>(), nullptr);  // a base is another type
    // Storing through a pointer to const still allows the object to be read back as non-const
    // Derived.
    EXPECT_EQ(EventParameter::fromObject(&constant).asObject<Derived>(), &derived);
    // The type recorded is the pointer's static type, Base here, not the object's dynamic type, so
    // Derived is refused.
    EXPECT_EQ(EventParameter::fromObject(static_cast<Base*>(&derived)).asObject<Derived>(), nullptr);

    Derived* none = nullptr;
    EXPECT_EQ(EventParameter::fromObject(none).kind(), Kind::None);
}

TEST(EventParameter, YEventCarriesItsOwnDocument) {
    YEvent event("e_any", nullptr, "{\"val\":1}");
    EXPECT_EQ(event.parameter.kind(), Kind::Json);
    EXPECT_EQ(event.parameter.asJson(), event.document());
    // A copy of the event still points at the document the YEvent owns.
    Event copy = event;
    EXPECT_EQ(copy.parameter.asJson(), event.document());
}

}  // namespace
