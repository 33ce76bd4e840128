#pragma once
// Idle swings read from layout files. EffectorWidgetMoveSin ("EfxMoveSin")
// sways its target about the position it had on its first update, along a
// sine per axis; with a limit it stops back at that position after so many
// half-swings. EffectorWidgetRotateSin ("EfxRotateSin") rocks the target's
// rotation about a rest angle. Speeds count half-swings per second. Both run
// from the end of their delay until their owner removes them; the duration
// and finish() mean nothing to them.

#include "animation/EffectorWidget.h"
#include "utils/ofTypes.h"

class EffectorWidgetMoveSin : public EffectorWidget {
public:
    EffectorWidgetMoveSin() = default;
    EffectorWidgetMoveSin(Widget* target, const ofPoint& speedPoint, const ofPoint& ampPoint,
                          const ofPoint& limitPoint);

    void update(double& elapsedMs) override;
    void finish() override {}
    // "speed_x", "speed_y", "amp_x", "amp_y" (0 when missing); no limit.
    bool load(const TiXmlElement* element) override;

    ofPoint speed{0.0f, 0.0f, 0.0f};
    ofPoint amp{0.0f, 0.0f, 0.0f};
    // Captured once and kept across resets; z below 0 until then.
    ofPoint origin{-1.0f, -1.0f, -1.0f};
    // Half-swings per axis before it stops; 0 runs for ever.
    ofPoint limit{0.0f, 0.0f, 0.0f};
};

class EffectorWidgetRotateSin : public EffectorWidget {
public:
    void update(double& elapsedMs) override;
    void finish() override {}
    // "speed", "amp", "original" (the rest angle) and "phase" (radians), 0
    // when missing.
    bool load(const TiXmlElement* element) override;

    float speed = 0.0f;
    float amp = 0.0f;
    float restAngle = 0.0f;
    float phase = 0.0f;
};
