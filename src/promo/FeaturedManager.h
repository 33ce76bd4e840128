#pragma once
// The featured banners of the series' other games, kept in a cache file and
// refreshed from the start-game reply. Part of the application, which lives
// as long as it does. Start-up reads the cache on the loader thread before
// anything else can reach the list.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct FeaturedBanner {
    std::string id;
    // Kept and written back to the cache; nothing else reads it.
    std::string target;
    std::string url;
    int32_t priority = 10000;
    std::string image;
    int32_t reward = 0;
    // The application's clock (Unix seconds) of the last click; only a cached
    // list carries it.
    uint32_t click = 0;
};

class FeaturedManager {
public:
    FeaturedManager();
    ~FeaturedManager();
    FeaturedManager(const FeaturedManager&) = delete;
    FeaturedManager& operator=(const FeaturedManager&) = delete;

    // The file the list is read from and written to.
    void setCachePath(const std::string& path) { m_cachePath = path; }
    const std::string& cachePath() const { return m_cachePath; }
    // Reads the cache file through the device; a missing file changes
    // nothing, a broken one is logged and leaves the list empty.
    void loadCachedBanners();
    // "banner" elements inside a top-level "Banners", else at the top level,
    // else inside a top-level "result". Without any, the list and the records
    // are emptied. Otherwise the rotation order is replaced by the banners
    // with an id, by ascending priority (document order among equals); the
    // records of earlier banners stay, and "click" is read only when cached.
    void parseBanners(const std::string& text, bool cached);

    // The ids in rotation order.
    const std::vector<std::string>& order() const { return m_order; }
    bool hasBanners() const { return !m_order.empty(); }
    // The record of the id, or null.
    const FeaturedBanner* findBanner(const std::string& id) const;

private:
    std::string m_cachePath;
    std::map<std::string, FeaturedBanner> m_banners;
    std::vector<std::string> m_order;
};
