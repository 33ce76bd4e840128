/*
 * Builds the placement operators' entries from the manager's promotions and hands them out in
 * turn. readPromo turns one promotion's JSON into a PromoReading. readEntries calls it for each
 * promotion of an operator's types, lets the operator copy what it needs, sorts the entries and
 * marks the last one as the cycle's end. Each pickPromo passes the entries to pickInTurn with its
 * own test, and every test requires the content file to be in the cache. Entries keep raw pointers
 * to the manager's Promo and PromoContentFile objects, which the manager owns.
 */
#include "promo/PromoOperator.h"

#include "core/AppServices.h"
#include "core/Config.h"
#include "core/Device.h"
#include "core/Event.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"

#include <unordered_map>

// Registering in the base happens before a derived constructor runs its reload, and it makes the
// manager on first use, so the manager exists, with whatever answer it has applied, before the
// first read.
PromoOperator::PromoOperator() { PromoManager::instance().registerOperator(this); }

const PromoContentFile* PromoReading::file(const std::string& role) const {
    auto found = files.find(role);
    // Null both for a role the promotion never names and for a file item whose address matched
    // none of the promotion's content files.
    return found == files.end() ? nullptr : found->second;
}

std::string PromoReading::text(const std::string& role) const {
    auto found = texts.find(role);
    // Returns a copy; a missing role is an empty text, not an error.
    return found == texts.end() ? std::string() : found->second;
}

PromoReading readPromo(const Promo& promo) {
    PromoReading reading;
    JsonDocument document(promo.json);
    JsonValue root = document.root();
    reading.verticalPriority = root.child("vertical_priority").asInt();
    reading.horizontalPriority = root.child("horizontal_priority").asInt();
    // The first of the promotion's files at each address: the content may
    // list far more file items than the promotion keeps files, and each one
    // would otherwise walk them all.
    std::unordered_map<std::string, const PromoContentFile*> fileAt;
    for (const auto& file : promo.files) fileAt.emplace(file->getUrl(), file.get());
    JsonValue content = root.child("content");
    for (int i = 0; i < content.childCount(); ++i) {
        JsonValue item = content.at(i);
        const std::string type = item.child("type").asString();
        const std::string name = item.child("name").asString();
        if (type == "file") {
            // The item's address is path + filename, the same join as PromoContentFile::getUrl, so
            // a match needs both halves to agree as written.
            const auto file = fileAt.find(item.child("path").asString() + item.child("filename").asString());
            // A later file item with the same name replaces an earlier one; an unmatched item
            // still sets its role, to null.
            reading.files[name] = file == fileAt.end() ? nullptr : file->second;
        } else if (type == "url" && name == "promo_link") {
            // Only the url item named promo_link sets the link and target; a second such item
            // overwrites the first.
            reading.link = item.child("url").asString();
            reading.target.platform = item.child("platform").asString();
            reading.target.store = item.child("store").asString();
            reading.target.gameType = item.child("game_type").asString();
            reading.target.gameId = item.child("game_id").asString();
        } else if (type == "text") {
            reading.texts[name] = item.child("text").asString();
        } else if (type == "param") {
            JsonValue value = item.child("value");
            // A string value is kept as written; any other value goes through asInt, so 7 becomes
            // "7".
            reading.params[name] = value.type() == JSON_STRING ? value.asString() : std::to_string(value.asInt());
        }
    }
    return reading;
}

std::string promoFilePath(const PromoContentFile* file) {
    if (!file) return std::string();
    const std::string local = file->getLocalPath();
    AppServices* services = appServices();
    // Empty when there is no file, when getLocalPath refused the server's file name, or when no
    // application services are installed to resolve the documents folder.
    if (local.empty() || !services) return std::string();
    return services->dataPath(local);
}

bool isPromoFileCached(const PromoContentFile* file) { return isPromoPathCached(promoFilePath(file)); }

bool isPromoPathCached(const std::string& path) {
    Device* device = getDevice();
    // An empty path is never looked up, so a refused or unresolved file counts as not cached.
    return !path.empty() && device && device->cacheFileExists(path);
}

void countDownSetting(const char* countdownKey, uint32_t interval) {
    Config* config = appConfig();
    if (!config) return;
    uint32_t countdown = config->getUInt(countdownKey);
    // With interval 5, a stored 9 becomes 5, then 4; a stored 0 stays 0, and interval 0 always
    // leaves 0. Clamping first makes a lowered interval take effect at once rather than after the
    // old countdown runs out.
    if (countdown > interval) countdown = interval;
    if (countdown > 0) --countdown;
    config->setUInt(countdownKey, countdown);
}

namespace {

// Reads the promotions of the types into entries, sorted, and marks the cycle.
template <class Entry, class Fill>
void readEntries(std::vector<std::unique_ptr<Entry>>& entries, int32_t& cycleMarker,
                 const std::vector<const char*>& types, Fill fill) {
    // Clearing first drops every entry of the previous read before the current promotions are
    // read.
    entries.clear();
    for (const char* type : types) {
        for (Promo* promo : PromoManager::instance().getPromosOfType(type)) {
            const PromoReading reading = readPromo(*promo);
            auto entry = std::make_unique<Entry>();
            entry->verticalPriority = reading.verticalPriority;
            entry->horizontalPriority = reading.horizontalPriority;
            entry->promo = promo;
            fill(*entry, reading);
            entries.push_back(std::move(entry));
        }
    }
    // The entry that ends up last is the cycle's end, so the order is reshuffled once each entry
    // has had its turn.
    sortPromoEntries(entries);
    // With no entries the marker is left as it was; pickInTurn then finds nothing to pick, and the
    // next reload with entries sets it anew.
    if (!entries.empty()) cycleMarker = entries.back()->promo->id;
}

int episodeKind(const std::string& type) {
    // The numbers match EpisodePromoEntry::kind; 0 covers a type outside the four.
    if (type == "episodes_all") return 1;
    if (type == "episodes_episodes") return 2;
    if (type == "episodes_quests") return 3;
    if (type == "episodes_puzzles") return 4;
    return 0;
}

}  // namespace

// --- Episodes ---

EpisodePromoOperator& EpisodePromoOperator::instance() {
    // Made on first call; the base constructor registers it with the manager before reload runs.
    static EpisodePromoOperator promoOperator;
    return promoOperator;
}

EpisodePromoOperator::EpisodePromoOperator() { reload(); }

void EpisodePromoOperator::reload() {
    readEntries(m_entries, m_cycleMarker,
                {"episodes_all", "episodes_episodes", "episodes_quests", "episodes_puzzles"},
                [](EpisodePromoEntry& entry, const PromoReading& reading) {
                    entry.image = reading.file("episode_promo_image");
                    entry.link = reading.link;
                    entry.target = reading.target;
                    entry.header = reading.text("episode_promo_header");
                    entry.body = reading.text("episode_promo_body");
                    // readEntries sets entry.promo before calling fill, so its type is readable
                    // here.
                    entry.kind = episodeKind(entry.promo->type);
                });
}

EpisodePromoEntry* EpisodePromoOperator::pickPromo(int kind) {
    return pickInTurn(m_entries, m_cycleMarker, [kind](const EpisodePromoEntry& entry) {
        // Kind 1 entries serve every request: pickPromo(3) returns a quest entry or an
        // all-episodes one, whichever comes first with a cached image.
        return (entry.kind == kind || entry.kind == 1) && isPromoFileCached(entry.image);
    });
}

// --- Main menu ---

MainMenuPromoOperator& MainMenuPromoOperator::instance() {
    static MainMenuPromoOperator promoOperator;
    return promoOperator;
}

MainMenuPromoOperator::MainMenuPromoOperator() { reload(); }

void MainMenuPromoOperator::reload() {
    readEntries(m_entries, m_cycleMarker, {"main_menu"}, [](MainMenuPromoEntry& entry, const PromoReading& reading) {
        entry.image = reading.file("main_menu_promo_image");
        // Empty when the path cannot be made at reload; pickPromo then tries again.
        entry.imagePath = promoFilePath(entry.image);
        entry.link = reading.link;
        entry.target = reading.target;
    });
}

MainMenuPromoEntry* MainMenuPromoOperator::pickPromo() {
    return pickInTurn(m_entries, m_cycleMarker,
                      [](MainMenuPromoEntry& entry) {
                          // Made at pick time only for an entry whose path was empty at reload,
                          // for instance when the application services were not yet installed.
                          if (entry.imagePath.empty()) entry.imagePath = promoFilePath(entry.image);
                          return isPromoPathCached(entry.imagePath);
                      });
}

// --- Reaction result ---

ReactionResultPromoOperator& ReactionResultPromoOperator::instance() {
    static ReactionResultPromoOperator promoOperator;
    return promoOperator;
}

ReactionResultPromoOperator::ReactionResultPromoOperator() {
    reload();
    // Each return from a reaction result then lowers the countdown through onEvent.
    EventManager::instance()->addListener(event_return_to_game_from_reaction, this);
}

void ReactionResultPromoOperator::reload() {
    readEntries(m_entries, m_cycleMarker, {"reactionresult"},
                [](ReactionResultPromoEntry& entry, const PromoReading& reading) {
                    entry.image = reading.file("reactionresult_promo_image");
                    entry.link = reading.link;
                    entry.target = reading.target;
                });
}

ReactionResultPromoEntry* ReactionResultPromoOperator::pickPromo() {
    Config* config = appConfig();
    if (!config) return nullptr;
    // With interval 3, a shown screen sets the countdown to 3 and the returns after it lower it to
    // 2, 1, 0, so one screen in three gets an entry. The countdown is set before picking, so a
    // screen with no cached entry still starts a new wait.
    const uint32_t interval = config->getUInt("promo_2_0_reaction_show_element");
    if (interval == 0) return nullptr;
    if (config->getUInt("promo_2_0_reaction_show_element_current") != 0) return nullptr;
    config->setUInt("promo_2_0_reaction_show_element_current", interval);
    return pickInTurn(m_entries, m_cycleMarker,
                      [](const ReactionResultPromoEntry& entry) { return isPromoFileCached(entry.image); });
}

bool ReactionResultPromoOperator::onEvent(Event* event) {
    // False in every case, so other listeners of the event still hear it.
    if (!event || event->name != event_return_to_game_from_reaction) return false;
    Config* config = appConfig();
    // Passing the interval lets countDownSetting clamp a countdown left from a larger interval.
    if (config)
        countDownSetting("promo_2_0_reaction_show_element_current",
                         config->getUInt("promo_2_0_reaction_show_element"));
    return false;
}
