#pragma once
// A promo operator turns the manager's promotions of its types into the
// entries of one placement and hands them out in turn, in a fresh priority
// order after each full cycle. The base registers every operator with the
// manager, which tells it to re-read after each applied answer. The episode,
// main-menu and reaction-result operators live here; the full-screen and
// install-offer ones have their own files. All process-wide, made on first
// use, main thread only.

#include "core/EventListener.h"
#include "promo/PromoManager.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class PromoOperator {
public:
    PromoOperator();
    virtual ~PromoOperator() = default;
    PromoOperator(const PromoOperator&) = delete;
    PromoOperator& operator=(const PromoOperator&) = delete;

    // Re-reads the entries from the manager's current promotions.
    virtual void reload() = 0;
};

// What one promotion's JSON says, by item role.
struct PromoReading {
    int32_t verticalPriority = 0;
    int32_t horizontalPriority = 0;
    // "file" items by name: the promotion's content file of that URL, or null.
    std::map<std::string, const PromoContentFile*> files;
    // The "url" item named "promo_link".
    std::string link;
    PromoTarget target;
    // "text" items by name.
    std::map<std::string, std::string> texts;
    // "param" items by name, integers in decimal.
    std::map<std::string, std::string> params;

    const PromoContentFile* file(const std::string& role) const;
    std::string text(const std::string& role) const;
};
PromoReading readPromo(const Promo& promo);

// Whether the content file is set and in the documents folder's cache.
bool isPromoFileCached(const PromoContentFile* file);
// Whether a content file's full path is set and in the cache.
bool isPromoPathCached(const std::string& path);
// The documents-folder path of a content file; empty for none.
std::string promoFilePath(const PromoContentFile* file);

// The rotation's step: the first entry that qualifies goes to the back; when
// it was the cycle's last, the list is sorted afresh and the new last entry
// marks the cycle. Null when none qualifies (nothing moves).
template <class Entry, class Qualifies>
Entry* pickInTurn(std::vector<std::unique_ptr<Entry>>& entries, int32_t& cycleMarker, Qualifies qualifies) {
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!qualifies(*entries[i])) continue;
        std::unique_ptr<Entry> taken = std::move(entries[i]);
        entries.erase(entries.begin() + std::ptrdiff_t(i));
        Entry* picked = taken.get();
        entries.push_back(std::move(taken));
        if (picked->promo && picked->promo->id == cycleMarker) {
            sortPromoEntries(entries);
            cycleMarker = entries.back()->promo ? entries.back()->promo->id : 0;
        }
        return picked;
    }
    return nullptr;
}

struct EpisodePromoEntry {
    int32_t verticalPriority = 0;
    int32_t horizontalPriority = 0;
    const Promo* promo = nullptr;
    const PromoContentFile* image = nullptr;
    PromoTarget target;
    std::string link;
    std::string header;
    std::string body;
    // 1 all episodes, 2 episodes, 3 quests, 4 puzzles, 0 other.
    int kind = 0;
};

struct MainMenuPromoEntry {
    int32_t verticalPriority = 0;
    int32_t horizontalPriority = 0;
    const Promo* promo = nullptr;
    const PromoContentFile* image = nullptr;
    // The picture's full path, made at reload: the idle main menu asks for
    // the picture every frame, and making the path each time allocates.
    std::string imagePath;
    std::string link;
    PromoTarget target;
};

struct ReactionResultPromoEntry {
    int32_t verticalPriority = 0;
    int32_t horizontalPriority = 0;
    const Promo* promo = nullptr;
    const PromoContentFile* image = nullptr;
    PromoTarget target;
    std::string link;
};

class EpisodePromoOperator : public PromoOperator {
public:
    static EpisodePromoOperator& instance();
    void reload() override;
    // The next entry of the kind (or of all episodes) whose image is cached.
    EpisodePromoEntry* pickPromo(int kind);
    const std::vector<std::unique_ptr<EpisodePromoEntry>>& entries() const { return m_entries; }
    int32_t cycleMarker() const { return m_cycleMarker; }

private:
    EpisodePromoOperator();
    std::vector<std::unique_ptr<EpisodePromoEntry>> m_entries;
    int32_t m_cycleMarker = 0;
};

class MainMenuPromoOperator : public PromoOperator {
public:
    static MainMenuPromoOperator& instance();
    void reload() override;
    MainMenuPromoEntry* pickPromo();
    const std::vector<std::unique_ptr<MainMenuPromoEntry>>& entries() const { return m_entries; }
    int32_t cycleMarker() const { return m_cycleMarker; }

private:
    MainMenuPromoOperator();
    std::vector<std::unique_ptr<MainMenuPromoEntry>> m_entries;
    int32_t m_cycleMarker = 0;
};

// Offered on every interval-th reaction-result screen
// ("promo_2_0_reaction_show_element", 0 switches it off); the countdown
// "promo_2_0_reaction_show_element_current" lives in the settings and counts
// the returns to the game.
class ReactionResultPromoOperator : public PromoOperator, public EventListener {
public:
    static ReactionResultPromoOperator& instance();
    void reload() override;
    ReactionResultPromoEntry* pickPromo();
    // Counts a return from a reaction result; never consumes the event.
    bool onEvent(Event* event) override;
    const std::vector<std::unique_ptr<ReactionResultPromoEntry>>& entries() const { return m_entries; }

private:
    ReactionResultPromoOperator();
    std::vector<std::unique_ptr<ReactionResultPromoEntry>> m_entries;
    int32_t m_cycleMarker = 0;
};

// Brings a countdown kept in the settings down to the interval, then one
// lower, never below 0.
void countDownSetting(const char* countdownKey, uint32_t interval);
