// Every good the shipped game sells or gives does what the player paid for:
// the shop's rows, the bonus packs of the catalogue, the presents, the
// wheel's prizes, the chest and the daily packs of the shipped settings.
// Each good is added through the goods manager, and its count or state must
// move; then something on this build must spend, read or show it the way the
// player meets it (a count they see going down, a quest that opens, a border
// that appears, a pair refused). A hint good must also show its count where
// the play screens offer it (the element hint is free and shows none, so it
// is neither sold nor given).

#include <dirent.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cctype>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "RewardWorld.h"
#include "app/ShippedStrings.h"
#include "app/modes/puzzle/PuzzleWorld.h"
#include "core/Command.h"
#include "core/ConfigKeys.h"
#include "core/EventManager.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "kit/ScopedRecordingBackend.h"
#include "media/ElementImagesManager2.h"
#include "modes/puzzle/PuzzleUndoWidget.h"
#include "screens/CombineSteps.h"
#include "shop/CommodityFrame.h"
#include "shop/CommoditySpecial.h"
#include "shop/UnlockGameWidget.h"
#include "ui/FactoryKeys.h"
#include "ui/Label.h"
#include "utils/XmlHelpers.h"
#include "utils/json/JsonDocument.h"
#include "widgets/ElementImage.h"

namespace {

const std::string kData = PK_DATA_DIR;

// Calls `visit` with every element of every XML file under the folder.
void eachElement(const std::string& folder, const std::function<void(const TiXmlElement&)>& visit) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        const std::string path = folder + "/" + name;
        if (entry->d_type == DT_DIR) {
            eachElement(path, visit);
            continue;
        }
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".xml") != 0) continue;
        TiXmlDocument document;
        if (!document.LoadFile(path.c_str())) continue;
        std::function<void(const TiXmlElement&)> walk = [&](const TiXmlElement& element) {
            visit(element);
            for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement())
                walk(*child);
        };
        if (const TiXmlElement* root = document.RootElement()) walk(*root);
    }
    closedir(dir);
}

bool hasChildNamed(const TiXmlElement& element, const std::string& name) {
    for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement())
        if (xmlGetString(child, "name", "") == name || hasChildNamed(*child, name)) return true;
    return false;
}

// The goods of a JSON list of items ({"name", "amount"}).
void addItems(const JsonValue& items, const std::string& where, std::map<std::string, std::string>& offered) {
    for (JsonValue item = items.firstChild(); item.isValid(); item = item.nextSibling())
        offered.emplace(item.child("name").asString(), where);
}

void setCount(Commodity& good, uint32_t count) {
    good.spend(good.count());
    good.add(count, false);
}

// The shipped goods and dialogs over the games of the fixture "unlock": the
// main game current, holding A1 (A1 + A2 = A3), and a locked quest that
// this build sells for mana.
class PlayedWorld : public RewardWorld {
public:
    PlayedWorld() {
        app().setResourceFolder(std::string(PK_TESTS_DIR) + "/shop/fixtures/unlock");
        flow().init();
        app().setResourceFolder(kData);
        flow().setCurrentGame("main");
    }
    ~PlayedWorld() {
        while (app().getDialogManager().dequeue()) {
        }
    }

    GameFlow& flow() { return *app().getGameFlow(); }
    Game& game() { return *flow().getCurrentGame(); }
    bool questOpen() {
        return dynamic_cast<UnlockGameWidget&>(*flow().getUnlockOffers()).isGameUnlocked("locked_quest");
    }
    // Touches the locked quest's padlock and says yes to the first box it
    // shows; a later box (the bank) is closed unanswered. The first box's
    // text and price.
    std::string touchPadlock() {
        JsonDocument request(R"({"game": "locked_quest"})");
        sendEventByName("quest_unlock", nullptr, EventParameter::fromJson(request));
        const std::vector<QueuedBox> boxes = queuedBoxes(app());
        if (boxes.empty()) return "no box";
        const std::string asked = boxes.front().box->textKey() + " for " + boxes.front().box->priceText;
        answerOldestBox(app(), YMessageBox::kLeft);
        const int closed = 4;  // the box's close button
        while (answerOldestBox(app(), closed)) {
        }
        return asked;
    }
};

// What the player expects of a good, and a play of it on this build that
// answers "" when it happens, else what the player meets instead.
struct Consumer {
    const char* expected;
    std::function<std::string(const std::string& good)> play;
};

std::string padlockTakesMana(const std::string& good) {
    PlayedWorld world;
    setCount(world.good(good), 500);
    const std::string asked = world.touchPadlock();
    const uint32_t left = world.good(good).count();
    if (left < 500 && world.questOpen()) return std::string();
    return "asked " + asked + ", left " + std::to_string(left) + (world.questOpen() ? ", open" : ", locked");
}

std::string padlockTakesKey(const std::string& good) {
    PlayedWorld world;
    setCount(world.good("mana"), 0);
    setCount(world.good(good), 2);
    const std::string asked = world.touchPadlock();
    const uint32_t left = world.good(good).count();
    if (left == 1 && world.questOpen()) return std::string();
    return "asked " + asked + ", " + std::to_string(left) + " of 2 left, the quest " +
           (world.questOpen() ? "open" : "still locked");
}

std::string hintUseTakesOne(const std::string& good) {
    PlayedWorld world;
    setCount(world.good(good), 2);
    world.flow().useHint(good.back() - '0');
    const uint32_t left = world.good(good).count();
    return left == 1 ? std::string() : std::to_string(left) + " of 2 left after a use";
}

// An element that only reacts with one not held yet wears the dotted
// border; one that takes part in no reaction, the gray.
std::string frameShows(const std::string& good) {
    PlayedWorld world;
    Game::ElementInfo element;
    element.final = good == "gray";
    element.hasPair = false;
    const int32_t marked = element.final ? kStateFinal : kStateNoPair;
    const int32_t before = elementDisplayState(element);
    world.good(good).add(1, false);
    const int32_t after = elementDisplayState(element);
    if (before == kStateSolid && after == marked) return std::string();
    return "the element's border state went from " + std::to_string(before) + " to " + std::to_string(after);
}

std::string repeatRefused(const std::string& good) {
    PlayedWorld world;
    Game& game = world.game();
    game.openElement("A2", 0, false);
    const ReactionSource pair{"A1", "A2"};
    world.flow().performReaction(pair, game.findReactionResult(pair));
    if (!game.isReactionDone(LogicReactionInfo(pair))) return "the first reaction failed";
    const bool before = combine::mayReact(game, pair);
    world.good(good).add(1, false);
    const bool after = combine::mayReact(game, pair);
    if (before && !after) return std::string();
    return std::string("the pair again was ") + (before ? "allowed" : "refused") + " before and " +
           (after ? "allowed" : "refused") + " after";
}

std::string undoTakesOne(const std::string& good) {
    ScopedRecordingBackend backend;
    PuzzleWorld world;
    registerWidgetClasses();
    Application& app = *world.world.app;
    app.getCommodityManager()->load(kData + "/shop/commodities.xml");
    world.world.registerScreens({"UndoLayout"});
    setCount(*app.getCommodityManager()->findCommodity(good), 3);
    TiXmlDocument markup;
    markup.Parse(
        "<PuzzleUndoWidget name=\"undo_button\" width=\"100\" height=\"50\">"
        "<Button name=\"undo\" width=\"100\" height=\"50\"><Text name=\"count\" width=\"40\" height=\"20\"/></Button>"
        "<Button name=\"undo_d\" width=\"100\" height=\"50\"><Text name=\"count\" width=\"40\" height=\"20\"/></Button>"
        "</PuzzleUndoWidget>");
    PuzzleUndoWidget button;
    button.loadFromXml("puzzle/undo.xml", markup.RootElement());
    if (!world.combine("key", "lock")) return "the puzzle's reaction failed";
    button.enter();
    auto shown = [&button] {
        for (const char* name : {"undo", "undo_d"}) {
            Widget* state = button.findChild(name, true);
            if (state && state->isVisible()) return dynamic_cast<Label*>(state->findChild("count", true))->getText();
        }
        return std::string("nothing");
    };
    const std::string before = shown();
    dispatchCommand(getCommandHandlers(), Command("undo", {}, "undo"));
    const std::string after = shown();
    const uint32_t left = app.getCommodityManager()->findCommodity(good)->count();
    button.leave();
    if (before == "3" && after == "2" && left == 2) return std::string();
    return "the button showed " + before + " with 3 held, then " + after + "; " + std::to_string(left) + " left";
}

// A shipped text that must say one thing and must not say another.
struct TextClaim {
    const char* language;
    const char* key;
    const char* claimed;
    const char* untrue;
};

void expectClaims(const std::vector<TextClaim>& claims) {
    for (const TextClaim& c : claims) {
        const std::string text = shippedString(c.language, c.key);
        SCOPED_TRACE(std::string(c.language) + " " + c.key + ": " + text);
        EXPECT_NE(text.find(c.claimed), std::string::npos);
        EXPECT_EQ(text.find(c.untrue), std::string::npos);
    }
}

const std::map<std::string, Consumer>& consumers() {
    static const std::map<std::string, Consumer> table = {
        {"mana", {"a locked quest's padlock takes its price and opens it", padlockTakesMana}},
        {"key", {"a locked quest's padlock takes one key instead of mana and opens it", padlockTakesKey}},
        {"hint2", {"using the hint on a play screen takes one", hintUseTakesOne}},
        {"hint3", {"using the hint on a play screen takes one", hintUseTakesOne}},
        {"dotted", {"elements whose partners are not held yet get the dotted border", frameShows}},
        {"gray", {"elements that take part in no reaction get the gray border", frameShows}},
        {"disable_repetitions", {"a pair combined before is refused", repeatRefused}},
        {"undo1", {"the puzzle's undo button shows the undos held and an undo takes one", undoTakesOne}},
    };
    return table;
}

}  // namespace

TEST(ShippedGoodsOnOffer, EveryGoodSoldOrWonDoesWhatThePlayerPaysFor) {
    std::map<std::string, std::string> offered;  // good -> where the player gets it
    {
        RewardWorld world;

        // Sold in the shop, and the hint offers of the play screens.
        std::map<std::string, bool> hintShowsCount;
        eachElement(kData + "/aspect", [&](const TiXmlElement& element) {
            const std::string good = xmlGetString(&element, "commodity", "");
            if (good.empty()) return;
            if (element.ValueStr() == "ShopItem") offered.emplace(good, "the shop");
            if (element.ValueStr() == "HintItem") hintShowsCount[good] = hasChildNamed(element, "remain");
        });
        ASSERT_FALSE(offered.empty());

        // The catalogue's packs: products, gifts, the wheel's chest.
        TiXmlDocument catalogue;
        ASSERT_TRUE(catalogue.LoadFile((kData + "/shop/commodities.xml").c_str()));
        for (const TiXmlElement* pack = catalogue.RootElement()->FirstChildElement("BonusPack"); pack;
             pack = pack->NextSiblingElement("BonusPack"))
            for (const TiXmlElement* item = pack->FirstChildElement("Commodity"); item;
                 item = item->NextSiblingElement("Commodity"))
                offered.emplace(xmlGetString(item, "name", ""), "the pack " + xmlGetString(pack, "name", ""));

        // Presents handed out while playing.
        TiXmlDocument presents;
        ASSERT_TRUE(presents.LoadFile((kData + "/data/present.xml").c_str()));
        for (const TiXmlElement* present = presents.RootElement()->FirstChildElement("present"); present;
             present = present->NextSiblingElement("present")) {
            const TiXmlElement* reward = present->FirstChildElement("rewards");
            ASSERT_NE(reward, nullptr);
            offered.emplace(reward->GetText() ? reward->GetText() : "", "a present");
        }

        // The wheel's prizes that can come up, as the shipped settings have
        // them; the special prizes ("_CHEST_", ...) are not goods.
        JsonDocument wheel(world.config().getString(ConfigKey::fortune_wheel_slots));
        ASSERT_EQ(wheel.root().type(), JSON_OBJECT);
        for (JsonValue slot = wheel.root().firstChild(); slot.isValid(); slot = slot.nextSibling())
            if (slot.name()[0] != '_' && slot.child("appear_prob").asInt() > 0 && slot.child("choose_prob").asInt() > 0)
                offered.emplace(slot.name(), "the wheel");

        // The chest's rewards: name, weight and amount, again and again.
        std::istringstream chest(world.config().getString(ConfigKey::chest_bonuses));
        std::string name;
        int weight = 0, amount = 0;
        while (chest >> name >> weight >> amount) offered.emplace(name, "the chest");
        ASSERT_TRUE(offered.count("mana"));

        // The daily packs of the settings.
        std::vector<std::string> keys;
        world.config().keysWithPrefix(keys, ConfigKey::bonus_pack_prefix);
        for (const std::string& key : keys) {
            JsonDocument pack(world.config().getString(key));
            addItems(pack.root().child("items"), key, offered);
        }

        // The no-ads perk's pack and the endless light's are kept for their
        // store products, which this build offers nowhere (it shows no
        // advertisements, and its light never runs out).
        offered.erase("noads_com");
        offered.erase("light3");
        // The surprise pack opens one of the catalogue's surprise packs,
        // whose goods are checked with the rest.
        for (auto it = offered.begin(); it != offered.end();)
            it = dynamic_cast<CommodityBonuspack*>(world.goods().findCommodity(it->first)) ? offered.erase(it)
                                                                                            : std::next(it);

        for (const auto& entry : offered) {
            SCOPED_TRACE(entry.first + " from " + entry.second);
            Commodity* good = world.goods().findCommodity(entry.first);
            ASSERT_NE(good, nullptr) << "no such good";
            float progress = 1.0f;
            int32_t value = 0;
            const uint32_t countBefore = good->count();
            const int32_t statusBefore = good->status(progress, value);
            const int32_t valueBefore = value;
            // A timed good shows the time it has left.
            auto* timed = dynamic_cast<CommodityFrame*>(good);
            const uint32_t expiryBefore = timed ? timed->expiryTime() : 0;
            good->add(1, false);
            progress = 1.0f;
            value = 0;
            const int32_t statusAfter = good->status(progress, value);
            EXPECT_TRUE(good->count() != countBefore || statusAfter != statusBefore || value != valueBefore ||
                        (timed && timed->expiryTime() != expiryBefore))
                << "adding it changes nothing";
            const auto hint = hintShowsCount.find(entry.first);
            if (hint != hintShowsCount.end()) {
                EXPECT_TRUE(hint->second) << "the play screens show no count of it";
            }
        }
    }

    // Each in a world of its own: the puzzle's undo plays in another edition.
    for (const auto& entry : offered) {
        SCOPED_TRACE(entry.first + " from " + entry.second);
        const auto consumer = consumers().find(entry.first);
        if (consumer == consumers().end()) {
            ADD_FAILURE() << "nothing on this build spends, reads or shows it";
            continue;
        }
        EXPECT_EQ(consumer->second.play(entry.first), "") << "expected: " << consumer->second.expected;
    }
}

// With purchases off, the money shop's note tells where mana comes from. A
// discovery gives none unless it opens a new group of the main game, which
// the shipped settings reward.
TEST(ShippedGoodsOnOffer, TheMoneyShopsNoteClaimsOnlyWhatGivesMana) {
    RewardWorld world;
    EXPECT_GT(world.config().getUInt("initgame_params_new_group_reward"), 0u);
    struct Case {
        const char* language;
        const char* claimed;
        const char* untrue;
    };
    for (const Case& c : {Case{"EN", "each new group", "every new discovery"},
                          Case{"RU", "каждая новая группа", "каждое новое открытие"}}) {
        SCOPED_TRACE(c.language);
        const std::string note = shippedString(c.language, "SHOP_MONEY_OFF");
        ASSERT_NE(note, "");
        EXPECT_NE(note.find(c.claimed), std::string::npos) << note;
        EXPECT_EQ(note.find(c.untrue), std::string::npos) << note;
    }
}

// The pair hint opens the two groups of a reaction the player has not found,
// one on each side (the play screens' second hint): the texts that sell and
// offer it say so, and promise no element; the presents that give it call it
// by its name, not a "strong" hint the shop does not sell.
TEST(ShippedGoodsOnOffer, ThePairHintsTextsSayItOpensTwoGroups) {
    expectClaims({
        {"EN", "COMMODITY_HINT2_SHORT", "two groups", "element"},
        {"EN", "COMMODITY_HINT2_LONG", "two groups", "one of the two elements"},
        {"EN", "HINT_LEVEL_2", "groups", "two elements"},
        {"RU", "COMMODITY_HINT2_SHORT", "две группы", "элемент"},
        {"RU", "COMMODITY_HINT2_LONG", "две группы", "один из двух элементов"},
        {"RU", "HINT_LEVEL_2", "группы", "два элемента"},
        {"EN", "PRESENT_HINT2_ONE_NAME", "pair hint", "strong"},
        {"EN", "PRESENT_HINT2_NAME", "pair hints", "strong"},
        {"RU", "PRESENT_HINT2_ONE_NAME", "подсказку пары", "сильн"},
        {"RU", "PRESENT_HINT2_NAME", "подсказки пары", "сильн"},
    });
}

// The no-repetition perk refuses a pair already combined: every text that
// names it uses its one title and none says it hides reactions.
TEST(ShippedGoodsOnOffer, TheNoRepetitionPerkHasOneNameAndOneTrueDescription) {
    struct Case {
        const char* language;
        const char* refused;
        const char* untrue;
    };
    const char* naming[] = {"NO_REPEATS_REFUSED", "STEAM_NO_REPEAT_DESC", "SHOP_SELL_NO_REPEAT",
                            "STATUSBAR_NO_REPEAT_ON", "STATUSBAR_NO_REPEAT_OFF"};
    const char* describing[] = {"COMMODITY_NO_REPEAT_SHORT", "COMMODITY_NO_REPEAT_LONG", "STEAM_NO_REPEAT_DESC",
                                "NO_REPEATS_REFUSED", "STATUSBAR_NO_REPEAT_ON"};
    // Stems that do not start a sentence's capital: the case of Russian
    // letters is kept as it is.
    for (const Case& c : {Case{"EN", "refuse", "hide"}, Case{"RU", "тклоня", "крыва"}}) {
        const std::string title = shippedString(c.language, "COMMODITY_NO_REPEAT_TITLE");
        ASSERT_NE(title, "");
        for (const char* key : naming) {
            const std::string text = shippedString(c.language, key);
            SCOPED_TRACE(std::string(c.language) + " " + key + ": " + text);
            EXPECT_NE(text.find(title), std::string::npos) << "not named " << title;
        }
        for (const char* key : describing) {
            std::string text = shippedString(c.language, key);
            SCOPED_TRACE(std::string(c.language) + " " + key + ": " + text);
            for (char& letter : text) letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
            EXPECT_NE(text.find(c.refused), std::string::npos);
            EXPECT_EQ(text.find(c.untrue), std::string::npos);
        }
    }
}

// The reaction hint makes a reaction for the player (the play screens bring
// its two elements together and combine them): the texts that sell and offer
// it say so, and do not promise only to show it.
TEST(ShippedGoodsOnOffer, TheReactionHintsTextsSayItMakesTheReaction) {
    expectClaims({
        {"EN", "COMMODITY_HINT3_SHORT", "Makes a new reaction", "Shows"},
        {"EN", "COMMODITY_HINT3_LONG", "makes it", "Shows"},
        {"EN", "HINT_LEVEL_3", "made for you", "a pair and"},
        {"RU", "COMMODITY_HINT3_SHORT", "Делает", "Показывает"},
        {"RU", "COMMODITY_HINT3_LONG", "делает её", "Показывает"},
        {"RU", "HINT_LEVEL_3", "сделанная за вас", "пара и"},
    });
}
