// The quote of the result screens over its own small quotes table and the
// shipped fonts: which keys are tried and in what order, the cut of long
// quotes, the smaller font for a quote too tall for its box, the two lines'
// fades and sway, and what shows when nothing is found.

#include "widgets/QuoteWidget.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "kit/ScopedRecordingBackend.h"
#include "media/FontManager.h"
#include "ui/Label.h"
#include "app/ApplicationEnvironment.h"
#include "core/QuoteTable.h"
#include "utils/Random15.h"
#include "utils/json/JsonDocument.h"
#include "app/widgets/WidgetWorlds.h"

namespace {

// Serves the test's own quotes table in place of any other, so each test decides exactly which
// keys and rows exist.
class TableQuoteWidget : public QuoteWidget {
public:
    QuoteTable table;

protected:
    const QuoteTable* quoteTable() const override { return &table; }
};

class QuoteWidgetTest : public testing::Test {
protected:
    // The shipped fonts are loaded in English and handed to the application before any label is
    // built. The labels then sit in a 600 by 200 container, with the author 30 pixels below the
    // text in the "small" font.
    QuoteWidgetTest() {
        auto fonts = std::make_unique<FontManager>(PK_DATA_DIR);
        fonts->load("resolution/1024x768/fontconfig.xml");
        fonts->setLanguage("EN", {});
        environment.application.setFontManager(std::move(fonts));
        container = add<Widget>(quote, "quote_container");
        container->setFrame(ofRectangle(0, 0, 600, 200));
        text = add<Label>(*container, "quote_text");
        text->setFrame(ofRectangle(0, 10, 600, 0));
        author = add<Label>(*container, "quote_author");
        author->setFrame(ofRectangle(0, 40, 600, 0));
        author->setFont("small");
        // Fixing the random seed makes the draw among several quotes of one key repeat from run to
        // run.
        srand15(3);
    }
    template <class T>
    T* add(Widget& parent, const std::string& name) {
        // The child is named, marked owned and attached to the parent. The raw pointer it returns
        // is kept only for checks.
        auto* child = new T();
        child->setName(name);
        child->setOwned(true);
        parent.addChild(child);
        return child;
    }
    // Rows of key, text, author.
    void quotes(const std::string& rows) {
        // The temporary stream is flushed and closed at the end of this statement, before the
        // table reads the file. Each call overwrites the earlier rows.
        const std::string path = folder.path + "/quotes.txt";
        std::ofstream(path) << rows;
        std::set<std::string> glyphs;
        // An ASSERT inside a void helper returns only from the helper, so a failed load still lets
        // the calling test run on.
        ASSERT_TRUE(quote.table.loadQuotes(path, glyphs, true));
    }
    void load(const std::string& message, const std::vector<std::string>& fallbacks) {
        JsonDocument document(message);
        quote.loadSources(document, fallbacks);
    }
    void run(double ms) { quote.update(ms); }

    // Members are built in this order, so the recording backend exists before the environment and
    // the widget, and it outlives both.
    ScopedRecordingBackend backend;
    TemporaryFolder folder;
    ApplicationEnvironment environment{PK_DATA_DIR};
    TableQuoteWidget quote;
    Widget* container = nullptr;
    Label* text = nullptr;
    Label* author = nullptr;
};

// Pair keys come before game keys: "s2s1" wins over "g_s1s2" even though its row comes later in
// the file. Reversing the sources puts "s2s1" first. Sources with no row fall through to the
// "steam" fallback.
TEST_F(QuoteWidgetTest, PairKeysInBothOrdersComeFirstThenTheGamesThenAFallback) {
    load(R"({"game":"g","sources":["s1","s2"]})", {});
    // The keys are built from the message alone, before any table is loaded.
    EXPECT_EQ(quote.getSourceKeys(), (std::vector<std::string>{"s1s2", "s2s1", "g_s1s2", "g_s2s1"}));

    quotes("g_s1s2,of the game,A\ns2s1,of the pair,B\nsteam,about steam,C\n");
    load(R"({"game":"g","sources":["s1","s2"]})", {"steam"});
    EXPECT_EQ(text->getText(), "of the pair");
    EXPECT_EQ(author->getText(), "B");
    load(R"({"game":"g","sources":["s2","s1"]})", {"steam"});
    EXPECT_EQ(text->getText(), "of the pair") << "s2s1 is now the first key";
    load(R"({"game":"g","sources":["x","y"]})", {"steam"});
    EXPECT_EQ(text->getText(), "about steam");
    load(R"({"game":"g"})", {"steam"});
    // Without sources, every key keeps only its game part, so both pair keys are empty and both
    // game keys are "g_".
    EXPECT_EQ(quote.getSourceKeys(), (std::vector<std::string>{"", "", "g_", "g_"}));
    EXPECT_EQ(text->getText(), "about steam");
}

// With seed 3, forty draws between two rows of one key show each row at least once.
TEST_F(QuoteWidgetTest, BothQuotesOfAKeyAreDrawnOverManyChoices) {
    quotes("steam,first,A\nsteam,second,B\n");
    std::set<std::string> seen;
    for (int i = 0; i < 40; ++i) {
        load(R"({"sources":["x","y"]})", {"steam"});
        seen.insert(text->getText());
    }
    EXPECT_EQ(seen, (std::set<std::string>{"first", "second"}));
}

// The row under the empty key is not picked for sources x and y. With no fallbacks, both labels
// are cleared rather than left with old text.
TEST_F(QuoteWidgetTest, NothingFoundWithoutFallbacksShowsEmptyLines) {
    quotes(",under the empty key,Nobody\n");
    load(R"({"sources":["x","y"]})", {});
    EXPECT_EQ(text->getText(), "");
    EXPECT_EQ(author->getText(), "");
}

// Up to 1020 bytes pass unchanged. Anything longer keeps at most 1020 bytes plus "...", ending
// before a multi-byte character that would not fit. With 1018 "a"s, the two-byte character ends
// exactly at byte 1020 and stays.
TEST_F(QuoteWidgetTest, LongQuotesAreCutAtAWholeCharacter) {
    // A two-byte UTF-8 sequence.
    const std::string cyrillic = "\xD0\x96";  // two bytes
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {std::string(1020, 'a'), std::string(1020, 'a')},
        {std::string(1021, 'a'), std::string(1020, 'a') + "..."},
        // The character at bytes 1019-1020 would be split: it goes whole.
        {std::string(1019, 'a') + cyrillic + "b", std::string(1019, 'a') + "..."},
        {std::string(1018, 'a') + cyrillic + "b", std::string(1018, 'a') + cyrillic + "..."},
    };
    // The failure message prints the input's byte count.
    for (const Case& c : cases) EXPECT_EQ(QuoteWidget::shortenQuote(c.text), c.shown) << c.text.size();
}

// A short quote keeps "medium" and is centred on both axes in 600 by 200: its top is (200 - total)
// / 2. A quote too tall for a 60-high box falls back to "font". The author's y is the text's top
// plus the text height plus half the author height.
TEST_F(QuoteWidgetTest, AQuoteTooTallForItsBoxTakesTheSmallerFontAndStaysCentred) {
    const std::string longText(400, 'w');
    quotes("steam,short,A\nlong," + std::string(60, ' ') + "tall tall tall tall tall tall tall tall tall tall tall tall tall "
           "tall tall tall tall tall tall tall tall tall tall tall tall tall tall tall tall tall tall tall tall tall,B\n");
    load(R"({"sources":["x","y"]})", {"steam"});
    EXPECT_EQ(text->getFontName(), "medium");
    const float total = quote.getTotalHeight();
    EXPECT_FLOAT_EQ(text->getFrame().y, (200 - total) / 2);
    EXPECT_FLOAT_EQ(text->getFrame().x, (600 - text->getFrame().width) / 2);

    // Only the container is shrunk; the labels' frames are left for the widget to lay out again.
    container->setFrame(ofRectangle(0, 0, 600, 60));
    load(R"({"sources":["x","y"]})", {"long"});
    EXPECT_EQ(text->getFontName(), "font");
    EXPECT_FLOAT_EQ(text->getFrame().y, (60 - quote.getTotalHeight()) / 2);
    EXPECT_FLOAT_EQ(author->getFrame().y,
                    (60 - quote.getTotalHeight()) / 2 + text->getFrame().height + author->getFrame().height / 2);
}

TEST_F(QuoteWidgetTest, TheAuthorFadesInAHundredMillisecondsAfterTheQuoteAndBothSway) {
    quotes("steam,short,A\n");
    load(R"({"sources":["x","y"]})", {"steam"});
    // The starting x is read right after loading, before any update moves it.
    const float x0 = text->getPosition().x;
    // Trace of the fades: the text is still clear at 500 ms and visible at 600 ms. The author is
    // still clear at 600 ms and visible at 700 ms. Both are opaque by 1500 ms.
    EXPECT_EQ(text->getAlpha(), 0.0f);
    run(500);
    EXPECT_EQ(text->getAlpha(), 0.0f);
    run(100);
    EXPECT_GT(text->getAlpha(), 0.0f);
    EXPECT_EQ(author->getAlpha(), 0.0f);
    run(100);
    EXPECT_GT(author->getAlpha(), 0.0f);
    run(800);
    EXPECT_FLOAT_EQ(text->getAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(author->getAlpha(), 1.0f);
    // 1.5 s after the sway began: x0 - 15 sin(0.15 pi 1.5).
    run(500);
    EXPECT_NEAR(text->getPosition().x, x0 - 15.0f * std::sin(0.15f * 3.14159265f * 1.5f), 0.01f);
}

}  // namespace
