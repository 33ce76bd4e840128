#pragma once
// The universe of the series' games: their banners and the panel that shows
// them. Part of the application, which lives as long as it does.

class UniverseManager {
public:
    UniverseManager();
    ~UniverseManager();
    UniverseManager(const UniverseManager&) = delete;
    UniverseManager& operator=(const UniverseManager&) = delete;
};
