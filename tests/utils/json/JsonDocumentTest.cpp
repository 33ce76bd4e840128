/*
 * Checks JsonDocument from text to tree and back. The constructor parses the whole text, and a
 * refused text leaves no root but an error message, offset and line. JsonValue handles from
 * root(), child() and at() read the tree and carry it further through firstChild() and
 * nextSibling(). The same handles add and set nodes, and write() prints any subtree in either
 * layout. Most tests are tables whose every row is run through the same checks.
 */
#include "utils/json/JsonDocument.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Accepted texts, checked through the one-line writer so that one string
// shows kinds, names and order at once.
TEST(JsonDocument, AcceptsThePermissiveForms) {
    // A null written means the text must be refused; otherwise it is the one-line form the writer
    // must give.
    struct Case {
        const char* text;
        const char* written;
    };
    // The one-line writer puts two blanks inside empty braces, and floats get six decimals, so
    // "1e" reads as 1 and "2.E+1" as 20. A lone ";" is refused because the root must be an object
    // or an array.
    const Case cases[] = {
        {"", "{  }"},
        {"{}", "{  }"},
        {"{\"a\":1;\"b\"=2}", "{ \"a\" : 1, \"b\" : 2 }"},
        {"{\"a\" 1, \"b\" 2}", "{ \"a\" : 1, \"b\" : 2 }"},
        {"{\"a\" \"b\"}", "{ \"a\" : \"b\" }"},
        {"[1,,2,]", "[ 1, 2 ]"},
        {";", nullptr},
        {"[\"a\" \"b\"]", "[ \"a\", \"b\" ]"},
        {"[truefalse null]", "[ true, false, null ]"},
        {"[-5]", "[ -5 ]"},
        {"[-]", "[ 0 ]"},
        {"[007]", "[ 7 ]"},
        {"[1.5e2, 1e, 2.E+1, -0.25]", "[ 150.000000, 1.000000, 20.000000, -0.250000 ]"},
        {"{\"o\":{\"a\":[]},\"n\" :\r\n\t{}}  \n", "{ \"o\" : { \"a\" : [  ] }, \"n\" : {  } }"},
        {"{}\n  ", "{  }"},
        {"[\"unterminated\"", nullptr},
    };
    for (const Case& c : cases) {
        JsonDocument doc(c.text);
        if (!c.written) {
            EXPECT_FALSE(doc.root().isValid()) << c.text;
            continue;
        }
        // ASSERT rather than EXPECT, so that a refused row stops here instead of also comparing
        // the empty text written without a root.
        ASSERT_TRUE(doc.root().isValid()) << c.text << ": " << doc.errorMessage();
        EXPECT_STREQ("", doc.errorMessage());
        EXPECT_EQ(0, doc.errorLine());
        EXPECT_EQ(c.written, doc.write("")) << c.text;
    }
}

TEST(JsonDocument, RefusesWithMessageOffsetAndLine) {
    struct Case {
        std::string text;
        const char* message;
        int offset;
        int line;
    };
    const Case cases[] = {
        {" {}", "Unexpected character", 0, 1},
        {"\n{}", "Unexpected character", 0, 1},
        {"5", "Unexpected character", 0, 1},
        {"\"a\"", "Unexpected character", 0, 1},
        {"true", "Unexpected character", 0, 1},
        {"{}x", "Unexpected character", 2, 1},
        {"{}\n,", "Unexpected character", 3, 2},
        {"[1:2]", "Bad integer number", 1, 1},
        {"[\"a\":1]", "Unexpected character", 4, 1},
        {"{\"a\":1}{\"b\":2}", "Second root. Only one root allowed", 8, 1},
        {"[1}", "Mismatch closing brace/bracket", 2, 1},
        {"{]", "Mismatch closing brace/bracket", 1, 1},
        {"[]]", "Mismatch closing brace/bracket", 2, 1},
        {"[1", "Not all objects/arrays have been properly closed", 2, 1},
        {"{\"a\":[\n1,\n2}", "Mismatch closing brace/bracket", 11, 3},
        {"[tru]", "Unknown identifier", 1, 1},
        {"[nul]", "Unknown identifier", 1, 1},
        {"[\"\\x\"]", "Unrecognized escape sequence", 2, 1},
        {"[\"ab\\'\"]", "Unrecognized escape sequence", 2, 1},
        {"[\"ab\\u12\"]", "Bad unicode codepoint", 4, 1},
        {"[\"ab\\u12", "Bad unicode codepoint", 4, 1},
        {"[\"a\tb\"]", "Control characters not allowed in strings", 2, 1},
        {"[\"a\nb\"]", "Control characters not allowed in strings", 2, 1},
        {"[1x]", "Bad integer number", 1, 1},
        {"[--1]", "Bad integer number", 1, 1},
        {"[0x10]", "Bad integer number", 1, 1},
        {"[1.5x]", "Bad float number", 1, 1},
        {"[1.2.3]", "Bad float number", 1, 1},
        {"[1e5e]", "Bad float number", 1, 1},
        // A decoded \n escape is not a line of the source.
        {"[\"x\\ny\",\n tru]", "Unknown identifier", 10, 2},
        {"[\"x\\ny\", tru]", "Unknown identifier", 9, 1},
        {std::string("\0[]", 3), "Unexpected character", 0, 1},
    };
    for (const Case& c : cases) {
        JsonDocument doc(c.text);
        EXPECT_FALSE(doc.root().isValid()) << c.text;
        EXPECT_STREQ(c.message, doc.errorMessage()) << c.text;
        EXPECT_EQ(c.offset, doc.errorOffset()) << c.text;
        EXPECT_EQ(c.line, doc.errorLine()) << c.text;
        // Without a root every reader sees defaults and building does nothing.
        EXPECT_TRUE(doc.isEmpty());
        EXPECT_FALSE(doc.child("a").isValid());
        EXPECT_FALSE(doc.addChild("a", JSON_INT).isValid());
        // With no root even a write gives the empty text, unlike the text "", which parses to "{
        // }".
        EXPECT_EQ("", doc.write(""));
    }
}

TEST(JsonDocument, NumbersKeepTheirKind) {
    struct Case {
        const char* text;
        JsonType type;
        const char* asText;
    };
    // What picks 64 bits is the digit count as well as the value. Fourteen digits
    // ("00000000000005") give JSON_INT64, thirteen give JSON_INT. toString prints floats with
    // seven decimals, one more than the writer.
    const Case cases[] = {
        {"[2147483647]", JSON_INT, "2147483647"},
        {"[-2147483648]", JSON_INT, "-2147483648"},
        {"[0]", JSON_INT, "0"},
        {"[-0]", JSON_INT, "0"},
        // Values that do not fit 32 bits stay exact as 64-bit integers.
        {"[2147483648]", JSON_INT64, "2147483648"},
        {"[-2147483649]", JSON_INT64, "-2147483649"},
        {"[12345678901234]", JSON_INT64, "12345678901234"},
        // Long digit strings are 64-bit whatever their value.
        {"[00000000000005]", JSON_INT64, "5"},
        {"[0000000000005]", JSON_INT, "5"},
        {"[9223372036854775807]", JSON_INT64, "9223372036854775807"},
        {"[-9223372036854775808]", JSON_INT64, "-9223372036854775808"},
        {"[0.5]", JSON_FLOAT, "0.5000000"},
        {"[1E+2]", JSON_FLOAT, "100.0000000"},
        {"[25e-2]", JSON_FLOAT, "0.2500000"},
        {"[-.5]", JSON_FLOAT, "-0.5000000"},
    };
    for (const Case& c : cases) {
        JsonDocument doc(c.text);
        JsonValue v = doc.root().at(0);
        EXPECT_EQ(c.type, v.type()) << c.text;
        EXPECT_EQ(c.asText, v.toString("?")) << c.text;
    }
}

TEST(JsonDocument, IntegersBeyondSixtyFourBitsBecomeFloats) {
    // The first value is one past the largest 64-bit integer, so it becomes a float. 1e39 and
    // -1e39 pass the 32-bit float range and give infinities, and 1e-50 underflows to zero.
    JsonDocument doc("[9223372036854775808, -100000000000000000000, 1e39, -1e39, 1e-50]");
    JsonValue root = doc.root();
    EXPECT_EQ(JSON_FLOAT, root.at(0).type());
    // EXPECT_FLOAT_EQ allows a few units in the last place, so the rounded literal matches the
    // nearest float to 2^63.
    EXPECT_FLOAT_EQ(9.223372e18f, root.at(0).asFloat());
    EXPECT_FLOAT_EQ(-1e20f, root.at(1).asFloat());
    EXPECT_TRUE(std::isinf(root.at(2).asFloat()) && root.at(2).asFloat() > 0);
    EXPECT_TRUE(std::isinf(root.at(3).asFloat()) && root.at(3).asFloat() < 0);
    EXPECT_EQ(0.0f, root.at(4).asFloat());
}

TEST(JsonDocument, DecodesEscapesToUtf8) {
    struct Case {
        const char* text;
        const char* decoded;
    };
    const Case cases[] = {
        {"[\"\\u00e9\"]", "\xC3\xA9"},
        {"[\"\\u00E9x\"]", "\xC3\xA9x"},
        {"[\"\\u0041\"]", "A"},
        {"[\"\\u20ac\"]", "\xE2\x82\xAC"},
        {"[\"\\\"\\/\\\\\\b\\f\\n\\r\\t\"]", "\"/\\\b\f\n\r\t"},
        // A surrogate pair is one four-byte character.
        {"[\"\\ud83d\\ude00\"]", "\xF0\x9F\x98\x80"},
        {"[\"\\uD834\\uDD1E!\"]", "\xF0\x9D\x84\x9E!"},
        // A half without its partner cannot be encoded; it reads as U+FFFD.
        {"[\"\\ud800\"]", "\xEF\xBF\xBD"},
        {"[\"\\ud800x\"]", "\xEF\xBF\xBDx"},
        {"[\"\\udc00\\ud800\"]", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"[\"\\ud800\\u0041\"]", "\xEF\xBF\xBD" "A"},
        {"[\"caf\xC3\xA9 \xF0\x9F\x98\x80\"]", "caf\xC3\xA9 \xF0\x9F\x98\x80"},
        {"[\"\"]", ""},
    };
    for (const Case& c : cases) {
        JsonDocument doc(c.text);
        JsonValue v = doc.root().at(0);
        EXPECT_EQ(JSON_STRING, v.type()) << c.text;
        EXPECT_EQ(c.decoded, v.asString()) << c.text;
    }
    // Names are decoded like values, so lookups must use the decoded bytes.
    JsonDocument names("{\"k\\u00e9y\":1,\"a\\\"b\":2}");
    EXPECT_EQ(1, names.child("k\xC3\xA9y").asInt());
    EXPECT_EQ(2, names.child("a\"b").asInt());
}

TEST(JsonDocument, WalksChildrenInDocumentOrder) {
    // Both "a" members are kept as separate nodes, so there are five children.
    JsonDocument doc("{\"a\":1,\"b\":[10,20,30],\"a\":2,\"\":3,\"c\":{\"d\":true}}");
    EXPECT_FALSE(doc.isEmpty());
    EXPECT_EQ(5, doc.root().childCount());
    EXPECT_EQ(1, doc.child("a").asInt());  // the first of two wins
    EXPECT_EQ(3, doc.child("").asInt());   // a parsed "" is a name
    EXPECT_TRUE(doc.child("c").child("d").asBool());
    EXPECT_FALSE(doc.child("zz").isValid());
    EXPECT_FALSE(doc.child("zz").child("d").isValid());

    std::string names;
    // The walk shows every child, duplicates and the empty name included, in source order.
    for (JsonValue v = doc.root().firstChild(); v.isValid(); v = v.nextSibling()) names += v.key() + ",";
    EXPECT_EQ("a,b,a,,c,", names);

    JsonValue b = doc.child("b");
    EXPECT_EQ(3, b.childCount());
    EXPECT_EQ(20, b.at(1).asInt());
    EXPECT_FALSE(b.at(3).isValid());
    EXPECT_FALSE(b.at(-1).isValid());
    EXPECT_EQ("", b.at(0).name());  // array elements have no name
    EXPECT_FALSE(b.child("").isValid());  // and unnamed children never match
    // The root here is an object, so index lookup finds nothing even though it has children.
    EXPECT_FALSE(doc.root().at(0).isValid());  // at() is for arrays only

    // A name still pending when its object closes goes to the next value.
    JsonDocument pending("[{\"a\"},1]");
    // The 1 after the object takes the pending name "a", and the object is left with no children.
    EXPECT_EQ("a", pending.root().at(1).name());
    EXPECT_EQ(0, pending.root().at(0).childCount());
}

// Lookups by index remember where they ended; whatever order they come in,
// and with children appended between them, each finds what the walk from
// the first child finds.
TEST(JsonDocument, ListsAreReachedByIndexInAnyOrderAndAsTheyGrow) {
    JsonDocument doc("{\"list\":[0,1,2,3,4,5,6,7]}");
    JsonValue list = doc.child("list");
    // A linear walk from the first child gives the reference node for an in-range index.
    // Out-of-range rows compare with nullptr directly.
    const auto byWalk = [&](int index) {
        JsonValue v = list.firstChild();
        for (int i = 0; i < index && v.isValid(); ++i) v = v.nextSibling();
        return v.node();
    };
    // The first row walks forward, repeats 7 and runs one past the end. The second walks backward
    // to -1. The third jumps about and repeats 3 and 0, so the remembered position is approached
    // from both sides and reused in place.
    const int orders[][10] = {
        {0, 1, 2, 3, 4, 5, 6, 7, 7, 8},
        {7, 6, 5, 4, 3, 2, 1, 0, -1, 8},
        {3, 3, 0, 7, 2, 5, 1, 6, 4, 0},
    };
    for (const auto& order : orders) {
        for (int index : order) {
            EXPECT_EQ(list.at(index).node(), index >= 0 && index < 8 ? byWalk(index) : nullptr) << index;
        }
    }
    EXPECT_EQ(8, list.childCount());
    // Leaves the remembered position on the last child, so the appended children must be found
    // beyond where it stood.
    list.at(7);
    list.addChild("", JSON_INT).setInt(8);
    list.addChild("", JSON_INT).setInt(9);
    EXPECT_EQ(10, list.childCount());
    EXPECT_EQ(9, list.at(9).asInt());
    EXPECT_EQ(byWalk(8), list.at(8).node());
    EXPECT_FALSE(list.at(10).isValid());
}

TEST(JsonDocument, AccessorsGiveTheirDefaultsForOtherKinds) {
    JsonDocument doc(
        "{\"i\":7,\"l\":12345678901234,\"f\":2.9,\"g\":-2.9,\"big\":3e9,\"s\":\"txt\",\"t\":true,"
        "\"n\":null,\"o\":{},\"a\":[]}");
    struct Case {
        const char* key;
        int asInt;
        int asIntOr;
        float asFloat;
        bool asBool;
        const char* toString;
    };
    // asInt truncates floats toward zero (2.9 gives 2, -2.9 gives -2) and clamps 3e9 to the
    // largest int. A 64-bit integer gives 0, or the asIntOr default. Floats print through float
    // precision, so 2.9 shows as 2.9000001.
    const Case cases[] = {
        {"i", 7, 7, 7.0f, false, "7"},
        {"l", 0, -1, 0.0f, false, "12345678901234"},
        {"f", 2, 2, 2.9f, false, "2.9000001"},
        {"g", -2, -2, -2.9f, false, "-2.9000001"},
        {"big", 2147483647, 2147483647, 3e9f, false, "3000000000.0000000"},
        {"s", 0, -1, 0.0f, false, "txt"},
        {"t", 0, -1, 0.0f, true, "true"},
        {"n", 0, -1, 0.0f, false, "null"},
        {"o", 0, -1, 0.0f, false, "dflt"},
        {"a", 0, -1, 0.0f, false, "dflt"},
        {"missing", 0, -1, 0.0f, false, "dflt"},
    };
    for (const Case& c : cases) {
        JsonValue v = doc.child(c.key);
        EXPECT_EQ(c.asInt, v.asInt()) << c.key;
        EXPECT_EQ(c.asIntOr, v.asIntOr(-1)) << c.key;
        EXPECT_FLOAT_EQ(c.asFloat, v.asFloat()) << c.key;
        EXPECT_EQ(c.asBool, v.asBool()) << c.key;
        EXPECT_EQ(c.toString, v.toString("dflt")) << c.key;
    }
    EXPECT_FLOAT_EQ(4.5f, doc.child("s").asFloatOr(4.5f));
    EXPECT_TRUE(doc.child("s").asBoolOr(true));
    EXPECT_FALSE(doc.child("missing").asBoolOr(false));
    EXPECT_EQ("", doc.child("missing").asString());
    // asString gives a bool's literal text rather than the empty default.
    EXPECT_EQ("false", JsonDocument("[false]").root().at(0).asString());
}

TEST(JsonDocument, BuildsTreesThroughHandles) {
    JsonDocument doc("");
    EXPECT_TRUE(doc.isEmpty());

    JsonValue x = doc.addChild("x", JSON_STRING);
    // Adding a name that already exists returns the existing node, and the kind passed in is
    // ignored.
    EXPECT_EQ(x.node(), doc.addChild("x", JSON_INT).node());  // same node, kind unchanged
    EXPECT_EQ(JSON_STRING, doc.child("x").type());
    EXPECT_FALSE(doc.isEmpty());

    x.setString("hello");
    x.setInt(5);  // not an int node: ignored
    EXPECT_EQ("hello", doc.child("x").asString());
    x.setString("");
    // An empty string value falls back to toString's default, while asString still gives "".
    EXPECT_EQ("d", x.toString("d"));
    EXPECT_EQ("", x.asString());

    JsonValue list = doc.addChild("list", JSON_ARRAY);
    JsonValue first = list.addChild("", JSON_INT);
    JsonValue second = list.addChild("", JSON_INT);
    EXPECT_NE(first.node(), second.node());
    first.setInt(-4);
    EXPECT_EQ(0, second.asInt());  // new nodes start at zero
    EXPECT_EQ(2, list.childCount());
    EXPECT_EQ(-4, list.at(0).asInt());

    JsonValue flag = doc.addChild("flag", JSON_BOOL);
    EXPECT_FALSE(flag.asBool());
    flag.setBool(true);
    flag.setString("no");  // not a string node: ignored
    EXPECT_TRUE(doc.child("flag").asBool());

    // A copied name outlives the caller's text.
    {
        std::string name = "temporary";
        // The name is copied into the document, so the lookup below works after the caller's
        // string is gone.
        doc.addChild(name, JSON_NULL);
    }
    EXPECT_EQ(JSON_NULL, doc.child("temporary").type());
    EXPECT_TRUE(doc.child("temporary").isValid());

    // An empty handle builds nothing.
    JsonValue none = doc.child("nothing");
    EXPECT_FALSE(none.addChild("a", JSON_INT).isValid());

    // Members are written in the order they were added, with the values as last set.
    EXPECT_EQ("{ \"x\" : \"\", \"list\" : [ -4, 0 ], \"flag\" : true, \"temporary\" : null }",
              doc.write(""));
}

TEST(JsonDocument, ManyNodesSpanSeveralBlocks) {
    std::string text = "[";
    // Each round adds a number and a string with a trailing comma, giving 10000 elements. The
    // permissive reader accepts the final comma before "]".
    for (int i = 0; i < 5000; ++i) text += std::to_string(i) + ",\"s" + std::to_string(i) + "\",";
    text += "]";
    JsonDocument doc(text);
    ASSERT_EQ(10000, doc.root().childCount());
    EXPECT_EQ(4999, doc.root().at(9998).asInt());
    EXPECT_EQ("s4999", doc.root().at(9999).asString());
    JsonValue extra = doc.root().addChild("", JSON_STRING);
    extra.setString(std::string(5000, 'z'));  // larger than a block
    EXPECT_EQ(5000u, doc.root().at(10000).asString().size());
}

}  // namespace
