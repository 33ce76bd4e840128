#pragma once
// A widget of a layout file that hands out a bonus pack of the catalogue
// the first time its screen is shown: the pack goes to the reward box and a
// boolean setting remembers that it was given. Its properties: "cfg_id" (the
// setting), "pack_id" (the pack) and "desc" (the text key of the box).
// Builds sold through the Steam store never grant it.

#include "ui/Widget.h"

class FirstVisitBonus : public Widget {
public:
    // The statistics name a pack without its own gets.
    static constexpr char kStatistic[] = "first_visit_bonus";

    FirstVisitBonus() = default;
    ~FirstVisitBonus() override = default;

    // The widget's enter, then the grant when it is due.
    void enter() override;
};
