#pragma once
// The queue of usage statistics sent to the maker's statistics endpoint. The
// application creates it while loading, owns it and advances it each frame.

class StatisticsManager {
public:
    StatisticsManager();
    ~StatisticsManager();
    StatisticsManager(const StatisticsManager&) = delete;
    StatisticsManager& operator=(const StatisticsManager&) = delete;
};
