/*
 * Tests the CSV reader by feeding it text and comparing the rows it builds, rendered through show,
 * with expected tables. Cases cover quoting and line-end rules, out-of-range lookups, reuse of one
 * parser across parses, a custom separator and quote, agreement with tables written by a Python
 * script run through std::system, and loading through MemoryResources. A failed load must empty
 * the table and log exactly one line naming the path.
 */
#include "utils/CSVParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "utils/MemoryResources.h"

namespace {

// Opens in binary mode so CR bytes reach the parser unchanged, then copies the whole stream buffer
// into one string.
std::string readFileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

using Rows = std::vector<std::vector<std::string>>;

// Copies the rows out before the local parser goes out of scope.
Rows parseRows(const std::string& text)
{
    CSVParser parser;
    parser.parse(text);
    return parser.table()->rows();
}

// Renders each row as [cell|cell], so an empty row shows as [] while no rows at all show as the
// empty string, which keeps {} and {{}} apart in a failure message.
std::string show(const Rows& rows)
{
    std::string out;
    for (const auto& row : rows) {
        out += "[";
        for (size_t i = 0; i < row.size(); ++i)
            out += (i ? "|" : "") + row[i];
        out += "]";
    }
    return out;
}

TEST(CSVParser, ReadsTheRulesOfTheTwoStateReader)
{
    struct Case {
        const char* text;
        Rows rows;
    };
    // A trailing separator adds no empty cell ("a," gives one cell). Leading blanks and tabs are
    // dropped but trailing ones kept, and a CR outside quotes vanishes. A single leading line end
    // is skipped but a second gives an empty row, a trailing line end leaves one empty row, and an
    // unclosed quote runs to the end of the text.
    const Case cases[] = {
        {"a,b\nc", {{"a", "b"}, {"c"}}},
        {"a,,b", {{"a", "", "b"}}},
        {",a", {{"", "a"}}},
        {"a,", {{"a"}}},
        {" a , b", {{"a ", "b"}}},
        {"\"x,y\",\"say \"\"hi\"\"\"", {{"x,y", "say \"hi\""}}},
        {"a\r\nb\r\n", {{"a"}, {"b"}, {}}},
        {"\n\na", {{}, {"a"}}},
        {"\na", {{"a"}}},
        {"\"open", {{"open"}}},
        {"\"\"", {{""}}},
        {"ab\"c,d\"", {{"abc,d"}}},
        {"\"q\" tail,x", {{"q tail", "x"}}},
        {"\"line\nbreak\",z", {{"line\nbreak", "z"}}},
        {"\"cr\r\nlf\"", {{"cr\nlf"}}},
        {"a\rb", {{"ab"}}},
        {"a\n\nb", {{"a"}, {}, {"b"}}},
        {"\t x\t", {{"x\t"}}},
        {"caf\xc3\xa9,\xe2\x82\xac", {{"caf\xc3\xa9", "\xe2\x82\xac"}}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(show(parseRows(c.text)), show(c.rows)) << "text: " << c.text;
}

// The parser starts with no table. cell() answers the empty string for any row or column it lacks,
// negatives included; columnCount is the widest row, 3 here, while cellCount counts one row's
// cells.
TEST(CSVParser, AnswersOutOfRangeLookupsWithEmptyValues)
{
    CSVParser parser;
    EXPECT_EQ(parser.table(), nullptr);
    EXPECT_EQ(parser.cell(0, 0), "");

    parser.parse("a,b,c\nd");
    CSVTable* table = parser.table();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->cellCount(1), 1);
    EXPECT_EQ(table->cellCount(5), 0);
    EXPECT_EQ(table->cellCount(-1), 0);
    EXPECT_EQ(table->columnCount(), 3);
    EXPECT_EQ(parser.cell(0, 2), "c");
    EXPECT_EQ(parser.cell(1, 2), "");
    EXPECT_EQ(parser.cell(-1, 0), "");
    EXPECT_EQ(parser.cell(0, -1), "");

    // Parsing empty text still builds a table, just with no rows, so table() is no longer null.
    parser.parse("");
    EXPECT_EQ(parser.table()->rowCount(), 0);
    EXPECT_EQ(parser.table()->columnCount(), 0);
    EXPECT_EQ(parser.cell(0, 0), "");
}

TEST(CSVParser, EachParseReplacesTheRowsAndTheColumnCount)
{
    CSVParser parser;
    // This unclosed quote swallows the rest of the text; the next parse must inherit none of its
    // rows, its open quote or its column count.
    parser.parse("\"unclosed,1,2");
    parser.parse("x,y\nz");
    EXPECT_EQ(show(parser.table()->rows()), "[x|y][z]");
    EXPECT_EQ(parser.table()->columnCount(), 2);
    parser.parse("1,2,3,4");
    EXPECT_EQ(parser.table()->columnCount(), 4);
}

// With ';' as separator and a single quote as quote, a doubled quote stands for one, and double
// quotes become plain characters.
TEST(CSVParser, HonoursItsOwnSeparatorAndQuote)
{
    CSVParser parser(';', '\'');
    parser.parse("a;'b;c';'it''s'\n\"x\",y");
    EXPECT_EQ(show(parser.table()->rows()), "[a|b;c|it's][\"x\",y]");
}

// Turns each pair of hex digits into one byte; a trailing odd digit is ignored.
std::string hexDecode(const std::string& hex)
{
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::strtoul(hex.substr(i, 2).c_str(), nullptr, 16));
    return out;
}

// Reads the expected table: one row per line and whitespace between cells. Each cell is written in
// hex so any byte survives, and '-' stands for an empty cell, so an empty line gives an empty row.
Rows readExpectedRows(const std::string& path)
{
    Rows rows;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> row;
        std::istringstream cells(line);
        std::string cell;
        while (cells >> cell)
            row.push_back(cell == "-" ? std::string() : hexDecode(cell));
        rows.push_back(row);
    }
    return rows;
}

TEST(CSVParser, AgreesWithPythonsCsvModuleOnTablesItWrites)
{
    // mkdtemp replaces the X's with a unique name and creates the folder.
    char folder[] = "/tmp/csv_oracle_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    // PK_TESTS_DIR is a string literal joined to the script path by literal concatenation; the
    // script gets the folder and must exit with status 0.
    std::string command = std::string("/usr/bin/python3 ") + PK_TESTS_DIR "/utils/fixtures/csv_oracle.py " + folder;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    // Each dialect leaves a .csv and a .rows file in the folder; more than four rows are required
    // so a near-empty output cannot pass.
    for (const char* dialect : {"minimal_crlf", "minimal_lf", "all_crlf"}) {
        std::string base = std::string(folder) + "/" + dialect;
        Rows expected = readExpectedRows(base + ".rows");
        ASSERT_GT(expected.size(), 4u) << dialect;
        // Python ends every row with a line end, which leaves one empty row.
        expected.emplace_back();
        EXPECT_EQ(show(parseRows(readFileText(base + ".csv"))), show(expected)) << dialect;
        std::remove((base + ".csv").c_str());
        std::remove((base + ".rows").c_str());
    }
    rmdir(folder);
}

TEST(CSVParser, ReadsShippedFilesAndRefusesBrokenOnes)
{
    MemoryResources files;
    files["good.csv"] = "water,fire\r\nsteam\r\n";
    files["open.csv"] = "a,b\n\"never closed,c\nd\n";

    CSVParser parser;
    EXPECT_TRUE(parser.parseFile("good.csv"));
    EXPECT_EQ(show(parser.table()->rows()), "[water|fire][steam][]");

    for (const char* path : {"missing.csv", "open.csv"}) {
        // Parsing something first shows that a failed load clears the previous table instead of
        // leaving it in place.
        parser.parse("left,over");
        testing::internal::CaptureStdout();
        EXPECT_FALSE(parser.parseFile(path)) << path;
        std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(parser.table()->rowCount(), 0) << path;
        EXPECT_NE(log.find(path), std::string::npos) << log;
        // Each failure logs exactly one line.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    }
}

} // namespace
