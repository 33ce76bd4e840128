/*
 * Exercises the manager that turns catalogue XML into goods through the factory registry, finds
 * them by exact name and updates them in name order. It also holds bonus packs taken from the
 * catalogue, from settings keys and from JSON texts, and draws a random pack for a day weighted by
 * each pack's chance. Pack objects are handed out as shared pointers, so replacing or removing a
 * pack leaves earlier holders with the old object intact. Tests install an in-memory device, read
 * fixture files from the source tree, seed the 15-bit random source and check the JSON counts
 * through Python.
 */
#include "shop/CommodityManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/Config.h"
#include "core/FactoryRegistry.h"
#include "core/ScriptableDevice.h"
#include "core/TestServices.h"
#include "utils/ShellOutput.h"
#include "shop/CommodityInConfig.h"
#include "shop/CommodityMana.h"
#include "shop/ShopCreators.h"
#include "ui/FactoryKeys.h"
#include "utils/Random15.h"

namespace {

// Catalogue with traps: a second "mana" entry that must not replace the first, an entry with an
// empty name, a name that yields no good, and an upper-case name.
const char kCatalogue[] = R"(<Commodities>
    <Commodity name="mana" icon="mana.png" icon_big="mana_big.png" short_desc="MANA_SHORT" long_desc="MANA_LONG"
               price="price_mana" title="MANA" amount="200"/>
    <Commodity name="hint2" amount="3"/>
    <Commodity name="mana" icon="other.png"/>
    <Commodity name="" amount="1"/>
    <Commodity name="no_such_good"/>
    <Commodity name="HINT3"/>
</Commodities>)";

} // namespace

TEST(CommodityManager, LoadsTheCatalogueKeepingTheFirstOfEachName)
{
    ScriptableDevice::Install device;
    device->files["/res/shop/commodities.xml"] = kCatalogue;
    // Factory offers and classes must be registered before load, or no catalogue entry could be
    // made into a good.
    addFactoryOffers(&offerShopCreators);
    registerCommodityClasses();
    CommodityManager goods;
    goods.load("/res/shop/commodities.xml");

    Commodity* mana = goods.findCommodity("mana");
    ASSERT_NE(mana, nullptr);
    // The class made for a name is chosen by the factory: "mana" becomes the mana good.
    EXPECT_NE(dynamic_cast<CommodityMana*>(mana), nullptr);
    const CommodityInfo& info = mana->info();
    EXPECT_EQ(info.name, "mana");
    EXPECT_EQ(info.icon, "mana.png");
    EXPECT_EQ(info.icon_big, "mana_big.png");
    EXPECT_EQ(info.short_desc, "MANA_SHORT");
    EXPECT_EQ(info.long_desc, "MANA_LONG");
    EXPECT_EQ(info.price, "price_mana");
    EXPECT_EQ(info.title, "MANA");
    EXPECT_EQ(info.amount, 200);

    // Keys are derived from the name: "initgame_params_" + name, and the same with "_buy"
    // appended.
    auto* hint = dynamic_cast<CommodityInConfig*>(goods.findCommodity("hint2"));
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->baseKey(), "initgame_params_hint2");
    EXPECT_EQ(hint->boughtKey(), "initgame_params_hint2_buy");

    // Factory keys ignore letter case; lookups by name do not.
    EXPECT_NE(goods.findCommodity("HINT3"), nullptr);
    EXPECT_EQ(goods.findCommodity("hint3"), nullptr);
    EXPECT_EQ(goods.findCommodity("no_such_good"), nullptr);
    EXPECT_EQ(goods.findCommodity(""), nullptr);

    // A second file adds nothing it already has.
    device->files["/res/shop/extra_commodities.xml"] = "<Commodities><Commodity name=\"mana\" amount=\"1\"/>"
                                                       "<Commodity name=\"key\"/></Commodities>";
    // Loading a second file only adds missing names: mana keeps its amount of 200, and key is new.
    goods.load("/res/shop/extra_commodities.xml");
    EXPECT_EQ(goods.findCommodity("mana")->info().amount, 200);
    EXPECT_NE(goods.findCommodity("key"), nullptr);
}

TEST(CommodityManager, RefusesBrokenCatalogues)
{
    ScriptableDevice::Install device;
    // A truncated file, a wrong root element and an empty file; none of them may yield any good.
    const char* broken[] = {
        "<Commodities><Commodity name=\"mana\"",       // truncated
        "<Shop><Commodity name=\"mana\"/></Shop>",      // wrong root
        "",                                             // empty
    };
    // A fresh manager for each text; loading a path with no file behind it must also leave it
    // empty.
    for (const char* text : broken) {
        device->files["/res/bad.xml"] = text;
        CommodityManager goods;
        goods.load("/res/bad.xml");
        goods.load("/res/missing.xml");
        EXPECT_EQ(goods.findCommodity("mana"), nullptr) << text;
    }
}

namespace {

// Reads a whole fixture file from the tests directory into a string.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(PK_TESTS_DIR) + "/shop/fixtures/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A null pointer is listed as "(null)", so an empty slot in a pack list shows up in the
// comparison.
std::vector<std::string> namesOf(const std::vector<std::shared_ptr<BonusPack>>& packs) {
    std::vector<std::string> names;
    for (const auto& pack : packs) names.push_back(pack ? pack->name : "(null)");
    return names;
}

// The state to seed the 15-bit source with so that its next value is r.
unsigned seedGiving(int r) {
    // Brute force: reseeds with every state below 2^24 until the first value drawn equals r, then
    // returns that seed. The caller must reseed with the result, because the search leaves the
    // source in a different state.
    for (unsigned seed = 0; seed < (1u << 24); ++seed) {
        srand15(seed);
        if (rand15() == r) return seed;
    }
    ADD_FAILURE() << "no seed gives " << r;
    return 0;
}

// Something the factory makes that is no good; counts the live ones.
class NoGood : public im::FactoryObject {
public:
    // The live count goes up on construction and down on destruction, so a test can tell whether
    // the manager deleted an object it rejected.
    NoGood() { ++alive; }
    ~NoGood() override { --alive; }
    static int alive;
};
int NoGood::alive = 0;

// A good that writes its name into a shared log on each update.
std::vector<std::string> s_updates;
// Each letter gives its own class, named "probe_" followed by the letter, with config keys built
// the same way, so one template can make several distinct goods.
template <char Letter>
class UpdateProbe : public CommodityInConfig {
public:
    UpdateProbe() : CommodityInConfig(std::string("probe_") + Letter, std::string("probe_") + Letter + "_buy") {}
    // s_updates is shared by all probes and never cleared here; a test must clear it before
    // counting.
    void update() override { s_updates.push_back(std::string("probe_") + Letter); }
};

// The fixture catalogue loaded into a manager, with every key entered.
class Packs : public ::testing::Test {
protected:
    // Same setup as the pack reader tests: register the factories, copy the fixture catalogue into
    // the in-memory files, then load it.
    void SetUp() override {
        addFactoryOffers(&offerShopCreators);
        registerCommodityClasses();
        device->files["/res/shop/packs.xml"] = fixture("packs.xml");
        goods.load("/res/shop/packs.xml");
    }
    // Goes through findBonusPack, so the special name "bonuspack" draws a random pack instead of
    // looking one up.
    std::shared_ptr<BonusPack> pack(const std::string& name) { return goods.findBonusPack(name); }

    // Declared before goods, so the manager is destroyed before the device it loaded from.
    ScriptableDevice::Install device;
    CommodityManager goods;
};

} // namespace

TEST(CommodityManager, ACatalogueEntryOfAClassThatIsNoGoodYieldsNoGood)
{
    ScriptableDevice::Install device;
    addFactoryOffers(&offerShopCreators);
    registerCommodityClasses();
    // Registers under a catalogue name a class the factory can make that is not a good.
    FactoryRegistry::registerClass("bonus_subscribe", &createFactoryObject<NoGood>);
    device->files["/res/shop/commodities.xml"] =
        "<Commodities><Commodity name=\"bonus_subscribe\"/><Commodity name=\"key\"/></Commodities>";
    CommodityManager goods;
    goods.load("/res/shop/commodities.xml");
    EXPECT_EQ(goods.findCommodity("bonus_subscribe"), nullptr);
    // The rejected object was built by the factory and then deleted; a live count of 1 would mean
    // it leaked.
    EXPECT_EQ(NoGood::alive, 0) << "the object made under the key is deleted";
    EXPECT_NE(goods.findCommodity("key"), nullptr);
}

TEST_F(Packs, CataloguePacksKeepTheirFieldsAndOnlyItemsOfKnownGoods)
{
    const std::shared_ptr<BonusPack> welcome = pack("welcome");
    ASSERT_NE(welcome, nullptr);
    EXPECT_EQ(welcome->stat, "first_visit");
    EXPECT_EQ(welcome->header, "WELCOME_HEADER");
    EXPECT_EQ(welcome->text, "WELCOME_TEXT");
    EXPECT_FALSE(welcome->consumable);
    EXPECT_FALSE(welcome->needApply);
    // The fixture's welcome pack lists four items; one with amount 0 and one naming an unknown
    // good are dropped.
    ASSERT_EQ(welcome->items.size(), 2u) << "amount 0 and an unknown good are dropped";
    EXPECT_EQ(welcome->items[0].good, goods.findCommodity("mana"));
    EXPECT_EQ(welcome->items[0].amount, 50);
    EXPECT_TRUE(welcome->items[0].showAmount);
    EXPECT_EQ(welcome->items[1].good, goods.findCommodity("hint1"));
    EXPECT_FALSE(welcome->items[1].showAmount);
    EXPECT_EQ(pack("day7_big")->day, 7);
    EXPECT_EQ(pack("day7_big")->chance, 4);
    // Pack lookup is case-sensitive.
    EXPECT_EQ(pack("Welcome"), nullptr) << "names are exact";
}

// The settings' packs are stored under the name inside their JSON, replace
// catalogue packs of that name, and leave whoever holds the old pack with a
// whole pack. Defaults count like stored values.
TEST_F(Packs, SettingsPacksReplaceCataloguePacksOfTheirName)
{
    // Taken before the reload, to show that replacing a pack does not change an object already
    // handed out.
    const std::shared_ptr<BonusPack> held = pack("welcome");
    Config config;
    // Settings start from their defaults, and the parsed fixture is laid over them, so built-in
    // default packs take part in the reload too.
    config.setDefaults();
    config.parse(fixture("settings.txt"), true);
    goods.reloadConfigBonusPacks(config);

    const std::shared_ptr<BonusPack> welcome = pack("welcome");
    ASSERT_NE(welcome, nullptr);
    // The settings pack is a new object under the same name.
    EXPECT_NE(welcome, held);
    EXPECT_EQ(welcome->amountOf("mana"), 75);
    EXPECT_TRUE(welcome->consumable) << "true when the JSON says nothing";
    // The shared pointer keeps the catalogue's version alive, with its 50 mana and 2 items.
    EXPECT_EQ(held->amountOf("mana"), 50) << "the replaced pack stays whole for its holder";
    EXPECT_EQ(held->items.size(), 2u);

    const std::shared_ptr<BonusPack> weekend = pack("weekend_pack");
    ASSERT_NE(weekend, nullptr);
    EXPECT_EQ(weekend->day, 5);
    EXPECT_EQ(weekend->chance, 3);
    ASSERT_EQ(weekend->items.size(), 1u);
    EXPECT_EQ(weekend->amountOf("mana"), 50);
    // Packs are filed under the name inside their JSON, not under their settings key.
    EXPECT_EQ(pack("bonus_pack_weekend"), nullptr) << "the settings key is no pack name";
    EXPECT_EQ(pack("ignored"), nullptr) << "only keys starting with bonus_pack_";
    ASSERT_NE(pack("day1_pack1"), nullptr) << "the built-in default bonus_pack_1";
    EXPECT_EQ(pack("day1_pack1")->amountOf("hint1"), 2);
    // An unreadable settings pack is filed under the empty name, with no items.
    EXPECT_EQ(pack("broken_pack"), nullptr) << "a broken text is a pack without a name";
    ASSERT_NE(pack(""), nullptr);
    EXPECT_TRUE(pack("")->items.empty());

    // Read again, nothing changes but the objects.
    goods.reloadConfigBonusPacks(config);
    EXPECT_EQ(pack("welcome")->amountOf("mana"), 75);
}

TEST_F(Packs, JsonPacksAreStoredUnderTheirNameAndRemovedPacksStayWholeForTheirHolders)
{
    struct Case {
        const char* text;
        const char* storedAs;
    };
    // Two texts named "a" (the second replaces the first), then texts with no readable name; each
    // of those is still returned and filed under "".
    const Case cases[] = {
        {R"({"name": "a", "items": [{"name": "key", "amount": 1}]})", "a"},
        {R"({"name": "a", "items": [{"name": "key", "amount": 2}]})", "a"},
        {"not json at all", ""},
        {"", ""},
        {R"(["name", "b"])", ""},
        {R"({"name": 7})", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::shared_ptr<BonusPack> added = goods.addBonusPackJson(c.text);
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added->name, c.storedAs);
        // The pointer returned by addBonusPackJson is the very object filed under the name.
        EXPECT_EQ(pack(c.storedAs), added);
    }
    const std::shared_ptr<BonusPack> held = pack("a");
    EXPECT_EQ(held->amountOf("key"), 2) << "the later text replaced the earlier";
    goods.removeBonusPack("a");
    EXPECT_EQ(pack("a"), nullptr);
    // After removal the holder's copy still has its amount and still points at the manager's key
    // good.
    EXPECT_EQ(held->amountOf("key"), 2);
    EXPECT_EQ(held->items[0].good, goods.findCommodity("key"));
    // Removing a pack a second time, or a name never added, must leave the other packs in place.
    goods.removeBonusPack("a");
    goods.removeBonusPack("never_there");
    EXPECT_NE(pack("welcome"), nullptr);
}

TEST_F(Packs, CollectsPacksByPrefixInNameOrder)
{
    struct Case {
        const char* prefix;
        std::vector<std::string> names;
    };
    // Matches are case-sensitive prefixes, sorted by name: "welcome_" does not match "welcome",
    // and "Day" matches nothing.
    const Case cases[] = {
        {"day5_", {"day5_empty", "day5_hints", "day5_keys", "day5_mana"}},
        {"day", {"day3_small", "day5_empty", "day5_hints", "day5_keys", "day5_mana", "day7_big"}},
        {"welcome", {"welcome"}},
        {"welcome_", {}},
        {"Day", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        // The list already holds welcome; matches are appended after it. The return value is true
        // only if something was added.
        std::vector<std::shared_ptr<BonusPack>> packs{pack("welcome")};
        EXPECT_EQ(goods.collectPacksWithPrefix(packs, c.prefix), !c.names.empty());
        std::vector<std::string> expected{"welcome"};
        expected.insert(expected.end(), c.names.begin(), c.names.end());
        EXPECT_EQ(namesOf(packs), expected) << "appended to what the list held";
    }
}

// Which packs a day draws among: its own, and from day 5 on those of day 5;
// a chance of 0 is never drawn.
TEST_F(Packs, ADayDrawsAmongItsOwnPacksAndFromDayFiveOnThoseOfDayFive)
{
    struct Case {
        int32_t day;
        bool excludeMana;
        std::set<std::string> drawn;
    };
    // Day 4 has no packs of its own and is below 5, so nothing is drawn. Day 5 skips day5_empty,
    // whose chance is 0. Days 6 and 7 also draw among the day-5 packs. excludeMana drops
    // day5_mana, and day 0 draws nothing.
    const Case cases[] = {
        {3, false, {"day3_small"}},
        {4, false, {}},
        {5, false, {"day5_hints", "day5_keys", "day5_mana"}},
        {5, true, {"day5_hints", "day5_keys"}},
        {6, false, {"day5_hints", "day5_keys", "day5_mana"}},
        {7, false, {"day5_hints", "day5_keys", "day5_mana", "day7_big"}},
        {7, true, {"day5_hints", "day5_keys", "day7_big"}},
        {0, false, {}},
    };
    // A fixed seed makes the 2000 draws per case repeatable. That many draws makes it very
    // unlikely that a candidate with a chance never shows up.
    srand15(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        std::set<std::string> drawn;
        for (int i = 0; i < 2000; ++i) {
            const std::shared_ptr<BonusPack> picked = goods.randomPackForDay(c.day, c.excludeMana);
            drawn.insert(picked ? picked->name : "(none)");
        }
        // An empty expected set means every draw returned null.
        EXPECT_EQ(drawn, c.drawn.empty() ? std::set<std::string>{"(none)"} : c.drawn);
    }
}

// Picks counted over many seeds against the chances of day 7 (1, 3, 6, 4 of
// 14): each share within five standard deviations. A pack with a negative
// chance (a broken setting) is never drawn and takes no share from the others.
TEST_F(Packs, DrawsFollowTheChances)
{
    // A day-5 pack with a negative chance; if it were counted it would be drawn, or it would shift
    // the other shares.
    goods.addBonusPackJson(
        R"({"name": "day5_negative", "day": 5, "chance": -20, "items": [{"name": "key", "amount": 9}]})");
    // The weights sum to 1 + 3 + 6 + 4 = 14.
    const std::map<std::string, int> chances = {{"day5_hints", 1}, {"day5_keys", 3}, {"day5_mana", 6}, {"day7_big", 4}};
    const int seeds = 100, drawsPerSeed = 140;
    std::map<std::string, int> picks;
    for (int seed = 1; seed <= seeds; ++seed) {
        srand15(static_cast<unsigned>(seed));
        for (int i = 0; i < drawsPerSeed; ++i) {
            const std::shared_ptr<BonusPack> picked = goods.randomPackForDay(7, false);
            ++picks[picked ? picked->name : "(none)"];
        }
    }
    // 14000 draws. For day5_hints, p = 1/14, so about 1000 picks are expected, with a standard
    // deviation of sqrt(14000 × 1/14 × 13/14) ≈ 30.5, which gives a tolerance of about 152.
    const double draws = seeds * drawsPerSeed;
    // Exactly the four named packs appear, so neither "(none)" nor day5_negative was ever drawn.
    EXPECT_EQ(picks.size(), chances.size());
    for (const auto& chance : chances) {
        const double p = chance.second / 14.0;
        EXPECT_NEAR(picks[chance.first], draws * p, 5.0 * std::sqrt(draws * p * (1.0 - p))) << chance.first;
    }
}

// The ends of the draw: a draw of exactly 0 takes the first pack that has a
// chance (a paid random pack is never lost), the largest takes the last.
TEST_F(Packs, TheSmallestDrawTakesTheFirstPackWithAChanceAndTheLargestTheLast)
{
    struct Case {
        int drawn;
        int32_t day;
        const char* name;
    };
    // Candidates are taken in name order, so on day 5 day5_hints is first and day5_mana is last,
    // while on day 7 day7_big comes last. On day 3, day3_small is the only candidate.
    const Case cases[] = {
        {0, 5, "day5_hints"}, {0, 3, "day3_small"}, {RAND15_MAX, 5, "day5_mana"}, {RAND15_MAX, 7, "day7_big"},
    };
    for (const Case& c : cases) {
        // Seeds the source so that the draw about to be made is exactly c.drawn.
        srand15(seedGiving(c.drawn));
        const std::shared_ptr<BonusPack> picked = goods.randomPackForDay(c.day, false);
        ASSERT_NE(picked, nullptr) << c.drawn;
        EXPECT_EQ(picked->name, c.name) << c.drawn;
    }
}

TEST_F(Packs, TheRandomPackNameDrawsADayFivePackWithoutManaAtEachCall)
{
    // A fixed seed keeps the 400 draws repeatable.
    srand15(3);
    std::map<std::string, int> picks;
    for (int i = 0; i < 400; ++i) {
        const std::shared_ptr<BonusPack> picked = pack("bonuspack");
        ASSERT_NE(picked, nullptr);
        ++picks[picked->name];
    }
    // Mana is excluded, so only day5_hints and day5_keys can come out, and both do.
    EXPECT_EQ(picks.size(), 2u) << "a new draw each call";
    EXPECT_GT(picks["day5_hints"], 0);
    // A chance of 3 against 1 should give keys roughly three times as many picks as hints.
    EXPECT_GT(picks["day5_keys"], picks["day5_hints"]);

    // A pack of that very name is found as it is.
    goods.addBonusPackJson(R"({"name": "bonuspack", "day": 1})");
    EXPECT_EQ(pack("bonuspack")->day, 1);
    // Removed again, so the name goes back to drawing.
    goods.removeBonusPack("bonuspack");

    // No day-5 pack without mana has a chance: nothing.
    goods.removeBonusPack("day5_hints");
    goods.removeBonusPack("day5_keys");
    EXPECT_NE(goods.findBonusPack("day5_mana"), nullptr);
    EXPECT_EQ(pack("bonuspack"), nullptr);
    // Only the exact name "bonuspack" is special.
    EXPECT_EQ(pack("bonuspacks"), nullptr);
}

TEST(CommodityManager, UpdatesEveryGoodInNameOrder)
{
    ScriptableDevice::Install device;
    // The classes are registered in the order b, a, c and the catalogue lists them as b, c, a, yet
    // updates run a, b, c, so the order comes from the names.
    FactoryRegistry::registerClass("probe_b", &createFactoryObject<UpdateProbe<'b'>>);
    FactoryRegistry::registerClass("probe_a", &createFactoryObject<UpdateProbe<'a'>>);
    FactoryRegistry::registerClass("probe_c", &createFactoryObject<UpdateProbe<'c'>>);
    device->files["/res/shop/commodities.xml"] = "<Commodities><Commodity name=\"probe_b\"/>"
                                                 "<Commodity name=\"probe_c\"/><Commodity name=\"probe_a\"/>"
                                                 "</Commodities>";
    CommodityManager goods;
    goods.load("/res/shop/commodities.xml");
    // Loading may already have logged updates; clearing here counts only the two updateAll calls.
    s_updates.clear();
    goods.updateAll();
    goods.updateAll();
    EXPECT_EQ(s_updates, (std::vector<std::string>{"probe_a", "probe_b", "probe_c", "probe_a", "probe_b", "probe_c"}));
}

// Every good's count by name, read back by Python's json; counts above
// 2147483647 stay whole.
TEST_F(Packs, CountsAsJsonThatPythonReads)
{
    TestServices services(std::string(), "/save");
    // toJson reads the goods' counts from this settings store.
    Config& config = services.initConfig();
    config.setString("initgame_params_mana", "5");
    config.setString("initgame_params_mana_buy", "3");
    // 4294967295 + 7 saturates, so key is expected at 4294967295; mana is 5 + 3 = 8.
    config.setString("initgame_params_key", "4294967295");
    config.setString("initgame_params_key_buy", "7");
    // Above the int32 range; the JSON must carry it as 2147483648, not as a negative number.
    config.setString("initgame_params_hint1", "2147483648");
    config.setString("initgame_params_hint2", "0");
    config.setString("initgame_params_undo", "0");
    config.setString("initgame_params_undo_buy", "1");
    const std::string json = goods.toJson();

    // mkstemp replaces the X's in place, so the path must be a writable array.
    char path[] = "/tmp/pk-goods-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    // The temporary stream flushes and closes at the end of this statement, before Python opens
    // the file.
    std::ofstream(path) << json;
    // Python prints the data again with sorted keys, so the check depends on the values and not on
    // the order they were written in.
    const std::string read = shellOutput(
        "/usr/bin/python3 -c 'import json, sys; print(json.dumps(json.load(open(sys.argv[1])), sort_keys=True))' " +
        std::string(path));
    std::remove(path);
    EXPECT_EQ(read, R"({"hint1": 2147483648, "hint2": 0, "key": 4294967295, "mana": 8, "undo1": 1})") << json;
}
