#pragma once
// An animated image for idle effects (layout key "PeriodicAnimation"): it
// shows its first frame still, waits a random time, plays its frames once,
// and waits again on the last frame. The pause is drawn uniformly between
// mean - spread and mean + spread seconds from the process-wide 15-bit
// random source.

#include "ui/AnimatedImage.h"

class PeriodicAnimatedImage : public AnimatedImage {
public:
    // The animated image's attributes, then "period": "mean,spread" in
    // seconds (one number serves as both), which also turns loop and
    // playing off.
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    // The first frame, still, and a new pause.
    void enter() override;
    // The pause runs down and starts a play when it has passed; a play that
    // has ended draws the next pause.
    void update(double& elapsedMs) override;

    float getPeriodMean() const { return m_periodMean; }
    float getPeriodSpread() const { return m_periodSpread; }
    // Milliseconds left before the next play; negative while playing.
    double getCountdown() const { return m_countdown; }

private:
    void drawCountdown();

    float m_periodMean = 1.0f;
    float m_periodSpread = 1.0f;
    double m_countdown = 0.0;
};
