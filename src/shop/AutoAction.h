#pragma once
// The timed sale of the shop: starts, counts down and ends the running sale.
// The application creates it while loading, owns it and advances it each frame.

class AutoAction {
public:
    AutoAction();
    ~AutoAction();
    AutoAction(const AutoAction&) = delete;
    AutoAction& operator=(const AutoAction&) = delete;
};
