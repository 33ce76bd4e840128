#pragma once
// Grants the rewards that settings, server replies and notifications hand
// out. Exists at most once per process: made while loading, deleted by the
// application when it goes, so a later application starts without it.
// Main thread only.

class BonusChecker {
public:
    // Makes the one checker unless it exists; answers it.
    static BonusChecker* createInstance();
    // Null until createInstance, and again after deleteInstance.
    static BonusChecker* instance();
    // Deletes the checker when it exists; nothing otherwise.
    static void deleteInstance();

    BonusChecker(const BonusChecker&) = delete;
    BonusChecker& operator=(const BonusChecker&) = delete;

private:
    BonusChecker() = default;
    ~BonusChecker() = default;
};
