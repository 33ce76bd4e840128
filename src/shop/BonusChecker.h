#pragma once
// Grants the rewards that settings, server replies and notifications hand
// out. Exists at most once per process: made while loading, deleted by the
// application when it goes, so a later application starts without it.
// Main thread only.

#include <string>

class BonusPack;

class BonusChecker {
public:
    // Makes the one checker unless it exists; answers it.
    static BonusChecker* createInstance();
    // Null until createInstance, and again after deleteInstance.
    static BonusChecker* instance();
    // Deletes the checker when it exists; nothing otherwise.
    static void deleteInstance();

    // Grants a reward and tells the player: each given pack that asks to be
    // applied goes into the bought part of the quantities when a bought pack
    // is given, else into the free part; then a message box with the text
    // key and the one button "DISMISS" is shown with the tag. Either pack
    // may be null; the box is shown even without any.
    void showReward(BonusPack* boughtPack, BonusPack* bonusPack, const std::string& textKey, int tag);

    BonusChecker(const BonusChecker&) = delete;
    BonusChecker& operator=(const BonusChecker&) = delete;

private:
    BonusChecker() = default;
    ~BonusChecker() = default;
};
