// Store price texts split into prefix, suffix and separator, their regions,
// and amounts moved to the next tier and rendered, over the tier fixtures in
// fixtures/price_localization: en 0.99 1.99 2.99 3.99; ru 75.00 149.00; de
// written as the store writes it there, 0,99 1,99 2,99 4,99; sv 9.00 19.00
// 29.00; "no" a file without a usable tier. Where CLDR knows the currency,
// Python's babel is the reference for the split.

#include "shop/PriceTable.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/ApplicationEnvironment.h"
#include "ui/LayoutEnvironment.h"
#include "utils/ShellOutput.h"

namespace {

const std::string kFixtures = std::string(PK_TESTS_DIR) + "/shop/fixtures";
const std::string kRegions = kFixtures + "/price_localization";

class PriceTableTest : public testing::Test {
protected:
    void SetUp() override { table.setFolder(kRegions); }
    int reads(const std::string& region) { return files.device().reads[kRegions + "/" + region + "/prices.xml"]; }

    LayoutFiles files;
    PriceTable table;
};

}  // namespace

TEST_F(PriceTableTest, SplitsStoreTextsFindsTheirRegionsAndRendersTheNextTier) {
    struct Case {
        const char* text;
        const char* prefix;
        const char* suffix;
        const char* separator;
        const char* region;
        uint32_t amount;
        const char* rendered;
    };
    const Case cases[] = {
        {"$1.99", "$", "", ".", "en", 398, "$3.99"},
        {"$1.99", "$", "", ".", "en", 199, "$2.99"},  // strictly greater
        {"$1.99", "$", "", ".", "en", 1000, "$10.00"},  // no tier above
        {"$1.99", "$", "", ".", "en", 0, "---"},
        {"1,99 €", "", " €", ",", "de", 198, "1,99 €"},
        {"1,99 €", "", " €", ",", "de", 299, "4,99 €"},
        {"75 руб", "", " руб", "", "ru", 149, "149.00 руб"},
        {"75 руб", "", " руб", "", "ru", 1500, "1 500.00 руб"},
        {"RUB 75", "RUB ", "", "", "ru", 75, "RUB 149.00"},  // over the general "R" rule
        {"9 kr", "", " kr", "", "sv", 9, "19:00 kr"},
        {"1,234", "", "", "", "", 1234, "1,234"},
        {"0.99 USD", "", " USD", ".", "", 150, "1.50 USD"},  // no rule: unrounded
        {"R 14.99", "R ", "", ".", "za", 1499, "R 14.99"},
        {"£0.79", "£", "", ".", "uk", 79, "£0.99"},
        {"¥120", "¥", "", "", "ja", 120, "¥120.00"},
        {"CN¥12", "CN¥", "", "", "zh-Hans", 12, "CN¥12.00"},
        {"SAR 3.99", "SAR ", "", ".", "sa", 100, "SAR 1.99"},
        {"IDR 15000", "IDR ", "", "", "id", 15000, "IDR 15,000.00"},
        {"NT$30", "NT$", "", "", "tw", 30, "NT$30.00"},
        {"NOK 10", "NOK ", "", "", "no", 10, "NOK 10"},
        {"CHF 1.00", "CHF ", "", ".", "ch", 100, "CHF 1.99"},
        {"12 DKK", "", " DKK", "", "dk", 12, "12.00 DKK"},
        {"3 TRY", "", " TRY", "", "tr", 3, "3.99 TRY"},
        {"₪3.90", "₪", "", ".", "is", 390, "₪3.99"},
        {"AED 3.67", "AED ", "", ".", "uae", 367, "AED 3.99"},
        {"₨55", "₨", "", "", "in", 55, "₨55.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.amount));
        const PriceFormat format = PriceFormat::parse(c.text);
        EXPECT_EQ(format.prefix, c.prefix);
        EXPECT_EQ(format.suffix, c.suffix);
        EXPECT_EQ(format.separator, c.separator);
        EXPECT_EQ(PriceTable::regionCode(format), c.region);
        EXPECT_EQ(table.formatPrice(format, c.amount), c.rendered);
    }
}

// Regions without a folder of their own take the default region's (en);
// currencies without a region keep their amount and read no file.
TEST_F(PriceTableTest, RegionFoldersFallBackToTheDefaultRegion) {
    EXPECT_EQ(table.regionFolder(PriceFormat::parse("$1.99")), kRegions + "/en");
    EXPECT_EQ(table.regionFolder(PriceFormat::parse("1,99 €")), kRegions + "/de");
    EXPECT_EQ(table.regionFolder(PriceFormat::parse("SAR 3.99")), kRegions + "/en");
    EXPECT_EQ(table.regionFolder(PriceFormat::parse("1,234")), "");
    PriceTable empty;
    EXPECT_EQ(empty.regionFolder(PriceFormat::parse("$1.99")), "") << "no folder set";
    EXPECT_EQ(empty.formatPrice(PriceFormat::parse("$1.99"), 150), "$1.50");
}

// The caller's format stays as it came: the second amount of a currency
// whose tiers add decimals is read like the first.
TEST_F(PriceTableTest, FormattingLeavesTheCallersFormatAndLearnsNothingFromIt) {
    const PriceFormat rub = PriceFormat::parse("75 руб");
    EXPECT_EQ(table.formatPrice(rub, 75), "149.00 руб");
    EXPECT_EQ(rub.separator, "");
    EXPECT_EQ(table.formatPrice(rub, 75), "149.00 руб");

    PriceFormat changed = rub;
    EXPECT_EQ(table.nextTier(changed, 75), 14900u);
    EXPECT_EQ(changed.separator, ".");
    PriceFormat whole = PriceFormat::parse("100.00 X");
    EXPECT_EQ(table.nextTier(whole, 100), 100u) << "no region: as it came";
}

TEST_F(PriceTableTest, ALadderIsReadOncePerCurrencyAndATierlessFileEveryTime) {
    const int enBefore = reads("en");
    const PriceFormat dollars = PriceFormat::parse("$1.99");
    for (int i = 0; i < 5; ++i) table.formatPrice(dollars, 100);
    EXPECT_EQ(reads("en"), enBefore + 1);
    ASSERT_NE(table.ladder("$"), nullptr);
    EXPECT_EQ(table.ladder("$")->size(), 4u);
    EXPECT_EQ(table.ladder("$")->begin()->second, "0.99");
    EXPECT_EQ(table.ladder("$")->begin()->first, 99.0f);

    const int noBefore = reads("no");
    const PriceFormat krone = PriceFormat::parse("NOK 10");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(table.formatPrice(krone, 10), "NOK 10");
    EXPECT_EQ(reads("no"), noBefore + 3);
    EXPECT_EQ(table.ladder("NOK "), nullptr);
}

TEST_F(PriceTableTest, LoadLadderRefusesFilesWithoutTiers) {
    const std::string missing = kRegions + "/xx/prices.xml";
    EXPECT_FALSE(table.loadLadder(missing, "k"));
    EXPECT_FALSE(table.loadLadder(kRegions + "/no/prices.xml", "k"));
    EXPECT_FALSE(table.loadLadder(kFixtures + "/packs.xml", "k")) << "no Prices root";
    EXPECT_EQ(table.ladder("k"), nullptr);
    EXPECT_TRUE(table.loadLadder(kRegions + "/ru/prices.xml", "k"));
    ASSERT_NE(table.ladder("k"), nullptr);
    EXPECT_EQ(table.ladder("k")->rbegin()->second, "149.00");
}

// The shipped ladders: each region's file loads, and the old price of an
// amount between two tiers is the tier above it.
TEST(ShippedPrices, EachRegionGivesTheTierAboveAnAmount) {
    LayoutFiles files;
    PriceTable table;
    table.setFolder(std::string(PK_DATA_DIR) + "/price_localization");
    struct Case {
        const char* text;
        uint32_t amount;
        const char* rendered;
    };
    for (const Case& c : {Case{"$1.99", 250, "$2.99"}, Case{"1,99 €", 250, "2,99 €"}, Case{"75 руб", 80, "99.00 руб"},
                          Case{"75 руб", 1200, "1 490.00 руб"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(table.formatPrice(PriceFormat::parse(c.text), c.amount), c.rendered);
    }
}

// CLDR (through Python's babel) formats prices of en, de and ru; each text
// splits into the symbol on the side the locale's pattern puts it and the
// locale's decimal symbol.
TEST(PriceFormatCldr, SplitsTextsAsTheLocalesPatternsPlaceSymbolAndDecimals) {
    const std::string script =
        "from babel import Locale\n"
        "from babel.numbers import format_currency, get_currency_symbol, get_decimal_symbol\n"
        "for loc, cur, amount in [('en_US','USD',1.99), ('en_US','USD',1234.5), ('de_DE','EUR',1.99),\n"
        "                         ('de_DE','EUR',12), ('ru_RU','RUB',75), ('ru_RU','RUB',1500)]:\n"
        "    p = Locale.parse(loc).currency_formats['standard']\n"
        "    s = get_currency_symbol(cur, loc)\n"
        "    print('\\t'.join([format_currency(amount, cur, locale=loc), p.prefix[0].replace('\\u00a4', s),\n"
        "                     p.suffix[0].replace('\\u00a4', s), get_decimal_symbol(loc)]))\n";
    const std::string out = shellOutput("/usr/bin/python3 -c \"$(cat <<'PY'\n" + script + "PY\n)\" 2>/dev/null");
    if (out.empty()) GTEST_SKIP() << "python3-babel is missing: run scripts/install-deps.sh";
    std::istringstream lines(out);
    std::string line;
    int rows = 0;
    while (std::getline(lines, line)) {
        std::vector<std::string> cells;
        std::istringstream fields(line);
        for (std::string cell; std::getline(fields, cell, '\t');) cells.push_back(cell);
        while (cells.size() < 4) cells.emplace_back();
        SCOPED_TRACE(line);
        const PriceFormat format = PriceFormat::parse(cells[0]);
        EXPECT_EQ(format.prefix, cells[1]);
        EXPECT_EQ(format.suffix, cells[2]);
        EXPECT_EQ(format.separator, cells[3]);
        ++rows;
    }
    EXPECT_EQ(rows, 6);
}

// The process table finds its regions under the resource root's
// "price_localization" when the first format is made.
TEST(PriceTableInstance, TheFirstFormatSetsUpTheRegionsOfTheResourceRoot) {
    ApplicationEnvironment environment(kFixtures);
    const PriceFormat format("$1.99");
    EXPECT_EQ(PriceTable::instance().regionFolder(format), kRegions + "/en");
    EXPECT_EQ(PriceTable::instance().formatPrice(format, 199), "$2.99");
}
