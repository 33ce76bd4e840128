#pragma once
// What a repeating timer's firing adds to the time its listener has counted.
// A firing of the scheduler hands over all the timer gathered, and keeps
// what is beyond one interval for the timer's next firing: after a long frame
// the same milliseconds come again, firing after firing, and a wait summed
// from them ends early. A listener keeps one of these beside its timer,
// restarts it whenever it schedules the timer, and counts what added()
// answers.

class TimerFirings {
public:
    // The seconds the timer is scheduled with.
    explicit TimerFirings(float seconds);
    // The timer starts from nothing: nothing is carried over.
    void restart() { m_carried = 0.0; }
    // The milliseconds that reached the timer since its previous firing, out
    // of the milliseconds this firing hands over.
    double added(double firedMs);

private:
    double m_intervalMs;
    double m_carried = 0.0;
};
