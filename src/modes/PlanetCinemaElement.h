#pragma once
// The cinema panel's picture of the element that has just appeared on the
// planet ("PlanetCinemaElement"): its descendant "element" (an
// ElementWidget) takes the element of each "e_planet_cinema_show_element"
// while the panel is entered. Entering only starts the listening: the
// element widget is entered when an element arrives.

#include "core/EventListener.h"
#include "ui/Widget.h"

class PlanetCinemaElement : public Widget, public EventListener {
public:
    ~PlanetCinemaElement() override;

    void enter() override;
    void leave() override;
    // Never consumes the event.
    bool onEvent(Event* event) override;
};
