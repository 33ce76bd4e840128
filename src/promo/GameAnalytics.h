#pragma once
// The client of the analytics service. The application creates it while
// loading, owns it and advances it each frame.

class GameAnalytics {
public:
    GameAnalytics();
    ~GameAnalytics();
    GameAnalytics(const GameAnalytics&) = delete;
    GameAnalytics& operator=(const GameAnalytics&) = delete;
};
