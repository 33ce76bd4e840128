#pragma once
// The queue of usage statistics sent to the maker's statistics endpoint. The
// application creates it while loading, owns it and advances it each frame.

class StatisticsManager {
public:
    StatisticsManager();
    ~StatisticsManager();
    StatisticsManager(const StatisticsManager&) = delete;
    StatisticsManager& operator=(const StatisticsManager&) = delete;

    // The window lost focus: what is queued is sent or kept for the next run.
    void onApplicationClose();
    // Back in focus: the queue is no longer saved after each answer.
    void stopSaving() { m_saveAfterEachAnswer = false; }
    bool savesAfterEachAnswer() const { return m_saveAfterEachAnswer; }

private:
    bool m_saveAfterEachAnswer = false;
};
