#pragma once
#include <cstdint>
#include <string>
// The timed sale of the shop: starts, counts down and ends the running sale.
// The application creates it while loading, owns it and advances it each frame.

class AutoAction {
public:
    AutoAction();
    ~AutoAction();
    AutoAction(const AutoAction&) = delete;
    AutoAction& operator=(const AutoAction&) = delete;

    // Whether a timed sale runs for the store id, and since when (unix
    // seconds); none runs until the sale reads its catalogue.
    static bool findAction(const std::string& storeId, int64_t& startTime);
};
