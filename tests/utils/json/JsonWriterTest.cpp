#include "utils/json/JsonWriter.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>
#include <fstream>
#include <string>

#include "utils/json/JsonDocument.h"

namespace {

const char* const kPython = "/usr/bin/python3";

// Runs Python's json module over the text and returns what the script
// prints: the loaded value dumped again in canonical form, or the error.
std::string pythonCanonical(const std::string& text) {
    char dir[] = "/tmp/pk_json_writer_XXXXXX";
    if (!mkdtemp(dir)) return "mkdtemp failed";
    const std::string path = std::string(dir) + "/doc.json";
    std::ofstream(path, std::ios::binary) << text;
    const std::string command = std::string(kPython) +
                                " -c 'import json,sys; "
                                "print(json.dumps(json.load(open(sys.argv[1], encoding=\"utf-8\")), "
                                "sort_keys=True))' " +
                                path + " 2>&1";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0) out.append(buffer, n);
        pclose(pipe);
    }
    std::remove(path.c_str());
    rmdir(dir);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

TEST(JsonWriter, WritesTheOneLineAndMultiLineLayouts) {
    JsonDocument doc("{\"a\":1,\"b\":[2,3],\"c\":{}}");
    EXPECT_EQ("{ \"a\" : 1, \"b\" : [ 2, 3 ], \"c\" : {  } }", doc.write(""));
    EXPECT_EQ("{\n  \"a\" : 1,\n  \"b\" : [\n2,\n3\n  ],\n  \"c\" : {\n\n  }\n}", doc.write("\n"));

    JsonDocument nested("{\"o\":{\"p\":{\"q\":true}},\"list\":[{\"k\":null}]}");
    EXPECT_EQ("{\n  \"o\" : {\n    \"p\" : {\n      \"q\" : true\n    }\n  },\n"
              "  \"list\" : [\n{\n      \"k\" : null\n    }\n  ]\n}",
              nested.write("\n"));
    // In one line array elements still step the indent, which shows on the
    // names of the objects inside them.
    EXPECT_EQ("{ \"o\" : { \"p\" : { \"q\" : true } }, \"list\" : [ {   \"k\" : null } ] }",
              nested.write(""));
    // A value's own name is not written.
    EXPECT_EQ("{ \"q\" : true }", nested.child("o").child("p").write(""));
    EXPECT_EQ("true", nested.child("o").child("p").child("q").write(""));
}

TEST(JsonWriter, WritesEachKind) {
    JsonDocument doc("");
    doc.addChild("int64", JSON_INT64);
    doc.addChild("int", JSON_INT).setInt(-12);
    doc.addChild("empty", JSON_STRING);
    doc.addChild("bool", JSON_BOOL).setBool(true);
    doc.addChild("null", JSON_NULL);
    doc.addChild("float", JSON_FLOAT);
    EXPECT_EQ("{ \"int64\" :          0, \"int\" : -12, \"empty\" : \"\", \"bool\" : true, "
              "\"null\" : null, \"float\" : 0.000000 }",
              doc.write(""));

    JsonDocument parsed("[5, 00000000000005, 12345678901234, 0.1, 1e39]");
    // 64-bit integers (the second, by its length) are right-aligned in ten characters; JSON has no
    // infinity, so an overflowed float is written as null.
    EXPECT_EQ("[ 5,          5, 12345678901234, 0.100000, null ]", parsed.write(""));
    EXPECT_EQ("         5", parsed.root().at(1).write(""));
}

// The C library's printf is the reference for every number the writer prints.
TEST(JsonWriter, NumbersReadAsTheCLibraryPrintsThem) {
    std::mt19937_64 rng(5);
    char expected[128];
    std::vector<int32_t> ints = {0, 1, -1, 2147483647, -2147483647 - 1};
    std::vector<long long> longs = {5, -5, 1234567890, -123456789, 9223372036854775807LL, -9223372036854775807LL - 1};
    std::vector<std::string> floats = {"0.0", "-0.0", "1e-45", "-1e-40", "3.4028234e38", "0.1", "2.5", "0.0000005",
                                       "0.0000015", "-123456.789"};
    for (int i = 0; i < 300; ++i) {
        ints.push_back(static_cast<int32_t>(rng()));
        longs.push_back(static_cast<long long>(rng()) >> (rng() % 64));
        const uint32_t bits = static_cast<uint32_t>(rng());
        float value;
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value)) continue;
        // Written with an exponent, so that it is read as a float.
        std::snprintf(expected, sizeof(expected), "%.9e", double(value));
        floats.push_back(expected);
    }
    for (int32_t value : ints) {
        JsonDocument doc("[" + std::to_string(value) + "]");
        ASSERT_EQ(doc.root().at(0).type(), JSON_INT) << value;
        std::snprintf(expected, sizeof(expected), "%d", value);
        EXPECT_EQ(doc.root().at(0).write(""), expected);
    }
    for (long long value : longs) {
        // Padded with zeros to 20 digits the text is read as a 64-bit number.
        char text[64];
        const unsigned long long magnitude =
            value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
        std::snprintf(text, sizeof(text), "%s%020llu", value < 0 ? "-" : "", magnitude);
        JsonDocument doc(std::string("[") + text + "]");
        ASSERT_EQ(doc.root().at(0).type(), JSON_INT64) << text;
        std::snprintf(expected, sizeof(expected), "%10lld", value);
        EXPECT_EQ(doc.root().at(0).write(""), expected) << text;
    }
    for (const std::string& text : floats) {
        JsonDocument doc("[" + text + "]");
        ASSERT_EQ(doc.root().at(0).type(), JSON_FLOAT) << text;
        std::snprintf(expected, sizeof(expected), "%f", double(doc.root().at(0).asFloat()));
        EXPECT_EQ(doc.root().at(0).write(""), expected) << text;
    }
}

TEST(JsonWriter, EscapesWhatWouldBreakTheText) {
    JsonDocument doc("");
    const std::string tricky = "say \"hi\" \\ back\nline\ttab\r\b\f\x01\x1f end \xC3\xA9";
    doc.addChild("q\"uote\\", JSON_STRING).setString(tricky);
    doc.addChild("list", JSON_ARRAY).addChild("", JSON_STRING).setString("a\"b");
    EXPECT_EQ("{ \"q\\\"uote\\\\\" : \"say \\\"hi\\\" \\\\ back\\nline\\ttab\\r\\b\\f\\u0001\\u001f end "
              "\xC3\xA9\", \"list\" : [ \"a\\\"b\" ] }",
              doc.write(""));

    // Our own reader gets the same texts back.
    JsonDocument again(doc.write("\n"));
    EXPECT_EQ(tricky, again.child("q\"uote\\").asString());
    EXPECT_EQ("a\"b", again.child("list").at(0).asString());
}

TEST(JsonWriter, KeepsOddTreesValid) {
    // A parsed object can hold members without names and a built array
    // elements with names; the writer names the first "" and drops the second.
    JsonDocument unnamed("{null:null, \"a\" 1 2}");
    EXPECT_EQ("{ \"\" : null, \"\" : null, \"a\" : 1, \"\" : 2 }", unnamed.write(""));
    JsonDocument doc("[]");
    doc.root().addChild("named", JSON_INT).setInt(3);
    EXPECT_EQ("[ 3 ]", doc.write(""));
}

TEST(JsonWriter, DeepNestingDoesNotExhaustTheStack) {
    const int depth = 200000;
    std::string text = std::string(depth, '[') + std::string(depth, ']');
    JsonDocument doc(text);
    ASSERT_TRUE(doc.root().isValid());
    std::string written = doc.write("");
    EXPECT_EQ(size_t(depth) * 4, written.size());  // "[ " and " ]" per level
    EXPECT_EQ("[ [ [", written.substr(0, 5));
}

TEST(JsonWriter, DeepNestingGivesTextLinearInTheInput) {
    // 64 KB of nested arrays, and the same with an object at every level.
    const int depth = 32768;
    const std::string arrays = std::string(depth, '[') + std::string(depth, ']');
    std::string objects;
    for (int i = 0; i < depth; ++i) objects += "[{\"k\":";
    objects += "0";
    for (int i = 0; i < depth; ++i) objects += "}]";
    for (const std::string& text : {arrays, objects}) {
        JsonDocument doc(text);
        ASSERT_TRUE(doc.root().isValid());
        for (const char* newline : {"\n", ""}) {
            const std::string written = doc.write(newline);
            // At most the deepest indent (64 steps of two blanks) per line.
            EXPECT_LT(written.size(), text.size() * 140) << "newline: " << (*newline ? "yes" : "no");
            EXPECT_EQ(JsonDocument(written).write(""), doc.write("")) << "the data reads back unchanged";
        }
    }
    // The indent steps up to 64 levels and stays there.
    const std::string written = JsonDocument(arrays).write("\n");
    EXPECT_NE(written.find("\n" + std::string(128, ' ') + "]"), std::string::npos);
    EXPECT_EQ(written.find(std::string(129, ' ')), std::string::npos);
}

TEST(JsonWriter, OutputLoadsInPythonsJsonModule) {
    if (access(kPython, X_OK) != 0) GTEST_SKIP() << kPython << " is not installed";
    JsonDocument doc(
        "{\"name\":\"Fire \\\"&\\\" Water\",\"path\":\"C:\\\\x\\/y\",\"ctl\":\"\\u0001\\u001f\\t\","
        "\"utf\":\"\\u00e9\\ud83d\\ude00\",\"n\":-7,\"big\":12345678901234,\"f\":0.5,\"t\":true,"
        "\"z\":null,\"arr\":[1,[2,{\"k\":\"v\"}],{}],\"obj\":{\"inner\":[]}}");
    ASSERT_TRUE(doc.root().isValid()) << doc.errorMessage();
    // Expected: Python's own canonical dump of the same data, keys sorted, non-ASCII escaped.
    const std::string expected =
        "{\"arr\": [1, [2, {\"k\": \"v\"}], {}], \"big\": 12345678901234, \"ctl\": \"\\u0001\\u001f\\t\", "
        "\"f\": 0.5, \"n\": -7, \"name\": \"Fire \\\"&\\\" Water\", \"obj\": {\"inner\": []}, "
        "\"path\": \"C:\\\\x/y\", \"t\": true, \"utf\": \"\\u00e9\\ud83d\\ude00\", \"z\": null}";
    EXPECT_EQ(expected, pythonCanonical(doc.write("")));
    EXPECT_EQ(expected, pythonCanonical(doc.write("\n")));
    EXPECT_EQ(expected, pythonCanonical(doc.write("\r\n")));
}

}  // namespace
