/*
 * Keeps the "fullscreen" promotions as entries in showing order and runs their box. reload builds
 * one entry per promotion from PromoManager. It then either takes the order saved in the playlist
 * file, when its priorities still match, or sorts afresh, marks the end of the round and writes
 * the playlist. currentPromo picks the first entry whose background and logo are cached, and
 * advance moves it to the back, so the vector's order is the rotation. showPromo asks the host for
 * the wait screen and the box; the host's boxDidShow fills the view from m_current, and
 * boxDidClose ends that entry's turn.
 */
#include "promo/FullscreenPromoOperator.h"

#include "core/AppServices.h"
#include "core/Config.h"
#include "core/Device.h"
#include "core/Event.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "utils/ofLog.h"
#include "utils/XmlHelpers.h"

#include <tinyxml.h>

#include <unordered_map>
#include <vector>

namespace {

using PlaylistItem = std::pair<int32_t, std::pair<int32_t, int32_t>>;

// Config keys: the interval set for the promotion, the countdown left before the next box, and the
// game of the last counted return.
const char kIntervalKey[] = "count_element_to_show_promo_after_reaction";
const char kCountdownKey[] = "count_el_last_show_promo_after_reaction";
const char kLastGameKey[] = "name_last_show_promo_after_reaction";

// The playlist's place in the data folder; the bare file name when there are no app services.
std::string playlistPath() {
    AppServices* services = appServices();
    return services ? services->dataPath(FullscreenPromoOperator::kPlaylistFile)
                    : std::string(FullscreenPromoOperator::kPlaylistFile);
}

// -1 stands for an attribute that is absent or not an integer.
int32_t attributeOr(const TiXmlElement* element, const char* name) {
    int value = -1;
    return element->QueryIntAttribute(name, &value) == TIXML_SUCCESS ? int32_t(value) : -1;
}

// The saved items in file order; false without a readable playlist.
bool readPlaylist(std::vector<PlaylistItem>& items) {
    Device* device = getDevice();
    std::string text;
    // A missing device, or an unreadable or empty file, reads as no playlist, without a warning.
    if (!device || !device->readCacheFile(playlistPath(), text) || text.empty()) return false;
    TiXmlDocument document;
    const TiXmlElement* root = xmlParseText(&document, text) ? document.RootElement() : nullptr;
    // Only a root named FullscreenPromoPlaylist is taken; the items are its PromoItem children,
    // read in file order.
    if (!root || std::string(root->Value()) != "FullscreenPromoPlaylist") {
        logMessage(OF_WARNING, "promotions: \"%s\" is no playlist; sorted afresh", FullscreenPromoOperator::kPlaylistFile);
        return false;
    }
    for (const TiXmlElement* item = root->FirstChildElement("PromoItem"); item;
         item = item->NextSiblingElement("PromoItem"))
        items.push_back({attributeOr(item, "id"),
                         {attributeOr(item, "verticalPriority"), attributeOr(item, "horizontalPriority")}});
    return true;
}

}  // namespace

FullscreenPromoOperator& FullscreenPromoOperator::instance() {
    static FullscreenPromoOperator promoOperator;
    return promoOperator;
}

FullscreenPromoOperator::FullscreenPromoOperator() {
    reload();
    EventManager::instance()->addListener(event_return_to_game_from_reaction, this);
}

FullscreenPromoOperator::~FullscreenPromoOperator() = default;

void FullscreenPromoOperator::reload() {
    // m_current points into m_entries, so it is dropped before the entries are rebuilt.
    m_current = nullptr;
    m_entries.clear();
    for (Promo* promo : PromoManager::instance().getPromosOfType("fullscreen")) {
        const PromoReading reading = readPromo(*promo);
        auto entry = std::make_unique<FullscreenPromoEntry>();
        entry->verticalPriority = reading.verticalPriority;
        entry->horizontalPriority = reading.horizontalPriority;
        entry->promo = promo;
        entry->video = reading.file("fullscreen_promo_video");
        entry->background = reading.file("fullscreen_promo_background_image");
        entry->logo = reading.file("fullscreen_promo_logo_image");
        entry->target = reading.target;
        entry->link = reading.link;
        entry->body = reading.text("body");
        m_entries.push_back(std::move(entry));
    }

    std::vector<PlaylistItem> items;
    // A saved order is used only when it passes playlistMatches; otherwise sortPromoEntries orders
    // the entries and the new order is written back.
    if (readPlaylist(items) && playlistMatches(items)) {
        // The first item naming an id takes every entry of that id, in the
        // entries' order; looked up, not walked for, since a playlist may
        // name the ids many times over.
        std::unordered_map<int32_t, std::vector<size_t>> entriesOfId;
        for (size_t i = 0; i < m_entries.size(); ++i) entriesOfId[m_entries[i]->promo->id].push_back(i);
        std::vector<std::unique_ptr<FullscreenPromoEntry>> ordered;
        for (const PlaylistItem& item : items) {
            auto found = entriesOfId.find(item.first);
            if (found == entriesOfId.end()) continue;
            // Example: entries with ids [5,3,5] and items naming 3, 5, 3 give the ordered ids
            // [3,5,5]; the second 3 finds its id already erased. Moving leaves null slots in
            // m_entries, which vanish when ordered replaces it.
            for (size_t i : found->second) ordered.push_back(std::move(m_entries[i]));
            entriesOfId.erase(found);
        }
        if (!ordered.empty()) m_entries = std::move(ordered);
        return;
    }
    sortPromoEntries(m_entries);
    // The last entry after sorting marks the end of a round. When currentPromo later picks it, the
    // entries ahead of it have had their turn, and the list is sorted again.
    if (!m_entries.empty()) m_cycleMarker = m_entries.back()->promo->id;
    writePlaylist();
}

bool FullscreenPromoOperator::playlistMatches(const std::vector<PlaylistItem>& items) const {
    // The first entry of each id.
    std::unordered_map<int32_t, const FullscreenPromoEntry*> firstOfId;
    // emplace keeps the first entry of an id; later entries with the same id are not compared.
    for (const auto& entry : m_entries) firstOfId.emplace(entry->promo->id, entry.get());
    bool matched = false;
    // Trace: with only id 7 present at priorities 1 and 2, and items (7,(1,2)) then (9,(0,0)), 7
    // matches and the unknown 9 follows a match, so the result is true. An unknown id before any
    // match, or a known id with other priorities, gives false, and so does an empty list.
    for (const PlaylistItem& item : items) {
        const auto first = firstOfId.find(item.first);
        const FullscreenPromoEntry* found = first == firstOfId.end() ? nullptr : first->second;
        if (found) {
            if (found->verticalPriority != item.second.first || found->horizontalPriority != item.second.second)
                return false;
            matched = true;
        } else if (!matched) {
            return false;
        }
    }
    return matched;
}

std::string FullscreenPromoOperator::playlistText() const {
    TiXmlDocument document;
    auto* root = new TiXmlElement("FullscreenPromoPlaylist");
    document.LinkEndChild(root);
    for (const auto& entry : m_entries) {
        // Entries without a promotion are left out of the file.
        if (!entry->promo) continue;
        auto* item = new TiXmlElement("PromoItem");
        item->SetAttribute("id", entry->promo->id);
        item->SetAttribute("verticalPriority", entry->verticalPriority);
        item->SetAttribute("horizontalPriority", entry->horizontalPriority);
        root->LinkEndChild(item);
    }
    TiXmlPrinter printer;
    printer.SetIndent("\t");
    document.Accept(&printer);
    return printer.Str();
}

void FullscreenPromoOperator::writePlaylist() const {
    Device* device = getDevice();
    // Without a device nothing is written and nothing is logged.
    if (device && !device->writeCacheFile(playlistPath(), playlistText()))
        logMessage(OF_ERROR, "promotions: cannot write \"%s\"", kPlaylistFile);
}

FullscreenPromoEntry* FullscreenPromoOperator::currentPromo() {
    if (m_current) return m_current;
    for (auto& entry : m_entries) {
        // An entry whose background or logo is not yet cached is passed over and keeps its place.
        if (!isPromoFileCached(entry->background) || !isPromoFileCached(entry->logo)) continue;
        m_current = entry.get();
        if (m_current->promo->id == m_cycleMarker) {
            // Sorting moves the unique_ptrs, not the entries, so m_current stays valid; the new
            // last entry becomes the next marker.
            sortPromoEntries(m_entries);
            m_cycleMarker = m_entries.back()->promo->id;
        }
        return m_current;
    }
    return nullptr;
}

void FullscreenPromoOperator::advance() {
    if (!m_entries.empty() && m_current) {
        for (size_t i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i].get() != m_current) continue;
            // The shown entry goes to the back and the others keep their order; an m_current not
            // found in m_entries leaves the order unchanged.
            std::unique_ptr<FullscreenPromoEntry> moved = std::move(m_entries[i]);
            m_entries.erase(m_entries.begin() + std::ptrdiff_t(i));
            m_entries.push_back(std::move(moved));
            break;
        }
    }
    m_current = nullptr;
    // Written on every close, even when nothing moved, so reload at the next run resumes the
    // rotation.
    writePlaylist();
}

void FullscreenPromoOperator::sendStat(const char* statistic) {
    if (m_current) PromoManager::instance().sendPromoStat(m_current->link, &m_current->target, statistic);
}

bool FullscreenPromoOperator::showPromo() {
    // One box at a time: a second request while one is queued or shown would
    // share its entry and close its turn twice.
    if (!m_host || m_boxOpen) return false;
    FullscreenPromoEntry* entry = currentPromo();
    if (!entry) return false;
    m_host->showWaitScreen();
    // Counted on screen from the request, so an answer that arrives before
    // the box shows waits instead of freeing its entry.
    m_boxOpen = true;
    PromoManager::instance().onPromoShown();
    // Showing restarts the countdown at the configured interval.
    if (Config* config = appConfig()) config->setUInt(kCountdownKey, config->getUInt(kIntervalKey));
    sendStat("promo_2_0_fullscreen_promo_shown");
    // The video plays only when its file is cached; the box is queued either way.
    if (isPromoFileCached(entry->video)) {
        if (Device* device = getDevice()) device->playVideoAd(promoFilePath(entry->video), this, false);
    }
    m_host->queueBox(kLayoutFile);
    return false;
}

void FullscreenPromoOperator::boxDidShow(FullscreenPromoView& view) {
    if (m_host) m_host->hideWaitScreen();
    // The wait screen is hidden even when no entry is current, and the box is then left unfilled.
    if (!m_current) return;
    view.setImage("promo_background_image", promoFilePath(m_current->background));
    view.setImage("promo_logo_image", promoFilePath(m_current->logo));
    if (!m_current->body.empty()) view.setText("message", m_current->body);
}

void FullscreenPromoOperator::boxDidClose(int result) {
    if (m_host) m_host->hideWaitScreen();
    // Only the middle button counts as a click: it is reported, and its link is opened when one is
    // set.
    if (result == kMiddleButton && m_current) {
        sendStat("promo_2_0_fullscreen_promo_click");
        if (Device* device = getDevice()) {
            if (!m_current->link.empty()) device->openURL(m_current->link);
        }
    }
    // Any close, whether a click or not, ends the current entry's turn.
    advance();
    // onPromoHidden is sent only when showPromo marked the box open, so it pairs with the
    // onPromoShown sent there.
    if (m_boxOpen) {
        m_boxOpen = false;
        PromoManager::instance().onPromoHidden();
    }
}

bool FullscreenPromoOperator::onEvent(Event* event) {
    if (!event || event->name != event_return_to_game_from_reaction) return false;
    Config* config = appConfig();
    if (!config) return false;
    const uint32_t interval = config->getUInt(kIntervalKey);
    bool show = false;
    std::string game;
    bool unlocked = false;
    // A zero interval, no host, no current game or a locked game shows nothing.
    if (interval != 0 && m_host && m_host->currentGame(game, unlocked) && unlocked) {
        const std::string last = config->getString(kLastGameKey);
        config->setString(kLastGameKey, game);
        // Within one game, the box shows once the countdown has reached zero. Switching games
        // restarts the countdown at the interval, so no box shows on the first return in the new
        // game.
        if (last == game)
            show = config->getUInt(kCountdownKey) == 0;
        else
            config->setUInt(kCountdownKey, interval);
    }
    if (show) showPromo();
    // countDownSetting runs after the check on every return, including those that showed the box
    // or counted nothing.
    countDownSetting(kCountdownKey, interval);
    return false;
}

void FullscreenPromoOperator::onVideoPlaybackStarted() { sendStat("promo_2_0_fullscreen_promo_video_started"); }

void FullscreenPromoOperator::onVideoPlaybackFinished(bool closed) {
    // A video closed before its end is not reported as watched.
    if (!closed) sendStat("promo_2_0_fullscreen_promo_video_watched");
}
