// Bonus packs as JSON: what the reader takes and what it refuses (tables over
// the goods of the fixture catalogue), the members the writer puts out and
// their order as Python's json reads them, and a round trip.

#include "shop/BonusPack.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/ScriptableDevice.h"
#include "utils/ShellOutput.h"
#include "shop/Commodity.h"
#include "shop/CommodityManager.h"
#include "shop/ShopCreators.h"
#include "ui/FactoryKeys.h"

namespace {

struct Item {
    std::string good;
    int32_t amount;
    bool showAmount;
    bool operator==(const Item& other) const {
        return good == other.good && amount == other.amount && showAmount == other.showAmount;
    }
};

std::vector<Item> itemsOf(const BonusPack& pack) {
    std::vector<Item> items;
    for (const BonusPackItem& item : pack.items) items.push_back({item.good->name(), item.amount, item.showAmount});
    return items;
}

// What Python's json makes of the text, printed back by Python.
std::string throughPython(const std::string& json, const std::string& program) {
    char path[] = "/tmp/pk-pack-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return "mkstemp failed";
    close(fd);
    std::ofstream(path) << json;
    const std::string out =
        shellOutput("/usr/bin/python3 -c 'import json, sys; d = json.load(open(sys.argv[1])); " + program + "' " + path);
    std::remove(path);
    return out;
}

class BonusPackJson : public ::testing::Test {
protected:
    void SetUp() override {
        addFactoryOffers(&offerShopCreators);
        registerCommodityClasses();
        std::ifstream in(std::string(PK_TESTS_DIR) + "/shop/fixtures/packs.xml");
        std::stringstream text;
        text << in.rdbuf();
        device->files["/res/shop/packs.xml"] = text.str();
        goods.load("/res/shop/packs.xml");
    }
    BonusPack read(const std::string& json) {
        BonusPack pack;
        EXPECT_TRUE(pack.fromJson(json, goods));
        return pack;
    }

    ScriptableDevice::Install device;
    CommodityManager goods;
};

} // namespace

TEST_F(BonusPackJson, ReadsEveryMember)
{
    const BonusPack pack = read(R"({"name": "gift", "stat": "gift_stat", "header": "GIFT_HEADER", "text": "GIFT_TEXT",
        "day": 5, "chance": 3, "consumable": false, "needApply": true,
        "items": [{"name": "mana", "amount": 50}, {"name": "hint1", "amount": 2, "showAmount": false}]})");
    EXPECT_EQ(pack.name, "gift");
    EXPECT_EQ(pack.stat, "gift_stat");
    EXPECT_EQ(pack.header, "GIFT_HEADER");
    EXPECT_EQ(pack.text, "GIFT_TEXT");
    EXPECT_EQ(pack.day, 5);
    EXPECT_EQ(pack.chance, 3);
    EXPECT_FALSE(pack.consumable);
    EXPECT_TRUE(pack.needApply);
    EXPECT_EQ(itemsOf(pack), (std::vector<Item>{{"mana", 50, true}, {"hint1", 2, false}}));
}

// The flags are true when missing and else only for the JSON value true.
TEST_F(BonusPackJson, FlagsAreTrueOnlyForTheJsonValueTrue)
{
    struct Case {
        const char* member;
        bool flag;
    };
    const Case cases[] = {
        {"", true}, {"true", true}, {"false", false}, {"1", false}, {"0", false}, {"\"true\"", false}, {"null", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        const std::string value = c.member;
        const std::string members = value.empty() ? std::string() : ", \"consumable\": " + value +
                                                                        ", \"needApply\": " + value;
        const BonusPack pack = read("{\"name\": \"p\"" + members +
                                    ", \"items\": [{\"name\": \"key\", \"amount\": 1" +
                                    (value.empty() ? "" : ", \"showAmount\": " + value) + "}]}");
        EXPECT_EQ(pack.consumable, c.flag);
        EXPECT_EQ(pack.needApply, c.flag);
        ASSERT_EQ(pack.items.size(), 1u);
        EXPECT_EQ(pack.items[0].showAmount, c.flag);
    }
}

// Integers as they are, fractions cut toward 0, anything else 0.
TEST_F(BonusPackJson, NumbersTakeIntegersAndCutFractions)
{
    struct Case {
        const char* number;
        int32_t value;
    };
    const Case cases[] = {
        {"7", 7},     {"-3", -3},   {"5.9", 5},          {"-2.7", -2},     {"2147483647", 2147483647},
        {"\"5\"", 0}, {"true", 0},  {"3000000000", 0},   {"[5]", 0},       {"{\"v\": 5}", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const std::string n = c.number;
        const BonusPack pack =
            read("{\"day\": " + n + ", \"chance\": " + n + ", \"items\": [{\"name\": \"key\", \"amount\": " + n + "}]}");
        EXPECT_EQ(pack.day, c.value);
        EXPECT_EQ(pack.chance, c.value);
        if (c.value == 0) {
            EXPECT_TRUE(pack.items.empty()) << "an amount of 0 is dropped";
        } else {
            ASSERT_EQ(pack.items.size(), 1u);
            EXPECT_EQ(pack.items[0].amount, c.value);
        }
    }
}

// Texts that are no pack leave every default; parts that are no text, no
// list or no known good are skipped.
TEST_F(BonusPackJson, RefusesWhatIsNoPack)
{
    struct Case {
        const char* text;
        std::string name;
        std::vector<Item> items;
    };
    const Case cases[] = {
        {"", "", {}},
        {"not json", "", {}},
        {"[{\"name\": \"p\"}]", "", {}},
        {"{\"name\": \"p\", \"items\": [", "", {}},
        {"{\"name\": 5, \"stat\": [], \"header\": {}, \"text\": null}", "", {}},
        {"{\"name\": \"p\", \"items\": {\"name\": \"key\", \"amount\": 1}}", "p", {}},
        {"{\"name\": \"p\", \"items\": [\"key\", 1, {\"name\": \"no_such_good\", \"amount\": 4}, "
         "{\"name\": \"key\", \"amount\": 0}, {\"amount\": 3}, {\"name\": \"key\", \"amount\": 2}]}",
         "p",
         {{"key", 2, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const BonusPack pack = read(c.text);
        EXPECT_EQ(pack.name, c.name);
        EXPECT_EQ(pack.stat, "");
        EXPECT_EQ(pack.header, "");
        EXPECT_EQ(pack.text, "");
        EXPECT_EQ(pack.day, 0);
        EXPECT_EQ(pack.chance, 0);
        EXPECT_TRUE(pack.consumable);
        EXPECT_TRUE(pack.needApply);
        EXPECT_EQ(itemsOf(pack), c.items);
    }
}

TEST_F(BonusPackJson, ReadingStartsFromTheDefaults)
{
    BonusPack pack;
    pack.fromJson(R"({"name": "first", "consumable": false, "items": [{"name": "key", "amount": 1}]})", goods);
    pack.fromJson(R"({"name": "second"})", goods);
    EXPECT_EQ(pack.name, "second");
    EXPECT_TRUE(pack.consumable);
    EXPECT_TRUE(pack.items.empty());
}

// Python's json reads the text: its members in order, and their values.
TEST_F(BonusPackJson, WritesTheMembersInOrderAsJsonThatPythonReads)
{
    BonusPack pack = read(R"({"name": "q\"uote", "stat": "back\\slash", "header": "ЗАГОЛОВОК", "text": "line\nbreak",
        "day": -4, "chance": 2147483647, "consumable": false, "needApply": false,
        "items": [{"name": "mana", "amount": -1}, {"name": "hint2", "amount": 3, "showAmount": false}]})");
    const std::string json = pack.toJson();
    EXPECT_EQ(throughPython(json, "print(\",\".join(d.keys()))"), "name,stat,header,day,chance,needApply,text,items")
        << json;
    EXPECT_EQ(throughPython(json, "print(\",\".join(list(i.keys()) == [\"name\", \"amount\", \"showAmount\"] and "
                                  "\"ok\" or \"order\" for i in d[\"items\"]))"),
              "ok,ok");
    EXPECT_EQ(throughPython(json, "print(json.dumps(d, sort_keys=True, ensure_ascii=False))"),
              R"({"chance": 2147483647, "day": -4, "header": "ЗАГОЛОВОК", "items": [{"amount": -1, "name": "mana", )"
              R"("showAmount": true}, {"amount": 3, "name": "hint2", "showAmount": false}], "name": "q\"uote", )"
              R"("needApply": false, "stat": "back\\slash", "text": "line\nbreak"})");
}

// Every field but consumable survives writing and reading again.
TEST_F(BonusPackJson, ARoundTripKeepsEveryFieldButConsumable)
{
    for (const bool flags : {true, false}) {
        BonusPack pack;
        pack.name = "trip";
        pack.stat = "trip_stat";
        pack.header = "TRIP_HEADER";
        pack.text = "TRIP_TEXT";
        pack.day = 5;
        pack.chance = 9;
        pack.consumable = flags;
        pack.needApply = flags;
        pack.items = {{goods.findCommodity("mana"), 30, flags}, {goods.findCommodity("undo1"), 1, !flags}};
        const BonusPack back = read(pack.toJson());
        EXPECT_EQ(back.name, pack.name);
        EXPECT_EQ(back.stat, pack.stat);
        EXPECT_EQ(back.header, pack.header);
        EXPECT_EQ(back.text, pack.text);
        EXPECT_EQ(back.day, pack.day);
        EXPECT_EQ(back.chance, pack.chance);
        EXPECT_EQ(back.needApply, pack.needApply);
        EXPECT_EQ(itemsOf(back), itemsOf(pack));
        EXPECT_TRUE(back.consumable) << "not written, so true when read back";
    }
}
