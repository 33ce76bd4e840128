#pragma once
// The featured banners of the series' other games, kept in a cache file and
// refreshed from the start-game reply. Part of the application, which lives
// as long as it does.

class FeaturedManager {
public:
    FeaturedManager();
    ~FeaturedManager();
    FeaturedManager(const FeaturedManager&) = delete;
    FeaturedManager& operator=(const FeaturedManager&) = delete;
};
