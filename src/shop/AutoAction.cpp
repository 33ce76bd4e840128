/*
 * Runs the timed mana sale. After a purchase, a target product is picked either from the JSON
 * table in the action-table setting or by walking the store's product list. startAction then
 * builds a mana pack whose amount is a configured percent of that product's catalogue pack. Each
 * running sale's pack is added to the goods catalogue, and the sale list is written to the data
 * file after each change. load restores sales at start, dropping expired or duplicate ones and
 * rebuilding each pack from the catalogue; update ends the sales whose window the clock has left.
 */
#include "shop/AutoAction.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <unordered_set>

#include "core/AppServices.h"
#include "core/BackgroundWriter.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/DamagedFile.h"
#include "core/Device.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "shop/BonusPack.h"
#include "shop/CommodityManager.h"
#include "shop/InAppManager.h"
#include "shop/ShopServices.h"
#include "utils/StringTriple.h"
#include "utils/StringUtils.h"
#include "utils/json/JsonWriter.h"
#include "utils/ofLog.h"
#include "utils/XmlHelpers.h"

namespace {

// These accessors look up each service at call time; any of them may give null.
Config* config() { return appConfig(); }

CommodityManager* goods() { return shopGoods(); }

InAppManager* purchases() { return shopPurchases(); }

int64_t frameNow() { return shopNow(); }

// Empty without app services, which makes both load and save do nothing.
std::string filePath() {
    AppServices* services = appServices();
    return services ? services->dataPath(AutoAction::kFile) : std::string();
}

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

std::string childText(const TiXmlElement* element, const char* name) {
    const TiXmlElement* child = element->FirstChildElement(name);
    const char* text = child ? child->GetText() : nullptr;
    // A missing child and an element without text both give empty text.
    return text ? text : std::string();
}

// A priced store product: the walk looks only at these.
const StringTriple* pricedProduct(const InAppManager& inApps, const StringTriple& entry) {
    // Only store products with a non-empty second field count; entries not in the store are
    // skipped as well.
    const StringTriple* product = inApps.findProduct(entry.third);
    return product && !product->second.empty() ? product : nullptr;
}

} // namespace

// The action table is read only here; later changes to the setting are not seen.
AutoAction::AutoAction() : m_table(config() ? config()->getString(ConfigKey::auto_action_info) : std::string()) {
    load();
}

AutoAction::~AutoAction() = default;

bool AutoAction::isEnabled() const {
    Config* store = config();
    return store && isWholeNonZero(store->getString(ConfigKey::auto_action_enable));
}

uint32_t AutoAction::timeout() const {
    Config* store = config();
    // Gives 0 without a config, which leaves a window of one second: the sale runs only while the
    // clock equals its start.
    return store ? store->getUInt(ConfigKey::auto_action_timeout) : 0;
}

const AutoAction::ActionData* AutoAction::findAction(const std::string& storeId) const {
    // An empty id never matches, even if a stored sale had one.
    if (storeId.empty()) return nullptr;
    for (const ActionData& action : m_actions)
        if (action.id == storeId) return &action;
    return nullptr;
}

// --- The file ---

std::string AutoAction::actionsText(const std::vector<ActionData>& actions) {
    TiXmlDocument document;
    // TinyXML takes ownership of each linked node, so these allocations are freed with the
    // document.
    auto* root = new TiXmlElement("Actions");
    document.LinkEndChild(root);
    for (const ActionData& action : actions) {
        auto* element = new TiXmlElement("Action");
        element->SetAttribute("id", action.id);
        element->SetAttribute("infoID", action.infoID);
        auto* start = new TiXmlElement("StartTime");
        start->LinkEndChild(new TiXmlText(std::to_string(action.StartTime)));
        element->LinkEndChild(start);
        auto* bonus = new TiXmlElement("Bonus");
        bonus->LinkEndChild(new TiXmlText(action.Bonus));
        element->LinkEndChild(bonus);
        root->LinkEndChild(element);
    }
    TiXmlPrinter printer;
    printer.SetIndent("\t");
    document.Accept(&printer);
    // The text is copied out before the printer and document go away.
    return printer.CStr();
}

bool AutoAction::parseActions(const std::string& text, std::vector<ActionData>& actions) {
    TiXmlDocument document;
    if (!xmlParseText(&document, text)) return false;
    // The root's name is not checked; the Action children of any root are read.
    const TiXmlElement* root = document.FirstChildElement();
    if (!root) return false;
    for (const TiXmlElement* element = root->FirstChildElement("Action"); element;
         element = element->NextSiblingElement("Action")) {
        ActionData action;
        const char* id = element->Attribute("id");
        const char* infoID = element->Attribute("infoID");
        action.id = id ? id : "";
        action.infoID = infoID ? infoID : "";
        bool whole = false;
        const uint32_t start = parseUInt(childText(element, "StartTime"), whole);
        // A StartTime that is not a whole number becomes 0, which puts the window at the clock's
        // origin, so load drops that sale once the clock is past the timeout.
        action.StartTime = whole ? start : 0;
        action.Bonus = childText(element, "Bonus");
        // A missing id or infoID becomes empty; makeBonus later refuses such sales.
        actions.push_back(std::move(action));
    }
    return true;
}

void AutoAction::load() {
    // When disabled, no sale is restored and the file is left as it is.
    if (!isEnabled()) return;
    const std::string path = filePath();
    std::string text;
    // No path or no saved file leaves the list empty.
    if (path.empty() || !readSavedDocument(path, text)) return;
    std::vector<ActionData> stored;
    if (!parseActions(text, stored)) {
        // An unreadable file is set aside, and if that works, the list (still empty at this point)
        // is written in its place.
        if (setAsideDamagedFile(path, text, "AutoAction:", "is not readable", "no timed sale runs")) save();
        return;
    }
    CommodityManager* catalogue = goods();
    const int64_t now = frameNow();
    // The ids on sale, so that a stored sale is looked for without a walk
    // over all those taken before it.
    std::unordered_set<std::string> running;
    for (const ActionData& action : m_actions) running.insert(action.id);
    for (ActionData& action : stored) {
        // Every stored sale's pack is removed first, whether it will run or not, so no pack from
        // an earlier run stays in the catalogue.
        if (catalogue) catalogue->removeBonusPack(bonusPackName(action));
        // The window is inclusive. Example: StartTime 1000 and timeout 3600 keep the sale for any
        // clock from 1000 through 4600.
        if (now < action.StartTime || now > static_cast<int64_t>(action.StartTime) + timeout()) continue;
        // The file is the player's to edit: what a purchase grants comes from
        // the catalogue, never from the stored text.
        const std::string storedBonus = action.Bonus;
        // Repeated ids after the first are dropped, as are sales whose catalogue pack is gone;
        // makeBonus overwrites Bonus, which is why the stored text was copied just before.
        if (running.count(action.id) || !makeBonus(action)) {
            logMessage(OF_WARNING, "AutoAction: the stored sale of \"%s\" is dropped", action.id.c_str());
            continue;
        }
        if (storedBonus != action.Bonus)
            logMessage(OF_WARNING, "AutoAction: the stored pack of \"%s\" differs from the catalogue's; the catalogue's is used",
                       action.id.c_str());
        if (catalogue) catalogue->addBonusPackJson(action.Bonus);
        running.insert(action.id);
        m_actions.push_back(std::move(action));
    }
}

void AutoAction::save() const {
    const std::string path = filePath();
    if (!path.empty()) saveDocument(path, actionsText(m_actions));
}

// --- Starting and ending ---

void AutoAction::onProductPurchased(const std::string& storeId) {
    if (!isEnabled()) return;
    std::string target;
    JsonValue table = m_table.root();
    // A non-empty JSON object table decides alone: a store id it lacks, or one that maps to a
    // non-string, starts nothing. Only an empty or non-object table falls back to the walk.
    if (table.type() == JSON_OBJECT && table.childCount() > 0) {
        JsonValue named = table.child(storeId);
        if (named.type() == JSON_STRING) target = named.asString();
    } else {
        target = nextTargetFor(storeId);
    }
    if (!target.empty()) startAction(target);
}

int AutoAction::saleKindFor(const StringTriple& entry) const {
    // A product already on sale ends the walk, just as a product with a timed bonus does.
    if (findAction(entry.third)) return 1;
    InAppManager* inApps = purchases();
    if (!inApps || !inApps->findProduct(entry.third)) return 0;
    if (inApps->timedBonus(entry).bonusPack) return 1;
    // Unlimited and starter-kit products are passed over; among the rest, only ids containing
    // "mana" are put on sale.
    if (contains(entry.third, "unlimited") || contains(entry.third, "starterKit")) return 0;
    return contains(entry.third, "mana") ? 2 : 0;
}

std::string AutoAction::nextTargetFor(const std::string& storeId) const {
    InAppManager* inApps = purchases();
    if (storeId.empty() || !inApps) return std::string();
    const std::vector<StringTriple>& entries = inApps->productEntries();
    // A start index equal to the size means there is nothing to walk, so an unknown store id gives
    // an empty target.
    size_t from = entries.size();
    // A starter-kit purchase walks from the first priced entry; any other purchase walks from the
    // entry after the one bought.
    if (contains(storeId, "StarterKit")) {
        for (size_t i = 0; i < entries.size() && from == entries.size(); ++i)
            if (pricedProduct(*inApps, entries[i])) from = i;
    } else {
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].third == storeId) {
                from = i + 1;
                break;
            }
    }
    // The first priced entry that is not passed over decides: kind 2 returns that product's first
    // field as the target, and kind 1 stops with no target.
    for (size_t i = from; i < entries.size(); ++i) {
        const StringTriple* product = pricedProduct(*inApps, entries[i]);
        if (!product) continue;
        const int kind = saleKindFor(entries[i]);
        if (kind == 2) return product->first;
        if (kind == 1) return std::string();
    }
    return std::string();
}

bool AutoAction::makeBonus(ActionData& action) const {
    CommodityManager* catalogue = goods();
    // infoID must be set; startAction leaves it empty when the entry or its product is unknown,
    // and then no sale starts.
    if (action.id.empty() || action.infoID.empty() || !catalogue) return false;
    // The catalogue pack is looked up by the store id, not by infoID.
    std::shared_ptr<BonusPack> pack = catalogue->findBonusPack(action.id);
    if (!pack || pack->items.empty()) return false;
    Config* store = config();
    const float percent = static_cast<float>(store ? store->getUInt(ConfigKey::auto_action_bonus_percent) : 0);
    // The amount is a percent of the first item's amount, truncated. Example: a first item of 500
    // at percent 20 gives 500 / 100 * 20 = 100. With percent 0 or no config, the pack grants 0
    // mana.
    const int32_t amount = static_cast<int32_t>(pack->items.front().amount / 100.0 * percent);
    action.Bonus = "{\"name\": " + JsonWriter::quoted(bonusPackName(action)) +
                   ", \"items\": [{\"name\": \"mana\", \"amount\": " + std::to_string(amount) + "}]}";
    return true;
}

void AutoAction::startAction(const std::string& storeId) {
    if (storeId.empty()) return;
    const int64_t now = frameNow();
    for (ActionData& running : m_actions) {
        if (running.id != storeId) continue;
        // One sale per product: its pack name is the product's, so a second
        // sale would end with the first one's end.
        running.StartTime = static_cast<uint32_t>(now);
        // The existing pack is kept; only the window moves to now.
        save();
        sendEventByName(e_update_inapp_widget, this);
        return;
    }
    InAppManager* inApps = purchases();
    const StringTriple* entry = inApps ? inApps->findEntryByStoreId(storeId) : nullptr;
    // infoID is the second field of the product named by the entry's second field.
    const StringTriple* sold = entry ? inApps->productForId(entry->second) : nullptr;
    ActionData action;
    action.id = storeId;
    // The 64-bit clock is cut to 32 bits, the width the file stores.
    action.StartTime = static_cast<uint32_t>(now);
    action.infoID = sold ? sold->second : std::string();
    if (!makeBonus(action)) return;
    if (CommodityManager* catalogue = goods()) catalogue->addBonusPackJson(action.Bonus);
    m_actions.push_back(std::move(action));
    save();
    sendEventByName(e_update_inapp_widget, this);
}

void AutoAction::update() {
    // With nothing running, the clock is not read and nothing is saved.
    if (m_actions.empty()) return;
    const int64_t now = frameNow();
    const int64_t length = timeout();
    bool removed = false;
    for (auto it = m_actions.begin(); it != m_actions.end();) {
        // This is the same inclusive window as load uses, so a sale that load restored is not
        // ended by the next update.
        if (now >= it->StartTime && now <= static_cast<int64_t>(it->StartTime) + length) {
            ++it;
            continue;
        }
        // Only a sale with pack text has a catalogue pack to remove.
        if (!it->Bonus.empty())
            if (CommodityManager* catalogue = goods()) catalogue->removeBonusPack(bonusPackName(*it));
        // erase returns the next element, so the loop neither skips nor repeats one.
        it = m_actions.erase(it);
        removed = true;
    }
    // The file and the in-app widgets are touched only when at least one sale actually ended.
    if (!removed) return;
    save();
    sendEventByName(e_update_inapp_widget, this);
}
