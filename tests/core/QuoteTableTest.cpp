/*
 * Tests QuoteTable, which reads comma-separated quote and message rows through the installed
 * device into lists keyed by name. It also gathers each character it reads into a glyph set and
 * draws entries at random. Each test gets a fresh ScriptableDevice whose in-memory files serve as
 * the language folder. SetUp seeds the random generator with 7, so the random draws repeat from
 * run to run. The last test checks loading against Python's csv reader run over the shipped data
 * files of two languages.
 */
#include "core/QuoteTable.h"

#include "core/ScriptableDevice.h"
#include "utils/ShellOutput.h"
#include "utils/Random15.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include <gtest/gtest.h>

namespace {

// Every file planted by put and named by path sits under this prefix; the table sees it only as a
// path string handed to the device.
const char kFolder[] = "/res/localization/EN";

class QuoteTableTest : public testing::Test {
protected:
    void SetUp() override { srand15(7); }
    void put(const std::string& name, const std::string& text) { (*device).files[std::string(kFolder) + "/" + name] = text; }
    std::string path(const std::string& name) const { return std::string(kFolder) + "/" + name; }

    // Members are built in declaration order, so the device is installed before table exists and
    // removed only after table is destroyed.
    ScriptableDevice::Install device;
    QuoteTable table;
    // Collects the glyphs found by every load in a test; checks look up single members.
    std::set<std::string> glyphs;
};

TEST_F(QuoteTableTest, QuoteRowsNeedTwoCellsAndTurnBackslashNIntoLineBreaks) {
    // The rows cover a quoted cell holding a comma, a row without an author, a one-cell row,
    // literal backslash-n sequences in the text and the author, a repeated key, and an empty key.
    put("quotes.txt",
        "Fire,\"Hot, bright\",Heraclitus\n"
        "Water,Flows\n"
        "Lonely\n"
        "Air,Line one\\nline two,Au\\nthor\n"
        "Fire,Burns,Anon\n"
        ",Generic,Nobody\n");
    ASSERT_TRUE(table.loadQuotes(path("quotes.txt"), glyphs, false));

    struct Case {
        const char* key;
        std::vector<StringTriple> entries;
    };
    // A one-cell row yields no entry, a missing author becomes "", rows sharing a key append in
    // file order, and an empty first cell is stored under the key "".
    const Case cases[] = {
        {"Fire", {{"Fire", "Hot, bright", "Heraclitus"}, {"Fire", "Burns", "Anon"}}},
        {"Water", {{"Water", "Flows", ""}}},
        {"Lonely", {}},
        // Only the text gets line breaks; the author is kept as written.
        {"Air", {{"Air", "Line one\nline two", "Au\\nthor"}}},
        {"", {{"", "Generic", "Nobody"}}},
        {"Unknown", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(table.getList(c.key), c.entries);
    }
    // The set holds characters from both the text and the author cells, including the comma from
    // inside the quoted cell.
    for (const char* glyph : {"H", ",", "\n", "N", "y"}) EXPECT_EQ(glyphs.count(glyph), 1u) << glyph;
}

TEST_F(QuoteTableTest, MessagesAreFoundUnderBothOrdersOfTheirNames) {
    // A message row names two things in its first two cells, followed by the text and then the
    // author; any cell past the fourth is not checked here.
    put("messages.txt",
        "Fire,Water,Steam \xc3\xa9merges,extra\n"
        "Air,Air,Wind\n"
        "Only,Two\n");
    ASSERT_TRUE(table.loadMessages(path("messages.txt"), glyphs, false));

    // The stored key is the two names joined without a separator; "FireWater" and "WaterFire" each
    // get their own copy of the entry.
    EXPECT_EQ(table.getList("FireWater"), QuoteList{StringTriple("FireWater", "Steam \xc3\xa9merges", "extra")});
    EXPECT_EQ(table.getList("WaterFire"), QuoteList{StringTriple("WaterFire", "Steam \xc3\xa9merges", "extra")});
    // Identical names make both orders the same key, so the one row lands twice in the "AirAir"
    // list.
    EXPECT_EQ(table.getList("AirAir"), (QuoteList{{"AirAir", "Wind", ""}, {"AirAir", "Wind", ""}}));
    // A two-cell message row has no text and yields no entry.
    EXPECT_TRUE(table.getList("OnlyTwo").empty());
    // The escaped two-byte sequence is gathered as a single glyph string.
    EXPECT_EQ(glyphs.count("\xc3\xa9"), 1u);
    EXPECT_EQ(glyphs.count("x"), 1u);
}

TEST_F(QuoteTableTest, LanguageFolderFilesReplaceTheListsOfTheKeysTheyName) {
    put("quotes.txt", "Fire,a\nEarth,e\n");
    put("messages.txt", "A,B,m1\nA,C,m3\n");
    put("extra_quotes.txt", "Fire,b\nFire,c\n");
    put("extra_messages.txt", "B,A,m2\n");
    put("notes.txt", "Fire,ignored\n");
    // The extra files are applied after the base files, and a key they name loses its base list.
    // "Fire" ends with b and c, while "Earth" keeps its base entry. "B,A,m2" replaces both "AB"
    // and "BA", and "CA" keeps m3 from the base messages. notes.txt is not read.
    table.loadLanguageFolder(kFolder, glyphs);

    EXPECT_EQ(table.getList("Fire"), (QuoteList{{"Fire", "b", ""}, {"Fire", "c", ""}}));
    EXPECT_EQ(table.getList("Earth"), QuoteList{StringTriple("Earth", "e", "")});
    EXPECT_EQ(table.getList("AB"), QuoteList{StringTriple("AB", "m2", "")});
    EXPECT_EQ(table.getList("BA"), QuoteList{StringTriple("BA", "m2", "")});
    EXPECT_EQ(table.getList("CA"), QuoteList{StringTriple("CA", "m3", "")});

    // A missing file adds nothing.
    EXPECT_FALSE(table.loadQuotes(path("missing.txt"), glyphs, true));
    // The failed load leaves the existing list of two entries intact.
    EXPECT_EQ(table.getList("Fire").size(), 2u);
}

TEST_F(QuoteTableTest, RandomQuoteDrawsEveryEntryAndFallsBackToTheEmptyKey) {
    put("quotes.txt", "Fire,one\nFire,two\n");
    ASSERT_TRUE(table.loadQuotes(path("quotes.txt"), glyphs, false));

    std::set<std::string> seen;
    // Under the fixed seed, 200 draws reach both entries of the key.
    for (int i = 0; i < 200; ++i) seen.insert(table.randomQuote("Fire").second);
    EXPECT_EQ(seen, (std::set<std::string>{"one", "two"}));

    // Neither the key nor the empty key has entries: an empty entry, no draw
    // from an empty list.
    EXPECT_EQ(table.randomQuote("Water"), StringTriple());
    EXPECT_EQ(table.randomQuote(""), StringTriple());
    // With no keys given and nothing stored under "", the draw gives an empty triple rather than
    // picking from an empty list.
    EXPECT_EQ(pickRandomEntry({}, table), StringTriple());

    put("general_quotes.txt", ",wise,Anon\n");
    // A row with an empty first cell puts its entry under "", which the draws below fall back to.
    ASSERT_TRUE(table.loadQuotes(path("general_quotes.txt"), glyphs, false));
    // "Water" has no list of its own, so the entry comes from the "" list.
    EXPECT_EQ(table.randomQuote("Water"), StringTriple("", "wise", "Anon"));
    EXPECT_EQ(pickRandomEntry({}, table), StringTriple("", "wise", "Anon"));

    seen.clear();
    // Draws over both keys reach the two "Fire" lines and the general line.
    for (int i = 0; i < 200; ++i) seen.insert(pickRandomEntry({"Fire", "Water"}, table).second);
    EXPECT_EQ(seen, (std::set<std::string>{"one", "two", "wise"}));
}

// The shipped lines of every language, as Python's csv module reads them,
// are all found by the keys the result screen asks for.
TEST_F(QuoteTableTest, ShippedQuotesAndMessagesReadAsPythonsCsvReadsThem) {
    for (const char* language : {"EN", "RU"}) {
        // PK_DATA_DIR is a build-time macro naming the shipped data folder.
        const std::string folder = std::string(PK_DATA_DIR) + "/localization/" + language;
        QuoteTable shipped;
        for (const char* name : {"quotes.txt", "messages.txt"}) {
            std::ifstream in(folder + "/" + name, std::ios::binary);
            ASSERT_TRUE(in) << folder << "/" << name;
            (*device).files[folder + "/" + name] =
                std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        shipped.loadLanguageFolder(folder, glyphs);
        for (const char* name : {"quotes.txt", "messages.txt"}) {
            // Python prints each parsed row with its cells joined by tabs, and the split below
            // undoes this; shellOutput returns the captured output.
            const std::string rows = shellOutput(
                "python3 -c 'import csv,sys\nfor r in csv.reader(open(sys.argv[1], encoding=\"utf-8\")): "
                "print(\"\\t\".join(r))' '" + folder + "/" + name + "'");
            std::istringstream lines(rows);
            std::string line;
            int count = 0;
            while (std::getline(lines, line)) {
                std::vector<std::string> cells;
                std::istringstream split(line);
                for (std::string cell; std::getline(split, cell, '\t');) cells.push_back(cell);
                // Every shipped row has at least three cells, as csv reads them.
                ASSERT_GE(cells.size(), 3u) << line;
                std::vector<std::string> keys = {cells[0]};
                // A four-cell row is a message, looked up under both joined orders of its names;
                // shorter rows are quotes keyed by their first cell.
                if (cells.size() == 4) keys = {cells[0] + cells[1], cells[1] + cells[0]};
                // The text is the second-to-last cell and the author the last, for both kinds of
                // row.
                const std::string& text = cells[cells.size() - 2];
                for (const std::string& key : keys) {
                    const QuoteList& list = shipped.getList(key);
                    // The entry may sit anywhere in its key's list, since several rows can share a
                    // key.
                    EXPECT_NE(std::find(list.begin(), list.end(), StringTriple(key, text, cells.back())), list.end())
                        << language << " " << key;
                }
                ++count;
            }
            // A lower bound on rows keeps the loop from passing vacuously if Python printed
            // nothing.
            EXPECT_GE(count, 5) << language << " " << name;
        }
    }
}

} // namespace
