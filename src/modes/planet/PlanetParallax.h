#pragma once
// A parallax layer of the planet screen ("parallax_far", "parallax_near"):
// it slides against the planet's offset from the screen centre, by its
// offset factor, and turns with the planet, by its rotate factor, in turns
// of its own. The planet screen owns one record per layer and updates it
// each frame; the layer belongs to the screen's tree and is held through a
// weak handle. Main thread only.

#include "ui/Widget.h"

class IPlanetControl;

class PlanetParallax {
public:
    PlanetParallax() = default;
    virtual ~PlanetParallax() = default;

    // Keeps the control and the layer; a layer is set up: turned to 45°,
    // its factors read from its string properties "offset_factor" and
    // "rotate_factor" (1 when missing), each clamped into [0, 1].
    void bind(IPlanetControl* control, Widget* layer);
    // Starts a turn by rotate factor × delta degrees from the layer's angle,
    // over the duration (at once when 0); eased turns slow down as they go,
    // plain ones take the chord between the two directions.
    void turn(float delta, double durationMs, bool eased);
    // Places the layer against the planet's offset and steps the turn.
    void update(double elapsedMs);

    bool isTurning() const;
    Widget* layer() const { return m_layer.get(); }

    float offsetFactor = 1.0f;
    float rotateFactor = 1.0f;
    float startAngle = 0.0f;   // degrees
    float targetAngle = 0.0f;  // degrees, not normalised
    float speed = 0.0f;        // per second; 0: not turning
    float progress = 0.0f;
    float duration = 0.0f;  // seconds
    bool eased = false;

private:
    void place();
    void step(double elapsedMs);

    IPlanetControl* m_control = nullptr;
    WidgetHandle<Widget> m_layer;
};
