#include "shop/BonusPack.h"

#include <tinyxml.h>

#include "shop/Commodity.h"
#include "shop/CommodityManager.h"
#include "utils/XmlHelpers.h"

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

void BonusPack::give(bool toBought) const {
    // Amounts below 0 stand for a quantity not told in advance: nothing to add.
    for (const BonusPackItem& item : items)
        if (item.good && item.amount > 0) item.good->add(static_cast<uint32_t>(item.amount), toBought);
}

int32_t BonusPack::amountOf(const std::string& goodName) const {
    for (const BonusPackItem& item : items)
        if (item.good && item.good->name() == goodName) return item.amount;
    return 0;
}
