/*
 * Loads a bonus pack from an XML element or a JSON text, writes it back as JSON, gives its goods
 * and looks up an item's amount. Items are resolved by commodity name through the goods manager
 * while loading; both loaders drop an item whose name is unknown or whose amount is 0. toJson
 * writes no "consumable" member, so a round trip through fromJson sets it to true.
 */
#include "shop/BonusPack.h"

#include <tinyxml.h>

#include "shop/Commodity.h"
#include "shop/CommodityManager.h"
#include "utils/XmlHelpers.h"
#include "utils/json/JsonDocument.h"
#include "utils/ofLog.h"

namespace {

// Non-strings read as empty, so a number under "name" gives "".
std::string textOf(const JsonValue& value) {
    return value.type() == JSON_STRING ? value.asString() : std::string();
}

// A missing member keeps the default; a present one is true only as the JSON
// value true (a stored 1 is false).
bool flagOf(const JsonValue& value) { return !value.isValid() || (value.type() == JSON_BOOL && value.asBool()); }

void addText(JsonValue& object, const char* name, const std::string& text) {
    object.addChild(name, JSON_STRING).setString(text);
}

void addInt(JsonValue& object, const char* name, int32_t number) { object.addChild(name, JSON_INT).setInt(number); }

void addBool(JsonValue& object, const char* name, bool flag) { object.addChild(name, JSON_BOOL).setBool(flag); }

}  // namespace

// Fills fields over what the pack holds without clearing it, so items are appended to any already
// there; a null element changes nothing. consumable and needApply default to true and are true for
// any nonzero integer.
void BonusPack::fromXml(const TiXmlElement* element, const CommodityManager& goods) {
    if (!element) return;
    name = xmlGetString(element, "name", "");
    stat = xmlGetString(element, "stat", "");
    header = xmlGetString(element, "header", "");
    text = xmlGetString(element, "text", "");
    day = xmlGetInt(element, "day", 0);
    chance = xmlGetInt(element, "chance", 0);
    consumable = xmlGetInt(element, "consumable", 1) != 0;
    needApply = xmlGetInt(element, "needApply", 1) != 0;
    for (const TiXmlElement* entry = element->FirstChildElement("Commodity"); entry;
         entry = entry->NextSiblingElement("Commodity")) {
        BonusPackItem item;
        item.good = goods.findCommodity(xmlGetString(entry, "name", ""));
        item.amount = xmlGetInt(entry, "amount", 0);
        item.showAmount = xmlGetInt(entry, "show_amount", 1) != 0;
        if (item.good && item.amount != 0) items.push_back(item);
    }
}

// The pack is reset first, and the answer is always true: a text that is no object keeps the
// defaults and logs a warning, with the parser's message when it has one.
bool BonusPack::fromJson(const std::string& json, const CommodityManager& goods) {
    *this = BonusPack();
    JsonDocument document(json);
    JsonValue root = document.root();
    if (root.type() != JSON_OBJECT) {
        const std::string why = *document.errorMessage() ? std::string(" (") + document.errorMessage() + ")" : "";
        logMessage(OF_WARNING, "bonus pack: the text is no JSON object%s; the pack keeps its defaults", why.c_str());
        return true;
    }
    name = textOf(root.child("name"));
    stat = textOf(root.child("stat"));
    header = textOf(root.child("header"));
    text = textOf(root.child("text"));
    // Integers as they are, fractions cut toward 0, anything else 0.
    day = root.child("day").asIntOr(0);
    chance = root.child("chance").asIntOr(0);
    consumable = flagOf(root.child("consumable"));
    needApply = flagOf(root.child("needApply"));
    const JsonValue list = root.child("items");
    // A missing or non-array "items" leaves the pack without items; entries that are not objects
    // are skipped.
    if (list.type() != JSON_ARRAY) return true;
    for (JsonValue entry = list.firstChild(); entry.isValid(); entry = entry.nextSibling()) {
        if (entry.type() != JSON_OBJECT) continue;
        BonusPackItem item;
        item.good = goods.findCommodity(textOf(entry.child("name")));
        item.amount = entry.child("amount").asIntOr(0);
        item.showAmount = flagOf(entry.child("showAmount"));
        if (item.good && item.amount != 0) items.push_back(item);
    }
    return true;
}

// Items with a null good are left out, so they do not survive a round trip.
std::string BonusPack::toJson() const {
    JsonDocument document("{}");
    JsonValue root = document.root();
    addText(root, "name", name);
    addText(root, "stat", stat);
    addText(root, "header", header);
    addInt(root, "day", day);
    addInt(root, "chance", chance);
    addBool(root, "needApply", needApply);
    addText(root, "text", text);
    JsonValue list = root.addChild("items", JSON_ARRAY);
    for (const BonusPackItem& item : items) {
        if (!item.good) continue;
        JsonValue entry = list.addChild("", JSON_OBJECT);
        addText(entry, "name", item.good->name());
        addInt(entry, "amount", item.amount);
        addBool(entry, "showAmount", item.showAmount);
    }
    return document.write();
}

void BonusPack::give(bool toBought) const {
    // Amounts below 0 stand for a quantity not told in advance: nothing to add.
    for (const BonusPackItem& item : items)
        if (item.good && item.amount > 0) item.good->add(static_cast<uint32_t>(item.amount), toBought);
}

// Answers the first matching item's amount, which may be below 0; 0 when no item holds that good.
int32_t BonusPack::amountOf(const std::string& goodName) const {
    for (const BonusPackItem& item : items)
        if (item.good && item.good->name() == goodName) return item.amount;
    return 0;
}
