#pragma once
// An object that wants to be called back by the scheduler after some time.
// Deriving classes cancel their timer before they die: the scheduler does not
// own listeners and cannot tell when one is destroyed.

class TimerListener {
public:
    // Called for each firing with the milliseconds accumulated at that moment
    // (at least the interval); most listeners ignore it.
    virtual void onTimer(double& elapsed) = 0;

protected:
    // Listeners are never deleted through this interface.
    ~TimerListener() = default;
};
