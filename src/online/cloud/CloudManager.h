#pragma once
// Keeps one copy of the player's save folder in the cloud and brings it back;
// it packs and restores through the application's save archive. The
// application creates it while loading and owns it.

class CloudManager {
public:
    CloudManager();
    ~CloudManager();
    CloudManager(const CloudManager&) = delete;
    CloudManager& operator=(const CloudManager&) = delete;
};
