#pragma once
// What is advanced once per frame by its owner: widgets, effectors, the screen
// switcher and the application. Main thread only.

class IUpdatable {
public:
    virtual ~IUpdatable() = default;
    // The frame's elapsed time in milliseconds. Passed by reference because
    // containers hand the same value down to everything they hold.
    virtual void update(double& elapsedMs) = 0;
};
